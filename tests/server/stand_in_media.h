#pragma once
// The stand-in's object store and the cos methods around it: signed addresses /cos/<spectrumId>/<key>
// (a window in seconds, the method and an HMAC-SHA-256 signature over method, path and window), objects
// kept in memory with their Content-Type, and the confirmations that charge the upload fee from the
// seeded author balance. Tests reach it with objectStoreOf.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTcpSocket>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

#include "records.h"
#include "runtime/json.h"

class QHttpServerResponder;

namespace vorlen::standin {

class Server;

struct StoredObject {
  QByteArray body;
  QByteArray contentType;
};

struct Confirmation {
  qint64 spectrumId = 0;
  QString key;
  qint64 fileSize = 0;
  bool success = false;
  qint64 charged = 0;  // hundredths
};

class ObjectStore : public QObject {
  Q_OBJECT
 public:
  explicit ObjectStore(QObject* parent = nullptr);
  ~ObjectStore() override;

  // Settings.
  qint64 addressLifetimeSeconds = 3600;
  qint64 uploadLimitBytes = 838'860'800;
  // While set, PUTs are received but neither stored nor answered (a transfer that never ends).
  bool holdPuts = false;
  // Knobs of the signed read addresses (methodType GET): a status they fail with (0: none), and keys they
  // answer none for.
  int readAddressFailureStatus = 0;
  QSet<QString> keysWithoutReadAddress;

  // "<spectrumId>/<key>" → the object.
  QHash<QString, StoredObject> objects;
  std::vector<Confirmation> confirmations;
  // The requests that reached the store, as "<METHOD> <path>" with their own headers.
  struct Request {
    QByteArray method;
    QString path;
    QList<QPair<QByteArray, QByteArray>> headers;
    int status = 0;
  };
  std::vector<Request> requests;
  int heldPuts() const { return int(held_.size()); }
  // Answers the held PUTs with the status and nothing stored, as a store that broke off the transfers.
  void failHeldPuts(int code);

  // A signed address for the method, valid from now for the lifetime (or from `start` to `end`).
  QString signedAddress(const QString& baseUrl, const QByteArray& method, qint64 spectrumId,
                        const QString& key,
                        std::optional<std::pair<qint64, qint64>> window = std::nullopt) const;
  static QString objectId(qint64 spectrumId, const QString& key);
  // Reads the seed's "mediaObjects" ({spectrumId, key, contentType, base64}); throws FormatError or
  // TypeError.
  void seed(const Json& seed);

  // Answers one request to /cos/...
  void handle(QByteArray method, const QUrl& url, const QByteArray& body,
              QList<QPair<QByteArray, QByteArray>> headers, QHttpServerResponder&& responder);

 private:
  QByteArray signature(const QByteArray& method, const QString& path, const QString& window) const;

  struct Held {
    std::unique_ptr<QHttpServerResponder> responder;
    QPointer<QTcpSocket> socket;
  };
  QByteArray secret_;
  std::vector<Held> held_;
};

// The fee of an upload in whole points by its size, as the client's fee texts estimate it.
qint64 uploadFeePoints(qint64 sizeBytes, bool video);

void registerMediaEndpoints(Server& server);
ObjectStore& objectStoreOf(Server& server);

}  // namespace vorlen::standin
