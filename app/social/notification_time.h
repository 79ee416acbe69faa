#pragma once
// How the inbox sorts notifications into today and earlier, and labels their time. Pure functions of
// the notification and the current time, in local time.
#include <QDateTime>
#include <QString>
#include <vector>

#include "records.h"

namespace vorlen::social {

enum class NotificationDaySection { today, earlier };
// "NotificationDaySection.today", "NotificationDaySection.earlier".
QString textForm(NotificationDaySection section);

struct NotificationDayGroup {
  NotificationDaySection section;
  std::vector<AppNotification> notifications;
};

// Today's group (also notifications dated in the future) when it has members, then the earlier one.
std::vector<NotificationDayGroup> groupNotificationsByDay(
    const std::vector<AppNotification>& list, const QDateTime& now = QDateTime::currentDateTime());

// "刚刚", "N 分钟前", "N 小时前" within today; "M/D" this year, "Y/M/D" before.
QString formatNotificationTime(const Timestamp& createdAt,
                               const QDateTime& now = QDateTime::currentDateTime());

// A review notification that granted access: by its status when it has one, else by its title.
bool isApprovedReviewNotification(const AppNotification& notification);

}  // namespace vorlen::social
