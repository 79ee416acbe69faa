#pragma once
// One request to a signed object-store address: a PUT of the bytes with their Content-Type as the only
// header of ours, or a DELETE. There is no total time limit (files reach 800 MiB); a transfer fails
// after a silence of the idle limit. Redirects are not followed and statuses outside 200-299 fail.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace vorlen::media {

inline constexpr std::chrono::milliseconds kTransferIdleLimit{60000};

class ObjectStoreTransfer : public QObject {
  Q_OBJECT
 public:
  enum class Verb { put, remove };
  struct Outcome {
    bool ok = false;
    bool cancelled = false;
    int status = 0;
    QString errorText;  // why it failed, for the entry
  };

  ObjectStoreTransfer(QNetworkAccessManager* network, Verb verb, const QUrl& address, const QByteArray& body,
                      const QString& contentType, std::chrono::milliseconds idleLimit);
  ~ObjectStoreTransfer() override;

  // Aborts; the outcome is cancelled, with the reason as its text. Does nothing once done.
  void cancel(const QString& reason);
  bool isDone() const { return done_; }
  const Outcome& outcome() const { return outcome_; }

 signals:
  // Emitted once, from the event loop, never from inside a call of this object.
  void done();

 private:
  void onProgress();
  void onFinished();
  void finish(Outcome outcome);

  QPointer<QNetworkReply> reply_;
  QTimer idle_;
  Outcome outcome_;
  bool done_ = false;
};

// What a transfer's caller can cancel before or while it runs.
class CancelHandle {
 public:
  void cancel(const QString& reason);
  bool isCancelled() const { return cancelled_; }
  const QString& reason() const { return reason_; }
  void attach(ObjectStoreTransfer* transfer);

 private:
  bool cancelled_ = false;
  QString reason_;
  QPointer<ObjectStoreTransfer> transfer_;
};

// Runs one transfer to its end; a handle cancelled before the start gives a cancelled outcome at once.
QCoro::Task<ObjectStoreTransfer::Outcome> runObjectStoreTransfer(
    std::shared_ptr<QNetworkAccessManager> network, ObjectStoreTransfer::Verb verb, QUrl address,
    QByteArray body, QString contentType, std::shared_ptr<CancelHandle> handle,
    std::chrono::milliseconds idleLimit = kTransferIdleLimit);

}  // namespace vorlen::media
