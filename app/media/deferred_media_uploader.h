#pragma once
// Moves pending media to the object store once their node or question exists on the server: a signed
// PUT address, the bytes sent there, the signed GET address, then the confirmation that charges the fee.
// A confirmation refused for lack of balance stops the run and reaches the caller; every other failure
// stays with its entry. One run at a time: a call during a run waits for it and then runs once more,
// unless the server refused that run for lack of balance: the call then ends with the same refusal.
#include <qcoro/qcorotask.h>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <memory>

#include "frame/state/state.h"
#include "media/object_store_transfer.h"
#include "media/pending_media.h"

class QNetworkAccessManager;

namespace vorlen {
class ApiClient;
}

namespace vorlen::media {

class DeferredMediaUploader : public QObject {
  Q_OBJECT
 public:
  // Reaches the store and the server client through the holder's handle.
  explicit DeferredMediaUploader(state::Ref ref);
  ~DeferredMediaUploader() override;

  // Uploads the entries uploadable at the start, one after another. Throws MediaInsufficientBalanceError
  // when a confirmation is refused for lack of balance (the later entries wait); nothing else.
  QCoro::Task<void> flushPending();
  // Uploads one entry if it is still ready to upload.
  QCoro::Task<void> uploadOne(PendingMediaUpload upload);
  // Cancels every running transfer; their entries stay as they are.
  void cancelPendingUploads();
  // Cancels and forgets the running transfers of these embeds only.
  void cancelUploads(const QStringList& embedUuids);
  // Cancels, then drops the spectrum's entries and cache file; returns once the file is gone.
  QCoro::Task<void> discardPendingMedia(qint64 spectrumId);

  const QHash<QString, std::shared_ptr<CancelHandle>>& cancelHandles() const { return cancelHandles_; }
  void setIdleLimit(std::chrono::milliseconds limit) { idleLimit_ = limit; }

 private:
  class Run;
  QCoro::Task<void> drive();
  QCoro::Task<void> runOnce();
  QCoro::Task<void> attempt(PendingMediaUpload upload, std::shared_ptr<CancelHandle> handle);
  QCoro::Task<QByteArray> readBytes(PendingMediaUpload upload);
  QCoro::Task<void> cleanupAfterFailedConfirm(PendingMediaUpload upload);
  PendingMedia* store() const;
  ApiClient& client() const;

  state::Ref ref_;
  std::shared_ptr<QNetworkAccessManager> network_;
  QHash<QString, std::shared_ptr<CancelHandle>> cancelHandles_;
  std::shared_ptr<Run> current_;
  std::shared_ptr<Run> next_;
  std::chrono::milliseconds idleLimit_ = kTransferIdleLimit;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Kept for the life of the container.
extern const state::Holder<DeferredMediaUploader*> deferredMediaUploaderProvider;

// The mind map of a spectrum opened: its pending media come back, then whatever is ready goes up. The
// restored problem-id mapping goes to onMapping (the editor's mapping holder) and into the store.
QCoro::Task<void> restoreAndFlushPendingMedia(state::StateContainer& container, qint64 spectrumId,
                                              std::function<void(const ProblemIdMapping&)> onMapping = {});

}  // namespace vorlen::media
