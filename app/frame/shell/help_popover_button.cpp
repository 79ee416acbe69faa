/*
 * Runs a help button's popover and its two counter-driven requests: showing the hint and opening
 * the popover unasked. A changed counter is stored and starts a coroutine, which waits for an
 * event-loop turn and for the manifesto to go, then reads the counter again and records it before
 * calling back. Taps, keys and accessibility presses go through tap(), which meets the automatic
 * path in showPopover, where the open flag admits one popover at a time. The coroutines hold the
 * state by shared_ptr and the button by QPointer, so they can finish after it is destroyed.
 */
#include "frame/shell/help_popover_button.h"

#include <qcoro/qcorotimer.h>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <chrono>

#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/shell/guarded_action.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover.h"
#include "frame/views/icon_tap_target.h"

namespace vorlen::shell {

// A step is due while counter is positive and differs from lastReplay. Going back to 0 does not
// clear lastReplay, so 2, 0, 2 shows the hint for the first 2 only.
struct HelpPopoverButton::ReplayState {
  int counter = 0;
  int lastReplay = 0;
  std::function<void()> onReplayHandled;
  std::function<void()> onHintShown;
};

struct HelpPopoverButton::AutoOpenState {
  int counter = 0;
  // The last positive value acted on: the same value again does not reopen.
  int lastOpened = 0;
  // Shared by taps and automatic opening, so neither stacks a second popover on the other's.
  bool open = false;
  std::function<void()> onAutoOpenConsumed;
  std::function<void()> onClose;
};

namespace {
// Announced as a button named by its tooltip; pressing it taps.
class HelpButtonAccessible : public QAccessibleWidget {
 public:
  explicit HelpButtonAccessible(HelpPopoverButton* button) : QAccessibleWidget(button, QAccessible::Button) {}
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction()) static_cast<HelpPopoverButton*>(widget())->tap();
  }
};

// Qt offers a factory the class names along an object's inheritance chain; null for any other name
// leaves those objects to other factories.
QAccessibleInterface* helpButtonAccessible(const QString& key, QObject* object) {
  if (key == QLatin1String(HelpPopoverButton::staticMetaObject.className()))
    if (auto* button = qobject_cast<HelpPopoverButton*>(object)) return new HelpButtonAccessible(button);
  return nullptr;
}

void installAccessibleFactory() {
  // The static's initializer runs once per process, however many buttons are built.
  static const bool installed = [] {
    QAccessible::installFactory(helpButtonAccessible);
    return true;
  }();
  Q_UNUSED(installed);
}

// After the frame, and once the manifesto is gone: acts on the counter the button holds then.
QCoro::Task<void> replayAfterFrame(QPointer<HelpPopoverButton> self,
                                   std::shared_ptr<HelpPopoverButton::ReplayState> state,
                                   std::function<void(HelpPopoverButton*)> showHint) {
  try {
    // Even a zero delay goes through the event loop, so the constructor or setter that started
    // this returns before any callback runs.
    auto frame = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(frame);
    if (app_state::isFirstUseManifestoVisible()) {
      auto dismissed = app_state::waitForManifestoDismissed();
      co_await std::move(dismissed);
    }
    // Read after the waits, so quick changes merge: with 1 then 2 set in one turn, two steps are
    // pending; the first to resume acts on 2 and the second finds lastReplay already 2.
    const int counter = state->counter;
    if (counter <= 0 || counter == state->lastReplay) co_return;
    state->lastReplay = counter;
    // Copies: a callback may replace itself.
    if (auto handled = state->onReplayHandled) handled();
    // The callback just run may have destroyed the button, hence the new test. A hidden button has
    // used up the value by now and shows no hint for it.
    if (!self || !self->isVisible()) co_return;
    showHint(self);
    if (auto shown = state->onHintShown) shown();
  } catch (...) {
    reportActionFailure(QStringLiteral("HelpPopoverButton.replay"), QPointer<QWidget>(self.data()),
                        std::current_exception(), errors::ErrorDisplayMode::silent);
  }
}
// The popover of the button; the close callback runs even when the button went while it was open.
QCoro::Task<void> showPopover(QPointer<HelpPopoverButton> self,
                              std::shared_ptr<HelpPopoverButton::AutoOpenState> state,
                              HelpButtonContent content) {
  if (state->open) co_return;
  state->open = true;
  try {
    auto showing = openHelpPopover(self, content.text, content.title, content.topicKey);
    co_await std::move(showing);
  } catch (...) {
    // Clearing the flag lets a later tap try again. onClose is not called on this path; the
    // failure goes to the caller instead.
    state->open = false;
    throw;
  }
  state->open = false;
  if (auto closed = state->onClose) closed();
}

