#include "frame/app_state/social_holders_notifications.h"

#include <QSet>

#include "client/endpoints.h"
#include "frame/helpers/app_log.h"
#include "runtime/value_io.h"

namespace vorlen::app_state {

using state::AsyncValue;
using state::Life;
using state::Ref;

namespace {

using List = std::vector<AppNotification>;

bool fullPage(const List& page) {
  return qint64(page.size()) > NotificationListNotifier::kPageSize - 1;
}

}  // namespace

QString notificationDedupeKey(const AppNotification& n) {
  if (n.id) return QStringLiteral("id:") + QString::number(*n.id);
  return QStringLiteral("fallback:") + wireNameText(n.type) + u':' + n.createdAt.toIsoUtc() + u':' + n.title +
         u':' + n.body.value_or(QStringLiteral("-"));
}

List dedupeNotifications(const List& list) {
  QSet<QString> seen;
  List out;
  for (const AppNotification& n : list) {
    const QString key = notificationDedupeKey(n);
    if (seen.contains(key)) continue;
    seen.insert(key);
    out.push_back(n);
  }
  return out;
}

AppNotification readCopy(const AppNotification& notification) {
  AppNotification copy = notification;
  copy.read = true;
  return copy;
}

void logSocialFailure(const QString& text, const std::exception_ptr& error) {
  appLog(text + errorText(error));
  appLog(stackTraceOf(error));
}

// ---- the list ----

QCoro::Task<List> NotificationListNotifier::build(Ref ref) {
  loadingMore_ = false;
  const quint64 generation = ++generation_;
  access_ = ref.read(serverAccessProvider);
  if (!signedIn()) {
    hasMore_ = false;
    co_return List{};
  }
  // The holder keeps this notifier while its build runs.
  List page = co_await access_.requireClient().endpoints().notification.getNotifications(kPageSize, 0);
  if (generation == generation_) {
    hasMore_ = fullPage(page);
    co_return page;
  }
  // A newer first-page load started meanwhile: what it showed stays.
  if (std::optional<List> newer = held()) co_return *newer;
  co_return page;
}

std::optional<List> NotificationListNotifier::held() const {
  if (!mounted()) return std::nullopt;
  const List* value = state().valueOrNull();
  if (!value) return std::nullopt;
  return *value;
}

void NotificationListNotifier::setList(List list) {
  if (mounted()) setState(AsyncValue<List>::data(std::move(list)));
}

QCoro::Task<void> NotificationListNotifier::refresh() {
  if (!signedIn()) {
    ++generation_;
    hasMore_ = false;
    setList({});
    co_return;
  }
  const std::weak_ptr<int> alive = life_;
  const quint64 generation = ++generation_;
  std::optional<List> page;
  try {
    page = co_await access_.requireClient().endpoints().notification.getNotifications(kPageSize, 0);
  } catch (...) {
    if (!alive.expired())
      logSocialFailure(QStringLiteral("notification refresh failed: "), std::current_exception());
    co_return;
  }
  if (alive.expired() || generation != generation_) co_return;
  hasMore_ = fullPage(*page);
  setList(std::move(*page));
}

QCoro::Task<bool> NotificationListNotifier::loadMore() {
  if (!signedIn()) {
    hasMore_ = false;
    co_return false;
  }
  const std::optional<List> before = held();
  if (!before || loadingMore_ || !hasMore_) co_return hasMore_;
  const std::weak_ptr<int> alive = life_;
  const quint64 generation = generation_;
  loadingMore_ = true;
  std::optional<List> page;
  try {
    page = co_await access_.requireClient().endpoints().notification.getNotifications(kPageSize,
                                                                                      qint64(before->size()));
  } catch (...) {
    if (alive.expired()) co_return false;
    logSocialFailure(QStringLiteral("notification loadMore failed: "), std::current_exception());
    loadingMore_ = false;
    co_return hasMore_;
  }
  if (alive.expired()) co_return false;
  loadingMore_ = false;
  // A first-page load ran meanwhile: this page belongs to a list that is gone.
  if (generation != generation_) co_return hasMore_;
  hasMore_ = fullPage(*page);
  if (!page->empty()) {
    List joined = held().value_or(List{});
    joined.insert(joined.end(), page->begin(), page->end());
    setList(dedupeNotifications(joined));
  }
  co_return hasMore_;
}

QCoro::Task<void> NotificationListNotifier::markAsRead(qint64 notificationId) {
  if (!signedIn()) co_return;
  const std::optional<List> before = held();
  if (!before || before->empty()) co_return;
  List next = *before;
  bool replaced = false;
  for (AppNotification& n : next) {
    if (n.id == notificationId && !n.read) {
      n = readCopy(n);
      replaced = true;
      break;
    }
  }
  Ref ref = this->ref();
  if (replaced) {
    setList(std::move(next));
    ref.container().notifier(unreadNotificationCountProvider).decrement();
  }
  const std::weak_ptr<int> alive = life_;
  std::exception_ptr failure;
  try {
    co_await access_.requireClient().endpoints().notification.markAsRead(notificationId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || alive.expired() || !ref.mounted()) co_return;
  logSocialFailure(QStringLiteral("notification markAsRead failed: "), failure);
  if (replaced) setList(*before);
  co_await ref.container().notifier(unreadNotificationCountProvider).refresh();
}

QCoro::Task<void> NotificationListNotifier::markAllAsRead() {
  if (!signedIn()) co_return;
  const std::optional<List> before = held();
  const bool anyUnread =
      before && std::any_of(before->begin(), before->end(), [](const AppNotification& n) { return !n.read; });
  Ref ref = this->ref();
  if (anyUnread) {
    List next;
    for (const AppNotification& n : *before) next.push_back(n.read ? n : readCopy(n));
    setList(std::move(next));
    ref.container().notifier(unreadNotificationCountProvider).clear();
  }
  const std::weak_ptr<int> alive = life_;
  std::exception_ptr failure;
  try {
    co_await access_.requireClient().endpoints().notification.markAllAsRead();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || alive.expired() || !ref.mounted()) co_return;
  logSocialFailure(QStringLiteral("notification markAllAsRead failed: "), failure);
  if (anyUnread) setList(*before);
  co_await ref.container().notifier(unreadNotificationCountProvider).refresh();
}

const state::AsyncNotifierHolder<NotificationListNotifier> notificationListProvider(
    QStringLiteral("notificationListProvider"), Life::keepAlive);

// ---- the unread count ----

QCoro::Task<qint64> UnreadNotificationCountNotifier::build(Ref ref) {
  access_ = ref.read(serverAccessProvider);
  if (!access_.signedIn()) co_return 0;
  co_return co_await access_.requireClient().endpoints().notification.getUnreadCount();
}

QCoro::Task<void> UnreadNotificationCountNotifier::refresh() {
  if (!access_.signedIn()) {
    if (mounted()) setState(AsyncValue<qint64>::data(0));
    co_return;
  }
  const std::weak_ptr<int> alive = life_;
  std::optional<qint64> count;
  try {
    count = co_await access_.requireClient().endpoints().notification.getUnreadCount();
  } catch (...) {
    if (!alive.expired()) {
      logSocialFailure(QStringLiteral("notification unread refresh failed: "), std::current_exception());
    }
    co_return;
  }
  if (!alive.expired() && mounted()) setState(AsyncValue<qint64>::data(*count));
}

void UnreadNotificationCountNotifier::decrement() {
  if (!mounted()) return;
  const qint64* count = state().valueOrNull();
  if (count && *count > 0) setState(AsyncValue<qint64>::data(*count - 1));
}

void UnreadNotificationCountNotifier::clear() {
  if (mounted()) setState(AsyncValue<qint64>::data(0));
}

const state::AsyncNotifierHolder<UnreadNotificationCountNotifier> unreadNotificationCountProvider(
    QStringLiteral("unreadNotificationCountProvider"), Life::keepAlive);

}  // namespace vorlen::app_state
