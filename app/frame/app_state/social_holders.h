#pragma once
// The app-wide social holders: the live contact events, the notification list and its unread count, the
// friend and access requests, and the contacts. Their first loads are here; later operations (paging,
// marking read, answering requests) belong to the social pages.
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen {
class MethodStream;
}

namespace vorlen::app_state {

// The latest event of the socialize stream: loading until the first one arrives; a failure of the stream
// keeps the last event.
class EventStream : public state::Notifier<state::AsyncValue<ContactEvent>> {
 public:
  ~EventStream() override;
  state::AsyncValue<ContactEvent> build(state::Ref ref) override;

 private:
  std::unique_ptr<MethodStream> stream_;
};
extern const state::NotifierHolder<EventStream> eventStreamProvider;

class NotificationListNotifier : public state::AsyncNotifier<std::vector<AppNotification>> {
 public:
  static constexpr qint64 kPageSize = 20;
  QCoro::Task<std::vector<AppNotification>> build(state::Ref ref) override;
  bool loadingMore() const { return loadingMore_; }
  bool hasMore() const { return hasMore_; }
  // Starts a load that a running one must not overwrite.
  quint64 beginLoad() { return ++generation_; }

 private:
  bool loadingMore_ = false;
  bool hasMore_ = true;
  quint64 generation_ = 0;
};
extern const state::AsyncNotifierHolder<NotificationListNotifier> notificationListProvider;

class UnreadNotificationCountNotifier : public state::AsyncNotifier<qint64> {
 public:
  QCoro::Task<qint64> build(state::Ref ref) override;
};
extern const state::AsyncNotifierHolder<UnreadNotificationCountNotifier> unreadNotificationCountProvider;

struct RequestState {
  std::vector<FriendRequest> friendRequests;
  std::vector<SpectrumAccessRequest> accessRequests;
  std::vector<FriendRequest> answeredFriendRequests;
  std::vector<SpectrumAccessRequest> answeredAccessRequests;
  bool refreshing = false;
};

// A friend or access request of a live event put at the head of its list (replacing one with its id).
RequestState applyContactEvent(RequestState state, const ContactEvent& event);

class RequestNotifier : public state::AsyncNotifier<RequestState> {
 public:
  QCoro::Task<RequestState> build(state::Ref ref) override;
  bool loading() const { return loading_; }
  // A live event: buffered while a load runs, else applied at once.
  void handleEvent(const ContactEvent& event);

 private:
  bool loading_ = false;
  std::deque<ContactEvent> buffered_;
};
extern const state::AsyncNotifierHolder<RequestNotifier> requestProvider;

struct SocializesState {
  std::vector<Contact> contacts;
  bool contactInited = false;

  // Contacts compare in order and in full.
  bool operator==(const SocializesState&) const = default;
};
size_t qHash(const SocializesState& state, size_t seed = 0);
class SocializesNotifier : public state::AsyncNotifier<SocializesState> {
 public:
  QCoro::Task<SocializesState> build(state::Ref ref) override;
};
extern const state::AsyncNotifierHolder<SocializesNotifier> socializesProvider;

}  // namespace vorlen::app_state
