#pragma once
// Which friend requests were announced already in this process, so a request delivered again (a
// reconnect, a second home page) is announced once. Bounded: the oldest keys are forgotten first.
#include <QString>

#include "records.h"

namespace vorlen::hub {

inline constexpr int kFriendRequestNoticeMemory = 200;

// "id:<id>", or "fallback:<sender>|<found time>|<message>" for a request without an id.
QString friendRequestNoticeKey(const FriendRequest& request);

// True when the key is new (and now remembered); false when it was announced already.
bool rememberFriendRequestNotice(const QString& key);

}  // namespace vorlen::hub
