#pragma once
// The toast and the dialog that show a reported error's user text.
#include <QLabel>

namespace vorlen::errors {

// A short note near the bottom of a window that goes away by itself; it keeps clear of an open dialog.
class ErrorToast : public QLabel {
  Q_OBJECT
 public:
  // Shows the toast over the window of `context`; it deletes itself after the display time.
  static ErrorToast* show(QWidget* context, const QString& title);
  // What was said, whole: the shown text may have lost the middle of a long path.
  const QString& message() const { return message_; }

 private:
  ErrorToast(const QString& title, QWidget* window);
  QString message_;
};

// A toast of a title and, on its own line, a description over the window of `context`; nothing when the
// context is gone or no longer shown (an answer that arrives after its page left).
void showToastWhileShown(QWidget* context, const QString& title, const QString& description = {});

// "提示", the text and one "知道了" button, on a card in the theme's colours over a dimmed page. It is a
// layer inside the window (not a window of its own); a click beside the card or Escape closes it too.
class ErrorDialog : public QWidget {
  Q_OBJECT
 public:
  // Opens the dialog over the page of `context` and returns at once.
  static ErrorDialog* open(QWidget* context, const QString& body);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ErrorDialog(const QString& body, QWidget* host);
  void placeCard();
  QWidget* card_;
};

}  // namespace vorlen::errors
