#pragma once
// Pending media a damaged cache file lost: the entries that can come back from their data files (or the
// picked file's path), found where the working document names them, and those that cannot; and the
// uploads that can never go up (no bytes and no readable local file), which a sync must not report
// as done.
#include <QHash>
#include <QStringList>
#include <vector>

#include "media/pending_media.h"
#include "media/pending_media_cache_file.h"
#include "spectrum/document/node_types.h"

namespace vorlen::node_sessions {

// Where the document holds a medium: its node, its field and what its media index says of it.
struct MediaPlace {
  Uuid node;
  DeltaType deltaType = DeltaType::introBody;
  QString contentType;
  std::optional<QString> localPath;
  std::optional<Uuid> problemContentId;
  std::optional<QString> problemContentTempId;
};

// Media key → place, from the lecture bodies' and the questions' media indexes.
QHash<QString, MediaPlace> mediaPlacesOf(const spectrum::NodeList& nodes);

struct PendingMediaRecovery {
  std::vector<media::PendingMediaUpload> uploads;
  // The file names (or keys) of the entries whose bytes are gone; they come back as failed entries.
  QStringList unreadable;
};

// The entries the damaged list names or the folder has data files for, that the document names and the
// store lacks. Owners the server knows get their entries ready to upload; the others wait for the sync.
PendingMediaRecovery recoverPendingMedia(const media::DamagedPendingList& damaged,
                                         const media::PendingMediaCacheFile& files, qint64 spectrumId,
                                         const QHash<QString, MediaPlace>& places,
                                         const spectrum::IdSet& serverNodeIds,
                                         const media::PendingMediaMap& current);

// What the author is told once.
QString recoveryNotice(const PendingMediaRecovery& recovery);

// Neither bytes nor a readable local file: the entry can never be uploaded.
bool uploadIsLost(const media::PendingMediaUpload& upload);

}  // namespace vorlen::node_sessions
