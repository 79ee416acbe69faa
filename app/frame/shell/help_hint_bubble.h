#pragma once
// The tooltip a help button shows by itself when a first-use guide points at it: a small bubble below
// the button inside its window, gone after a few seconds. Unlike a hover tooltip it survives the window
// being activated or focus moving.
#include <QLabel>

namespace vorlen::shell {

class HelpHintBubble : public QLabel {
  Q_OBJECT
 public:
  // Shows the bubble under `anchor`, kept inside the anchor's window.
  static HelpHintBubble* show(QWidget* anchor, const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  HelpHintBubble(const QString& text, QWidget* window);
};

}  // namespace vorlen::shell
