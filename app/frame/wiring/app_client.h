#pragma once
// The process's server client with everything wired to it: key store, session manager with the "jwt"
// key provider, expiry handling, the auth cache guard and the connectivity monitor.
#include <functional>
#include <memory>

#include "frame/wiring/auth_cache_guard.h"
#include "server_connection.h"

namespace vorlen {

class ConnectivityMonitor;

struct ApiClientOptions {
  // The key store; the platform's (qtkeychain) when empty.
  std::function<std::unique_ptr<SecureStore>()> secureStore;
  AuthCacheGuardTasks guardTasks = AuthCacheGuardTasks::loggingOnly();
  // The reachability watcher; the platform's when empty.
  std::function<std::unique_ptr<ConnectivityMonitor>()> connectivity;
  ApiClientLimits limits;
  PlainHttpPolicy plainHttp = ApiClient::defaultPlainHttpPolicy();
};

// Holds the client and what serves it, for the life of the process.
class AppClient {
 public:
  ApiClient& client() { return connection_->client(); }
  SessionManager& session() { return connection_->session(); }
  SessionExpiryHandler& expiry() { return connection_->expiry(); }
  AuthCacheGuard& guard() { return *guard_; }
  ServerConnection& connection() { return *connection_; }

 private:
  friend std::unique_ptr<AppClient> createApiClient(const QString&, ApiClientOptions);
  std::unique_ptr<ServerConnection> connection_;
  std::unique_ptr<AuthCacheGuard> guard_;
};

// Throws ServerAddressError for an address the client refuses.
std::unique_ptr<AppClient> createApiClient(const QString& serverAddress, ApiClientOptions options = {});

}  // namespace vorlen
