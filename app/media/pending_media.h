#pragma once
// The app-wide store of pending media (pendingMediaProvider): the uploads that wait in documents, by
// embedUuid in insertion order. Every change is written to the cache file of each spectrum it holds, in
// the background and one write at a time; a spectrum's file is restored when its mind map opens.
#include <qcoro/qcorotask.h>
#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "media/pending_media_cache_file.h"
#include "media/pending_media_upload.h"

namespace vorlen::media {

using PendingMediaMap = OrderedMap<PendingMediaUpload>;

// What an insertion or import hands over: the uploads and their media records.
struct PendingMediaCommit {
  std::vector<PendingMediaUpload> uploads;
  std::vector<CosIndex> records;
};

// embedUuid → the question's server id the sync answer names, or none when it names none yet.
using ServerPendingUploads = OrderedMap<std::optional<Uuid>>;
ServerPendingUploads serverPendingOf(const std::vector<PendingCosUpload>& pendingUploads);

class PendingMedia : public QObject, public state::Notifier<PendingMediaMap> {
  Q_OBJECT
 public:
  PendingMedia();
  ~PendingMedia() override;

  PendingMediaMap build(state::Ref ref) override;

  // Puts the upload under its embedUuid (an entry with the same key is replaced in place).
  void registerUpload(PendingMediaUpload upload);
  // Registers each upload in order, then hands a non-empty list of media records to onRecords.
  void registerCommit(const PendingMediaCommit& commit,
                      const std::function<void(const std::vector<CosIndex>&)>& onRecords);
  void remove(const QString& embedUuid);
  void markUploading(const QString& embedUuid);
  void markReadyToUpload(const QString& embedUuid);
  void markFailed(const QString& embedUuid, const QString& error);
  void setProblemIdMapping(ProblemIdMapping mapping);

  const ProblemIdMapping& problemIdMapping() const { return mapping_; }
  std::optional<PendingMediaUpload> entry(const QString& embedUuid) const;
  // Ready entries, in order, that are lecture bodies or know their question's server id.
  std::vector<PendingMediaUpload> uploadable() const;

  // After a successful sync: lecture bodies of synced nodes and questions whose server id is now known
  // become ready; uploads the server still expects without a known id wait for one.
  void applySyncResult(const ProblemIdMapping& mapping, const ServerPendingUploads& serverPending,
                       const QSet<Uuid>& syncedNodeIds);
  // Before an errata publication: waiting and failed entries that can be uploaded become ready.
  void rearmForPublish(const ProblemIdMapping& mapping);

  // Loads the spectrum's cache file once; a non-empty restored mapping goes to onMapping. One load at a
  // time: a call during another spectrum's load waits for it, then loads its own.
  QCoro::Task<void> restoreForSpectrum(std::function<void(const ProblemIdMapping&)> onMapping,
                                       qint64 spectrumId);
  // Drops the spectrum's entries and its cache file; returns once the file is gone.
  QCoro::Task<void> clearAll(qint64 spectrumId);
  // Returns once every change so far is on disk.
  QCoro::Task<void> whenWritten();

  std::optional<qint64> loadedSpectrumId() const { return loadedSpectrumId_; }
  bool isRestored(qint64 spectrumId) const { return restored_.contains(spectrumId); }

 signals:
  void writesIdle();
  void restoreEnded();

 private:
  void replaceState(PendingMediaMap next);
  void changeEntry(const QString& embedUuid,
                   const std::function<PendingMediaUpload(const PendingMediaUpload&)>& change);
  void persist();
  QCoro::Task<void> writeLoop();
  QCoro::Task<void> restore(std::function<void(const ProblemIdMapping&)> onMapping, qint64 spectrumId,
                            bool beforeWrite);
  QCoro::Task<void> loadSpectrum(std::function<void(const ProblemIdMapping&)> onMapping, qint64 spectrumId,
                                 bool keepCurrent);

  std::shared_ptr<PendingMediaCacheFile> file_;
  ProblemIdMapping mapping_;
  // Spectra whose cache file this store wrote, restored or is to delete.
  QSet<qint64> filesOnDisk_;
  QSet<qint64> restored_;
  std::optional<qint64> loadedSpectrumId_;
  bool restoring_ = false;
  bool writing_ = false;
  bool writeRequested_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The cache folder's reader and writer; tests put it elsewhere.
extern const state::Holder<std::shared_ptr<PendingMediaCacheFile>> pendingMediaCacheFileProvider;
// Kept for the life of the container.
extern const state::NotifierHolder<PendingMedia> pendingMediaProvider;
// One entry of the store, so that a view of one medium rebuilds only when that entry changes.
extern const state::Family<QString, state::Holder<std::optional<PendingMediaUpload>>>
    pendingMediaEntryProvider;

// Entries that are uploading or ready to.
int countActivePendingMedia(const PendingMediaMap& entries);

}  // namespace vorlen::media
