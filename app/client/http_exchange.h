#pragma once
// One HTTP exchange of a call, with the client's limits: opening the connection, waiting for the
// status, and reading the body (idle time, total time, size).
#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <exception>

#include "runtime/timestamp.h"

class QNetworkReply;

namespace vorlen {

struct ApiClientLimits {
  Duration connect = Duration::fromSeconds(20);
  // From the last byte of the request to the answer's status (and between steps of a long upload).
  Duration status = Duration::fromSeconds(20);
  // A body that stops arriving for this long, or takes longer than the total, fails the call.
  Duration bodyIdle = Duration::fromSeconds(20);
  Duration bodyTotal = Duration::fromSeconds(120);
  qint64 maxBodyBytes = qint64(64) << 20;
};

class HttpExchange : public QObject {
  Q_OBJECT
 public:
  // Takes ownership of the reply.
  HttpExchange(QNetworkReply* reply, const ApiClientLimits& limits, QObject* parent = nullptr);
  ~HttpExchange() override;

  bool isDone() const { return done_; }
  // The client is going: drops the reply while its network manager still exists. The exchange never
  // reports done, so its caller never resumes on a client that is gone.
  void abandon();
  // Rethrows the failure, if any.
  void rethrowIfFailed() const;
  int status() const { return status_; }
  const QByteArray& body() const { return body_; }

 signals:
  void done();

 private:
  void onRequestSent();
  void onUploadProgress(qint64 sent, qint64 total);
  void onMetaData();
  void onReadyRead();
  void onFinished();
  void fail(std::exception_ptr error);
  void finish();

  QNetworkReply* reply_;
  ApiClientLimits limits_;
  QTimer connectTimer_;
  QTimer statusTimer_;
  QTimer idleTimer_;
  QTimer totalTimer_;
  int status_ = 0;
  bool uploading_ = false;
  QByteArray body_;
  std::exception_ptr error_;
  bool done_ = false;
};

}  // namespace vorlen
