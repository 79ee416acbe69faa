#pragma once
// The text fields of forms in the shared look: one line, several lines (growing between a least and a
// most number of lines), and a field with its label above it.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

class QPainter;

namespace vorlen::views {

// The rounded frame of a field: the ring colour while focused.
void paintFieldFrame(QPainter& p, const QWidget* field, const QRectF& box, bool focused);

class LineField : public QLineEdit {
  Q_OBJECT
 public:
  explicit LineField(const QString& placeholder = {}, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A multi-line field in a field frame whose height shows between `minLines` and `maxLines` lines of
// text, scrolling beyond.
class TextArea : public QWidget {
  Q_OBJECT
 public:
  TextArea(int minLines, int maxLines, const QString& placeholder = {}, QWidget* parent = nullptr);
  QPlainTextEdit* editor() const { return editor_; }
  QString text() const { return editor_->toPlainText(); }
  void setText(const QString& text) { editor_->setPlainText(text); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fitHeight();
  QPlainTextEdit* editor_;
  int minLines_;
  int maxLines_;
};

// A label above the field and a muted hint below it (when given).
QWidget* labeledField(const QString& label, QWidget* field, const QString& hint = {});

}  // namespace vorlen::views
