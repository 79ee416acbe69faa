#pragma once
// The small views of the to-do dialogs, drawn from the theme's colour roles: text fields, the select
// with glyph entries, the ghost icon button, the check box and the colour swatch.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <vector>

#include "frame/views/form_fields.h"
#include "richtext/editors/todo/todo_icons.h"

namespace vorlen::todo {

// A label above a field.
QWidget* labeledField(const QString& label, QWidget* field, QWidget* parent = nullptr);

// The field sizes of the to-do dialogs.
views::FieldMetrics todoFieldMetrics();

class TodoLineField : public views::LineField {
  Q_OBJECT
 public:
  explicit TodoLineField(QWidget* parent = nullptr);
};

// A text area in a field frame that is as high as its text up to three lines, and scrolls beyond.
class TodoContentField : public views::TextArea {
  Q_OBJECT
 public:
  explicit TodoContentField(QWidget* parent = nullptr);
};

// One entry of a select: an optional dot and glyph in a colour, then the text on one line.
struct SelectEntry {
  QString text;
  QString iconKey;
  QColor color;
  bool dot = false;
  QVariant value;
};

// A select whose closed box shows the chosen entry's text (or the hint while none is chosen) and whose
// list draws every entry whole. `activated` reports the user's choice.
class TodoSelect : public QComboBox {
  Q_OBJECT
 public:
  explicit TodoSelect(const QString& hint, QWidget* parent = nullptr);
  void setEntries(const std::vector<SelectEntry>& entries);
  const std::vector<SelectEntry>& entries() const { return entries_; }
  // Shows this text in the closed box; the list marks the entry holding the value.
  void setShown(const QString& text, const QVariant& value);
  QString shownText() const { return shown_; }
  QSize sizeHint() const override;
  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<SelectEntry> entries_;
  QString hint_;
  QString shown_;
};

// A square ghost button with an action icon and its tooltip.
class TodoIconButton : public QAbstractButton {
  Q_OBJECT
 public:
  TodoIconButton(TodoActionIcon icon, const QString& tooltip, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  TodoActionIcon icon_;
  bool hovered_ = false;
};

class TodoCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TodoCheckBox(const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A square filled with a colour; the chosen one carries a ring and a shadow.
class ColorSwatch : public QAbstractButton {
  Q_OBJECT
 public:
  ColorSwatch(const QString& label, const QString& color, QWidget* parent = nullptr);
  const QString& colorText() const { return color_; }
  void setChosen(bool chosen);
  bool isChosen() const { return chosen_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString color_;
  bool chosen_ = false;
};

}  // namespace vorlen::todo
