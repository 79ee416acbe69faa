#pragma once
// The toast and the dialog that show a reported error's user text.
#include <QDialog>
#include <QLabel>

namespace vorlen::errors {

// A short note at the top of a window that goes away by itself.
class ErrorToast : public QLabel {
  Q_OBJECT
 public:
  // Shows the toast over the window of `context`; it deletes itself after the display time.
  static ErrorToast* show(QWidget* context, const QString& title);

 private:
  ErrorToast(const QString& title, QWidget* window);
};

// "提示", the text and one "知道了" button; a click outside closes it too.
class ErrorDialog : public QDialog {
  Q_OBJECT
 public:
  // Opens the dialog over the window of `context` and returns at once.
  static ErrorDialog* open(QWidget* context, const QString& body);

 private:
  ErrorDialog(const QString& body, QWidget* window);
};

}  // namespace vorlen::errors
