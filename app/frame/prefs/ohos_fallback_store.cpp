#include "ohos_fallback_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "frame/helpers/app_log.h"

namespace vorlen {

namespace {

Json textElements(const Json& array) {
  Json list = Json::array();
  for (const Json& e : array)
    if (e.is_string()) list.push_back(e);
  return list;
}

}  // namespace

OhosPreferencesFallbackStore::OhosPreferencesFallbackStore(QStringList candidateFolders,
                                                           std::optional<QString> dataFolder)
    : candidateFolders_(std::move(candidateFolders)), dataFolder_(std::move(dataFolder)) {}

QString OhosPreferencesFallbackStore::fileName() {
  return QString::fromLatin1(kPreferencesPackageName) + QStringLiteral("_ohos_fallback.json");
}

QString OhosPreferencesFallbackStore::resolveFile() {
  if (file_) return *file_;
  QString folder = dataFolder_.value_or(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  for (const QString& candidate : candidateFolders_) {
    if (QFileInfo(candidate).isDir()) {
      folder = candidate;
      break;
    }
  }
  file_ = folder + QLatin1Char('/') + fileName();
  return *file_;
}

void OhosPreferencesFallbackStore::ensureLoaded() {
  load();
}

void OhosPreferencesFallbackStore::load() {
  if (loaded_) return;
  loaded_ = true;
  try {
    QFile file(resolveFile());
    if (!file.exists()) return;
    ++fileReads_;
    if (!file.open(QIODevice::ReadOnly)) {
      throw std::runtime_error(file.errorString().toStdString());
    }
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty()) return;
    const Json root = parseJson(bytes);
    if (!root.is_object()) return;
    for (const auto& [key, value] : root.items()) {
      if (value.is_null()) continue;
      values_.insert(toQString(key), value.is_array() ? textElements(value) : value);
    }
  } catch (...) {
    appLog(QStringLiteral("⚠️ ") + QString::fromLatin1(kPreferencesPackageName) +
           QStringLiteral(" fallback load failed: ") + errorText(std::current_exception()));
  }
}

OrderedMap<Json> OhosPreferencesFallbackStore::readByPrefix(const QString& prefix) {
  ensureLoaded();
  OrderedMap<Json> out;
  for (const auto& [key, value] : values_) {
    if (key.startsWith(prefix)) out.insert(key, value.is_array() ? textElements(value) : value);
  }
  return out;
}

}  // namespace vorlen
