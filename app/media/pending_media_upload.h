#pragma once
// One picked image or video that waits for its upload: its bytes, where it belongs, its status. Values
// are immutable; every change makes a copy. Also its object in the cache file and the lookup of a
// question's server id by its temporary id.
#include <QByteArray>
#include <QString>
#include <optional>

#include "records.h"
#include "richtext/embed_forms.h"
#include "runtime/json.h"
#include "runtime/ordered_map.h"
#include "runtime/uuid.h"

namespace vorlen::media {

using richtext::PendingMediaKind;

enum class PendingMediaStatus { awaitingSync, waitingForProblemId, readyToUpload, uploading, failed };
// The editor field an insertion targets, in the order of DeltaType's members.
enum class MediaDeltaTarget { content, answer, introBody };

// Member names as the cache file stores them, and the "Enum.member" text forms.
QString memberName(PendingMediaStatus status);
QString memberName(PendingMediaKind kind);
QString textForm(PendingMediaStatus status);
QString textForm(PendingMediaKind kind);
QString textForm(MediaDeltaTarget target);
std::optional<PendingMediaStatus> pendingMediaStatusNamed(QStringView name);
std::optional<PendingMediaKind> pendingMediaKindNamed(QStringView name);
// The field a target stands for, by position.
DeltaType deltaTypeOf(MediaDeltaTarget target);

// Temporary question id → the question's server id, in insertion order.
using ProblemIdMapping = OrderedMap<Uuid>;

// The server id of a temporary question id: the exact key first, then the trimmed key, then the first
// entry whose trimmed key equals the trimmed key.
std::optional<Uuid> lookupByKeyOrTrimmed(const ProblemIdMapping& mapping, const std::optional<QString>& key);

struct PendingMediaUpload {
  QString embedUuid;  // also the object key of the upload
  Uuid node;
  qint64 spectrumId = 0;
  std::optional<QString> problemContentTempId;
  std::optional<Uuid> problemContentId;
  DeltaType deltaType = DeltaType::problemContent;
  PendingMediaKind kind = PendingMediaKind::image;
  QString contentType;
  QString fileName;
  std::optional<QByteArray> bytes;
  std::optional<QString> localPath;
  PendingMediaStatus status = PendingMediaStatus::awaitingSync;
  std::optional<QString> error;

  bool isLectureBody() const { return deltaType == DeltaType::introBody; }
  bool hasBytes() const { return bytes && !bytes->isEmpty(); }

  // A new status (and, when given, the question's server id); the error is dropped.
  PendingMediaUpload withStatus(PendingMediaStatus next, std::optional<Uuid> problemId = std::nullopt) const;
  // A new status; the error is replaced when one is given (an explicit none included), else kept.
  PendingMediaUpload withStatusAndError(PendingMediaStatus next,
                                        std::optional<std::optional<QString>> newError = std::nullopt) const;

  // The cache file's upload object, keys in their fixed order.
  Json toJson(const std::optional<QString>& bytesFileName) const;

  // Equal bytes are compared by identity first: they are shared copies almost always, and large.
  bool operator==(const PendingMediaUpload& other) const;
};

// The name of an upload's data file in the cache folder.
QString dataFileNameOf(const QString& embedUuid);

// An upload the app ended during: ready again when its bytes or its file path remain, else failed.
PendingMediaUpload recoverInterrupted(PendingMediaUpload upload);

inline constexpr char kInterruptedUploadLostMessage[] = "上传中断，本地文件已丢失";

}  // namespace vorlen::media
