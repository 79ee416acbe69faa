/*
 * Runs an HTTP and WebSocket server on the local machine that answers calls through registered
 * handlers. A POST without a route of its own reaches the missing handler, which holds it or
 * passes it to dispatch(). There run() reads the body, finds the caller, checks access and calls
 * the handler, and dispatch() writes the result at once, after a delay, in part, or when a
 * deferred answer is resolved. Every answered call is recorded for tests to count. seed() fills
 * the stores of the endpoint modules, which must be registered by then.
 */
#include "stand_in_server.h"

#include "stand_in_admin.h"
#include "stand_in_analytics_readers.h"
#include "stand_in_doc_import.h"
#include "stand_in_feedback.h"
#include "stand_in_help_topics.h"
#include "stand_in_learning.h"
#include "stand_in_media.h"
#include "stand_in_payments.h"
#include "stand_in_presentation.h"
#include "stand_in_problems.h"
#include "stand_in_reports.h"
#include "stand_in_sms.h"
#include "stand_in_social.h"
#include "stand_in_spectrum.h"
#include "stand_in_todo_types.h"
#include "stand_in_workspace.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include "runtime/errors.h"
#include "stand_in_stream_server.h"

namespace vorlen::standin {

namespace {

// The separator keeps pairs apart that would otherwise join to the same text, such as "ab" with
// "c" and "a" with "bc".
QString routeKey(const QString& endpoint, const QString& method) {
  return endpoint + u'#' + method;
}

QHttpServerResponder::StatusCode statusCode(int status) {
  return QHttpServerResponder::StatusCode(status);
}

// Endpoints that never need a session: the sign-in endpoints and the refresh.
bool isOpenEndpoint(const QString& endpoint) {
  // This outranks the access a route was registered with: run() lets calls to these endpoints
  // through without a session even if the route says signedIn.
  return endpoint == u"jwtRefresh" || endpoint == u"smsIdp" || endpoint == u"smsAuthUi" ||
         endpoint == u"wechatIdp";
}

}  // namespace

bool isOperatorMethod(const QString& endpoint, const QString& method) {
  // Everyone may ask whether they are an admin.
  if (endpoint == u"adminStatus" && method == u"getCurrentAdminStatus") return false;
  // Matches by prefix, so any endpoint whose name starts with "admin" is closed to non-operators
  // without being listed. That includes adminStatus, which is why its one open method has to be
  // handled first.
  return endpoint.startsWith(QLatin1String("admin")) || endpoint == u"telemetryAdmin" ||
         endpoint == u"feedbackAdmin" || endpoint == u"feedbackDev";
}

namespace {}  // namespace

Server::Server(QObject* parent)
    : QObject(parent),
      http_(std::make_unique<QHttpServer>()),
      streams_(std::make_unique<StandInStreamServer>()) {
  // Upgraded connections (the client's /v1/websocket) go to the stream server; it refuses other paths.
  connect(http_.get(), &QAbstractHttpServer::newWebSocketConnection, this, [this] {
    // Takes every connection that is waiting, not just one per signal. release() hands the socket
    // over to the stream server.
    while (http_->hasPendingWebSocketConnections()) {
      std::unique_ptr<QWebSocket> socket = http_->nextPendingWebSocketConnection();
      if (socket) streams_->acceptSocket(socket.release());
    }
  });
  http_->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    // Prefix handlers are tried in the order they were added and the first match takes the
    // request, whatever its HTTP method. The POST check comes after them for that reason.
    for (const auto& [prefix, handler] : pathHandlers_) {
      if (request.url().path().startsWith(prefix)) {
        handler(request, std::move(responder));
        return;
      }
    }
    if (request.method() != QHttpServerRequest::Method::Post) {
      responder.write(QHttpServerResponder::StatusCode::MethodNotAllowed);
      return;
    }
    // The request object is valid only during this callback, while a held call is run later, so
    // the parts needed are copied out.
    Request taken{request.url().path(), request.body(), request.value("authorization"),
                  request.value("content-type")};
    // The socket has to be read before the responder is moved away. The QPointer turns null once
    // the socket is deleted, which is how later code notices that the caller has gone.
    QPointer<QTcpSocket> socket(responder.socket());
    // The responder can only be moved, but the closures that answer later must be copyable, so it
    // is put behind a shared pointer.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    // A held request is neither parsed nor recorded until resumeAnswers sends it on.
    if (holding_) {
      held_.push_back({std::move(taken), std::move(held), socket});
      return;
    }
    dispatch(taken, std::move(held), socket);
  });
  // The published copy of the app's configuration, when one is set.
  http_->route(QStringLiteral("/app/assets/assets/config.json"), [this](const QHttpServerRequest& request,
                                                                        QHttpServerResponder&& responder) {
    // Counted before the checks, so fetches answered with 405 or 404 count as well.
    ++publishedConfigFetches_;
    if (request.method() != QHttpServerRequest::Method::Get) {
      responder.write(QHttpServerResponder::StatusCode::MethodNotAllowed);
    } else if (!publishedConfig_) {
      responder.write(QHttpServerResponder::StatusCode::NotFound);
    } else {
      responder.write(dumpJson(*publishedConfig_), "application/json", QHttpServerResponder::StatusCode::Ok);
    }
    if (logging_) {
      qInfo().noquote() << QStringLiteral("[StandIn] GET %1").arg(request.url().path());
    }
  });
  // QHttpServer upgrades a WebSocket request only when a route took it; the answer is the handshake.
  http_->route(QStringLiteral("/v1/websocket"),
               [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                 // A plain request gets 426. For a real upgrade nothing is written, which leaves
                 // the connection free for the handshake.
                 if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) != 0) {
                   responder.write(QHttpServerResponder::StatusCode::UpgradeRequired);
                 }
               });
  registerBuiltIns();
  registerTelemetry();
  sms_ = std::make_unique<SmsSignIn>(*this);
}

