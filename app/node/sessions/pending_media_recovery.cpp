#include "node/sessions/pending_media_recovery.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "media/media_fees.h"

namespace vorlen::node_sessions {

namespace {

void addPlaces(QHash<QString, MediaPlace>& places, const std::vector<CosIndex>& indexes, const Uuid& node,
               DeltaType fallback, const std::optional<Uuid>& contentId,
               const std::optional<QString>& tempId) {
  for (const CosIndex& index : indexes) {
    MediaPlace place;
    place.node = node;
    place.deltaType = index.localCosIndex ? index.localCosIndex->deltaType : fallback;
    place.contentType = index.contentType;
    if (index.localCosIndex) place.localPath = index.localCosIndex->localPath;
    place.problemContentId = contentId;
    place.problemContentTempId = tempId;
    places.insert(index.stringUuidKey.toLower(), place);
  }
}

std::optional<QByteArray> readLocalFile(const std::optional<QString>& path) {
  if (!path || path->isEmpty()) return std::nullopt;
  const QFileInfo info(*path);
  if (!info.isFile() || info.size() <= 0 || info.size() > media::kMediaUploadLimitBytes) return std::nullopt;
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) return std::nullopt;
  return bytes;
}

}  // namespace

QHash<QString, MediaPlace> mediaPlacesOf(const spectrum::NodeList& nodes) {
  QHash<QString, MediaPlace> places;
  for (const spectrum::NodePtr& node : nodes) {
    if (!node) continue;
    if (node->introBodyCosIndexes)
      addPlaces(places, *node->introBodyCosIndexes, node->id, DeltaType::introBody, std::nullopt,
                std::nullopt);
    for (const Problem& problem : node->problems) {
      if (!problem.content) continue;
      const std::optional<Uuid> id = problem.content->id ? problem.content->id : problem.contentId;
      addPlaces(places, problem.content->cosIndexes, node->id, DeltaType::problemContent, id,
                problem.content->tempId);
    }
  }
  return places;
}

PendingMediaRecovery recoverPendingMedia(const media::DamagedPendingList& damaged,
                                         const media::PendingMediaCacheFile& files, qint64 spectrumId,
                                         const QHash<QString, MediaPlace>& places,
                                         const spectrum::IdSet& serverNodeIds,
                                         const media::PendingMediaMap& current) {
  // The list's own names first (with what they kept), then the data files no name covers.
  std::vector<media::NamedPendingUpload> wanted = damaged.named;
  QSet<QString> seen;
  for (const media::NamedPendingUpload& named : wanted) seen.insert(named.embedUuid);
  for (const QString& key : files.dataFileKeys()) {
    if (!seen.contains(key)) wanted.push_back({key, std::nullopt, std::nullopt});
    seen.insert(key);
  }
  PendingMediaRecovery recovery;
  QSet<QString> done;
  for (const media::NamedPendingUpload& named : wanted) {
    const auto place = places.constFind(named.embedUuid);
    // A key the document does not name belongs to another spectrum or to a removed medium.
    if (place == places.constEnd() || current.contains(named.embedUuid) || done.contains(named.embedUuid))
      continue;
    done.insert(named.embedUuid);
    media::PendingMediaUpload upload;
    upload.embedUuid = named.embedUuid;
    upload.node = place->node;
    upload.spectrumId = spectrumId;
    upload.deltaType = place->deltaType;
    upload.problemContentId = place->problemContentId;
    upload.problemContentTempId = place->problemContentTempId;
    upload.contentType = place->contentType;
    upload.kind = place->contentType.startsWith(QLatin1String("video/")) ? media::PendingMediaKind::video
                                                                         : media::PendingMediaKind::image;
    upload.localPath = named.localPath ? named.localPath : place->localPath;
    upload.fileName = named.fileName.value_or(upload.localPath ? QFileInfo(*upload.localPath).fileName()
                                                               : QStringLiteral("media"));
    if (upload.fileName.isEmpty()) upload.fileName = QStringLiteral("media");
    upload.bytes = files.dataFileBytes(upload.embedUuid);
    if (!upload.hasBytes()) upload.bytes = readLocalFile(upload.localPath);
    if (!upload.hasBytes()) {
      upload.bytes.reset();
      upload.status = media::PendingMediaStatus::failed;
      upload.error = QString::fromUtf8(media::kInterruptedUploadLostMessage);
      recovery.unreadable << upload.fileName;
    } else {
      const bool ownerKnown =
          upload.isLectureBody() ? serverNodeIds.count(upload.node) > 0 : upload.problemContentId.has_value();
      upload.status =
          ownerKnown ? media::PendingMediaStatus::readyToUpload : media::PendingMediaStatus::awaitingSync;
    }
    recovery.uploads.push_back(std::move(upload));
  }
  return recovery;
}

QString recoveryNotice(const PendingMediaRecovery& recovery) {
  const qsizetype back = qsizetype(recovery.uploads.size()) - recovery.unreadable.size();
  QString text = QStringLiteral("待上传媒体记录已损坏");
  if (back > 0) text += QStringLiteral("，已从本地数据恢复 %1 个文件").arg(back);
  if (!recovery.unreadable.isEmpty()) {
    text += (back > 0 ? QStringLiteral("；") : QStringLiteral("，")) +
            QStringLiteral("以下文件无法读取，请删除后重新插入：") +
            recovery.unreadable.join(QStringLiteral("、"));
  }
  if (recovery.uploads.empty()) text += QStringLiteral("，未找到可恢复的文件");
  return text;
}

bool uploadIsLost(const media::PendingMediaUpload& upload) {
  if (upload.hasBytes()) return false;
  if (!upload.localPath || upload.localPath->isEmpty()) return true;
  const QFileInfo info(*upload.localPath);
  return !info.isFile() || !info.isReadable() || info.size() <= 0;
}

}  // namespace vorlen::node_sessions
