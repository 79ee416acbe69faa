#pragma once
// What the server client asks of the signed-in session: the authorization value and a token refresh.
#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

namespace vorlen {

enum class AuthKeyRefreshResult {
  success,             // a new sign-in result was stored
  skipped,             // no refresh was needed or possible
  failedUnauthorized,  // the server refused the refresh token
  failedOther,         // any other failure
};

QString textOf(AuthKeyRefreshResult result);

class AuthKeyProvider {
 public:
  virtual ~AuthKeyProvider() = default;
  // The value of the authorization header, or none when nobody is signed in. Never throws.
  virtual QCoro::Task<std::optional<QString>> authorizationValue() = 0;
  virtual bool canRefresh() const { return false; }
  // Never throws.
  virtual QCoro::Task<AuthKeyRefreshResult> refresh(bool force = false) {
    Q_UNUSED(force);
    co_return AuthKeyRefreshResult::skipped;
  }
};

}  // namespace vorlen
