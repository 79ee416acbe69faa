#pragma once
// The live social events of socialize.subscribe, the one push channel of the social features. Each event
// goes into the request state first, then starts a throttled reload of the inbox, then becomes this
// holder's value for whoever listens (the home hub). A subscription that ends after events is opened
// again at once; one that ends without events or fails waits 4, 8, 16, 30 and 30 seconds before the next
// of five attempts in a row, after which the stream stays closed until the holder is rebuilt (the
// sign-in after a signed-out state). Changes of the request state never reopen it.
#include <memory>
#include <optional>

#include "frame/app_state/app_sources.h"
#include "frame/phase/frame_clock.h"
#include "frame/state/state.h"
#include "records.h"

namespace vorlen {
class MethodStream;
}

namespace vorlen::app_state {

class EventStreamNotifier : public state::Notifier<state::AsyncValue<ContactEvent>> {
 public:
  static constexpr int kMaxAttempts = 5;
  static constexpr int kRefreshWindowMs = 300;
  // The wait after attempt n (1 to 5): min(2^(n+1), 30) seconds.
  static int reconnectDelaySeconds(int attempt);
  // Whether an event asks the inbox to reload (everything but online and chat messages does).
  static bool refreshesInbox(const ContactEvent& event);

  ~EventStreamNotifier() override;
  state::AsyncValue<ContactEvent> build(state::Ref ref) override;

  // Reloads the notification list and the unread count at once, then at most once more when the
  // 300 ms window that this opens ends.
  void scheduleRefresh();

  // The attempt of the current run (1 to 5), whether a subscription is open or being opened, and
  // whether the stream has ended for good.
  int attempt() const { return attempt_; }
  bool subscribed() const { return stream_ != nullptr; }
  bool ended() const { return ended_; }

 private:
  void subscribe();
  void onItem(const ProtocolValue& item);
  void onFinished();
  void waitThenSubscribe();
  void end();
  void stop();
  void refreshNow();

  ServerAccess access_;
  std::unique_ptr<MethodStream> stream_;
  int attempt_ = 0;
  int eventsOnSubscription_ = 0;
  bool streamFailed_ = false;
  bool ended_ = false;
  std::optional<frame::Clock::TimerId> reconnectTimer_;
  std::optional<frame::Clock::TimerId> throttleTimer_;
  bool refreshPending_ = false;
};
extern const state::NotifierHolder<EventStreamNotifier> eventStreamProvider;
// The name it had before it reconnected by itself.
using EventStream = EventStreamNotifier;

}  // namespace vorlen::app_state
