#include "media/pending_media.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>
#include <QtConcurrent/QtConcurrentRun>

#include "frame/helpers/app_log.h"

namespace vorlen::media {

namespace {

// The spectra of the entries, in the order of their first entry.
std::vector<qint64> spectraOf(const PendingMediaMap& entries) {
  std::vector<qint64> out;
  for (const auto& [key, upload] : entries) {
    if (std::find(out.begin(), out.end(), upload.spectrumId) == out.end()) out.push_back(upload.spectrumId);
  }
  return out;
}

bool isWaiting(PendingMediaStatus status) {
  return status == PendingMediaStatus::awaitingSync || status == PendingMediaStatus::waitingForProblemId;
}

// What one background write does: the files of the spectra that hold entries, and the removal of those
// that no longer do.
struct WriteJob {
  ProblemIdMapping mapping;
  std::vector<std::pair<qint64, std::vector<PendingMediaUpload>>> spectra;
  std::vector<qint64> removed;
};

void runWrite(const std::shared_ptr<PendingMediaCacheFile>& file, const WriteJob& job) {
  for (const auto& [spectrumId, uploads] : job.spectra) {
    try {
      file->write(job.mapping, spectrumId, uploads);
    } catch (const std::exception& error) {
      appLog(QStringLiteral("[PendingMedia] cache write failed: ") + QString::fromUtf8(error.what()));
    }
  }
  for (const qint64 spectrumId : job.removed) file->remove(spectrumId);
}

}  // namespace

ServerPendingUploads serverPendingOf(const std::vector<PendingCosUpload>& pendingUploads) {
  ServerPendingUploads out;
  for (const PendingCosUpload& upload : pendingUploads) {
    if (upload.embedUuid) out.insert(*upload.embedUuid, upload.problemId);
  }
  return out;
}

PendingMedia::PendingMedia() = default;

PendingMedia::~PendingMedia() {
  *alive_ = false;
}

PendingMediaMap PendingMedia::build(state::Ref ref) {
  file_ = ref.read(pendingMediaCacheFileProvider);
  return {};
}

void PendingMedia::replaceState(PendingMediaMap next) {
  setState(std::move(next));
  persist();
}

void PendingMedia::changeEntry(const QString& embedUuid,
                               const std::function<PendingMediaUpload(const PendingMediaUpload&)>& change) {
  const PendingMediaUpload* current = state().find(embedUuid);
  if (!current) return;
  PendingMediaMap next = state();
  next.insert(embedUuid, change(*current));
  replaceState(std::move(next));
}

void PendingMedia::registerUpload(PendingMediaUpload upload) {
  PendingMediaMap next = state();
  const QString key = upload.embedUuid;
  next.insert(key, std::move(upload));
  replaceState(std::move(next));
}

void PendingMedia::registerCommit(const PendingMediaCommit& commit,
                                  const std::function<void(const std::vector<CosIndex>&)>& onRecords) {
  for (const PendingMediaUpload& upload : commit.uploads) registerUpload(upload);
  if (!commit.records.empty() && onRecords) onRecords(commit.records);
}

void PendingMedia::remove(const QString& embedUuid) {
  if (!state().contains(embedUuid)) return;
  PendingMediaMap next = state();
  next.remove(embedUuid);
  replaceState(std::move(next));
}

void PendingMedia::markUploading(const QString& embedUuid) {
  changeEntry(embedUuid,
              [](const PendingMediaUpload& u) { return u.withStatus(PendingMediaStatus::uploading); });
}

void PendingMedia::markReadyToUpload(const QString& embedUuid) {
  changeEntry(embedUuid,
              [](const PendingMediaUpload& u) { return u.withStatus(PendingMediaStatus::readyToUpload); });
}

void PendingMedia::markFailed(const QString& embedUuid, const QString& error) {
  changeEntry(embedUuid, [&error](const PendingMediaUpload& u) {
    return u.withStatusAndError(PendingMediaStatus::failed, error);
  });
}

void PendingMedia::setProblemIdMapping(ProblemIdMapping mapping) {
  mapping_ = std::move(mapping);
  persist();
}

std::optional<PendingMediaUpload> PendingMedia::entry(const QString& embedUuid) const {
  if (const PendingMediaUpload* found = state().find(embedUuid)) return *found;
  return std::nullopt;
}

std::vector<PendingMediaUpload> PendingMedia::uploadable() const {
  std::vector<PendingMediaUpload> out;
  for (const auto& [key, upload] : state()) {
    if (upload.status != PendingMediaStatus::readyToUpload) continue;
    if (upload.isLectureBody() || upload.problemContentId) out.push_back(upload);
  }
  return out;
}

void PendingMedia::applySyncResult(const ProblemIdMapping& mapping, const ServerPendingUploads& serverPending,
                                   const QSet<Uuid>& syncedNodeIds) {
  if (state().empty()) return;
  PendingMediaMap next;
  bool changed = false;
  for (const auto& [key, upload] : state()) {
    PendingMediaUpload updated = upload;
    if (upload.isLectureBody()) {
      if (syncedNodeIds.contains(upload.node) && isWaiting(upload.status)) {
        updated = upload.withStatus(PendingMediaStatus::readyToUpload);
      }
    } else {
      const std::optional<Uuid>* listed = serverPending.find(upload.embedUuid);
      std::optional<Uuid> id = listed && *listed ? **listed : std::optional<Uuid>();
      if (!id) id = upload.problemContentId;
      if (!id) id = lookupByKeyOrTrimmed(mapping, upload.problemContentTempId);
      if (listed && !id) {
        if (upload.status != PendingMediaStatus::waitingForProblemId) {
          updated = upload.withStatusAndError(PendingMediaStatus::waitingForProblemId);
        }
      } else if (id && isWaiting(upload.status)) {
        updated = upload.withStatus(PendingMediaStatus::readyToUpload, id);
      }
    }
    changed = changed || !(updated == upload);
    next.insert(key, std::move(updated));
  }
  if (changed) replaceState(std::move(next));
}

void PendingMedia::rearmForPublish(const ProblemIdMapping& mapping) {
  if (state().empty()) return;
  PendingMediaMap next;
  bool changed = false;
  for (const auto& [key, upload] : state()) {
    PendingMediaUpload updated = upload;
    if (isWaiting(upload.status) || upload.status == PendingMediaStatus::failed) {
      if (upload.isLectureBody()) {
        updated = upload.withStatus(PendingMediaStatus::readyToUpload);
      } else if (const std::optional<Uuid> id =
                     upload.problemContentId ? upload.problemContentId
                                             : lookupByKeyOrTrimmed(mapping, upload.problemContentTempId)) {
        updated = upload.withStatus(PendingMediaStatus::readyToUpload, id);
      }
    }
    changed = changed || !(updated == upload);
    next.insert(key, std::move(updated));
  }
  if (changed) replaceState(std::move(next));
}

void PendingMedia::persist() {
  writeRequested_ = true;
  if (!writing_) writeLoop();
}

QCoro::Task<void> PendingMedia::writeLoop() {
  const std::shared_ptr<bool> alive = alive_;
  writing_ = true;
  while (writeRequested_) {
    // A spectrum's file comes in before the store first writes it, so that no write drops what it holds.
    for (const qint64 spectrumId : spectraOf(state())) {
      if (restored_.contains(spectrumId)) continue;
      try {
        // Awaiters and tasks are named locals throughout (GCC 12, docs/architecture.md).
        auto restoring = restore(nullptr, spectrumId, true);
        co_await std::move(restoring);
      } catch (const std::exception& error) {
        appLog(QStringLiteral("[PendingMedia] cache read failed: ") + QString::fromUtf8(error.what()));
      } catch (...) {
        appLog(QStringLiteral("[PendingMedia] cache read failed"));
      }
      if (!*alive) co_return;
    }
    writeRequested_ = false;
    // The store as it is now: changes queued meanwhile are in it.
    WriteJob job;
    job.mapping = mapping_;
    for (const qint64 spectrumId : spectraOf(state())) {
      std::vector<PendingMediaUpload> uploads;
      for (const auto& [key, upload] : state()) {
        if (upload.spectrumId == spectrumId) uploads.push_back(upload);
      }
      job.spectra.emplace_back(spectrumId, std::move(uploads));
      filesOnDisk_.insert(spectrumId);
    }
    for (const qint64 spectrumId : std::as_const(filesOnDisk_)) {
      const bool held = std::any_of(job.spectra.begin(), job.spectra.end(),
                                    [&](const auto& s) { return s.first == spectrumId; });
      if (!held) job.removed.push_back(spectrumId);
    }
    for (const qint64 spectrumId : job.removed) filesOnDisk_.remove(spectrumId);
    std::shared_ptr<PendingMediaCacheFile> file = file_;
    // Named: GCC 12 destroys a lambda inside a co_await twice (docs/architecture.md).
    QFuture<void> written = QtConcurrent::run([file, job] { runWrite(file, job); });
    co_await written;
    if (!*alive) co_return;
  }
  writing_ = false;
  emit writesIdle();
}

QCoro::Task<void> PendingMedia::whenWritten() {
  const std::shared_ptr<bool> alive = alive_;
  while (*alive && writing_) {
    auto idle = qCoro(this, &PendingMedia::writesIdle);
    co_await idle;
  }
}

QCoro::Task<void> PendingMedia::restoreForSpectrum(std::function<void(const ProblemIdMapping&)> onMapping,
                                                   qint64 spectrumId) {
  auto restoring = restore(std::move(onMapping), spectrumId, false);
  co_await std::move(restoring);
}

QCoro::Task<void> PendingMedia::restore(std::function<void(const ProblemIdMapping&)> onMapping,
                                        qint64 spectrumId, bool beforeWrite) {
  const std::shared_ptr<bool> alive = alive_;
  // Another spectrum's load first; then this one's, unless it was the one loaded meanwhile.
  while (restoring_) {
    auto ended = qCoro(this, &PendingMedia::restoreEnded);
    co_await ended;
    if (!*alive) co_return;
  }
  if (restored_.contains(spectrumId)) co_return;
  restoring_ = true;
  std::exception_ptr failure;
  try {
    auto loading = loadSpectrum(std::move(onMapping), spectrumId, beforeWrite);
    co_await std::move(loading);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  restoring_ = false;
  if (!failure) {
    restored_.insert(spectrumId);
    if (!beforeWrite) loadedSpectrumId_ = spectrumId;
  }
  emit restoreEnded();
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> PendingMedia::loadSpectrum(std::function<void(const ProblemIdMapping&)> onMapping,
                                             qint64 spectrumId, bool keepCurrent) {
  const std::shared_ptr<bool> alive = alive_;
  std::shared_ptr<PendingMediaCacheFile> file = file_;
  QFuture<std::optional<RestoredPendingMedia>> reading =
      QtConcurrent::run([file, spectrumId] { return file->read(spectrumId); });
  const std::optional<RestoredPendingMedia> result = co_await reading;
  if (!*alive || !result) co_return;
  filesOnDisk_.insert(spectrumId);
  if (!result->mapping.empty()) {
    if (onMapping) {
      onMapping(result->mapping);
    } else {
      for (const auto& [key, id] : result->mapping) {
        if (!mapping_.contains(key)) mapping_.insert(key, id);
      }
    }
  }
  if (result->uploads.empty()) co_return;
  PendingMediaMap next = state();
  for (const PendingMediaUpload& upload : result->uploads) {
    // Before a first write, what the author did since the start counts over the file.
    if (keepCurrent && next.contains(upload.embedUuid)) continue;
    next.insert(upload.embedUuid, upload);
  }
  // A restore writes nothing: the file already holds what it restored.
  setState(std::move(next));
}

QCoro::Task<void> PendingMedia::clearAll(qint64 spectrumId) {
  PendingMediaMap next;
  for (const auto& [key, upload] : state()) {
    if (upload.spectrumId != spectrumId) next.insert(key, upload);
  }
  filesOnDisk_.insert(spectrumId);
  // What the store holds of the spectrum now counts, and it holds nothing.
  restored_.insert(spectrumId);
  setState(std::move(next));
  persist();
  auto written = whenWritten();
  co_await std::move(written);
}

int countActivePendingMedia(const PendingMediaMap& entries) {
  return int(std::count_if(entries.begin(), entries.end(), [](const auto& e) {
    return e.second.status == PendingMediaStatus::uploading ||
           e.second.status == PendingMediaStatus::readyToUpload;
  }));
}

const state::Holder<std::shared_ptr<PendingMediaCacheFile>> pendingMediaCacheFileProvider(
    QStringLiteral("pendingMediaCacheFileProvider"),
    [](state::Ref) { return std::make_shared<PendingMediaCacheFile>(defaultPendingMediaCacheDirectory()); },
    state::Life::keepAlive);

const state::NotifierHolder<PendingMedia> pendingMediaProvider(QStringLiteral("pendingMediaProvider"),
                                                               state::Life::keepAlive);

const state::Family<QString, state::Holder<std::optional<PendingMediaUpload>>> pendingMediaEntryProvider(
    QStringLiteral("pendingMediaEntryProvider"), [](state::Ref ref, const QString& embedUuid) {
      const PendingMediaUpload* found = ref.watch(pendingMediaProvider).find(embedUuid);
      return found ? std::optional<PendingMediaUpload>(*found) : std::nullopt;
    });

}  // namespace vorlen::media
