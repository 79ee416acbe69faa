/*
 * Turns the signals of one QNetworkReply into a single outcome: a status with a body, or a stored
 * exception. Four single-shot timers guard the phases: the connect timer runs from construction,
 * the status timer once the request goes out, and the idle and total timers together from the
 * status on. Each signal handler returns early once done_ is set, because an outcome is final.
 * Success and failure both end in finish(), which stops the timers and emits done(); the caller
 * then asks rethrowIfFailed() before it uses status() and body().
 */
#include "http_exchange.h"

#include <QNetworkReply>

#include "client_errors.h"

namespace vorlen {

namespace {
// QTimer takes its interval as an int, so the value is clamped: 20 s gives 20000, a negative
// duration gives 0, and one beyond the int range gives the largest int instead of wrapping.
int msOf(Duration d) {
  return int(qBound<qint64>(0, d.milliseconds(), qint64(std::numeric_limits<int>::max())));
}
}  // namespace

HttpExchange::HttpExchange(QNetworkReply* reply, const ApiClientLimits& limits, QObject* parent)
    : QObject(parent), reply_(reply), limits_(limits) {
  reply_->setParent(this);
  for (QTimer* t : {&connectTimer_, &statusTimer_, &idleTimer_, &totalTimer_}) t->setSingleShot(true);
  connect(&connectTimer_, &QTimer::timeout, this, [this] {
    fail(std::make_exception_ptr(
        ServerCallException(QStringLiteral("Connection not opened within %1 ms").arg(msOf(limits_.connect)),
                            ServerCallException::kNoAnswer)));
  });
  connect(&statusTimer_, &QTimer::timeout, this, [this] {
    fail(std::make_exception_ptr(ServerTimeoutError(
        uploading_ ? QStringLiteral("The request stopped going out for %1 ms").arg(msOf(limits_.status))
                   : QStringLiteral("No answer within %1 ms").arg(msOf(limits_.status)))));
  });
  connect(&idleTimer_, &QTimer::timeout, this, [this] {
    fail(std::make_exception_ptr(ServerAnswerError(
        QStringLiteral("The answer stopped arriving for %1 ms").arg(msOf(limits_.bodyIdle)))));
  });
  connect(&totalTimer_, &QTimer::timeout, this, [this] {
    fail(std::make_exception_ptr(ServerAnswerError(
        QStringLiteral("The answer took longer than %1 ms to arrive").arg(msOf(limits_.bodyTotal)))));
  });
  connect(reply_, &QNetworkReply::requestSent, this, &HttpExchange::onRequestSent);
  connect(reply_, &QNetworkReply::uploadProgress, this, &HttpExchange::onUploadProgress);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &HttpExchange::onMetaData);
  connect(reply_, &QNetworkReply::readyRead, this, &HttpExchange::onReadyRead);
  connect(reply_, &QNetworkReply::finished, this, &HttpExchange::onFinished);
  connectTimer_.start(msOf(limits_.connect));
}

HttpExchange::~HttpExchange() {
  // abort() emits finished() synchronously, so the signals are cut first; otherwise onFinished()
  // would run on an object that is being destroyed.
  if (reply_ && !reply_->isFinished()) {
    reply_->disconnect(this);
    reply_->abort();
  }
}

void HttpExchange::abandon() {
  done_ = true;
  for (QTimer* t : {&connectTimer_, &statusTimer_, &idleTimer_, &totalTimer_}) t->stop();
  if (!reply_) return;
  reply_->disconnect(this);
  if (!reply_->isFinished()) reply_->abort();
  // Deleted here and not left to the parent, so that the reply is gone when this call returns. The
  // null pointer makes the destructor and a second abandon() skip it.
  delete reply_;
  reply_ = nullptr;
}

void HttpExchange::rethrowIfFailed() const {
  if (error_) std::rethrow_exception(error_);
}

void HttpExchange::onRequestSent() {
  if (done_) return;
  connectTimer_.stop();
  // With the status already known this wait must not start: onMetaData() returns early by then and
  // would not stop it, so it could fail a body that is still arriving.
  if (status_ == 0) statusTimer_.start(msOf(limits_.status));
}