Server::~Server() = default;

bool Server::listen(quint16 port) {
  // Port 0 lets the system pick a free port. The result is the port in use, or 0 on failure, so
  // url() makes sense only after this has succeeded.
  port_ = http_->listen(QHostAddress::LocalHost, port);
  return port_ != 0;
}

quint16 Server::port() const {
  return port_;
}

QString Server::url() const {
  return QStringLiteral("http://127.0.0.1:%1/").arg(port_);
}

// Wraps a handler that returns JSON. Its normal answer always has status 200; it reaches any other
// status by throwing.
void Server::on(const QString& endpoint, const QString& method, Handler handler, Access access) {
  onRaw(
      endpoint, method,
      [handler = std::move(handler)](const Call& call) {
        return Response{.status = 200, .body = dumpJson(handler(call))};
      },
      access);
}

void Server::onRaw(const QString& endpoint, const QString& method, RawHandler handler, Access access) {
  // A second registration for the same endpoint and method replaces the first.
  routes_.insert(routeKey(endpoint, method), Route{std::move(handler), access});
}

void Server::onPathPrefix(const QString& prefix, PathHandler handler) {
  // The first matching prefix wins, so a longer prefix must be added before a shorter one that
  // also covers it.
  pathHandlers_.emplace_back(prefix, std::move(handler));
}

// Counts calls by name whatever their status. Held calls and deferred ones still waiting are not
// included, because they have not been recorded yet.
int Server::callCount(const QString& endpoint, const QString& method) const {
  return int(std::count_if(calls_.begin(), calls_.end(), [&](const LoggedCall& c) {
    return c.endpoint == endpoint && c.method == method;
  }));
}

void Server::record(const Call& call, int status, qint64 elapsedMs) {
  // Stored before the signal is emitted, so a slot connected to callHandled already finds the call
  // in callCount.
  calls_.push_back(
      LoggedCall{call.endpoint, call.method, call.rawBody, call.authorization, call.contentType, status});
  if (logging_) {
    // One line per call; never the body or the headers, which carry tokens.
    qInfo().noquote() << QStringLiteral("[StandIn] POST /%1 %2 -> %3 (%4 ms)")
                             .arg(call.endpoint, call.method.isEmpty() ? QStringLiteral("-") : call.method)
                             .arg(status)
                             .arg(elapsedMs);
  }
  emit callHandled(call.endpoint, call.method, status);
}

