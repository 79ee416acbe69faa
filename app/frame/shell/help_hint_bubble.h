#pragma once
// The tooltip a help button shows by itself when a first-use guide points at it: a small bubble beside
// the button, pointing at it, in the first place around it (below, above, right, left) that covers no
// text; gone after a few seconds or once the button is hidden (its page covered by another). It sits in
// the layer of the button's page, so a dialog opened later covers it; a button under an open dialog, or
// scrolled out of sight, shows none until it is in view again. Unlike a hover tooltip it survives the
// window being activated or focus moving.
#include <QLabel>
#include <QPointer>

namespace vorlen::shell {

class HelpHintBubble : public QLabel {
  Q_OBJECT
 public:
  enum class Side { below, above, right, left };

  // Shows the bubble beside `anchor`.
  static HelpHintBubble* show(QWidget* anchor, const QString& text);

  Side side() const { return side_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HelpHintBubble(const QString& text, QWidget* host, QWidget* anchor);
  // Finds its place again (the anchor moved or scrolled); hides while there is none.
  void place();
  // Its theme is the button's: the host may sit outside every theme scope.
  QPointer<QWidget> anchor_;
  Side side_ = Side::below;
  QSize bubble_;
  bool placePending_ = false;
};

}  // namespace vorlen::shell
