#include "frame/wiring/session_stream_auth.h"

#include "api_client.h"

namespace vorlen {

QCoro::Task<QString> SessionStreamAuth::authorizationValue() {
  AuthKeyProvider* provider = client_.authKeyProvider();
  if (!provider) co_return QString();
  const std::optional<QString> value = co_await provider->authorizationValue();
  co_return value.value_or(QString());
}

QCoro::Task<bool> SessionStreamAuth::refreshAfterRefusal() {
  AuthKeyProvider* provider = client_.authKeyProvider();
  if (!provider || !provider->canRefresh()) co_return false;
  // The server refused the token it was given: renew it even if it does not look due.
  co_return co_await provider->refresh(true) == AuthKeyRefreshResult::success;
}

}  // namespace vorlen
