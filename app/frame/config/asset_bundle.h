#pragma once
// The application's bundled files, read by key; each text is read once per process and then kept.
#include <QHash>
#include <QString>
#include <optional>

#include "host/app_export.h"

namespace vorlen {

class AssetBundle {
 public:
  virtual ~AssetBundle() = default;
  // The UTF-8 text stored under the key ("assets/config.json"); throws AssetError when it cannot be read.
  virtual QString loadString(const QString& key) = 0;
};

class AssetError : public std::exception {
 public:
  explicit AssetError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// Reads keys below a root folder: ":" for the bundle compiled into the App library, or a directory.
class FileAssetBundle : public AssetBundle {
 public:
  explicit FileAssetBundle(QString root);
  QString loadString(const QString& key) override;

 private:
  QString root_;
  QHash<QString, QString> cache_;
};

// Another bundle with one key read from a file of the user's choosing (`Vorlen --config FILE`).
class FileOverrideAssetBundle : public AssetBundle {
 public:
  FileOverrideAssetBundle(AssetBundle& base, QString key, QString path);
  QString loadString(const QString& key) override;

 private:
  AssetBundle& base_;
  QString key_;
  QString path_;
  std::optional<QString> text_;
};

// The bundle compiled into the App library (the repo's assets/ folder).
VORLEN_APP_EXPORT AssetBundle& rootAssetBundle();

}  // namespace vorlen
