/*
 * Settles a version conflict by rewriting the local cache and then reloading the edit session.
 * Each of the three ways out runs one MindmapVersionConflictResolver operation and ends in
 * finishVersionConflict, so a failure before that point does not clear the conflict. Server
 * requests come before the cache write, so a failed request leaves the cached edits as they were.
 * The container can be destroyed during an await, so it is held in a QPointer and checked through
 * live before it is used again.
 */
#include "spectrum/document/version_conflict.h"

#include "client/api_client.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "spectrum/document/edit_mindmap.h"

namespace vorlen::spectrum {

using state::StateError;

namespace {

QString cacheMissing(qint64 spectrumId) {
  return QStringLiteral("local cache missing for spectrumId=%1").arg(spectrumId);
}

// Turns a destroyed container into a StateError. Call it again after each co_await instead of
// keeping the returned reference, which says nothing about the time after the next suspension.
state::StateContainer& live(const QPointer<state::StateContainer>& container) {
  if (!container) throw StateError(QStringLiteral("The editor was closed"));
  return *container;
}

}  // namespace

QString backupTimestamp(const QDateTime& at) {
  return at.toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QString archiveNameFor(const EditSpectrum& localCopy, const QDateTime& at) {
  // A missing spectrum and a name made of spaces both end as an empty string here and take the
  // default name below.
  QString name = localCopy.spectrum ? localCopy.spectrum->spectrumName.trimmed() : QString();
  if (name.isEmpty()) name = QStringLiteral("题谱");
  return name + QStringLiteral(" 升版前备份 ") + backupTimestamp(at);
}

// Keeps the local edits and their pending node ids, and replaces only what they are compared with.
// Edits made on version 3 while the cloud is at 5 come out with the cloud copy as baseline and 5
// as their version.
WorkingCopy rebasedWorkingCopy(const MindmapLocalCacheEntry& entry, const EditSpectrum& cloudCopy,
                               qint64 cloudVersion) {
  WorkingCopy copy = entry.copy;
  copy.remoteBaseline = cloudCopy;
  // The working copy's own version must be the cloud's too, or every later sync is refused as stale.
  if (copy.editSpectrum.spectrum) copy.editSpectrum.spectrum->spectrumVersion = cloudVersion;
  return copy;
}

// The cache is resolved once and shared, so it can still be written if the container goes away
// during a request. The API client is looked up through the container when needed.
MindmapVersionConflictResolver::MindmapVersionConflictResolver(state::StateContainer& container)
    : container_(&container), cache_(container.read(mindmapLocalCacheProvider)) {}

// The arguments are taken by value because the coroutine can outlive the caller's variables. An
// empty answer becomes a StateError, so callers have a real copy to write to the cache.
QCoro::Task<EditSpectrum> MindmapVersionConflictResolver::fetchServerCopy(QString sessionId,
                                                                          qint64 spectrumId) {
  ApiClient& client = live(container_).read(app_state::serverAccessProvider).requireClient();
  std::optional<EditSpectrum> copy =
      co_await client.endpoints().spectrum.findEditSpectrumNodes(spectrumId, sessionId);
  if (!copy) {
    throw StateError(QStringLiteral("findEditSpectrumNodes returned null for spectrumId=%1").arg(spectrumId));
  }
  co_return std::move(*copy);
}

QCoro::Task<void> MindmapVersionConflictResolver::rebaseLocalCache(MindmapLocalCacheEntry entry,
                                                                   EditSpectrum cloudCopy,
                                                                   qint64 cloudVersion, qint64 spectrumId) {
  // The rebased copy takes its own duplicate of the cloud copy as baseline, so this has to run
  // before cloudCopy is moved into the write.
  WorkingCopy copy = rebasedWorkingCopy(entry, cloudCopy, cloudVersion);
  co_await cache_->write(std::move(copy.editSpectrum), std::move(cloudCopy), spectrumId, cloudVersion,
                         copy.pendingNodeIds);
}

QCoro::Task<WorkingCopy> MindmapVersionConflictResolver::rebaseOnServer(QString sessionId,
                                                                        MindmapLocalCacheEntry entry,
                                                                        qint64 cloudVersion,
                                                                        qint64 spectrumId) {
  EditSpectrum cloud = co_await fetchServerCopy(sessionId, spectrumId);
  // The result is built before entry and cloud are moved away in the next call, which works out
  // the same rebased copy for the cache.
  WorkingCopy copy = rebasedWorkingCopy(entry, cloud, cloudVersion);
  co_await rebaseLocalCache(std::move(entry), std::move(cloud), cloudVersion, spectrumId);
  co_return copy;
}

QCoro::Task<EditSpectrum> MindmapVersionConflictResolver::replaceCacheWithServer(QString sessionId,
                                                                                 qint64 spectrumId) {
  EditSpectrum cloud = co_await fetchServerCopy(sessionId, spectrumId);
  // The version comes from the fetched copy itself, not from the conflict, and stays empty if that
  // copy has no spectrum.
  const std::optional<qint64> version = cloud.spectrum ? cloud.spectrum->spectrumVersion : std::nullopt;
  // The cloud copy is written as both working copy and baseline with no pending nodes, which drops
  // the local edits from the cache.
  co_await cache_->write(cloud, cloud, spectrumId, version, {});
  co_return cloud;
}

QCoro::Task<ArchivedCloudCopy> MindmapVersionConflictResolver::archiveCloudCopy(QString sessionId,
                                                                                MindmapLocalCacheEntry entry,
                                                                                qint64 cloudVersion,
                                                                                qint64 spectrumId) {
  ApiClient& client = live(container_).read(app_state::serverAccessProvider).requireClient();
  co_await client.endpoints().spectrum.getEditSpectrumVersion(spectrumId);
  EditSpectrum cloud = co_await fetchServerCopy(sessionId, spectrumId);
  // This is a reference into entry, so name and description have to be taken from it before entry
  // is moved into the rebase.
  const EditSpectrum& local = entry.copy.editSpectrum;
  const QString name = archiveNameFor(local, QDateTime::currentDateTime());
  const QString description = local.spectrum ? local.spectrum->description : QString();
  // The client is looked up again because the container may have gone during the awaits above.
  ApiClient& again = live(container_).read(app_state::serverAccessProvider).requireClient();
  const std::optional<EditSpectrum> answer =
      co_await again.endpoints().spectrum.copySpectrum(spectrumId, name, description);
  // The cache is rebased only after the copy request has returned. If that request throws, the
  // cached entry is still on its old version. An empty answer does not stop the rebase; it only
  // leaves the archive without an id.
  co_await rebaseLocalCache(std::move(entry), std::move(cloud), cloudVersion, spectrumId);
  ArchivedCloudCopy archived{.id = std::nullopt, .name = name};
  // The id at the top level of the answer is preferred, then the one inside its spectrum; with
  // neither, the id stays empty.
  if (answer)
    archived.id = answer->spectrumId ? answer->spectrumId
                  : answer->spectrum ? answer->spectrum->id
                                     : std::nullopt;
  co_return archived;
}

QCoro::Task<MindmapLocalCacheEntry> requireLocalCacheEntry(state::StateContainer& container,
                                                           qint64 spectrumId) {
  // The local shared_ptr keeps the cache alive while the read is suspended, and the container is
  // not touched after that.
  std::shared_ptr<MindmapLocalCache> cache = container.read(mindmapLocalCacheProvider);
  std::optional<MindmapLocalCacheEntry> entry = co_await cache->read(spectrumId);
  if (!entry) throw StateError(cacheMissing(spectrumId));
  co_return std::move(*entry);
}

QCoro::Task<void> keepLocalOnCloudVersion(state::StateContainer& containerRef,
                                          MindmapVersionConflictInfo info) {
  QPointer<state::StateContainer> container(&containerRef);
  // The entry is read first, so a missing cache fails before a request is sent to the server.
  MindmapLocalCacheEntry entry = co_await requireLocalCacheEntry(containerRef, info.spectrumId);
  MindmapVersionConflictResolver resolver(live(container));
  co_await resolver.rebaseOnServer(info.sessionId, std::move(entry), info.cloudVersion, info.spectrumId);
  co_await finishVersionConflict(live(container));
}

// Needs no cache entry, since nothing of the local copy is kept; a missing entry does not stop
// this way out.
QCoro::Task<void> discardLocalUseCloud(state::StateContainer& containerRef, MindmapVersionConflictInfo info) {
  QPointer<state::StateContainer> container(&containerRef);
  MindmapVersionConflictResolver resolver(containerRef);
  co_await resolver.replaceCacheWithServer(info.sessionId, info.spectrumId);
  co_await finishVersionConflict(live(container));
}

QCoro::Task<QString> archiveCloudAndKeepLocal(state::StateContainer& containerRef,
                                              MindmapVersionConflictInfo info) {
  QPointer<state::StateContainer> container(&containerRef);
  MindmapLocalCacheEntry entry = co_await requireLocalCacheEntry(containerRef, info.spectrumId);
  MindmapVersionConflictResolver resolver(live(container));
  const ArchivedCloudCopy archived = co_await resolver.archiveCloudCopy(info.sessionId, std::move(entry),
                                                                        info.cloudVersion, info.spectrumId);
  co_await finishVersionConflict(live(container));
  co_return archived.id ? QStringLiteral("%1（id=%2）").arg(archived.name).arg(*archived.id) : archived.name;
}

QCoro::Task<void> finishVersionConflict(state::StateContainer& containerRef) {
  QPointer<state::StateContainer> container(&containerRef);
  containerRef.notifier(mindmapVersionConflictProvider).set(std::nullopt);
  // Reloads from the cache, so the rewritten entry must already be stored when this function is
  // called.
  co_await containerRef.notifier(editMindmapInitProvider).loadChosenCopy();
  // The working document is rebuilt from the reloaded session.
  if (container) container->invalidate(editMindmapProvider);
}

}  // namespace vorlen::spectrum
