#pragma once
// The local stand-in of the application server: POST /<endpoint> on 127.0.0.1, dispatched by the body's
// `method` to handlers, with in-memory state, seed data, short-lived tokens and ready-made failures.
// It speaks the client's wire format because it is built from the same records.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "records.h"
#include "runtime/json.h"
#include "runtime/protocol.h"
#include "runtime/timestamp.h"
#include "runtime/uuid.h"
#include "stand_in_auth.h"

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QTcpSocket;

namespace vorlen {
class StandInStreamServer;
}

namespace vorlen::standin {

class SmsSignIn;

// One call as the server received it.
struct Call {
  QString endpoint;
  QString method;
  Json args;                 // the body without `method`
  QByteArray rawBody;        // the body as sent (tests check member order)
  QByteArray authorization;  // the header as sent; empty when absent
  QByteArray contentType;
  std::optional<Uuid> authUserId;  // the caller, when its access token is valid
};

class DeferredAnswer;

// The answer of a handler that needs more than a JSON result.
struct Response {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json; charset=utf-8";
  int delayMs = 0;                 // answer after this long
  bool stallAfterHeaders = false;  // send status, headers and `body`, then nothing more
  qint64 declaredLength = -1;      // content-length to announce when stalling
  // When set, the answer is the one given to it later; the rest of this response is not used.
  std::shared_ptr<DeferredAnswer> deferred;
};

// An answer a handler gives later, for example after waiting for another call.
class DeferredAnswer {
 public:
  // The first answer wins; later ones are dropped.
  void resolve(Response response);

 private:
  friend class Server;
  void bind(std::function<void(Response)> sink);
  std::function<void(Response)> sink_;
  std::optional<Response> early_;
  bool resolved_ = false;
};

// Thrown by a handler: a failure answer. record() bodies carry a typed exception value.
class Failure : public std::exception {
 public:
  Failure(int status, QByteArray body) : status(status), body(std::move(body)) {}
  template <class R>
  static Failure record(int status, const R& exceptionRecord) {
    return Failure(status, dumpJson(Protocol::wrapTypedValue(exceptionRecord)));
  }
  const char* what() const noexcept override { return "stand-in failure"; }
  int status;
  QByteArray body;
};

enum class Access { signedIn, open };

// Operators' methods: they answer only callers with the admin scope (401 without a session, 403 without
// the scope), whether the stand-in serves them or not. Asking one's own admin status is open to all.
bool isOperatorMethod(const QString& endpoint, const QString& method);

using Handler = std::function<Json(const Call&)>;
using RawHandler = std::function<Response(const Call&)>;

// What one call looked like, for tests; the log line prints only endpoint, method, status and time.
struct LoggedCall {
  QString endpoint;
  QString method;
  QByteArray rawBody;
  QByteArray authorization;
  QByteArray contentType;
  int status = 0;
};

struct SpectrumState {
  qint64 id = 0;
  qint64 version = 1;
  std::optional<QString> themeImage;
  std::optional<QString> lockHolder;  // editor session holding the edit lock
  qint64 lockTouchedAtMs = 0;         // monotonic time of the holder's last touch
  std::optional<Uuid> owner;
};

class Server : public QObject {
  Q_OBJECT
 public:
  explicit Server(QObject* parent = nullptr);
  ~Server() override;

  // Listens on 127.0.0.1 (port 0 picks a free one). False when the port is taken.
  bool listen(quint16 port = 0);
  quint16 port() const;
  // "http://127.0.0.1:<port>/"
  QString url() const;

  void on(const QString& endpoint, const QString& method, Handler handler, Access access = Access::signedIn);
  void onRaw(const QString& endpoint, const QString& method, RawHandler handler,
             Access access = Access::signedIn);
  // Requests of any HTTP method below a path ("/cos/"), answered by the handler itself.
  using PathHandler = std::function<void(const QHttpServerRequest&, QHttpServerResponder&&)>;
  void onPathPrefix(const QString& prefix, PathHandler handler);

  Auth& auth() { return auth_; }
  // Phone sign-in: codes, phone users, the user calls after a sign-in (stand_in_sms.h).
  SmsSignIn& sms() { return *sms_; }
  std::map<qint64, SpectrumState>& spectra() { return spectra_; }
  // The method streams at /v1/websocket on the same port.
  StandInStreamServer& streams() { return *streams_; }
  // The crash logs received by telemetry.reportCrashBatch, in arrival order.
  const std::vector<CrashLog>& crashLogs() const { return crashLogs_; }

  // Seeds users and spectra; throws FormatError or TypeError for a malformed seed.
  void seed(const Json& seed);
  void seedFromFile(const QString& path);

  const std::vector<LoggedCall>& calls() const { return calls_; }
  int callCount(const QString& endpoint, const QString& method) const;
  void clearCalls() { calls_.clear(); }
  // Serve the endpoints below this path ("/api/"), as a server behind a path prefix does.
  void setBasePath(const QString& basePath) { basePath_ = basePath; }
  // Whether each call is logged on the console.
  void setLogging(bool on) { logging_ = on; }
  // A server that stops answering, as a stopped process does: from now on every call is taken in but
  // neither handled nor answered. `resumeAnswers` handles the held calls in the order they came and
  // answers those whose callers still wait (the others gave up meanwhile).
  void holdAnswers() { holding_ = true; }
  void resumeAnswers();
  // "endpoint.method" of each call held now, in arrival order.
  QStringList heldCalls() const;
  // How many of them still have their caller waiting on the connection.
  int waitingHeldCallers() const;
  // What GET /app/assets/assets/config.json answers: this object, or 404 when none is set.
  void setPublishedConfig(std::optional<Json> config) { publishedConfig_ = std::move(config); }
  int publishedConfigFetches() const { return publishedConfigFetches_; }

 signals:
  void callHandled(const QString& endpoint, const QString& method, int status);

 private:
  struct Route {
    RawHandler handler;
    Access access;
  };
  struct Request {
    QString path;
    QByteArray body;
    QByteArray authorization;
    QByteArray contentType;
  };
  void dispatch(const Request& request, std::shared_ptr<QHttpServerResponder> responder,
                QPointer<QTcpSocket> socket);
  Response run(Call& call);
  void registerBuiltIns();
  void registerTelemetry();
  void record(const Call& call, int status, qint64 elapsedMs);

  std::unique_ptr<QHttpServer> http_;
  std::unique_ptr<StandInStreamServer> streams_;
  std::vector<CrashLog> crashLogs_;
  quint16 port_ = 0;
  Auth auth_;
  std::unique_ptr<SmsSignIn> sms_;
  std::map<qint64, SpectrumState> spectra_;
  QHash<QString, Route> routes_;
  std::vector<std::pair<QString, PathHandler>> pathHandlers_;
  std::vector<LoggedCall> calls_;
  std::vector<std::shared_ptr<QHttpServerResponder>> stalled_;
  struct HeldRequest {
    Request request;
    std::shared_ptr<QHttpServerResponder> responder;
    QPointer<QTcpSocket> socket;
  };
  std::vector<HeldRequest> held_;
  bool holding_ = false;
  bool logging_ = true;
  QString basePath_ = QStringLiteral("/");
  std::optional<Json> publishedConfig_;
  int publishedConfigFetches_ = 0;
};

}  // namespace vorlen::standin
