/*
 * Turns one pending upload into its next state and into its cache object, without touching a file
 * itself. Enum values are stored as the names in the tables below, and the same tables read them
 * back. Each change of status returns a copy, so a holder of the earlier value sees no difference;
 * recoverInterrupted() uses those copies to settle an upload whose stored status is still
 * uploading.
 */
#include "media/pending_media_upload.h"

#include <array>

namespace vorlen::media {

namespace {

// Indexed by the enum's value, so the order must follow PendingMediaStatus: index 3 is
// "uploading". toJson() stores these names, and a renamed one would no longer be found in a file
// already written.
constexpr std::array<const char*, 5> kStatusNames{"awaitingSync", "waitingForProblemId", "readyToUpload",
                                                  "uploading", "failed"};
constexpr std::array<const char*, 2> kKindNames{"image", "video"};
constexpr std::array<const char*, 3> kTargetNames{"content", "answer", "introBody"};

// The match is exact and case-sensitive: "failed" gives index 4 of the status table, "Failed"
// gives none.
template <class E, size_t N>
std::optional<E> named(const std::array<const char*, N>& names, QStringView name) {
  for (size_t i = 0; i < N; ++i) {
    if (name == QLatin1String(names[i])) return E(i);
  }
  return std::nullopt;
}

Json optionalText(const std::optional<QString>& text) {
  return text ? Json(toStdString(*text)) : Json();
}

}  // namespace

QString memberName(PendingMediaStatus status) {
  return QString::fromLatin1(kStatusNames[size_t(status)]);
}

QString memberName(PendingMediaKind kind) {
  return QString::fromLatin1(kKindNames[size_t(kind)]);
}

QString textForm(PendingMediaStatus status) {
  return QStringLiteral("PendingMediaStatus.") + memberName(status);
}

QString textForm(PendingMediaKind kind) {
  return QStringLiteral("PendingMediaKind.") + memberName(kind);
}

QString textForm(MediaDeltaTarget target) {
  return QStringLiteral("MediaDeltaTarget.") + QString::fromLatin1(kTargetNames[size_t(target)]);
}

std::optional<PendingMediaStatus> pendingMediaStatusNamed(QStringView name) {
  return named<PendingMediaStatus>(kStatusNames, name);
}

std::optional<PendingMediaKind> pendingMediaKindNamed(QStringView name) {
  return named<PendingMediaKind>(kKindNames, name);
}

DeltaType deltaTypeOf(MediaDeltaTarget target) {
  switch (target) {
    case MediaDeltaTarget::content:
      return DeltaType::problemContent;
    case MediaDeltaTarget::answer:
      return DeltaType::problemAnswer;
    case MediaDeltaTarget::introBody:
      break;
  }
  return DeltaType::introBody;
}

// Key " t1 " against a sole entry "t1 ": the exact find misses, find("t1") misses, then the scan
// trims the entry to "t1" and returns its id.
std::optional<Uuid> lookupByKeyOrTrimmed(const ProblemIdMapping& mapping, const std::optional<QString>& key) {
  if (!key || mapping.empty()) return std::nullopt;
  if (const Uuid* exact = mapping.find(*key)) return *exact;
  const QString trimmed = key->trimmed();
  // A blank key can match only exactly; going on would pair it with the first blank entry.
  if (trimmed.isEmpty()) return std::nullopt;
  if (const Uuid* byTrimmed = mapping.find(trimmed)) return *byTrimmed;
  for (const auto& [candidate, id] : mapping) {
    if (candidate.trimmed() == trimmed) return id;
  }
  return std::nullopt;
}

PendingMediaUpload PendingMediaUpload::withStatus(PendingMediaStatus next,
                                                  std::optional<Uuid> problemId) const {
  PendingMediaUpload copy = *this;
  copy.status = next;
  // Without a new id the known one stays, so a plain status change cannot lose it.
  if (problemId) copy.problemContentId = std::move(problemId);
  copy.error.reset();
  return copy;
}

PendingMediaUpload PendingMediaUpload::withStatusAndError(
    PendingMediaStatus next, std::optional<std::optional<QString>> newError) const {
  PendingMediaUpload copy = *this;
  copy.status = next;
  // The outer optional says whether to touch the error, the inner one is the new value; a bare
  // std::nullopt binds to the outer and keeps the old error.
  if (newError) copy.error = std::move(*newError);
  return copy;
}

Json PendingMediaUpload::toJson(const std::optional<QString>& bytesFileName) const {
  Json out = Json::object();
  out["embedUuid"] = toStdString(embedUuid);
  out["nodeId"] = toStdString(node.text());
  out["spectrumId"] = spectrumId;
  out["problemContentTempId"] = optionalText(problemContentTempId);
  out["problemContentId"] = problemContentId ? Json(toStdString(problemContentId->text())) : Json();
  out["deltaType"] = std::string(wireName(deltaType));
  out["kind"] = toStdString(memberName(kind));
  out["contentType"] = toStdString(contentType);
  out["fileName"] = toStdString(fileName);
  out["localPath"] = optionalText(localPath);
  // The bytes themselves stay out of the object; a caller that passes no name gets null here.
  out["bytesFileName"] = optionalText(bytesFileName);
  out["status"] = toStdString(memberName(status));
  out["error"] = optionalText(error);
  return out;
}

bool PendingMediaUpload::operator==(const PendingMediaUpload& o) const {
  // Presence is compared first, so *o.bytes is read only when both sides have bytes; absent and
  // empty bytes count as different.
  const bool sameBytes = bytes.has_value() == o.bytes.has_value() &&
                         (!bytes || bytes->isSharedWith(*o.bytes) || *bytes == *o.bytes);
  return sameBytes && embedUuid == o.embedUuid && node == o.node && spectrumId == o.spectrumId &&
         problemContentTempId == o.problemContentTempId && problemContentId == o.problemContentId &&
         deltaType == o.deltaType && kind == o.kind && contentType == o.contentType &&
         fileName == o.fileName && localPath == o.localPath && status == o.status && error == o.error;
}

QString dataFileNameOf(const QString& embedUuid) {
  return embedUuid + QStringLiteral(".bin");
}

PendingMediaUpload recoverInterrupted(PendingMediaUpload upload) {
  if (upload.status != PendingMediaStatus::uploading) return upload;
  // An empty path counts as none, and whether the file still exists is not looked at here.
  if (upload.hasBytes() || (upload.localPath && !upload.localPath->isEmpty())) {
    return upload.withStatus(PendingMediaStatus::readyToUpload);
  }
  return upload.withStatusAndError(PendingMediaStatus::failed,
                                   QString::fromUtf8(kInterruptedUploadLostMessage));
}

}  // namespace vorlen::media
