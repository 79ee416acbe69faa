/*
 * Carries one PUT or DELETE from start to a single outcome, which a coroutine awaits. The reply's
 * end, the idle timer and a cancellation all meet in finish, where the first to arrive decides and
 * the rest are ignored. CancelHandle lets a caller cancel before the transfer exists as well as
 * while it runs.
 */
#include "media/object_store_transfer.h"

#include <qcoro/qcorosignal.h>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace vorlen::media {

ObjectStoreTransfer::ObjectStoreTransfer(QNetworkAccessManager* network, Verb verb, const QUrl& address,
                                         const QByteArray& body, const QString& contentType,
                                         std::chrono::milliseconds idleLimit) {
  QNetworkRequest request(address);
  // A redirect thus ends the request with its 3xx status, which onFinished treats as a refusal.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  if (verb == Verb::put) {
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    reply_ = network->put(request, body);
  } else {
    reply_ = network->deleteResource(request);
  }
  idle_.setSingleShot(true);
  idle_.setInterval(idleLimit);
  connect(&idle_, &QTimer::timeout, this,
          [this] { finish(Outcome{.errorText = QStringLiteral("对象存储长时间无响应")}); });
  connect(reply_, &QNetworkReply::uploadProgress, this, &ObjectStoreTransfer::onProgress);
  connect(reply_, &QNetworkReply::downloadProgress, this, &ObjectStoreTransfer::onProgress);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &ObjectStoreTransfer::onProgress);
  connect(reply_, &QNetworkReply::finished, this, &ObjectStoreTransfer::onFinished);
  // Started at once, so a server that never answers is covered too.
  idle_.start();
}

ObjectStoreTransfer::~ObjectStoreTransfer() {
  if (reply_) {
    // Disconnected before the abort, which would otherwise emit finished into an object being
    // destroyed.
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
  }
}

void ObjectStoreTransfer::cancel(const QString& reason) {
  finish(Outcome{.cancelled = true, .errorText = reason});
}

// Any sign of movement restarts the silence limit, so a long upload lives as long as it
// progresses.
void ObjectStoreTransfer::onProgress() {
  if (!done_) idle_.start();
}

void ObjectStoreTransfer::onFinished() {
  if (done_ || !reply_) return;
  Outcome outcome;
  outcome.status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Status 0 means no HTTP answer came. An error that has a status, such as 403, is worded by that
  // status below.
  if (reply_->error() != QNetworkReply::NoError && outcome.status == 0) {
    outcome.errorText = QStringLiteral("对象存储连接失败：") + reply_->errorString();
  } else if (outcome.status < 200 || outcome.status > 299) {
    outcome.errorText = QStringLiteral("对象存储拒绝了请求（HTTP %1）").arg(outcome.status);
  } else {
    outcome.ok = true;
  }
  finish(std::move(outcome));
}

void ObjectStoreTransfer::finish(Outcome outcome) {
  if (done_) return;
  done_ = true;
  idle_.stop();
  outcome_ = std::move(outcome);
  if (reply_) {
    QNetworkReply* reply = reply_;
    // Cleared and disconnected before the abort, so that the finished signal it emits does not
    // lead back into this object.
    reply_ = nullptr;
    reply->disconnect(this);
    if (!reply->isFinished()) reply->abort();
    reply->deleteLater();
  }
  // Later, so that a caller that cancels inside its own work is not resumed inside it.
  QMetaObject::invokeMethod(this, &ObjectStoreTransfer::done, Qt::QueuedConnection);
}

// The reason is kept even without a transfer, so that the start of one can still see it. Once the
// transfer is destroyed the QPointer is null and a late cancel is merely recorded.
void CancelHandle::cancel(const QString& reason) {
  cancelled_ = true;
  reason_ = reason;
  if (transfer_) transfer_->cancel(reason);
}

void CancelHandle::attach(ObjectStoreTransfer* transfer) {
  transfer_ = transfer;
  // Passes on a cancellation that came before there was a transfer to stop.
  if (cancelled_) transfer->cancel(reason_);
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// sharing the network manager and the handle keeps both alive across the wait.
QCoro::Task<ObjectStoreTransfer::Outcome> runObjectStoreTransfer(
    std::shared_ptr<QNetworkAccessManager> network, ObjectStoreTransfer::Verb verb, QUrl address,
    QByteArray body, QString contentType, std::shared_ptr<CancelHandle> handle,
    std::chrono::milliseconds idleLimit) {
  // Checked before the transfer is built, since its constructor already sends the request.
  if (handle && handle->isCancelled()) {
    co_return ObjectStoreTransfer::Outcome{.cancelled = true, .errorText = handle->reason()};
  }
  // The transfer owns nothing of its caller's: the network manager lives as long as this frame.
  auto transfer =
      std::make_unique<ObjectStoreTransfer>(network.get(), verb, address, body, contentType, idleLimit);
  if (handle) handle->attach(transfer.get());
  // done always comes from the event loop, so it cannot pass before this waits.
  auto done = qCoro(transfer.get(), &ObjectStoreTransfer::done);
  co_await done;
  // Copied out, because the transfer is destroyed with this frame.
  ObjectStoreTransfer::Outcome outcome = transfer->outcome();
  co_return outcome;
}

}  // namespace vorlen::media
