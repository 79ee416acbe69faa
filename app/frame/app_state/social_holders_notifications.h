#pragma once
// The inbox: the paged notification list with its read marks, and the unread count. Both keep their
// value for the run; the account change resets them. Every operation checks the session first and sets
// an empty value instead of calling the server when nobody is signed in; none throws.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "frame/app_state/app_sources.h"
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::app_state {

// The list without repeats: by id, else by type, time, title and body; the first one wins, order kept.
std::vector<AppNotification> dedupeNotifications(const std::vector<AppNotification>& list);
QString notificationDedupeKey(const AppNotification& notification);
// The same notification marked read.
AppNotification readCopy(const AppNotification& notification);

// Logs a failed background operation as two lines: the text with the error, then its stack trace.
void logSocialFailure(const QString& text, const std::exception_ptr& error);

class NotificationListNotifier : public state::AsyncNotifier<std::vector<AppNotification>> {
 public:
  static constexpr qint64 kPageSize = 20;

  QCoro::Task<std::vector<AppNotification>> build(state::Ref ref) override;
  // Loads the first page again; a newer first-page load wins.
  QCoro::Task<void> refresh();
  // Appends the next page (one at a time) and answers whether more may follow.
  QCoro::Task<bool> loadMore();
  // Marks at once on screen, then on the server; a failure puts the list back and reloads the count.
  QCoro::Task<void> markAsRead(qint64 notificationId);
  QCoro::Task<void> markAllAsRead();

  bool loadingMore() const { return loadingMore_; }
  bool hasMore() const { return hasMore_; }

 private:
  bool signedIn() const { return access_.signedIn(); }
  std::optional<std::vector<AppNotification>> held() const;
  void setList(std::vector<AppNotification> list);

  ServerAccess access_;
  bool loadingMore_ = false;
  bool hasMore_ = true;
  quint64 generation_ = 0;
  // Ends with the notifier: a call that returns after it went stops there.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
extern const state::AsyncNotifierHolder<NotificationListNotifier> notificationListProvider;

class UnreadNotificationCountNotifier : public state::AsyncNotifier<qint64> {
 public:
  QCoro::Task<qint64> build(state::Ref ref) override;
  // Loads the count again; a failure is logged and the count kept.
  QCoro::Task<void> refresh();
  void decrement();
  void clear();

 private:
  ServerAccess access_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
extern const state::AsyncNotifierHolder<UnreadNotificationCountNotifier> unreadNotificationCountProvider;

}  // namespace vorlen::app_state
