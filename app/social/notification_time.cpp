/*
 * Splits notifications into today and earlier and words their age, with local midnight as the
 * border in both. The caller's now is the sole clock, so passing one value to grouping and
 * labelling keeps a group and its labels consistent. Nothing is stored between calls.
 */
#include "social/notification_time.h"

namespace vorlen::social {

namespace {

QDateTime startOfToday(const QDateTime& now) {
  return QDateTime(now.toLocalTime().date(), QTime(0, 0));
}

}  // namespace

QString textForm(NotificationDaySection section) {
  return section == NotificationDaySection::today ? QStringLiteral("NotificationDaySection.today")
                                                  : QStringLiteral("NotificationDaySection.earlier");
}

std::vector<NotificationDayGroup> groupNotificationsByDay(const std::vector<AppNotification>& list,
                                                          const QDateTime& now) {
  const QDateTime todayStart = startOfToday(now);
  NotificationDayGroup today{NotificationDaySection::today, {}};
  NotificationDayGroup earlier{NotificationDaySection::earlier, {}};
  // The input order is kept inside each group; one created exactly at midnight counts as today.
  for (const AppNotification& n : list) {
    (n.createdAt.toQDateTime().toLocalTime() < todayStart ? earlier : today).notifications.push_back(n);
  }
  std::vector<NotificationDayGroup> groups;
  if (!today.notifications.empty()) groups.push_back(std::move(today));
  if (!earlier.notifications.empty()) groups.push_back(std::move(earlier));
  return groups;
}

QString formatNotificationTime(const Timestamp& createdAt, const QDateTime& now) {
  const QDateTime created = createdAt.toQDateTime().toLocalTime();
  const QDateTime local = now.toLocalTime();
  const qint64 seconds = created.secsTo(local);
  // Midnight, not 24 hours, ends the relative labels: 23:59 seen at 00:01 gives yesterday's date.
  // A future time yields negative seconds, so it reads as 刚刚.
  if (created >= startOfToday(local)) {
    if (seconds < 60) return QStringLiteral("刚刚");
    if (seconds / 60 < 60) return QString::number(seconds / 60) + QStringLiteral(" 分钟前");
    if (seconds / 3600 < 24) return QString::number(seconds / 3600) + QStringLiteral(" 小时前");
  }
  const QDate day = created.date();
  if (day.year() == local.date().year()) return QStringLiteral("%1/%2").arg(day.month()).arg(day.day());
  return QStringLiteral("%1/%2/%3").arg(day.year()).arg(day.month()).arg(day.day());
}

bool isApprovedReviewNotification(const AppNotification& n) {
  // A status that is present decides alone, so a title cannot turn another status into an
  // approval.
  if (n.accessRequestStatus) return *n.accessRequestStatus == AccessRequestStatus::approved;
  return n.title.trimmed().contains(QStringLiteral("已通过"));
}

}  // namespace vorlen::social