// Fills in the method, the arguments and the user of the call as it goes, and dispatch() uses them
// afterwards for the record. A body that does not parse leaves the method empty, which the log
// shows as "-".
Response Server::run(Call& call) {
  Json body;
  try {
    body = parseJson(call.rawBody);
  } catch (const std::exception&) {
    return Response{.status = 400, .body = "body is not JSON"};
  }
  // find() is meant for objects, so any other JSON value gets end() here and is refused in the
  // next test.
  const auto method = body.is_object() ? body.find("method") : body.end();
  if (!body.is_object() || method == body.end() || !method->is_string()) {
    return Response{.status = 400, .body = "body has no method"};
  }
  // Copied before the erase below, which invalidates the iterator. After that the arguments hold
  // only the method's own parameters.
  call.method = toQString(method->get<std::string>());
  body.erase("method");
  call.args = std::move(body);
  call.authUserId = auth_.userOfAuthorization(call.authorization);
  // Operators' methods refuse everyone without the admin scope before anything else, so a caller learns
  // nothing of them, not even which exist.
  if (isOperatorMethod(call.endpoint, call.method)) {
    if (!call.authUserId) return Response{.status = 401, .body = {}};
    if (!auth_.hasScope(*call.authUserId, QStringLiteral("admin")))
      return Response{.status = 403, .body = {}};
  }
  const auto route = routes_.constFind(routeKey(call.endpoint, call.method));
  // The route is looked up before the session is checked, so an unknown method outside the
  // operators' endpoints is a 404 even for a caller who is not signed in.
  if (route == routes_.constEnd()) return Response{.status = 404, .body = {}};
  if (route->access == Access::signedIn && !isOpenEndpoint(call.endpoint) && !call.authUserId) {
    return Response{.status = 401, .body = {}};
  }
  try {
    return route->handler(call);
  } catch (const Failure& failure) {
    // The Failure carries the finished status and body, so a handler's 403 or 404 goes out just as
    // it was thrown.
    return Response{.status = failure.status, .body = failure.body};
  } catch (const ProtocolError& error) {
    // Arguments that do not read as the method's parameters.
    return Response{.status = 400, .body = error.message().toUtf8()};
  }
}

void DeferredAnswer::resolve(Response response) {
  // The first answer wins and later ones are dropped, so the caller is never answered twice.
  if (resolved_) return;
  resolved_ = true;
  if (sink_) {
    sink_(std::move(response));
  } else {
    // A handler may resolve before it has even returned, when dispatch() has not bound a sink yet;
    // the answer waits here for bind().
    early_ = std::move(response);
  }
}

void DeferredAnswer::bind(std::function<void(Response)> sink) {
  sink_ = std::move(sink);
  if (early_) sink_(std::move(*early_));
}

void Server::resumeAnswers() {
  // Switched off first, and the list is swapped out, so a request that arrives during the loop is
  // answered directly and cannot change the vector being walked. Held requests are run in the
  // order they came.
  holding_ = false;
  std::vector<HeldRequest> held;
  held.swap(held_);
  for (HeldRequest& h : held) dispatch(h.request, std::move(h.responder), h.socket);
}

// Reads the names without running anything. A call to method m of endpoint e is listed as "e.m",
// and a body without a readable method gives "e." instead of an error.
QStringList Server::heldCalls() const {
  QStringList names;
  for (const HeldRequest& h : held_) {
    const QString endpoint =
        h.request.path.startsWith(basePath_) ? h.request.path.mid(basePath_.size()) : h.request.path;
    QString method;
    try {
      const Json body = parseJson(h.request.body);
      if (body.is_object() && body.contains("method") && body["method"].is_string())
        method = toQString(body["method"].get<std::string>());
    } catch (const std::exception&) {
    }
    names << endpoint + u'.' + method;
  }
  return names;
}

// A caller that disconnected stays in the held list but is not counted here.
int Server::waitingHeldCallers() const {
  return int(std::count_if(held_.begin(), held_.end(), [](const HeldRequest& h) {
    return h.socket && h.socket->state() == QAbstractSocket::ConnectedState;
  }));
}

