/*
 * Gives each refresh outcome a fixed text of type and value name, such as
 * "AuthKeyRefreshResult.skipped".
 */
#include "auth_key_provider.h"

namespace vorlen {

QString textOf(AuthKeyRefreshResult result) {
  switch (result) {
    case AuthKeyRefreshResult::success:
      return QStringLiteral("AuthKeyRefreshResult.success");
    case AuthKeyRefreshResult::skipped:
      return QStringLiteral("AuthKeyRefreshResult.skipped");
    case AuthKeyRefreshResult::failedUnauthorized:
      return QStringLiteral("AuthKeyRefreshResult.failedUnauthorized");
    case AuthKeyRefreshResult::failedOther:
      return QStringLiteral("AuthKeyRefreshResult.failedOther");
  }
  // Reached only by a value outside the four enumerators; the result is then a null string.
  return {};
}

}  // namespace vorlen
