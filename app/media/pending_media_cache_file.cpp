#include "media/pending_media_cache_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include "runtime/errors.h"
#include "runtime/timestamp.h"

namespace vorlen::media {

namespace {

// Far above any real cache file (a few hundred bytes per upload); bigger ones are not ours.
constexpr qint64 kMaxCacheFileBytes = qint64(16) << 20;

// A text member: none when absent or null, FormatError for another kind.
std::optional<QString> optionalTextMember(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    throw FormatError(QStringLiteral("%1 is %2, not a text").arg(QLatin1String(key), jsonKindName(*it)));
  }
  return toQString(it->get<std::string>());
}

// A data file name of the safe form <uuid>.bin: nothing else is ever opened or deleted in the folder.
bool isDataFileName(const QString& name) {
  return name.endsWith(QLatin1String(".bin")) && Uuid::parse(QStringView(name).chopped(4)).has_value();
}

std::optional<QByteArray> readWholeFile(const QString& path, qint64 limit) {
  QFile file(path);
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > limit || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.read(limit + 1);
  if (bytes.size() > limit) return std::nullopt;
  return bytes;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error(file.errorString().toStdString());
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    throw std::runtime_error(file.errorString().toStdString());
  }
}

// The data file names that a cache file lists; empty when it is missing or unreadable.
QSet<QString> listedDataFiles(const QString& path) {
  QSet<QString> names;
  const std::optional<QByteArray> bytes = readWholeFile(path, kMaxCacheFileBytes);
  if (!bytes) return names;
  try {
    const Json root = parseJson(*bytes);
    if (!root.is_object()) return names;
    const auto uploads = root.find("uploads");
    if (uploads == root.end() || !uploads->is_array()) return names;
    for (const Json& upload : *uploads) {
      if (!upload.is_object()) continue;
      const auto name = upload.find("bytesFileName");
      if (name == upload.end() || !name->is_string()) continue;
      const QString text = toQString(name->get<std::string>());
      if (isDataFileName(text)) names.insert(text);
    }
  } catch (const std::exception&) {
  }
  return names;
}

