#include "frame/wiring/session_stream_auth.h"

#include "api_client.h"
#include "client_errors.h"
#include "method_stream_failure.h"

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
  // Not forced: a token that is not about to expire was refused for another reason, and another open
  // with it would be refused alike.
  co_return co_await provider->refresh(false) == AuthKeyRefreshResult::success;
}

std::exception_ptr callFailureOfRefusedOpen(const MethodStreamFailure& failure) {
  switch (failure.refusalStatus().value_or(0)) {
    case 400:
      return std::make_exception_ptr(ServerCallBadRequest(QStringLiteral("Bad request")));
    case 401:
      return std::make_exception_ptr(ServerCallUnauthorized(QStringLiteral("Unauthorized")));
    case 403:
      return std::make_exception_ptr(ServerCallForbidden(QStringLiteral("Forbidden")));
    case 404:
      return std::make_exception_ptr(ServerCallNotFound(QStringLiteral("Not found")));
    default:
      return std::make_exception_ptr(failure);
  }
}

}  // namespace vorlen
