#pragma once
// The streams' view of the sign-in session: the client's key provider gives the authorization value of
// each open and the one refresh after a refused open.
#include <exception>

#include "auth_key_provider.h"
#include "stream_auth_provider.h"

namespace vorlen {

class ApiClient;

class SessionStreamAuth : public StreamAuthProvider {
 public:
  // Reads the client's key provider at each use, so it follows a later attach.
  explicit SessionStreamAuth(const ApiClient& client) : client_(client) {}

  QCoro::Task<QString> authorizationValue() override;
  QCoro::Task<bool> refreshAfterRefusal() override;

 private:
  const ApiClient& client_;
};

class MethodStreamFailure;

// What callers of a streaming endpoint see of a refused open: the call failure of the same status
// ("Not found", "Unauthorized", "Forbidden", "Bad request"); other failures stay as they are.
std::exception_ptr callFailureOfRefusedOpen(const MethodStreamFailure& failure);

}  // namespace vorlen
