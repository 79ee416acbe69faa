#include "asset_bundle.h"

#include <QFile>

namespace vorlen {

FileAssetBundle::FileAssetBundle(QString root) : root_(std::move(root)) {}

QString FileAssetBundle::loadString(const QString& key) {
  if (const auto it = cache_.constFind(key); it != cache_.cend()) return *it;
  QFile file(root_ + QLatin1Char('/') + key);
  if (!file.open(QIODevice::ReadOnly)) {
    throw AssetError(QStringLiteral("Unable to load asset: \"%1\" (%2)").arg(key, file.errorString()));
  }
  QString text = QString::fromUtf8(file.readAll());
  cache_.insert(key, text);
  return text;
}

AssetBundle& rootAssetBundle() {
  static FileAssetBundle bundle(QStringLiteral(":"));
  return bundle;
}

}  // namespace vorlen