void Server::dispatch(const Request& request, std::shared_ptr<QHttpServerResponder> held,
                      QPointer<QTcpSocket> socket) {
  QElapsedTimer timer;
  // Starts when the call is run, so the time a request spent on hold is not part of the logged
  // duration.
  timer.start();
  Call call;
  // A path outside the base path gives an empty endpoint, whereas heldCalls shows the full path in
  // that case.
  call.endpoint = request.path.startsWith(basePath_) ? request.path.mid(basePath_.size()) : QString();
  call.rawBody = request.body;
  call.authorization = request.authorization;
  call.contentType = request.contentType;
  const Response response = run(call);
  // A caller that gave up took its connection along: its answer goes nowhere.
  if (response.deferred) {
    // The deferred answer may be resolved after the server is destroyed; the guarded pointer turns
    // that into a no-op.
    QPointer<Server> self(this);
    response.deferred->bind([self, held, socket, call, timer](Response later) {
      if (!self) return;
      // A deferred call is recorded only when its answer arrives, with the time up to then. Its
      // delay and stall settings are not looked at.
      self->record(call, later.status, timer.elapsed());
      if (socket) held->write(later.body, later.contentType, statusCode(later.status));
    });
    return;
  }
  // Recorded before anything is written, so a client that has its answer can rely on the call
  // being counted. A call whose caller has left is recorded too.
  record(call, response.status, timer.elapsed());
  if (!socket) return;

  if (response.stallAfterHeaders) {
    held->writeStatusLine(statusCode(response.status));
    held->writeHeader("Content-Type", response.contentType);
    // Promises more bytes than are sent, which keeps the client waiting for the rest. Without a
    // declared length, a body of 10 bytes is announced as 10 + 1024 = 1034.
    held->writeHeader("Content-Length",
                      QByteArray::number(response.declaredLength >= 0 ? response.declaredLength
                                                                      : response.body.size() + 1024));
    held->writeBody(response.body);
    // Keeps the responder alive so that the unfinished answer stays open.
    stalled_.push_back(held);
    return;
  }
  auto send = [held, socket, response] {
    // Tested again because the caller may disconnect during the delay.
    if (socket) held->write(response.body, response.contentType, statusCode(response.status));
  };
  if (response.delayMs > 0) {
    // With the server as its context object, the timer does not fire once the server is destroyed.
    QTimer::singleShot(response.delayMs, this, send);
  } else {
    send();
  }
}

void Server::seed(const Json& seed) {
  if (!seed.is_object()) throw TypeError(QStringLiteral("The seed must be a JSON object"));
  if (const auto users = seed.find("users"); users != seed.end()) {
    for (const Json& user : *users) {
      const Uuid id = readUuid(user.at("authUserId"));
      QStringList scopes;
      if (const auto s = user.find("scopeNames"); s != user.end())
        for (const Json& name : *s) scopes << readString(name);
      // The scope "admin" is the one run() asks for before it lets a user call operators' methods.
      auth_.addUser(id, scopes);
      if (const auto rt = user.find("refreshToken"); rt != user.end())
        auth_.addRefreshToken(readString(*rt), id);
    }
  }
  if (const auto phones = seed.find("phoneUsers"); phones != seed.end()) sms_->seed(*phones);
  if (const auto spectra = seed.find("spectra"); spectra != seed.end()) {
    for (const Json& s : *spectra) {
      // Each entry starts from a fresh state and replaces an earlier one with the same id. A
      // missing version keeps its default, and a missing or null owner leaves the spectrum without
      // one, so the owner-only methods refuse everybody.
      SpectrumState state;
      state.id = readInt(s.at("id"));
      if (const auto v = s.find("spectrumVersion"); v != s.end()) state.version = readInt(*v);
      if (const auto t = s.find("themeImage"); t != s.end() && !t->is_null())
        state.themeImage = readString(*t);
      if (const auto o = s.find("owner"); o != s.end() && !o->is_null()) state.owner = readUuid(*o);
      spectra_[state.id] = state;
    }
  }
  // These stores come after the users, phones and spectra because some of them look those up: a
  // seeded report, for example, finds its reporter by phone. Each lookup needs its data object to
  // exist already.
  problemDataOf(*this).seed(seed);
  spectrumDocumentsOf(*this).seed(seed, *this);
  objectStoreOf(*this).seed(seed);
  todoTypeDataOf(*this).seed(*this, seed);
  workspaceDataOf(*this).seed(*this, seed);
  docImportDataOf(*this).seed(seed);
  adminConsolesOf(*this).seed(seed);
  paymentsDataOf(*this).seed(seed);
  learningDataOf(*this).seed(*this, seed);
  feedbackDataOf(*this).seed(*this, seed);
  reportDataOf(*this).seed(*this, seed);
  helpTopicDataOf(*this).seed(seed);
  analyticsReadersOf(*this).seed(*this, seed);
  presentationDataOf(*this).seed(*this, seed);
  socialDataOf(*this).seed(seed);
}

// Throws when the file cannot be opened; errors from parsing or seeding pass on to the caller.
void Server::seedFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw FormatError(QStringLiteral("Cannot read seed file %1").arg(path));
  seed(parseJson(file.readAll()));
}

}  // namespace vorlen::standin