QCoro::Task<void> autoOpenAfterFrame(QPointer<HelpPopoverButton> self,
                                     std::shared_ptr<HelpPopoverButton::AutoOpenState> state) {
  try {
    auto frame = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(frame);
    if (app_state::isFirstUseManifestoVisible()) {
      auto dismissed = app_state::waitForManifestoDismissed();
      co_await std::move(dismissed);
    }
    const int counter = state->counter;
    // While a popover is already open, the value is neither recorded nor reported as consumed.
    if (!self || counter <= 0 || counter == state->lastOpened || state->open) co_return;
    // Must come before the callback, which may set the counter to 0 and so reset lastOpened. With
    // 3: lastOpened becomes 3, the callback sets 0, lastOpened returns to 0, and a later 3 opens
    // again. Recording afterwards would block that second 3.
    state->lastOpened = counter;
    if (auto consumed = state->onAutoOpenConsumed) consumed();
    // The callback may have destroyed the button, and content() is read through it next.
    if (!self) co_return;
    auto showing = showPopover(self, state, self->content());
    co_await std::move(showing);
  } catch (...) {
    reportActionFailure(QStringLiteral("HelpPopoverButton.autoOpen"), QPointer<QWidget>(self.data()),
                        std::current_exception(), errors::ErrorDisplayMode::silent);
  }
}

}  // namespace

HelpPopoverButton::HelpPopoverButton(HelpButtonContent content, HelpReplay replay, QWidget* parent)
    : QWidget(parent),
      content_(std::move(content)),
      replay_(std::make_shared<ReplayState>()),
      autoOpen_(std::make_shared<AutoOpenState>()) {
  installAccessibleFactory();
  setObjectName(QStringLiteral("HelpPopoverButton"));
  setToolTip(content_.tooltip);
  setAccessibleName(content_.tooltip);
  setFocusPolicy(Qt::TabFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  target_ = new views::IconTapTarget([this] { tap(); }, content_.iconSize, this);
  layout->addWidget(target_);
  replay_->counter = replay.counter;
  replay_->onReplayHandled = std::move(replay.onReplayHandled);
  replay_->onHintShown = std::move(replay.onHintShown);
  // A positive counter given at construction counts as a request, as if it had been set later.
  runReplayStep();
}

HelpPopoverButton::~HelpPopoverButton() {
  // The hint lives in the window; it goes with the button.
  delete hint_;
}

int HelpPopoverButton::replayCounter() const {
  return replay_->counter;
}

int HelpPopoverButton::lastReplay() const {
  return replay_->lastReplay;
}

void HelpPopoverButton::setReplayCounter(int counter) {
  if (counter == replay_->counter) return;
  replay_->counter = counter;
  runReplayStep();
}

// Writes into the shared state, so a step already waiting calls the new callback.
void HelpPopoverButton::setOnReplayHandled(std::function<void()> callback) {
  replay_->onReplayHandled = std::move(callback);
}

void HelpPopoverButton::setOnHintShown(std::function<void()> callback) {
  replay_->onHintShown = std::move(callback);
}

int HelpPopoverButton::autoOpenCounter() const {
  return autoOpen_->counter;
}

void HelpPopoverButton::setAutoOpenCounter(int counter) {
  if (counter == autoOpen_->counter) return;
  autoOpen_->counter = counter;
  // Consumed or cleared: the next positive value opens again, whatever it is.
  if (counter <= 0) autoOpen_->lastOpened = 0;
  runAutoOpenStep();
}

void HelpPopoverButton::setOnAutoOpenConsumed(std::function<void()> callback) {
  autoOpen_->onAutoOpenConsumed = std::move(callback);
}

void HelpPopoverButton::setOnClose(std::function<void()> callback) {
  autoOpen_->onClose = std::move(callback);
}

bool HelpPopoverButton::isPopoverOpen() const {
  return autoOpen_->open;
}

void HelpPopoverButton::runAutoOpenStep() {
  const int counter = autoOpen_->counter;
  if (counter <= 0 || counter == autoOpen_->lastOpened) return;
  autoOpenAfterFrame(QPointer<HelpPopoverButton>(this), autoOpen_);
}

void HelpPopoverButton::tap() {
  QPointer<HelpPopoverButton> self(this);
  startGuarded(QStringLiteral("HelpPopoverButton.onTap"), this,
               [self, state = autoOpen_, content = content_] { return showPopover(self, state, content); });
}

void HelpPopoverButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    tap();
    return;
  }
  QWidget::keyPressEvent(event);
}

void HelpPopoverButton::runReplayStep() {
  const int counter = replay_->counter;
  // Spares a coroutine when nothing is due; the same test is repeated after the waits, when the
  // counter may have changed.
  if (counter <= 0 || counter == replay_->lastReplay) return;
  // showHint is private; a lambda written inside a member may call it, while the free coroutine
  // could not.
  replayAfterFrame(QPointer<HelpPopoverButton>(this), replay_,
                   [](HelpPopoverButton* button) { button->showHint(); });
}

void HelpPopoverButton::showHint() {
  // Keeps one bubble per button. If the bubble has already been deleted, the QPointer is null and
  // this does nothing.
  delete hint_;
  hint_ = HelpHintBubble::show(this, content_.tooltip);
}

}  // namespace vorlen::shell
