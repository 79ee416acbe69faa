#include "social_holders.h"

#include <QPointer>

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "method_stream.h"
#include "stream_endpoints.h"

namespace vorlen::app_state {

using state::AsyncValue;
using state::Life;
using state::Ref;

EventStream::~EventStream() = default;

AsyncValue<ContactEvent> EventStream::build(Ref ref) {
  stream_.reset();
  const ServerAccess access = ref.read(serverAccessProvider);
  if (!access.streams) return AsyncValue<ContactEvent>::loading();
  stream_ = subscribeSocialize(*access.streams);
  MethodStream* stream = stream_.get();
  QObject::connect(stream, &MethodStream::itemReceived, stream, [this](const ProtocolValue& item) {
    if (const auto* event = item.get<ContactEvent>(); event && mounted()) {
      setState(AsyncValue<ContactEvent>::data(*event));
    }
  });
  QObject::connect(stream, &MethodStream::failed, stream, [this](const std::exception_ptr& error) {
    if (mounted()) setState(AsyncValue<ContactEvent>::failure(error).withPrevious(state()));
  });
  ref.onDispose([stream] { stream->cancel(); });
  return AsyncValue<ContactEvent>::loading();
}

const state::NotifierHolder<EventStream> eventStreamProvider(QStringLiteral("eventStreamProvider"),
                                                             Life::keepAlive);

QCoro::Task<std::vector<AppNotification>> NotificationListNotifier::build(Ref ref) {
  loadingMore_ = false;
  const quint64 generation = beginLoad();
  const ServerAccess access = ref.read(serverAccessProvider);
  if (!access.signedIn()) {
    hasMore_ = false;
    co_return std::vector<AppNotification>{};
  }
  // This object outlives the task (the holder keeps it while its build runs).
  std::vector<AppNotification> page =
      co_await access.requireClient().endpoints().notification.getNotifications(kPageSize, 0);
  if (generation == generation_) {
    hasMore_ = qint64(page.size()) > kPageSize - 1;
    co_return page;
  }
  if (mounted() && state().valueOrNull()) {
    std::vector<AppNotification> newer = *state().valueOrNull();
    co_return newer;
  }
  co_return page;
}

const state::AsyncNotifierHolder<NotificationListNotifier> notificationListProvider(
    QStringLiteral("notificationListProvider"), Life::keepAlive);

QCoro::Task<qint64> UnreadNotificationCountNotifier::build(Ref ref) {
  const ServerAccess access = ref.read(serverAccessProvider);
  if (!access.signedIn()) co_return 0;
  co_return co_await access.requireClient().endpoints().notification.getUnreadCount();
}

const state::AsyncNotifierHolder<UnreadNotificationCountNotifier> unreadNotificationCountProvider(
    QStringLiteral("unreadNotificationCountProvider"), Life::keepAlive);

namespace {

template <class T>
void putFirst(std::vector<T>& list, const T& item) {
  if (item.id) {
    std::erase_if(list, [&](const T& other) { return other.id == item.id; });
  }
  list.insert(list.begin(), item);
}

}  // namespace

RequestState applyContactEvent(RequestState state, const ContactEvent& event) {
  if (event.friendRequest) putFirst(state.friendRequests, *event.friendRequest);
  if (event.accessRequest) putFirst(state.accessRequests, *event.accessRequest);
  return state;
}

void RequestNotifier::handleEvent(const ContactEvent& event) {
  if (loading_) {
    buffered_.push_back(event);
    return;
  }
  if (!mounted() || !state().valueOrNull()) return;
  setState(AsyncValue<RequestState>::data(applyContactEvent(*state().valueOrNull(), event)));
}

QCoro::Task<RequestState> RequestNotifier::build(Ref ref) {
  loading_ = true;
  ref.listen(eventStreamProvider, [this](const auto&, const AsyncValue<ContactEvent>& next) {
    if (!next.hasError() && next.valueOrNull()) handleEvent(*next.valueOrNull());
  });
  try {
    const ServerAccess access = ref.read(serverAccessProvider);
    const auto& user = ref.read(userRecordSourceProvider);
    if (!user.valueOrNull() || !*user.valueOrNull() || !(*user.valueOrNull())->id) {
      throw state::StateError(QStringLiteral("No signed-in user"));
    }
    const Uuid myId = *(*user.valueOrNull())->id;
    auto& endpoints = access.requireClient().endpoints();
    RequestState next;
    next.friendRequests = co_await endpoints.socialize.findMyFriendRequests(myId, true);
    bool pendingFailed = false;
    try {
      next.accessRequests = co_await endpoints.spectrumAccess.getPendingAccessRequests();
    } catch (...) {
      pendingFailed = true;
    }
    if (pendingFailed) {
      try {
        next.accessRequests = co_await endpoints.spectrumAccess.getMyAccessRequests();
      } catch (...) {
        next.accessRequests.clear();
      }
    }
    while (!buffered_.empty()) {
      next = applyContactEvent(std::move(next), buffered_.front());
      buffered_.pop_front();
    }
    loading_ = false;
    co_return next;
  } catch (...) {
    loading_ = false;
    buffered_.clear();
    throw;
  }
}

const state::AsyncNotifierHolder<RequestNotifier> requestProvider(QStringLiteral("requestProvider"),
                                                                  Life::keepAlive);

QCoro::Task<SocializesState> SocializesNotifier::build(Ref ref) {
  const ServerAccess access = ref.read(serverAccessProvider);
  // Not a co_await inside a braced initializer: GCC 12 miscompiles it (docs/architecture.md).
  SocializesState value;
  value.contacts = co_await access.requireClient().endpoints().socialize.getContactsFromDatabase();
  value.contactInited = true;
  co_return value;
}

size_t qHash(const SocializesState& state, size_t seed) {
  // A contact's own fields; its nested users take part in equality only, which keeps equal states
  // hashing alike.
  seed = qHashMulti(seed, QLatin1StringView("SocializesState"), state.contacts.size());
  for (const Contact& c : state.contacts) {
    seed = qHashMulti(seed, c.id.has_value(), c.id.value_or(0), c.contactById, c.blocked, c.contactedId);
  }
  return qHashMulti(seed, state.contactInited);
}

const state::AsyncNotifierHolder<SocializesNotifier> socializesProvider(QStringLiteral("socializesProvider"),
                                                                        Life::keepAlive);

}  // namespace vorlen::app_state