// The JSON text value that starts right after a key's colon, unescaped; none when it was cut off.
std::optional<QString> textValueAfter(const QString& text, const QString& key, qsizetype from, qsizetype to) {
  static const QRegularExpression pattern(
      QStringLiteral(R"re("(fileName|localPath)"\s*:\s*("(?:[^"\\]|\\.)*"))re"));
  for (auto it = pattern.globalMatch(text.mid(from, to - from)); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    if (match.captured(1) != key) continue;
    try {
      const Json value = parseJson(match.captured(2).toUtf8());
      if (value.is_string()) return toQString(value.get<std::string>());
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

// The uploads a damaged text still names, each with what of its entry survived.
std::vector<NamedPendingUpload> namedUploadsIn(const QByteArray& bytes) {
  static const QRegularExpression key(QStringLiteral(R"re("embedUuid"\s*:\s*"([0-9A-Fa-f-]{36})")re"));
  const QString text = QString::fromUtf8(bytes);
  std::vector<NamedPendingUpload> named;
  std::vector<qsizetype> starts;
  for (auto it = key.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString uuid = match.captured(1).toLower();
    if (!Uuid::parse(uuid)) continue;
    named.push_back({uuid, std::nullopt, std::nullopt});
    starts.push_back(match.capturedEnd());
  }
  for (size_t i = 0; i < named.size(); ++i) {
    const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : text.size();
    named[i].fileName = textValueAfter(text, QStringLiteral("fileName"), starts[i], end);
    named[i].localPath = textValueAfter(text, QStringLiteral("localPath"), starts[i], end);
  }
  return named;
}

}  // namespace

std::optional<PendingMediaUpload> pendingMediaUploadFromJson(const Json& object, const QString& directory,
                                                             qint64 spectrumId) {
  const auto embedUuid = object.find("embedUuid");
  const auto nodeId = object.find("nodeId");
  if (embedUuid == object.end() || !embedUuid->is_string() || nodeId == object.end() ||
      !nodeId->is_string()) {
    return std::nullopt;
  }
  PendingMediaUpload upload;
  upload.embedUuid = toQString(embedUuid->get<std::string>());
  if (!Uuid::parse(upload.embedUuid)) return std::nullopt;
  const std::optional<Uuid> node = Uuid::parse(toQString(nodeId->get<std::string>()).toLower());
  if (!node) return std::nullopt;
  upload.node = *node;

  const std::optional<QString> deltaType = optionalTextMember(object, "deltaType");
  const std::optional<QString> kind = optionalTextMember(object, "kind");
  const std::optional<QString> status = optionalTextMember(object, "status");
  if (!deltaType || !kind || !status) return std::nullopt;
  std::optional<DeltaType> delta;
  for (size_t i = 0; i < EnumTraits<DeltaType>::kNames.size(); ++i) {
    if (toStdString(*deltaType) == EnumTraits<DeltaType>::kNames[i]) delta = DeltaType(i);
  }
  const std::optional<PendingMediaKind> mediaKind = pendingMediaKindNamed(*kind);
  const std::optional<PendingMediaStatus> mediaStatus = pendingMediaStatusNamed(*status);
  if (!delta || !mediaKind || !mediaStatus) return std::nullopt;
  upload.deltaType = *delta;
  upload.kind = *mediaKind;
  upload.status = *mediaStatus;

  if (const std::optional<QString> name = optionalTextMember(object, "bytesFileName");
      name && !name->isEmpty()) {
    if (*name != dataFileNameOf(upload.embedUuid)) return std::nullopt;
    upload.bytes = readWholeFile(QDir(directory).filePath(*name), kMediaUploadLimitBytes);
  }
  if (const std::optional<QString> id = optionalTextMember(object, "problemContentId")) {
    const std::optional<Uuid> parsed = Uuid::parse(id->toLower());
    if (!parsed) throw FormatError(QStringLiteral("problemContentId is not a UUID"));
    upload.problemContentId = parsed;
  }
  upload.problemContentTempId = optionalTextMember(object, "problemContentTempId");
  upload.localPath = optionalTextMember(object, "localPath");
  upload.error = optionalTextMember(object, "error");
  upload.contentType =
      optionalTextMember(object, "contentType").value_or(QStringLiteral("application/octet-stream"));
  upload.fileName = optionalTextMember(object, "fileName").value_or(QStringLiteral("media"));
  upload.spectrumId = spectrumId;
  return upload;
}

PendingMediaCacheFile::PendingMediaCacheFile(QString directory) : directory_(std::move(directory)) {}

QString PendingMediaCacheFile::filePathOf(qint64 spectrumId) const {
  return QDir(directory_).filePath(QStringLiteral("spectrum_%1.json").arg(spectrumId));
}

bool PendingMediaCacheFile::dataFileIsCurrent(const QString& name, const QByteArray& bytes) {
  QMutexLocker lock(&mutex_);
  const auto known = known_.constFind(name);
  if (known == known_.constEnd()) return false;
  const QFileInfo info(QDir(directory_).filePath(name));
  if (!info.isFile() || info.size() != bytes.size()) return false;
  return known->isSharedWith(bytes) || *known == bytes;
}

void PendingMediaCacheFile::forgetDataFile(const QString& name) {
  QMutexLocker lock(&mutex_);
  known_.remove(name);
}

void PendingMediaCacheFile::write(const ProblemIdMapping& mapping, qint64 spectrumId,
                                  const std::vector<PendingMediaUpload>& uploads) {
  const QDir dir(directory_);
  if (!dir.mkpath(QStringLiteral("."))) throw std::runtime_error("cannot create the pending media folder");
  const QString path = filePathOf(spectrumId);
  const QSet<QString> before = listedDataFiles(path);

  Json list = Json::array();
  QSet<QString> kept;
  for (const PendingMediaUpload& upload : uploads) {
    std::optional<QString> bytesFileName;
    if (upload.hasBytes()) {
      const QString name = dataFileNameOf(upload.embedUuid);
      if (!dataFileIsCurrent(name, *upload.bytes)) {
        writeWholeFile(dir.filePath(name), *upload.bytes);
        QMutexLocker lock(&mutex_);
        known_.insert(name, *upload.bytes);
      }
      bytesFileName = name;
      kept.insert(name);
    }
    list.push_back(upload.toJson(bytesFileName));
  }
  Json ids = Json::object();
  for (const auto& [tempId, problemId] : mapping) ids[toStdString(tempId)] = toStdString(problemId.text());
  Json root = Json::object();
  root["schemaVersion"] = kPendingMediaSchemaVersion;
  root["spectrumId"] = spectrumId;
  root["savedAt"] = toStdString(Timestamp::now().toIsoUtc());
  root["uploads"] = std::move(list);
  root["problemIdMapping"] = std::move(ids);
  writeWholeFile(path, dumpJson(root));

  // Only once the new file no longer lists them.
  for (const QString& name : before) {
    if (kept.contains(name)) continue;
    QFile::remove(dir.filePath(name));
    forgetDataFile(name);
  }
}

std::optional<RestoredPendingMedia> PendingMediaCacheFile::read(qint64 spectrumId) {
  try {
    const std::optional<QByteArray> bytes = readWholeFile(filePathOf(spectrumId), kMaxCacheFileBytes);
    if (!bytes) return std::nullopt;
    const Json root = parseJson(*bytes);
    if (!root.is_object()) return std::nullopt;
    const auto version = root.find("schemaVersion");
    const auto id = root.find("spectrumId");
    const auto uploads = root.find("uploads");
    if (version == root.end() || !version->is_number_integer() || *version != kPendingMediaSchemaVersion) {
      return std::nullopt;
    }
    if (id == root.end() || !id->is_number_integer() || id->get<qint64>() != spectrumId) return std::nullopt;
    if (uploads == root.end() || !uploads->is_array()) return std::nullopt;

    RestoredPendingMedia restored;
    if (const auto ids = root.find("problemIdMapping"); ids != root.end() && ids->is_object()) {
      for (const auto& [key, value] : ids->items()) {
        if (!value.is_string()) continue;
        if (const std::optional<Uuid> problemId =
                Uuid::parse(toQString(value.get<std::string>()).toLower())) {
          restored.mapping.insert(toQString(key), *problemId);
        }
      }
    }
    for (const Json& object : *uploads) {
      if (!object.is_object()) continue;
      std::optional<PendingMediaUpload> upload = pendingMediaUploadFromJson(object, directory_, spectrumId);
      if (!upload) continue;
      if (upload->hasBytes()) {
        QMutexLocker lock(&mutex_);
        known_.insert(dataFileNameOf(upload->embedUuid), *upload->bytes);
      }
      restored.uploads.push_back(recoverInterrupted(std::move(*upload)));
    }
    if (restored.uploads.empty() && restored.mapping.empty()) return std::nullopt;
    return restored;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<DamagedPendingList> PendingMediaCacheFile::readDamaged(qint64 spectrumId) {
  const std::optional<QByteArray> bytes = readWholeFile(filePathOf(spectrumId), kMaxCacheFileBytes);
  if (!bytes) return std::nullopt;
  try {
    const Json root = parseJson(*bytes);
    if (root.is_object()) {
      const auto version = root.find("schemaVersion");
      const auto id = root.find("spectrumId");
      // Another version's or another spectrum's file is not damaged, only not ours to read.
      if (version != root.end() && version->is_number_integer() && *version != kPendingMediaSchemaVersion)
        return std::nullopt;
      if (id != root.end() && id->is_number_integer() && id->get<qint64>() != spectrumId) return std::nullopt;
      const auto uploads = root.find("uploads");
      if (version != root.end() && id != root.end() && uploads != root.end() && uploads->is_array()) {
        for (const Json& object : *uploads)
          if (object.is_object()) (void)pendingMediaUploadFromJson(object, directory_, spectrumId);
        return std::nullopt;
      }
    }
  } catch (const std::exception&) {
  }
  return DamagedPendingList{namedUploadsIn(*bytes)};
}

QStringList PendingMediaCacheFile::dataFileKeys() const {
  QStringList keys;
  for (const QString& name : QDir(directory_).entryList({QStringLiteral("*.bin")}, QDir::Files)) {
    if (isDataFileName(name)) keys << name.chopped(4).toLower();
  }
  return keys;
}

std::optional<QByteArray> PendingMediaCacheFile::dataFileBytes(const QString& embedUuid) const {
  if (!Uuid::parse(embedUuid)) return std::nullopt;
  return readWholeFile(QDir(directory_).filePath(dataFileNameOf(embedUuid)), kMediaUploadLimitBytes);
}

void PendingMediaCacheFile::remove(qint64 spectrumId) {
  const QString path = filePathOf(spectrumId);
  if (!QFileInfo::exists(path)) return;
  const QDir dir(directory_);
  for (const QString& name : listedDataFiles(path)) {
    QFile::remove(dir.filePath(name));
    forgetDataFile(name);
  }
  QFile::remove(path);
}

QString defaultPendingMediaCacheDirectory() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .filePath(QStringLiteral("pending_media_cache"));
}

}  // namespace vorlen::media
