/*
 * Uploads the stored pending media one entry at a time, and lets overlapping flush requests share
 * runs. flushPending starts or joins a Run; drive works through the runs, runOnce walks the
 * uploadable entries, and uploadOne wraps attempt, turning its exceptions into an entry state or
 * passing a balance refusal on. attempt awaits the network several times, and the uploader can be
 * destroyed during such a wait. Coroutines that use members after a wait therefore keep their own
 * copy of alive_ and test it first.
 */
#include "media/deferred_media_uploader.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QtConcurrent/QtConcurrentRun>

#include "client/api_client.h"
#include "client/client_errors.h"
#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "media/media_errors.h"

namespace vorlen::media {

namespace {

constexpr qint64 kAuthorPointScale = 100;

// The text an entry keeps of a failure: an app error's user message, else the failure's own text.
QString failureText(std::exception_ptr error) {
  // Rethrowing is how the stored exception's type is found. The specific types come before
  // std::exception, whose what() is the last text tried; anything else falls through to the
  // generic message.
  try {
    std::rethrow_exception(error);
  } catch (const errors::AppError& e) {
    return e.userMessage();
  } catch (const WireException&) {
    return errors::AppError::from(error)->userMessage();
  } catch (const ClientError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QString::fromUtf8(errors::kGenericUserMessage);
}

// A picked file, only when it is a regular file within the upload limit.
std::optional<QByteArray> readLocalFile(const QString& path) {
  const QFileInfo info(path);
  // The size is tested before opening, so an oversized file is never loaded.
  if (!info.isFile() || info.size() > kMediaUploadLimitBytes) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Asking for one byte above the limit exposes a file that grew after the size test: a result of
  // limit + 1 bytes is refused, one of exactly the limit passes.
  QByteArray bytes = file.read(kMediaUploadLimitBytes + 1);
  if (bytes.size() > kMediaUploadLimitBytes) return std::nullopt;
  return bytes;
}

bool refusedForBalance(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const MediaInsufficientBalanceError&) {
    return true;
  } catch (...) {
  }
  return false;
}

// Stops an attempt quietly: a transfer cancelled, or the uploader gone.
struct AttemptCancelled {};

}  // namespace

// One run of flushPending and the callers that wait for it.
class DeferredMediaUploader::Run : public QObject {
  Q_OBJECT
 public:
  // Set before finished is emitted, so a caller that arrives late can skip a signal that will not
  // come again.
  bool done = false;
  std::exception_ptr error;
 signals:
  void finished();
};

DeferredMediaUploader::DeferredMediaUploader(state::Ref ref)
    : ref_(std::move(ref)), network_(std::make_shared<QNetworkAccessManager>()) {}

// The flag falls before the transfers are cancelled, so a coroutine resumed by the cancellation
// already sees that the uploader is gone. The bool outlives this object through the copies the
// coroutines hold.
DeferredMediaUploader::~DeferredMediaUploader() {
  *alive_ = false;
  cancelPendingUploads();
}

// Null once the uploader is going or its ref is unmounted. Callers ask again after a wait instead
// of keeping the old pointer.
PendingMedia* DeferredMediaUploader::store() const {
  if (!*alive_ || !ref_.mounted()) return nullptr;
  return &ref_.container().notifier(pendingMediaProvider);
}

ApiClient& DeferredMediaUploader::client() const {
  return ref_.read(app_state::serverAccessProvider).requireClient();
}

// Calls made during a run share one following run. If A starts run 1 and B and C call while it
// works, both wait for run 2, and no run 3 is made.
QCoro::Task<void> DeferredMediaUploader::flushPending() {
  std::shared_ptr<Run> mine;
  if (!current_) {
    current_ = std::make_shared<Run>();
    mine = current_;
    drive();
  } else {
    // Joins the one run after the current, which takes the list as it is then.
    if (!next_) next_ = std::make_shared<Run>();
    mine = next_;
  }
  // drive can finish a run without suspending, for example when nothing is uploadable. The signal
  // has then already been emitted, and waiting for it would never end.
  if (!mine->done) {
    // Awaiters and tasks are named locals throughout (GCC 12, docs/architecture.md).
    auto finished = qCoro(mine.get(), &Run::finished);
    co_await finished;
  }
  if (mine->error) std::rethrow_exception(mine->error);
}

QCoro::Task<void> DeferredMediaUploader::drive() {
  const std::shared_ptr<bool> alive = alive_;
  while (current_) {
    const std::shared_ptr<Run> run = current_;
    try {
      auto once = runOnce();
      co_await std::move(once);
    } catch (...) {
      // Kept rather than thrown, because nobody awaits drive; flushPending rethrows it to each
      // caller of this run.
      run->error = std::current_exception();
    }
    run->done = true;
    // Waiting callers are still released when the uploader has gone, but current_ and next_ may no
    // longer be touched.
    if (!*alive) {
      emit run->finished();
      co_return;
    }
    // The next run takes its place before the signal goes out, so a caller resumed by it finds the
    // finished run already replaced.
    current_ = std::exchange(next_, nullptr);
    // Callers that joined a run the server refused for lack of balance hear that refusal: another run
    // would send every file again only to be refused again (the balance path flushes once it is paid).
    std::shared_ptr<Run> joined;
    if (current_ && refusedForBalance(run->error)) {
      joined = std::exchange(current_, nullptr);
      joined->error = run->error;
      // The joined run counts as done without having uploaded anything; its callers get the
      // refusal from flushPending's rethrow.
      joined->done = true;
    }
    emit run->finished();
    if (joined) {
      emit joined->finished();
      co_return;
    }
  }
}

QCoro::Task<void> DeferredMediaUploader::runOnce() {
  const std::shared_ptr<bool> alive = alive_;
  PendingMedia* media = store();
  if (!media) co_return;
  for (const PendingMediaUpload& upload : media->uploadable()) {
    auto one = uploadOne(upload);
    co_await std::move(one);
    // Tested before the next entry, since uploadOne also returns normally when the uploader was
    // destroyed during its wait.
    if (!*alive) co_return;
  }
}

QCoro::Task<void> DeferredMediaUploader::uploadOne(PendingMediaUpload upload) {
  const std::shared_ptr<bool> alive = alive_;
  // A question's media needs the question's server id as its owner. Without one the entry is left
  // untouched for a later run.
  if (!upload.isLectureBody() && !upload.problemContentId) co_return;
  PendingMedia* media = store();
  if (!media) co_return;
  // Only an entry that is ready now: another run may have taken it meanwhile.
  const std::optional<PendingMediaUpload> current = media->entry(upload.embedUuid);
  if (!current || current->status != PendingMediaStatus::readyToUpload) co_return;
  if (!current->isLectureBody() && !current->problemContentId) co_return;

  const QString key = current->embedUuid;
  // Marked before the first wait, so a second call for the same embed fails the readyToUpload test
  // above instead of sending it twice.
  media->markUploading(key);
  auto handle = std::make_shared<CancelHandle>();
  cancelHandles_.insert(key, handle);
  std::exception_ptr failure;
  bool cancelled = false;
  try {
    auto attempting = attempt(*current, handle);
    co_await std::move(attempting);
  } catch (const AttemptCancelled&) {
    cancelled = true;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  // cancelUploads may have taken this handle out already and a newer upload of the same embed may
  // have stored its own. Only the handle put in here is removed.
  if (cancelHandles_.value(key) == handle) cancelHandles_.remove(key);
  if (cancelled || !failure) co_return;
  try {
    std::rethrow_exception(failure);
  } catch (const MediaInsufficientBalanceError&) {
    // Leaves runOnce as well, so the remaining entries are not tried. attempt has already set this
    // entry back to ready.
    throw;
  } catch (...) {
    // The store is fetched again because it may have become unreachable during the upload. The
    // failure ends here, and the run goes on with the next entry.
    if (PendingMedia* still = store()) still->markFailed(key, failureText(failure));
  }
}

// Ends normally when the entry was confirmed or was marked too large; otherwise it throws, and
// uploadOne decides what the exception means for the entry.
QCoro::Task<void> DeferredMediaUploader::attempt(PendingMediaUpload upload,
                                                 std::shared_ptr<CancelHandle> handle) {
  const std::shared_ptr<bool> alive = alive_;
  const auto stillHere = [&] {
    if (!*alive) throw AttemptCancelled{};
  };
  const bool lecture = upload.isLectureBody();
  // The dereference relies on uploadOne having checked that a question's entry has its id.
  const Uuid owner = lecture ? upload.node : *upload.problemContentId;
  auto& cos = client().endpoints().cos;

  std::optional<QString> putAddress;
  if (lecture) {
    auto call =
        cos.putSectionContentSignedUrl(upload.spectrumId, owner, upload.embedUuid, upload.contentType);
    putAddress = co_await std::move(call);
  } else {
    auto call =
        cos.putSpectrumContentSignedUrl(upload.spectrumId, owner, upload.embedUuid, upload.contentType);
    putAddress = co_await std::move(call);
  }
  stillHere();
  if (!putAddress || putAddress->trimmed().isEmpty()) {
    throw MediaUploadError(QString::fromUtf8(kNoUploadAddressMessage));
  }
  auto reading = readBytes(upload);
  const QByteArray bytes = co_await std::move(reading);
  stillHere();
  auto sending = runObjectStoreTransfer(network_, ObjectStoreTransfer::Verb::put, QUrl(putAddress->trimmed()),
                                        bytes, upload.contentType, handle, idleLimit_);
  const ObjectStoreTransfer::Outcome sent = co_await std::move(sending);
  stillHere();
  // The handle is tested besides the outcome, because a cancel may come during the address request
  // or the reading, before the transfer exists. A cancelled upload must not reach the
  // confirmation.
  if (handle->isCancelled() || sent.cancelled) throw AttemptCancelled{};
  if (!sent.ok) throw MediaUploadError(sent.errorText);

  // Asked for so that the server knows the object is to be read; the address itself is not needed here.
  if (lecture) {
    auto call = cos.getSectionContentSignedUrl(upload.spectrumId, owner, upload.embedUuid, CosType::GET);
    co_await std::move(call);
  } else {
    auto call = cos.getSpectrumContentSignedUrl(upload.spectrumId, owner, upload.embedUuid, CosType::GET);
    co_await std::move(call);
  }
  stillHere();
  // The length actually sent is what gets confirmed.
  const qint64 size = bytes.size();
  ConfirmUploadResult result;
  if (lecture) {
    auto call = cos.confirmSectionUpload(upload.spectrumId, owner, upload.embedUuid, size, kAuthorPointScale);
    result = co_await std::move(call);
  } else {
    auto call = cos.confirmUpload(upload.spectrumId, owner, upload.embedUuid, size, kAuthorPointScale);
    result = co_await std::move(call);
  }
  stillHere();
  PendingMedia* media = store();
  if (!media) throw AttemptCancelled{};
  if (result.success) {
    media->remove(upload.embedUuid);
  } else if (result.errorCode == SyncErrorCode::insufficientBalance) {
    // Back to ready before the throw, so a later flush picks the entry up again; left as
    // uploading, it would be skipped by uploadOne.
    media->markReadyToUpload(upload.embedUuid);
    throw MediaInsufficientBalanceError(result.requiredPoints.value_or(0));
  } else if (result.errorCode == SyncErrorCode::uploadTooLarge) {
    // Marked here without a throw, so uploadOne sees no failure and the run continues.
    media->markFailed(upload.embedUuid, QString::fromUtf8(kUploadTooLargeMessage));
  } else {
    // The object is removed before the error is raised. The throw then lets uploadOne mark the
    // entry failed with the confirmation message.
    auto cleanup = cleanupAfterFailedConfirm(upload);
    co_await std::move(cleanup);
    throw MediaUploadError(QString::fromUtf8(kUploadConfirmFailedMessage));
  }
}

// Bytes held in memory win over the local path. A missing, unreadable or oversized file ends in
// the same error as having no source.
QCoro::Task<QByteArray> DeferredMediaUploader::readBytes(PendingMediaUpload upload) {
  if (upload.hasBytes()) co_return *upload.bytes;
  if (upload.localPath && !upload.localPath->isEmpty()) {
    const QString path = *upload.localPath;
    // The read runs on a pool thread, and the lambda owns its copy of the path.
    QFuture<std::optional<QByteArray>> reading = QtConcurrent::run([path] { return readLocalFile(path); });
    const std::optional<QByteArray> read = co_await reading;
    if (read) co_return *read;
  }
  throw MediaUploadError(QString::fromUtf8(kLocalFileMissingMessage));
}

// Swallows its own errors, so the failed confirmation stays the error that the entry reports.
QCoro::Task<void> DeferredMediaUploader::cleanupAfterFailedConfirm(PendingMediaUpload upload) {
  const std::shared_ptr<bool> alive = alive_;
  try {
    auto& cos = client().endpoints().cos;
    std::optional<QString> address;
    if (upload.isLectureBody()) {
      auto call =
          cos.getSectionContentSignedUrl(upload.spectrumId, upload.node, upload.embedUuid, CosType::DELETE);
      address = co_await std::move(call);
    } else {
      auto call = cos.getSpectrumContentSignedUrl(upload.spectrumId, *upload.problemContentId,
                                                  upload.embedUuid, CosType::DELETE);
      address = co_await std::move(call);
    }
    if (!*alive || !address || address->trimmed().isEmpty()) co_return;
    // No cancel handle is passed, so cancelling uploads does not stop this removal; the idle limit
    // still applies.
    auto removing = runObjectStoreTransfer(network_, ObjectStoreTransfer::Verb::remove,
                                           QUrl(address->trimmed()), {}, {}, nullptr, idleLimit_);
    co_await std::move(removing);
  } catch (...) {
    // The object stays; nothing is charged for it.
  }
}

void DeferredMediaUploader::cancelUploads(const QStringList& embedUuids) {
  for (const QString& key : embedUuids) {
    // take removes the handle before cancelling, so code resumed by the cancel no longer finds it
    // in the table.
    const std::shared_ptr<CancelHandle> handle = cancelHandles_.take(key);
    if (handle && !handle->isCancelled()) handle->cancel(QString::fromUtf8(kUploadCancelledReason));
  }
}

void DeferredMediaUploader::cancelPendingUploads() {
  // The table is emptied first and the loop walks the detached copy, because a cancelled upload
  // that resumes may change cancelHandles_.
  const auto handles = std::exchange(cancelHandles_, {});
  for (const std::shared_ptr<CancelHandle>& handle : handles) {
    if (!handle->isCancelled()) handle->cancel(QString::fromUtf8(kUploadCancelledReason));
  }
}

QCoro::Task<void> DeferredMediaUploader::discardPendingMedia(qint64 spectrumId) {
  cancelPendingUploads();
  if (PendingMedia* media = store()) {
    auto clearing = media->clearAll(spectrumId);
    co_await std::move(clearing);
  }
}

const state::Holder<DeferredMediaUploader*> deferredMediaUploaderProvider(
    QStringLiteral("deferredMediaUploaderProvider"),
    [](state::Ref ref) {
      auto* uploader = new DeferredMediaUploader(ref);
      // The holder owns the uploader: readers get a plain pointer that is valid until this
      // disposal.
      ref.onDispose([uploader] { delete uploader; });
      return uploader;
    },
    state::Life::keepAlive);

QCoro::Task<void> restoreAndFlushPendingMedia(state::StateContainer& container, qint64 spectrumId,
                                              std::function<void(const ProblemIdMapping&)> onMapping) {
  QPointer<state::StateContainer> scope(&container);
  PendingMedia& media = container.notifier(pendingMediaProvider);
  DeferredMediaUploader* uploader = container.read(deferredMediaUploaderProvider);
  // Holds the guarded pointer rather than a reference to the container, as the callback may run
  // after the container has gone. onMapping hears the mapping before the store does.
  std::function<void(const ProblemIdMapping&)> intoStore = [scope,
                                                            onMapping](const ProblemIdMapping& mapping) {
    if (onMapping) onMapping(mapping);
    if (scope) scope->notifier(pendingMediaProvider).setProblemIdMapping(mapping);
  };
  auto restoring = media.restoreForSpectrum(std::move(intoStore), spectrumId);
  co_await std::move(restoring);
  // The uploader is deleted along with its holder, so its pointer must not be used once the
  // container is gone.
  if (!scope) co_return;
  auto flushing = uploader->flushPending();
  co_await std::move(flushing);
}

}  // namespace vorlen::media

#include "deferred_media_uploader.moc"
