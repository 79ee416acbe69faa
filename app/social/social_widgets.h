#pragma once
// Small pieces the social pages share: the unread dot, a count badge, the divider, a row of a person
// (avatar, name, a line under it and an end) and the spinner of a busy button.
#include <QLabel>
#include <QWidget>
#include <exception>
#include <optional>

#include "frame/views/kit_button.h"

class QHBoxLayout;
class QTimer;
class QVBoxLayout;

namespace vorlen::social {

// 8 by 8 points in the destructive colour.
class UnreadDot : public QWidget {
  Q_OBJECT
 public:
  explicit UnreadDot(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A number on a rounded destructive badge.
class CountBadge : public QLabel {
  Q_OBJECT
 public:
  explicit CountBadge(qint64 count, QWidget* parent = nullptr);
  void setCount(qint64 count);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyTheme();
  bool applying_ = false;
};

// A ring with a turning arc in the muted colour: work under way.
class Spinner : public QWidget {
  Q_OBJECT
 public:
  explicit Spinner(int size, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {size_, size_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int size_;
  int angle_ = 0;
};

// A one-pixel line in the border colour.
QWidget* divider(QWidget* parent = nullptr);

// A button whose text gives way to a turning ring while it is busy (it is then disabled).
class BusyButton : public views::KitButton {
  Q_OBJECT
 public:
  BusyButton(const QString& text, views::ButtonVariant variant, QWidget* parent = nullptr);
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }
  // Enabled when the owner allows it and it is not busy.
  void setAllowed(bool allowed);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  QString text_;
  bool busy_ = false;
  bool allowed_ = true;
  int angle_ = 0;
  QTimer* turn_;
};

// An avatar, a title with an optional line under it, and whatever the row ends with.
class PersonRow : public QWidget {
  Q_OBJECT
 public:
  PersonRow(std::optional<QString> avatarAddress, const QString& title, QWidget* parent = nullptr);
  QLabel* title() const { return title_; }
  // The column under the title, for the subtitle and its controls.
  QVBoxLayout* textColumn() const { return column_; }
  void setEnd(QWidget* end);

 private:
  QLabel* title_;
  QVBoxLayout* column_;
  QHBoxLayout* row_;
};

// A row of placeholders shaped like a person's row: a round avatar and bars; keyed by the caller.
QWidget* personSkeletonRow(const QString& key, bool withButton, bool twoLines);

}  // namespace vorlen::social
