/*
 * Reads the bundled configuration and, for the merged load, asks the server named in it for a
 * newer copy. The local file always comes first, because its apiUrl decides where the copy is
 * fetched and which remote apiUrl is acceptable. Without a usable copy the merged load gives the
 * same result as the local one.
 */
#include "app_config_loader.h"

#include "runtime/errors.h"

namespace vorlen {

Json AppConfigLoader::loadLocalConfigMap() {
  const QString text = assets_.loadString(QString::fromLatin1(kAppConfigAssetKey));
  Json value = parseJson(text.toUtf8());
  if (!value.is_object()) {
    throw TypeError(QStringLiteral("%1 holds a %2, not a Map")
                        .arg(QString::fromLatin1(kAppConfigAssetKey), jsonKindName(value)));
  }
  return value;
}

QCoro::Task<AppConfig> AppConfigLoader::loadLocalAppConfig() {
  co_return AppConfig::fromJson(loadLocalConfigMap());
}

// Nested objects are replaced whole: local a = {x:1, y:2} under remote a = {x:3} ends as {x:3},
// without y. A remote null also replaces the local value.
Json overlayConfig(Json local, const Json& remote) {
  for (const auto& [key, value] : remote.items()) local[key] = value;
  return local;
}

QCoro::Task<AppConfig> AppConfigLoader::loadMergedAppConfig() {
  Json local = loadLocalConfigMap();
  std::optional<QString> apiUrl;
  // The type is checked before the fetch, so a malformed local address throws without any request
  // being sent.
  if (const auto it = local.find("apiUrl"); it != local.end() && !it->is_null()) {
    if (!it->is_string()) {
      throw TypeError(QStringLiteral("type '%1' is not a subtype of type 'String?' (config key 'apiUrl')")
                          .arg(jsonKindName(*it)));
    }
    apiUrl = toQString(it->get<std::string>());
  }
  std::optional<Json> remote = co_await remote_.fetch(apiUrl);
  if (remote && remote->is_object()) {
    // The copy may not move the run to another server: its apiUrl counts only on the same origin.
    if (const auto it = remote->find("apiUrl"); it != remote->end()) {
      const bool kept = apiUrl && it->is_string() && sameOrigin(*apiUrl, toQString(it->get<std::string>()));
      if (!kept) remote->erase(it);
    }
    remote->erase("objectStorageHostSuffix");
    local = overlayConfig(std::move(local), *remote);
  }
  co_return AppConfig::fromJson(local);
}

}  // namespace vorlen
