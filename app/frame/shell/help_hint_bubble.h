#pragma once
// The tooltip a help button shows by itself when a first-use guide points at it: a small bubble below
// the button inside its window, gone after a few seconds or once the button is hidden (its page covered
// by another). Unlike a hover tooltip it survives the window being activated or focus moving.
#include <QLabel>
#include <QPointer>

namespace vorlen::shell {

class HelpHintBubble : public QLabel {
  Q_OBJECT
 public:
  // Shows the bubble under `anchor`, kept inside the anchor's window.
  static HelpHintBubble* show(QWidget* anchor, const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HelpHintBubble(const QString& text, QWidget* window, QWidget* anchor);
  // Its theme is the button's: the window may sit outside every theme scope.
  QPointer<QWidget> anchor_;
};

}  // namespace vorlen::shell