void HttpExchange::onUploadProgress(qint64 sent, qint64 total) {
  if (done_ || status_ != 0 || total <= 0) return;
  // A large body on a slow link takes long to go out: the wait for the status starts once the last byte
  // is sent, and until then each step of the upload starts it anew.
  connectTimer_.stop();
  // Only picks the wording of a timeout. After 3 of 10 bytes it is true and the message says the
  // request stopped going out; after 10 of 10 it is false and the message says no answer came.
  uploading_ = sent < total;
  statusTimer_.start(msOf(limits_.status));
}

void HttpExchange::onMetaData() {
  if (done_ || status_ != 0) return;
  const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) return;
  status_ = status.toInt();
  connectTimer_.stop();
  statusTimer_.stop();
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  // Refuses by the announced length before the body is read. The comparison is strict: with the
  // default limit, 67108864 bytes pass and one more fails. Without the header, onReadyRead()
  // applies the same limit to the bytes received.
  if (length.isValid() && length.toLongLong() > limits_.maxBodyBytes) {
    fail(std::make_exception_ptr(
        ServerAnswerError(QStringLiteral("The answer is larger than %1 bytes").arg(limits_.maxBodyBytes))));
    return;
  }
  idleTimer_.start(msOf(limits_.bodyIdle));
  totalTimer_.start(msOf(limits_.bodyTotal));
}

void HttpExchange::onReadyRead() {
  if (done_) return;
  if (status_ == 0) onMetaData();
  body_ += reply_->readAll();
  if (body_.size() > limits_.maxBodyBytes) {
    fail(std::make_exception_ptr(
        ServerAnswerError(QStringLiteral("The answer is larger than %1 bytes").arg(limits_.maxBodyBytes))));
    return;
  }
  // The idle timer is inactive if onMetaData() has just failed the exchange, and must then stay
  // stopped; otherwise each piece of the body starts the wait anew.
  if (idleTimer_.isActive()) idleTimer_.start(msOf(limits_.bodyIdle));
}

void HttpExchange::onFinished() {
  if (done_) return;
  if (status_ == 0) onMetaData();
  // onMetaData() may have failed the exchange over its length. Going on would reach finish() again
  // and emit done() twice.
  if (done_) return;
  body_ += reply_->readAll();
  // Qt numbers connection and proxy errors below 200 and those made from HTTP statuses from 201
  // on. A complete 404 answer carries ContentNotFoundError (203), so it ends in finish() with its
  // status and body and not as an exception.
  const QNetworkReply::NetworkError error = reply_->error();
  if (status_ == 0) {
    // No status: the connection failed (refused, reset, unreachable, or not a usable HTTP answer).
    fail(std::make_exception_ptr(ServerCallException(
        error == QNetworkReply::NoError ? QStringLiteral("The connection closed without an answer")
                                        : reply_->errorString(),
        ServerCallException::kNoAnswer)));
    return;
  }
  // Network-level failures after the status mean the body broke off; HTTP status errors are answers.
  if (error != QNetworkReply::NoError && int(error) < 200) {
    fail(std::make_exception_ptr(
        ServerAnswerError(QStringLiteral("The answer broke off: %1").arg(reply_->errorString()))));
    return;
  }
  if (body_.size() > limits_.maxBodyBytes) {
    fail(std::make_exception_ptr(
        ServerAnswerError(QStringLiteral("The answer is larger than %1 bytes").arg(limits_.maxBodyBytes))));
    return;
  }
  finish();
}

void HttpExchange::fail(std::exception_ptr error) {
  if (done_) return;
  error_ = std::move(error);
  // Disconnecting comes before abort(), whose synchronous finished() would otherwise enter
  // onFinished() while done_ is still false, replace error_ and emit done() a second time.
  if (reply_ && !reply_->isFinished()) {
    reply_->disconnect(this);
    reply_->abort();
  }
  finish();
}

void HttpExchange::finish() {
  done_ = true;
  for (QTimer* t : {&connectTimer_, &statusTimer_, &idleTimer_, &totalTimer_}) t->stop();
  // Emitted last, so that a receiver already finds isDone() true and the timers stopped.
  emit done();
}

}  // namespace vorlen
