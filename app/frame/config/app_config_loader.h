#pragma once
// Loads the run's configuration: the bundled file, optionally overlaid key by key by the server's copy.
#include <qcoro/qcorotask.h>
#include <QString>

#include "frame/config/app_config.h"
#include "frame/config/asset_bundle.h"
#include "frame/config/remote_config_fetcher.h"
#include "runtime/json.h"

namespace vorlen {

inline constexpr const char* kAppConfigAssetKey = "assets/config.json";

// The loads throw and never log; callers decide what a failure means.
class AppConfigLoader {
 public:
  AppConfigLoader(AssetBundle& assets, RemoteConfigFetcher& remote) : assets_(assets), remote_(remote) {}

  // The bundled file as a JSON object; throws on a missing file, malformed JSON or another top-level type.
  Json loadLocalConfigMap();
  QCoro::Task<AppConfig> loadLocalAppConfig();
  // The local object with each top-level member of the remote object put over it (shallow), parsed. A
  // remote apiUrl of another origin than the local one is left out: the copy cannot move the run elsewhere.
  QCoro::Task<AppConfig> loadMergedAppConfig();

 private:
  AssetBundle& assets_;
  RemoteConfigFetcher& remote_;
};

// The shallow overlay of the merged load: each member of remote replaces the member of the same key.
Json overlayConfig(Json local, const Json& remote);

}  // namespace vorlen
