/*
 * Defines the holders through which app-wide state reaches the server, the configuration and the
 * user record. The access and configuration holders throw until overridden, whereas the user
 * record falls back to no user.
 */
#include "app_sources.h"

#include "frame/config/app_config_loader.h"
#include "frame/config/asset_bundle.h"
#include "frame/config/remote_config_fetcher.h"
#include "frame/wiring/app_providers.h"

namespace vorlen::app_state {

using state::Life;
using state::Ref;

// For callers that can't go on without a client: a null or already destroyed one becomes a
// StateError instead of a null dereference.
ApiClient& ServerAccess::requireClient() const {
  if (!client) throw state::StateError(QStringLiteral("The server client is not there"));
  return *client;
}

// A session that is null or already destroyed counts as signed out.
bool ServerAccess::signedIn() const {
  return session && session->signedInUser().has_value();
}

std::optional<Uuid> ServerAccess::signedInAuthUserId() const {
  // This check also covers the null session, so the dereference below is reached only with a user
  // present.
  if (!signedIn()) return std::nullopt;
  return session->signedInUser()->authUserId;
}

const state::Holder<ServerAccess> serverAccessProvider(
    QStringLiteral("serverAccessProvider"),
    [](Ref) -> ServerAccess {
      throw state::UnimplementedError(
          QStringLiteral("serverAccessProvider must be overridden in StateScope"));
    },
    Life::keepAlive);

const state::Holder<AppConfig> appConfigSourceProvider(
    QStringLiteral("appConfigSourceProvider"),
    [](Ref) -> AppConfig {
      throw state::UnimplementedError(
          QStringLiteral("appConfigSourceProvider must be overridden in StateScope"));
    },
    Life::keepAlive);

const state::Holder<state::AsyncValue<std::optional<User>>> userRecordSourceProvider(
    QStringLiteral("userRecordSourceProvider"),
    [](Ref) { return state::AsyncValue<std::optional<User>>::data(std::nullopt); }, Life::keepAlive);

const state::Holder<ConfigReload> configReloadProvider(
    QStringLiteral("configReloadProvider"),
    [](Ref) -> ConfigReload {
      return []() -> QCoro::Task<AppConfig> {
        QNetworkAccessManager network;
        HttpRemoteConfigFetcher fetcher(&network);
        AppConfigLoader loader(rootAssetBundle(), fetcher);
        // Awaiting here keeps the network manager, fetcher and loader alive in the coroutine frame
        // until loading ends; handing back the inner task would destroy them first.
        co_return co_await loader.loadMergedAppConfig();
      };
    },
    Life::keepAlive);

}  // namespace vorlen::app_state
