#pragma once
// The mind-map local cache: one JSON file per spectrum under the application's data folder, holding
// the working copy, the server copy its edits started from, the server version it belongs to and the
// nodes with unsynced edits. A write goes to "<file>.tmp", is flushed to disk and renamed over the
// file, so the file is always whole; writes run one at a time off the UI thread. A file that does not
// read by the rules is no entry and stays on disk as it is.
#include <qcoro/qcorotask.h>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/working_copy.h"

namespace vorlen::spectrum {

struct MindmapLocalCacheEntry {
  std::optional<qint64> spectrumVersion;
  // The working copy with its pending node ids and, when the file had one, its baseline.
  WorkingCopy copy;

  const IdSet& pendingNodeIds() const { return copy.pendingNodeIds; }
  // Ids pending, or a baseline that differs from the working copy.
  bool hasUnsyncedChanges() const;
};

// What a read found: an entry, no file, or a file that did not read (kept for a backup).
struct MindmapLocalCacheRead {
  std::optional<MindmapLocalCacheEntry> entry;
  bool rejectedFile = false;
};

// Where a write stands, for tests that stop the process between the steps.
enum class CacheWriteStep { temporaryWritten, temporaryFlushed, renamed };

class MindmapLocalCache {
 public:
  // The folder "mindmap_local_cache" under the application's data folder.
  MindmapLocalCache();
  explicit MindmapLocalCache(QString directory);
  ~MindmapLocalCache();

  // The folder, created with its parents when missing.
  QString directory() const;
  QString fileFor(qint64 spectrumId) const;

  // Completes when the file is in place; fails with the file system's error, the file unchanged.
  QCoro::Task<void> write(EditSpectrum workingCopy, std::optional<EditSpectrum> remoteBaseline,
                          qint64 spectrumId, std::optional<qint64> spectrumVersion,
                          IdSet pendingNodeIds = {});
  // Never fails: anything unreadable is no entry.
  QCoro::Task<std::optional<MindmapLocalCacheEntry>> read(qint64 spectrumId);
  QCoro::Task<MindmapLocalCacheRead> readDetailed(qint64 spectrumId);
  // Copies the file to "backup/spectrum_<id>_<time>.json" beside it; the copy's path, or none when there is
  // no file or the copy failed.
  QCoro::Task<std::optional<QString>> backUp(qint64 spectrumId);

  // The file's text as written, and its reading (pure, for tests and the reader itself).
  static QByteArray encode(const EditSpectrum& workingCopy, const std::optional<EditSpectrum>& remoteBaseline,
                           qint64 spectrumId, std::optional<qint64> spectrumVersion,
                           const IdSet& pendingNodeIds);
  // Side by side: the working copy is read on the thread pool meanwhile (the reader's way).
  static std::optional<MindmapLocalCacheEntry> decode(const QByteArray& text, qint64 spectrumId,
                                                      bool sideBySide = false);
  // Lower-cased ids, duplicates collapsed; none when the value is not an array of texts (null: empty).
  static std::optional<IdSet> parsePendingNodeIds(const Json& value);

  // Runs at each step of every write, on the writing thread.
  static void setWriteStepHook(std::function<void(CacheWriteStep)> hook);

 private:
  QString directory_;
  // One thread: writes of a spectrum never overlap (they share the temporary file).
  std::unique_ptr<QThreadPool> writer_;
};

// The cache the edit session and the save service use; tests put one over a temporary folder.
extern const state::Holder<std::shared_ptr<MindmapLocalCache>> mindmapLocalCacheProvider;

}  // namespace vorlen::spectrum
