#include "node/sessions/pending_media_port.h"

#include "media/deferred_media_uploader.h"
#include "media/pending_media.h"
#include "node/sessions/pending_media_recovery.h"

namespace vorlen::node_sessions {

namespace {

bool usable(const QPointer<state::StateContainer>& container) {
  return container && !container->isDisposed();
}

}  // namespace

QCoro::Task<spectrum::ProblemIdMapping> StorePendingMedia::restore(qint64 spectrumId) {
  if (!usable(container_)) co_return spectrum::ProblemIdMapping{};
  auto mapping = std::make_shared<spectrum::ProblemIdMapping>();
  auto restoring =
      container_->notifier(media::pendingMediaProvider)
          .restoreForSpectrum([mapping](const media::ProblemIdMapping& m) { *mapping = m; }, spectrumId);
  co_await std::move(restoring);
  co_return *mapping;
}

void StorePendingMedia::setProblemIdMapping(const spectrum::ProblemIdMapping& mapping) {
  if (usable(container_)) container_->notifier(media::pendingMediaProvider).setProblemIdMapping(mapping);
}

spectrum::IdSet StorePendingMedia::introBodyNodeIds() const {
  spectrum::IdSet ids;
  if (!usable(container_)) return ids;
  for (const auto& [key, upload] : container_->notifier(media::pendingMediaProvider).state())
    if (upload.isLectureBody()) ids.insert(upload.node);
  return ids;
}

void StorePendingMedia::advance(const spectrum::ProblemIdMapping& problemMap,
                                const std::map<QString, Uuid>& uploadsByEmbed,
                                const spectrum::IdSet& syncedNodeIds) {
  if (!usable(container_)) return;
  media::ServerPendingUploads server;
  for (const auto& [embed, problem] : uploadsByEmbed) server.insert(embed, std::optional<Uuid>(problem));
  QSet<Uuid> synced;
  for (const Uuid& id : syncedNodeIds) synced.insert(id);
  container_->notifier(media::pendingMediaProvider).applySyncResult(problemMap, server, synced);
}

int StorePendingMedia::uploadableCount() const {
  if (!usable(container_)) return 0;
  return int(container_->notifier(media::pendingMediaProvider).uploadable().size());
}

QCoro::Task<void> StorePendingMedia::flushPending() {
  if (!usable(container_)) co_return;
  media::DeferredMediaUploader* uploader = container_->read(media::deferredMediaUploaderProvider);
  if (!uploader) co_return;
  auto flushing = uploader->flushPending();
  co_await std::move(flushing);
}

std::optional<QString> StorePendingMedia::recoverDamaged(qint64 spectrumId, const spectrum::NodeList& nodes,
                                                         const spectrum::IdSet& serverNodeIds) {
  if (!usable(container_)) return std::nullopt;
  const std::shared_ptr<media::PendingMediaCacheFile> files =
      container_->read(media::pendingMediaCacheFileProvider);
  if (!files) return std::nullopt;
  const std::optional<media::DamagedPendingList> damaged = files->readDamaged(spectrumId);
  if (!damaged) return std::nullopt;
  media::PendingMedia& store = container_->notifier(media::pendingMediaProvider);
  const PendingMediaRecovery recovery =
      recoverPendingMedia(*damaged, *files, spectrumId, mediaPlacesOf(nodes), serverNodeIds, store.state());
  // Registering writes a sound file in place of the damaged one; with nothing to register it goes, so
  // that the author hears of it once.
  if (recovery.uploads.empty()) files->remove(spectrumId);
  for (const media::PendingMediaUpload& upload : recovery.uploads) store.registerUpload(upload);
  return recoveryNotice(recovery);
}

std::vector<std::pair<Uuid, QString>> StorePendingMedia::lostUploads() const {
  std::vector<std::pair<Uuid, QString>> lost;
  if (!usable(container_)) return lost;
  for (const auto& [key, upload] : container_->notifier(media::pendingMediaProvider).state())
    if (uploadIsLost(upload)) lost.emplace_back(upload.node, upload.fileName);
  return lost;
}

state::Override pendingMediaStoreOverride() {
  return spectrum::pendingMediaPortProvider.overrideWith(
      [](state::Ref ref) -> std::shared_ptr<spectrum::PendingMediaPort> {
        return std::make_shared<StorePendingMedia>(&ref.container());
      });
}

}  // namespace vorlen::node_sessions
