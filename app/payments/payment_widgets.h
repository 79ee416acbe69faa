#pragma once
// Small views the payment dialogs and pages share: a button that turns into a spinner while its work
// runs, a bordered card, a collapsible section with a turning chevron, and a retry placeholder.
#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLayout>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"

namespace vorlen::media {
class BusySpinner;
}

namespace vorlen::payments {

class BusyButton : public views::KitButton {
  Q_OBJECT
 public:
  BusyButton(const QString& label, views::ButtonVariant variant, QWidget* parent = nullptr);
  // A spinner instead of the label.
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }
  QString label() const { return label_; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString label_;
  bool busy_ = false;
  media::BusySpinner* spinner_;
};

// A selection box without text, drawn in the theme's colours (the platform's box vanishes on dark).
class RowCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit RowCheckBox(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A card on the theme's card colour with its border.
class PaymentCard : public QWidget {
  Q_OBJECT
 public:
  explicit PaymentCard(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A header (title, optional leading icon, chevron) that opens and closes its body in 280 ms.
class CollapsibleSection : public QWidget {
  Q_OBJECT
 public:
  CollapsibleSection(QWidget* header, QWidget* body, QWidget* parent = nullptr);
  bool isOpen() const { return open_; }
  // No opening or closing runs.
  bool isSettled() const { return animation_.state() == QAbstractAnimation::Stopped; }
  void setOpen(bool open);
  QAbstractButton* toggle() const { return toggle_; }

 private:
  QAbstractButton* toggle_;
  QWidget* body_;
  class Chevron* chevron_;
  QVariantAnimation animation_;
  bool open_ = false;
};

// A card with a warning icon, the text and an outline "重试" button.
QWidget* retryErrorPlaceholder(const QString& text, const QString& key, std::function<void()> retry,
                               QAbstractButton** retryButton = nullptr);

// A page's column with its header bar: the leading slot (holding the back button unless told not to), the
// title and the trailing slot.
struct PageFrame {
  QVBoxLayout* column;
  QHBoxLayout* leading;
  views::ThemedLabel* title;
  QHBoxLayout* trailing;
};
PageFrame framePage(QWidget* page, const QString& title, bool backButton = true);
// A scrolling body under the header, padded as the pages are; its column.
QVBoxLayout* addScrollingBody(QVBoxLayout* column, int spacing);

// Empties a layout that is filled again: its widgets, nested layouts' too, are hidden at once and deleted
// after the current work.
void clearLayout(QLayout* layout);

views::ThemedLabel* mutedText(const QString& text, views::TextSize size = views::TextSize::small12);
views::ThemedLabel* boldText(const QString& text, views::TextSize size = views::TextSize::body14);

}  // namespace vorlen::payments
