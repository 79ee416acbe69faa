#pragma once
// The small help icon of a page: hovering shows its tooltip, a tap opens the page's explanation popover.
// A first-use guide can ask it to draw attention to itself by raising a replay counter: each new counter
// value shows the tooltip once, after the first-use manifesto has gone. A guide can also make it open the
// popover by itself: a positive auto-open counter opens it once, after the frame and the manifesto.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace vorlen::views {
class IconTapTarget;
}

namespace vorlen::shell {

class HelpHintBubble;

struct HelpButtonContent {
  QString title;
  QString text;
  QString topicKey;
  // The hover text, also the button's accessible name.
  QString tooltip;
  int iconSize = 16;
};

struct HelpReplay {
  // Raised by a first-use guide; 0 when none is used.
  int counter = 0;
  // Called when a counter value is acted on, also when the button has gone meanwhile.
  std::function<void()> onReplayHandled;
  // Called after the tooltip was shown.
  std::function<void()> onHintShown;
};

struct HelpAutoOpen {
  // A positive value opens the popover once; 0 or a negative (consumed) value does nothing.
  int counter = 0;
  // Called when the popover opened itself, so that the holder of the counter consumes it.
  std::function<void()> onAutoOpenConsumed;
  // Called whenever the popover closes, also after the button has gone meanwhile.
  std::function<void()> onClose;
};

class HelpPopoverButton : public QWidget {
  Q_OBJECT
 public:
  explicit HelpPopoverButton(HelpButtonContent content, HelpReplay replay = {}, QWidget* parent = nullptr);
  ~HelpPopoverButton() override;

  const HelpButtonContent& content() const { return content_; }
  int replayCounter() const;
  // The last counter value acted on.
  int lastReplay() const;
  // A new value draws attention once; the same value again does nothing.
  void setReplayCounter(int counter);
  void setOnReplayHandled(std::function<void()> callback);
  void setOnHintShown(std::function<void()> callback);

  int autoOpenCounter() const;
  void setAutoOpenCounter(int counter);
  void setOnAutoOpenConsumed(std::function<void()> callback);
  void setOnClose(std::function<void()> callback);
  bool isPopoverOpen() const;

  views::IconTapTarget* tapTarget() const { return target_; }
  // The hint on screen, or null.
  HelpHintBubble* hint() const { return hint_; }
  // Opens the popover, as a tap does.
  void tap();

  struct ReplayState;
  struct AutoOpenState;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void runReplayStep();
  void runAutoOpenStep();
  void showHint();

  HelpButtonContent content_;
  // Shared with a pending replay step, which finishes its bookkeeping even when the button goes first.
  std::shared_ptr<ReplayState> replay_;
  std::shared_ptr<AutoOpenState> autoOpen_;
  views::IconTapTarget* target_;
  QPointer<HelpHintBubble> hint_;
};

}  // namespace vorlen::shell
