#pragma once
// The small views the admin consoles are made of, drawn from the theme's colour roles: the scrolling
// page column, text fields and areas, check boxes, selects, badges, chips, cards, the destructive alert,
// wrapping rows and dividers.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/views/clamped_text.h"
#include "frame/views/form_fields.h"
#include "frame/views/kit_select.h"
#include "frame/views/themed_label.h"

namespace vorlen::admin {

// A scrolling column aligned to the top centre, at most `maxWidth` wide (0: the whole width).
class ScrollColumn : public QScrollArea {
  Q_OBJECT
 public:
  explicit ScrollColumn(int maxWidth = 0, QWidget* parent = nullptr);
  QVBoxLayout* column() const { return column_; }
  // Removes and deletes every item of the column.
  void clear();

 private:
  QVBoxLayout* column_;
};

// Fills the page with a scrolling column; the column's layout takes the page's content.
ScrollColumn* pageColumn(QWidget* page, int maxWidth = 0);

// A pressable row: the muted fill under the pointer and the ring while focused. Its views let the
// pointer through to it (passMouseThrough).
class TileButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TileButton(QWidget* parent = nullptr);
  static void passMouseThrough(QWidget* view);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

using views::labeledField;
using views::LineField;
using views::TextArea;

class CheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit CheckBox(const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A select showing its current entry; its list takes the theme.
class Select : public views::KitSelect {
  Q_OBJECT
 public:
  explicit Select(QWidget* parent = nullptr);
};

// A small rounded label on the muted colour.
class Badge : public QLabel {
  Q_OBJECT
 public:
  explicit Badge(const QString& text, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyTheme();
  bool applying_ = false;
};

// A filter chip: selected, it fills with the primary colour.
class Chip : public QPushButton {
  Q_OBJECT
 public:
  explicit Chip(const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// An elevated card: the card colour with a border; its column holds the content.
class Card : public QFrame {
  Q_OBJECT
 public:
  explicit Card(QWidget* parent = nullptr);
  QVBoxLayout* column() const { return column_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVBoxLayout* column_;
};

// A destructive alert: a warning icon, the text and an optional action under it.
class Alert : public QFrame {
  Q_OBJECT
 public:
  Alert(const QString& text, QWidget* action = nullptr, bool destructive = true, QWidget* parent = nullptr);
  QString text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool destructive_;
  views::ThemedLabel* label_;
};

using views::ClampedText;

// A row of widgets that wraps to the next line when the width is used up.
QWidget* wrappingRow(const QList<QWidget*>& items, int gap = 0);

// Empties the layout: its widgets (also those of nested layouts) are deleted after the current work.
void clearLayout(QLayout* layout);

// A thin line in the border colour.
QWidget* divider();

// A heading of a section (bold body text) and a muted note.
views::ThemedLabel* sectionTitle(const QString& text);
views::ThemedLabel* mutedText(const QString& text, views::TextSize size = views::TextSize::small12);
// A label whose text can be selected with the mouse and copied.
views::ThemedLabel* selectableText(const QString& text, views::TextRole role = views::TextRole::foreground,
                                   views::TextSize size = views::TextSize::body14);

// The colour of a done mark on this widget's look.
QColor successColor(const QWidget* widget);

}  // namespace vorlen::admin
