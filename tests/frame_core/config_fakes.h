#pragma once
// In-memory stand-ins for the asset bundle and the remote configuration copy.
#include <QHash>

#include "frame/config/asset_bundle.h"
#include "frame/config/remote_config_fetcher.h"

namespace vorlen::test {

class FakeAssetBundle : public AssetBundle {
 public:
  QString loadString(const QString& key) override {
    ++reads;
    const auto it = texts.constFind(key);
    if (it == texts.cend()) throw AssetError(QStringLiteral("Unable to load asset: ") + key);
    return *it;
  }
  QHash<QString, QString> texts;
  int reads = 0;
};

class FakeRemoteConfigFetcher : public RemoteConfigFetcher {
 public:
  QCoro::Task<std::optional<Json>> fetch(std::optional<QString> apiUrl) override {
    askedWith.push_back(apiUrl);
    co_return std::optional<Json>(answer);  // a copy: QCoro moves from a co_returned lvalue
  }
  std::optional<Json> answer;
  std::vector<std::optional<QString>> askedWith;
};

}  // namespace vorlen::test
