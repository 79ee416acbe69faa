#include "frame/app_state/social_holders_requests.h"

#include <QSet>
#include <QStringList>

#include "client/endpoints.h"
#include "frame/app_state/social_holders_notifications.h"
#include "frame/helpers/app_log.h"
#include "frame/state/state_error.h"

namespace vorlen::app_state {

using state::AsyncValue;
using state::Life;
using state::Ref;

namespace {

template <class T>
QString listText(const std::vector<T>& items) {
  QStringList parts;
  for (const T& item : items) parts << item.debugString();
  return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

template <class T>
QString setText(const std::set<T>& items) {
  QStringList parts;
  for (const T& item : items) parts << QString::number(item);
  return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

}  // namespace

QString RequestState::debugString() const {
  return QStringLiteral("RequestState(friendRequests: ") + listText(friendRequests) +
         QStringLiteral(", accessRequests: ") + listText(accessRequests) +
         QStringLiteral(", acceptingSet: ") + setText(acceptingSet) +
         QStringLiteral(", expandedRequestIndexes: ") + setText(expandedRequestIndexes) +
         QStringLiteral(", loading: ") + (loading ? QStringLiteral("true") : QStringLiteral("false")) + u')';
}

QString friendRequestDedupeKey(const FriendRequest& r) {
  if (r.id) return QStringLiteral("id:") + QString::number(*r.id);
  return QStringLiteral("fallback:") + r.sendById.text() + u'|' + r.foundTime.toIsoUtc() + u'|' + r.message;
}

std::vector<FriendRequest> dedupeFriendRequests(const std::vector<FriendRequest>& requests) {
  QSet<QString> seen;
  std::vector<FriendRequest> out;
  for (const FriendRequest& r : requests) {
    const QString key = friendRequestDedupeKey(r);
    if (seen.contains(key)) continue;
    seen.insert(key);
    out.push_back(r);
  }
  return out;
}

std::pair<bool, RequestState> applyContactEvent(RequestState state, const ContactEvent& event) {
  bool changed = false;
  if (event.friendRequest) {
    std::vector<FriendRequest> next{*event.friendRequest};
    next.insert(next.end(), state.friendRequests.begin(), state.friendRequests.end());
    state.friendRequests = dedupeFriendRequests(next);
    changed = true;
  }
  if (event.accessRequest) {
    const SpectrumAccessRequest& incoming = *event.accessRequest;
    std::vector<SpectrumAccessRequest> next{incoming};
    for (const SpectrumAccessRequest& r : state.accessRequests) {
      if (!(incoming.id && r.id == incoming.id)) next.push_back(r);
    }
    state.accessRequests = std::move(next);
    changed = true;
  }
  if (event.accessRequestReview) {
    const SpectrumAccessRequest& reviewed = *event.accessRequestReview;
    auto held =
        std::find_if(state.accessRequests.begin(), state.accessRequests.end(),
                     [&](const SpectrumAccessRequest& r) { return reviewed.id && r.id == reviewed.id; });
    if (held != state.accessRequests.end()) {
      *held = reviewed;
    } else {
      state.accessRequests.insert(state.accessRequests.begin(), reviewed);
    }
    changed = true;
  }
  return {changed, std::move(state)};
}

// ---- requests ----

QCoro::Task<RequestState> RequestNotifier::build(Ref ref) {
  initializing_ = true;
  try {
    access_ = ref.read(serverAccessProvider);
    const std::optional<Uuid> me = access_.signedInAuthUserId();
    if (!me) throw state::StateError(QStringLiteral("No signed-in user"));
    auto& endpoints = access_.requireClient().endpoints();
    // Not a co_await inside a braced initializer: GCC 12 miscompiles it (docs/architecture.md).
    RequestState next;
    next.friendRequests = co_await endpoints.socialize.findMyFriendRequests(*me, true);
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
    for (const ContactEvent& event : pendingEvents_) next = applyContactEvent(std::move(next), event).second;
    pendingEvents_.clear();
    initializing_ = false;
    co_return next;
  } catch (...) {
    initializing_ = false;
    pendingEvents_.clear();
    throw;
  }
}

std::optional<RequestState> RequestNotifier::held() const {
  if (!mounted()) return std::nullopt;
  const RequestState* value = state().valueOrNull();
  if (!value) return std::nullopt;
  return *value;
}

void RequestNotifier::applyEvent(const ContactEvent& event) {
  if (!mounted()) return;
  const AsyncValue<RequestState>& current = state();
  if (initializing_ || current.isLoading()) pendingEvents_.push_back(event);
  RequestState base;
  if (const RequestState* value = current.valueOrNull()) {
    base = *value;
  } else if (!current.isLoading()) {
    return;  // a failed load without a value takes no events
  }
  auto [changed, next] = applyContactEvent(std::move(base), event);
  if (changed) setState(AsyncValue<RequestState>::data(std::move(next)));
}

void RequestNotifier::addSentFriendRequest(const FriendRequest& request) {
  std::optional<RequestState> s = held();
  if (!s) return;
  std::vector<FriendRequest> next{request};
  next.insert(next.end(), s->friendRequests.begin(), s->friendRequests.end());
  s->friendRequests = dedupeFriendRequests(next);
  s->loading = false;
  setState(AsyncValue<RequestState>::data(std::move(*s)));
}

void RequestNotifier::toggleExpanded(int position) {
  std::optional<RequestState> s = held();
  if (!s) return;
  if (!s->expandedRequestIndexes.erase(position)) s->expandedRequestIndexes.insert(position);
  setState(AsyncValue<RequestState>::data(std::move(*s)));
}

QCoro::Task<void> RequestNotifier::acceptFriendRequest(FriendRequest request,
                                                       std::function<void()> accepted) {
  std::optional<RequestState> s = held();
  if (!request.id || !s || s->acceptingSet.contains(*request.id)) co_return;
  const qint64 id = *request.id;
  s->acceptingSet.insert(id);
  setState(AsyncValue<RequestState>::data(std::move(*s)));
  Ref ref = this->ref();
  const std::weak_ptr<int> alive = life_;
  bool ok = false;
  try {
    co_await access_.requireClient().endpoints().socialize.acceptFriendRequest(request.sendById);
    ok = true;
  } catch (...) {
    appLog(QStringLiteral("acceptFriendRequest failed: ") + errorText(std::current_exception()));
  }
  if (alive.expired()) co_return;
  std::optional<RequestState> after = held();
  if (!after) co_return;
  after->acceptingSet.erase(id);
  if (ok) {
    for (FriendRequest& r : after->friendRequests) {
      if (r.id == id) r = r.copyWith({.accepted = true});
    }
  }
  setState(AsyncValue<RequestState>::data(std::move(*after)));
  if (!ok) co_return;
  // The new friend is among the contacts at once (a contacts view watching them reloads them).
  if (ref.mounted()) ref.container().invalidate(socializesProvider);
  if (accepted) accepted();
}

QCoro::Task<void> RequestNotifier::refreshAccessRequests() {
  const std::weak_ptr<int> alive = life_;
  std::vector<SpectrumAccessRequest> list;
  if (access_.signedIn()) {
    auto& endpoints = access_.requireClient().endpoints();
    std::exception_ptr first;
    try {
      list = co_await endpoints.spectrumAccess.getPendingAccessRequests();
    } catch (...) {
      first = std::current_exception();
    }
    if (first) {
      std::exception_ptr second;
      try {
        list = co_await endpoints.spectrumAccess.getMyAccessRequests();
      } catch (...) {
        second = std::current_exception();
      }
      if (second) {
        if (!alive.expired()) {
          appLog(QStringLiteral("refreshAccessRequests failed: ") + errorText(first) + QStringLiteral(" / ") +
                 errorText(second));
        }
        co_return;
      }
    }
  }
  if (alive.expired() || !mounted()) co_return;
  const AsyncValue<RequestState>& current = state();
  RequestState base = !current.isLoading() && !current.hasError() && current.valueOrNull()
                          ? *current.valueOrNull()
                          : RequestState{};
  base.accessRequests = std::move(list);
  base.loading = false;
  setState(AsyncValue<RequestState>::data(std::move(base)));
}

const state::AsyncNotifierHolder<RequestNotifier> requestProvider(QStringLiteral("requestProvider"),
                                                                  Life::keepAlive);

// ---- contacts ----

QString SocializesState::debugString() const {
  return QStringLiteral("SocializesState(contacts: ") + listText(contacts) +
         QStringLiteral(", contactInited: ") +
         (contactInited ? QStringLiteral("true") : QStringLiteral("false")) + u')';
}

QCoro::Task<SocializesState> SocializesNotifier::build(Ref ref) {
  const ServerAccess access = ref.read(serverAccessProvider);
  // Not a co_await inside a braced initializer: GCC 12 miscompiles it (docs/architecture.md).
  SocializesState value;
  value.contactInited = true;
  if (!access.signedIn()) co_return value;
  value.contacts = co_await access.requireClient().endpoints().socialize.getContactsFromDatabase();
  co_return value;
}

void SocializesNotifier::resetContacts() {
  if (mounted()) setState(AsyncValue<SocializesState>::data(SocializesState{}));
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

const state::AsyncNotifierHolder<SocializesNotifier> socializesProvider(QStringLiteral("socializesProvider"));

}  // namespace vorlen::app_state
