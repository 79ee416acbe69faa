/*
 * Picks the text shown for a user, falling back step by step to a fixed word.
 */
#include "teacher/user_display_name.h"

namespace vorlen::teacher {

QString userDisplayName(const User* user) {
  if (!user || !user->userProfile) return QStringLiteral("该用户已注销");
  const AuthUserProfile& profile = *user->userProfile;
  // Blank names are passed over: userName "  " with fullName " Reader A " gives "Reader A".
  for (const std::optional<QString>& name : {profile.userName, profile.fullName}) {
    if (name && !name->trimmed().isEmpty()) return name->trimmed();
  }
  return QStringLiteral("未命名用户");
}

}  // namespace vorlen::teacher
