#pragma once
// The images and videos inserted during one solution-flow editing launch, and which of them were
// handed to the pending-media store already (with a persisted draft that references them).
#include <QSet>
#include <QString>
#include <vector>

#include "media/pending_media.h"
#include "records.h"

namespace vorlen::node_sessions {

// Adds the custom embed keys of a Delta JSON text: each "custom" entry's trimmed text (and, when that
// text decodes to a map, its keys), or the keys of a "custom" map. Nothing for text that does not
// decode to a list.
void collectCustomEmbedKeys(const QString& deltaJson, QSet<QString>& keys);

class PendingMediaTracker {
 public:
  // An insertion during the launch: the upload and its media record.
  void track(media::PendingMediaUpload upload, CosIndex record);
  // An inserted embed removed again before anything was handed over.
  void forget(const QString& embedUuid);

  // The tracked uploads the flow references that were not handed over yet, with their records.
  media::PendingMediaCommit collectReferenced(const SolutionFlow& flow) const;
  void markHandedOver(const std::vector<QString>& embedUuids);
  // A handed-over upload the field lost (a Word import replaced its document): it is to leave the store
  // once a written draft no longer references it. Nothing for an upload not handed over.
  void markDropped(const QString& embedUuid);
  // The dropped uploads the written flow no longer references: they are neither dropped nor handed over
  // any more, for the caller to release. Those it references again are no longer dropped.
  QSet<QString> takeReleasable(const SolutionFlow& written);
  // Empties the tracked uploads and records; the handed-over and dropped sets stay.
  void clearTracked();
  // Empties everything, the handed-over and dropped sets too.
  void reset();

  const std::vector<media::PendingMediaUpload>& uploads() const { return uploads_; }
  const std::vector<CosIndex>& records() const { return records_; }
  const QSet<QString>& handedOver() const { return handedOver_; }
  const QSet<QString>& dropped() const { return dropped_; }

 private:
  std::vector<media::PendingMediaUpload> uploads_;
  std::vector<CosIndex> records_;
  QSet<QString> handedOver_;
  QSet<QString> dropped_;
};

inline bool isEmpty(const media::PendingMediaCommit& commit) {
  return commit.uploads.empty() && commit.records.empty();
}

}  // namespace vorlen::node_sessions
