#pragma once
// The text fields of forms in the shared look: one line, several lines (growing between a least and a
// most number of lines), and a field with its label above it.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

class QPainter;

#include "frame/views/views_style.h"

namespace vorlen::views {

// The sizes of a field's frame: the frame's own by default; a dialog family with its own look passes
// its values.
struct FieldMetrics {
  int height = style::kFieldHeight;
  int paddingX = style::kFieldPaddingX;
  int paddingY = style::kFieldPaddingY;
  double radius = style::kFieldRadius;
  double borderWidth = style::kFieldBorderWidth;
};

// The rounded frame of a field: the ring colour while focused.
void paintFieldFrame(QPainter& p, const QWidget* field, const QRectF& box, bool focused,
                     const FieldMetrics& metrics = {});

class LineField : public QLineEdit {
  Q_OBJECT
 public:
  explicit LineField(const QString& placeholder = {}, QWidget* parent = nullptr,
                     const FieldMetrics& metrics = {});

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  FieldMetrics metrics_;
};

// A multi-line field in a field frame whose height shows between `minLines` and `maxLines` lines of
// text, scrolling beyond.
class TextArea : public QWidget {
  Q_OBJECT
 public:
  TextArea(int minLines, int maxLines, const QString& placeholder = {}, QWidget* parent = nullptr,
           const FieldMetrics& metrics = {});
  QPlainTextEdit* editor() const { return editor_; }
  QString text() const { return editor_->toPlainText(); }
  void setText(const QString& text) { editor_->setPlainText(text); }
  void setPlaceholderText(const QString& text) { editor_->setPlaceholderText(text); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fitHeight();
  QPlainTextEdit* editor_;
  int minLines_;
  int maxLines_;
  FieldMetrics metrics_;
};

// A label above the field and a muted hint below it (when given).
QWidget* labeledField(const QString& label, QWidget* field, const QString& hint = {});

}  // namespace vorlen::views
