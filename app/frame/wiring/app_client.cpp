/*
 * Builds the server connection first, since the guard and the connectivity monitor both attach to
 * what it provides. Options left empty fall back to the platform's key store and monitor.
 */
#include "frame/wiring/app_client.h"

#include "connectivity_monitor.h"

namespace vorlen {

std::unique_ptr<AppClient> createApiClient(const QString& serverAddress, ApiClientOptions options) {
  std::unique_ptr<SecureStore> store =
      options.secureStore ? options.secureStore() : std::make_unique<KeychainSecureStore>();
  std::unique_ptr<AppClient> result(new AppClient());
  // Session store, key provider, session manager, client, attach, expiry handler.
  result->connection_ =
      ServerConnection::create(serverAddress, std::move(store), options.limits, options.plainHttp);
  // guard_ is declared after connection_, so it is destroyed first, before the connection whose
  // session it listens to.
  result->guard_ = AuthCacheGuard::install(result->session(), std::move(options.guardTasks));
  result->client().attachConnectivityMonitor(
      options.connectivity ? options.connectivity() : std::make_unique<PlatformConnectivityMonitor>());
  return result;
}

}  // namespace vorlen
