/*
 * Reads text files by key and keeps each text after its first successful read. A failed read
 * throws and is not remembered, so the next call tries the file again.
 */
#include "asset_bundle.h"

#include <QFile>

namespace vorlen {

FileAssetBundle::FileAssetBundle(QString root) : root_(std::move(root)) {}

QString FileAssetBundle::loadString(const QString& key) {
  if (const auto it = cache_.constFind(key); it != cache_.cend()) return *it;
  // Root ":" and key assets/config.json give :/assets/config.json, a Qt resource path.
  QFile file(root_ + QLatin1Char('/') + key);
  if (!file.open(QIODevice::ReadOnly)) {
    throw AssetError(QStringLiteral("Unable to load asset: \"%1\" (%2)").arg(key, file.errorString()));
  }
  QString text = QString::fromUtf8(file.readAll());
  cache_.insert(key, text);
  return text;
}

FileOverrideAssetBundle::FileOverrideAssetBundle(AssetBundle& base, QString key, QString path)
    : base_(base), key_(std::move(key)), path_(std::move(path)) {}

QString FileOverrideAssetBundle::loadString(const QString& key) {
  // Other keys go to the base bundle, which is held by reference and must outlive this one. An
  // unreadable override throws; it does not fall back to the base.
  if (key != key_) return base_.loadString(key);
  if (text_) return *text_;
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) {
    throw AssetError(
        QStringLiteral("Unable to load asset: \"%1\" from %2 (%3)").arg(key, path_, file.errorString()));
  }
  text_ = QString::fromUtf8(file.readAll());
  return *text_;
}

AssetBundle& rootAssetBundle() {
  static FileAssetBundle bundle(QStringLiteral(":"));
  return bundle;
}

}  // namespace vorlen
