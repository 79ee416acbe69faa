#pragma once
// The one server client of the process with its session: key store, session manager, the "jwt" key
// provider and the expiry handling, wired together.
#include <memory>

#include "api_client.h"
#include "jwt_key_provider.h"
#include "session_manager.h"

namespace vorlen {

class ServerConnection {
 public:
  // Throws ServerAddressError for an address the client refuses.
  static std::unique_ptr<ServerConnection> create(
      const QString& serverAddress, std::unique_ptr<SecureStore> secureStore, ApiClientLimits limits = {},
      PlainHttpPolicy policy = ApiClient::defaultPlainHttpPolicy());
  ~ServerConnection();

  ApiClient& client() { return *client_; }
  SessionManager& session() { return *session_; }
  SessionExpiryHandler& expiry() { return *expiry_; }
  // The session's "jwt" provider.
  CrossTabJwtAuthKeyProvider& jwtProvider() { return *jwt_; }

 private:
  ServerConnection() = default;
  std::unique_ptr<SecureStore> secure_;
  std::unique_ptr<SessionStore> store_;
  std::unique_ptr<SessionManager> session_;
  std::unique_ptr<ApiClient> client_;
  std::unique_ptr<SessionExpiryHandler> expiry_;
  CrossTabJwtAuthKeyProvider* jwt_ = nullptr;
};

}  // namespace vorlen
