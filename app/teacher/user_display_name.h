#pragma once
// How a user is named wherever the app shows someone: the user name, else the full name, else a
// neutral word; a user without a profile has closed the account.
#include <QString>

#include "records.h"

namespace vorlen::teacher {

// "该用户已注销" without a user or profile; the trimmed userName, else the trimmed fullName, else
// "未命名用户".
QString userDisplayName(const User* user);
inline QString userDisplayName(const User& user) {
  return userDisplayName(&user);
}

}  // namespace vorlen::teacher
