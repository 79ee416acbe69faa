/*
 * Keeps one subscription to the live social events open and hands what it delivers to the request
 * state and the inbox. build resets the run and calls subscribe; from then on the stream's signals
 * drive the work. An item passes through onItem, while the end of a stream reaches onFinished,
 * which subscribes again or arms the reconnect timer. Both paths share the attempt count and the
 * notes about the current subscription. stop drops the stream and both timers, so it runs before a
 * rebuild, on disposal and on destruction.
 */
#include "frame/app_state/social_holders_stream.h"

#include "frame/app_state/social_holders_notifications.h"
#include "frame/app_state/social_holders_requests.h"
#include "frame/helpers/app_log.h"
#include "method_stream.h"
#include "stream_endpoints.h"

namespace vorlen::app_state {

using state::AsyncValue;
using state::Life;
using state::Ref;

// Attempt 1 gives 1 << 2 = 4 and attempt 3 gives 16; attempt 4 gives 32, cut to 30. The clamp
// keeps the shift within 0 to 5.
int EventStreamNotifier::reconnectDelaySeconds(int attempt) {
  return std::min(1 << std::clamp(attempt + 1, 0, 5), 30);
}

bool EventStreamNotifier::refreshesInbox(const ContactEvent& e) {
  return e.friendRequest || e.becomeFriends || e.accessRequest || e.accessRequestReview || e.moderationResult;
}

EventStreamNotifier::~EventStreamNotifier() {
  stop();
}

AsyncValue<ContactEvent> EventStreamNotifier::build(Ref ref) {
  stop();
  access_ = ref.read(serverAccessProvider);
  attempt_ = 0;
  ended_ = false;
  ref.onDispose([this] { stop(); });
  // Without a stream source the holder stays loading but does not count as ended, unlike the
  // signed-out case below.
  if (!access_.streams) return AsyncValue<ContactEvent>::loading();
  if (!access_.signedIn()) {
    end();
    return AsyncValue<ContactEvent>::loading();
  }
  // The request state takes every event; it loads now so that it is there when they come. Only read:
  // its changes must not reopen the stream (events would be lost in the gap).
  ref.read(requestProvider);
  subscribe();
  return AsyncValue<ContactEvent>::loading();
}

void EventStreamNotifier::stop() {
  if (stream_) {
    // Disconnecting comes first: a finished signal caused by cancel would otherwise reach
    // onFinished and open a new subscription. Deletion waits for the event loop, as this may run
    // inside a signal of the stream.
    MethodStream* stream = stream_.release();
    stream->disconnect();
    stream->cancel();
    stream->deleteLater();
  }
  frame::Clock& clock = frame::Clock::current();
  for (auto* timer : {&reconnectTimer_, &throttleTimer_}) {
    if (*timer) clock.cancelTimer(**timer);
    timer->reset();
  }
  refreshPending_ = false;
}

void EventStreamNotifier::subscribe() {
  // The wait after the fifth attempt still runs in full; the stream counts as ended when that
  // timer comes back here.
  if (!access_.signedIn() || attempt_ >= kMaxAttempts) {
    end();
    return;
  }
  ++attempt_;
  eventsOnSubscription_ = 0;
  streamFailed_ = false;
  stream_ = subscribeSocialize(*access_.streams);
  MethodStream* stream = stream_.get();
  // The stream is the context object, so these connections last as long as it does, not as long as
  // this holder. The captured pointer relies on stop disconnecting them.
  QObject::connect(stream, &MethodStream::itemReceived, stream,
                   [this](const ProtocolValue& item) { onItem(item); });
  // A failure is only noted here; whether to wait or reopen is decided when finished arrives.
  QObject::connect(stream, &MethodStream::failed, stream,
                   [this](const std::exception_ptr&) { streamFailed_ = true; });
  QObject::connect(stream, &MethodStream::finished, stream, [this] { onFinished(); });
}

void EventStreamNotifier::onItem(const ProtocolValue& item) {
  const ContactEvent* found = item.get<ContactEvent>();
  if (!found || !mounted()) return;
  const ContactEvent event = *found;
  ++eventsOnSubscription_;
  state::StateContainer& container = ref().container();
  try {
    container.notifier(requestProvider).applyEvent(event);
  } catch (...) {
    // A request state that failed to build takes no events; the stream goes on.
    logSocialFailure(QStringLiteral("EventStream applyEvent failed: "), std::current_exception());
  }
  if (refreshesInbox(event)) scheduleRefresh();
  if (mounted()) setState(AsyncValue<ContactEvent>::data(event));
}

void EventStreamNotifier::onFinished() {
  // This runs inside the stream's own signal, so the object must outlive the call; releasing it
  // also frees the slot for subscribe.
  if (stream_) stream_.release()->deleteLater();
  if (!access_.signedIn()) {
    end();
    return;
  }
  if (!streamFailed_ && eventsOnSubscription_ > 0) {
    // A stream that delivered and then ended normally starts a new run at once.
    attempt_ = 0;
    subscribe();
    return;
  }
  waitThenSubscribe();
}

void EventStreamNotifier::waitThenSubscribe() {
  const int seconds = reconnectDelaySeconds(attempt_);
  appLog(QStringLiteral("EventStream 重连 (%1/%2)，等待 %3s").arg(attempt_).arg(kMaxAttempts).arg(seconds));
  reconnectTimer_ = frame::Clock::current().startTimer(seconds * 1000, [this] {
    reconnectTimer_.reset();
    subscribe();
  });
}

void EventStreamNotifier::end() {
  ended_ = true;
}

void EventStreamNotifier::scheduleRefresh() {
  if (!access_.signedIn()) return;
  // With events at 0, 100 and 200 ms, the first reloads at once and the others only set the flag.
  // At 300 ms one reload covers both and opens the next window.
  if (throttleTimer_) {
    refreshPending_ = true;
    return;
  }
  refreshNow();
  refreshPending_ = false;
  throttleTimer_ = frame::Clock::current().startTimer(kRefreshWindowMs, [this] {
    throttleTimer_.reset();
    if (refreshPending_ && access_.signedIn()) {
      refreshPending_ = false;
      scheduleRefresh();
    }
  });
}

void EventStreamNotifier::refreshNow() {
  if (!mounted()) return;
  state::StateContainer& container = ref().container();
  // Both run on their own; neither throws.
  container.notifier(notificationListProvider).refresh();
  container.notifier(unreadNotificationCountProvider).refresh();
}

const state::NotifierHolder<EventStreamNotifier> eventStreamProvider(QStringLiteral("eventStreamProvider"),
                                                                     Life::keepAlive);

}  // namespace vorlen::app_state
