#include "friend_request_notices.h"

#include <QSet>
#include <deque>

namespace vorlen::hub {

QString friendRequestNoticeKey(const FriendRequest& request) {
  if (request.id) return QStringLiteral("id:%1").arg(*request.id);
  return QStringLiteral("fallback:") + request.sendById.text() + QLatin1Char('|') +
         request.foundTime.toIsoUtc() + QLatin1Char('|') + request.message;
}

bool rememberFriendRequestNotice(const QString& key) {
  static QSet<QString> keys;
  static std::deque<QString> order;
  if (keys.contains(key)) return false;
  keys.insert(key);
  order.push_back(key);
  while (order.size() > size_t(kFriendRequestNoticeMemory)) {
    keys.remove(order.front());
    order.pop_front();
  }
  return true;
}

}  // namespace vorlen::hub
