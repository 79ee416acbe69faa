#pragma once
// The author's three ways out of a version conflict (a cached copy with unsynced edits made on another
// version than the server's): keep the local edits on top of the cloud version, take the cloud copy,
// or archive the cloud copy as a new spectrum first and keep the local edits. Each rewrites the cache,
// clears the conflict and reloads the edit session.
#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/local_cache.h"

namespace vorlen::spectrum {

enum class MindmapVersionConflictChoice { keepLocal, overwriteCloud, keepBoth };

struct ArchivedCloudCopy {
  std::optional<qint64> id;
  QString name;
};

// "20240305_090703" for 5 March 2024, 09:07:03 local time.
QString backupTimestamp(const QDateTime& at);
// The archive's name: the local copy's spectrum name trimmed (else "题谱"), " 升版前备份 ", the time.
QString archiveNameFor(const EditSpectrum& localCopy, const QDateTime& at);
// The entry rebased onto the cloud copy: the working copy counts as an edit of the cloud version.
WorkingCopy rebasedWorkingCopy(const MindmapLocalCacheEntry& entry, const EditSpectrum& cloudCopy,
                               qint64 cloudVersion);

class MindmapVersionConflictResolver {
 public:
  explicit MindmapVersionConflictResolver(state::StateContainer& container);

  QCoro::Task<EditSpectrum> fetchServerCopy(QString sessionId, qint64 spectrumId);
  QCoro::Task<void> rebaseLocalCache(MindmapLocalCacheEntry entry, EditSpectrum cloudCopy,
                                     qint64 cloudVersion, qint64 spectrumId);
  QCoro::Task<WorkingCopy> rebaseOnServer(QString sessionId, MindmapLocalCacheEntry entry,
                                          qint64 cloudVersion, qint64 spectrumId);
  QCoro::Task<EditSpectrum> replaceCacheWithServer(QString sessionId, qint64 spectrumId);
  QCoro::Task<ArchivedCloudCopy> archiveCloudCopy(QString sessionId, MindmapLocalCacheEntry entry,
                                                  qint64 cloudVersion, qint64 spectrumId);

 private:
  QPointer<state::StateContainer> container_;
  std::shared_ptr<MindmapLocalCache> cache_;
};

// The cache entry of the spectrum; fails with "local cache missing for spectrumId=<id>".
QCoro::Task<MindmapLocalCacheEntry> requireLocalCacheEntry(state::StateContainer& container,
                                                           qint64 spectrumId);
QCoro::Task<void> keepLocalOnCloudVersion(state::StateContainer& container, MindmapVersionConflictInfo info);
QCoro::Task<void> discardLocalUseCloud(state::StateContainer& container, MindmapVersionConflictInfo info);
// The text of the success message: "<name>（id=<id>）", or the name alone.
QCoro::Task<QString> archiveCloudAndKeepLocal(state::StateContainer& container,
                                              MindmapVersionConflictInfo info);
// Clears the conflict and reloads the session from the rewritten cache, taking the chosen copy as it is.
QCoro::Task<void> finishVersionConflict(state::StateContainer& container);

}  // namespace vorlen::spectrum
