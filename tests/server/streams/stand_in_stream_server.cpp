/*
 * Speaks the server side of the stream protocol over web sockets and keeps a record for tests to
 * inspect. Sockets come from its own listener or from acceptSocket(); onText() records and decodes
 * their messages, and answerOpen() decides opens against the rules in methods_. An accepted stream
 * enters open_ with the number of its connection, and pushes go from stream id to that number to
 * the socket. Streams leave open_ when the client closes them, when a push ends them or when their
 * connection drops.
 */
#include "stand_in_stream_server.h"

#include <QHostAddress>
#include <QWebSocket>
#include <QWebSocketServer>

#include "runtime/json.h"

namespace vorlen {

namespace {

const QString kPath = QStringLiteral("/v1/websocket");

StreamMessage addressed(StreamMessageType type, const StandInStreamServer::OpenStream& s) {
  return {.type = type, .endpoint = s.endpoint, .method = s.method, .connectionId = s.cid};
}

}  // namespace

// The methods listed here start with the default result, success, and without an authorization
// rule or check.
StandInStreamServer::StandInStreamServer(QObject* parent)
    : QObject(parent),
      server_(
          new QWebSocketServer(QStringLiteral("vorlen stand-in"), QWebSocketServer::NonSecureMode, this)) {
  methods_ = {
      {QStringLiteral("spectrum"), QStringLiteral("subscribeEditLockProbe")},
      {QStringLiteral("payment"), QStringLiteral("subscribePaymentNotification")},
      {QStringLiteral("socialize"), QStringLiteral("subscribe")},
      {QStringLiteral("wechatIdp"), QStringLiteral("subscribeWechatWebLogin")},
  };
  connect(server_, &QWebSocketServer::newConnection, this, &StandInStreamServer::onNewConnection);
}

// The disconnected handler edits sockets_ and open_, so the sockets are cut off before those
// members are destroyed. The sockets themselves are children and are deleted by QObject.
StandInStreamServer::~StandInStreamServer() {
  for (auto& [id, socket] : sockets_) socket->disconnect(this);
}

bool StandInStreamServer::listen() {
  // Port 0 lets the system choose a free port. The address methods below read it from server_, so
  // they are usable only after this has succeeded.
  return server_->listen(QHostAddress::LocalHost, 0);
}

QUrl StandInStreamServer::serverAddress() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_->serverPort()));
}

QUrl StandInStreamServer::websocketAddress() const {
  return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(server_->serverPort()).arg(kPath));
}

void StandInStreamServer::setOpenResult(const QString& endpoint, const QString& method,
                                        StreamOpenResult result) {
  // An unlisted method is added, which makes it known to the server. The two setters below have no
  // effect on an unlisted one, so call this first for a new method.
  if (Method* m = findMethod(endpoint, method)) {
    m->result = result;
  } else {
    methods_.push_back({endpoint, method, result});
  }
}

void StandInStreamServer::setAcceptedAuthorization(const QString& endpoint, const QString& method,
                                                   const QString& value) {
  if (Method* m = findMethod(endpoint, method)) m->acceptedAuthorization = value;
}

void StandInStreamServer::setOpenCheck(const QString& endpoint, const QString& method, OpenCheck check) {
  if (Method* m = findMethod(endpoint, method)) m->check = std::move(check);
}

void StandInStreamServer::onNewConnection() {
  while (QWebSocket* socket = server_->nextPendingConnection()) acceptSocket(socket);
}

void StandInStreamServer::acceptSocket(QWebSocket* socket) {
  // Takes ownership before the path check, for refused sockets too.
  socket->setParent(this);
  if (socket->requestUrl().path() != kPath) {
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
    socket->deleteLater();
    return;
  }
  // Numbers are not reused: if connection 1 of two drops, the next is still 3. A held open or a
  // stream can therefore not be mistaken for one of a later connection.
  const int connection = ++accepted_;
  sockets_.emplace_back(connection, socket);
  connect(socket, &QWebSocket::textMessageReceived, this,
          [this, socket, connection](const QString& text) { onText(socket, connection, text); });
  connect(socket, &QWebSocket::disconnected, this, [this, socket, connection] {
    std::erase_if(sockets_, [socket](const auto& entry) { return entry.second == socket; });
    // Streams end with their connection. Held opens stay in the list and are skipped later by
    // answerHeldOpens().
    std::erase_if(open_, [connection](const OpenStream& s) { return s.connection == connection; });
    // Deferred because this runs inside a signal of the socket itself.
    socket->deleteLater();
  });
}

void StandInStreamServer::onText(QWebSocket* socket, int connection, const QString& text) {
  // Recording comes before the silent check, so tests see what a client sent even while it gets no
  // answer.
  texts_.append(text);
  emit textReceived(text);
  if (silent_) return;

  StreamMessage m;
  try {
    m = decodeStreamMessage(text);
  } catch (const std::exception&) {
    // Undecodable text is echoed back, and the connection stays open.
    send(socket, {.type = StreamMessageType::badRequest, .request = text});
    return;
  }
  switch (m.type) {
    case StreamMessageType::ping:
      send(socket, StreamMessage::pong());
      return;
    case StreamMessageType::openStream:
      if (answerOpens_) {
        answerOpen(socket, connection, m);
      } else {
        heldOpens_.emplace_back(connection, m);
      }
      return;
    case StreamMessageType::closeStream:
      // Closing only the input side does not end the stream: it stays in open_ and is not noted as
      // a close.
      if (!m.inputStream) {
        closes_.push_back({m.connectionId, m.reason});
        std::erase_if(open_, [&m](const OpenStream& s) { return s.cid == m.connectionId; });
      }
      return;
    default:
      return;
  }
}

// The rules apply in order: the method's set result, then the authorization, then the check. Each
// step runs only while the result is still success, so a failure set earlier stands and the check
// is not called. An unknown method gives endpointNotFound, which also keeps the null method
// pointer from being dereferenced.
void StandInStreamServer::answerOpen(QWebSocket* socket, int connection, const StreamMessage& m) {
  const Method* method = findMethod(m.endpoint, m.method);
  StreamOpenResult result = method ? method->result : StreamOpenResult::endpointNotFound;
  // A missing authorization differs from the accepted value and fails like a wrong one.
  if (result == StreamOpenResult::success && method->acceptedAuthorization &&
      m.authorization != method->acceptedAuthorization) {
    result = StreamOpenResult::authenticationFailed;
  }
  const OpenStream candidate{m.connectionId, m.endpoint, m.method, m.arguments, m.authorization, connection};
  if (result == StreamOpenResult::success && method->check) result = method->check(candidate);
  // Entered before the answer is sent, so the stream can already be pushed to when the client
  // learns of it.
  if (result == StreamOpenResult::success) open_.push_back(candidate);
  send(socket, {.type = StreamMessageType::openResult,
                .endpoint = m.endpoint,
                .method = m.method,
                .connectionId = m.connectionId,
                .result = result});
}

void StandInStreamServer::answerHeldOpens() {
  // The list is emptied before any answer goes out. answerOpens_ is left alone, so opens arriving
  // later still wait unless setAnswerOpens(true) was called.
  const auto held = std::exchange(heldOpens_, {});
  for (const auto& [connection, open] : held) {
    if (QWebSocket* socket = socketOf(connection)) answerOpen(socket, connection, open);
  }
}

// Returns a copy of the oldest match, which stays usable after open_ changes.
std::optional<StandInStreamServer::OpenStream> StandInStreamServer::openStream(const QString& endpoint,
                                                                               const QString& method) const {
  for (const OpenStream& s : open_) {
    if (s.endpoint == endpoint && s.method == method) return s;
  }
  return std::nullopt;
}

// Texts that cannot be parsed are left out instead of failing the search, since texts_ also holds
// malformed input.
QStringList StandInStreamServer::textsOfType(const QString& type) const {
  QStringList out;
  for (const QString& text : texts_) {
    try {
      const Json json = parseJson(text.toUtf8());
      if (json.is_object() && json.value("type", std::string()) == toStdString(type)) out.append(text);
    } catch (const std::exception&) {
    }
  }
  return out;
}

bool StandInStreamServer::pushItem(const Uuid& cid, const ProtocolValue& item) {
  const OpenStream* s = findOpen(cid);
  if (!s) return false;
  StreamMessage m = addressed(StreamMessageType::item, *s);
  m.value = item;
  return pushTo(cid, std::move(m));
}

// An exception ends the stream.
bool StandInStreamServer::pushException(const Uuid& cid, const ProtocolValue& record) {
  const OpenStream* s = findOpen(cid);
  if (!s) return false;
  StreamMessage m = addressed(StreamMessageType::exception, *s);
  m.value = record;
  // Sent before the entry is erased, because pushTo() finds the socket through open_; the other
  // order would send nothing and return false. The erase also leaves s dangling. pushDone() and
  // pushError() keep the same order.
  const bool sent = pushTo(cid, std::move(m));
  std::erase_if(open_, [&cid](const OpenStream& o) { return o.cid == cid; });
  return sent;
}

bool StandInStreamServer::pushDone(const Uuid& cid) {
  const OpenStream* s = findOpen(cid);
  if (!s) return false;
  StreamMessage m = addressed(StreamMessageType::closeStream, *s);
  m.reason = StreamEndReason::done;
  const bool sent = pushTo(cid, std::move(m));
  std::erase_if(open_, [&cid](const OpenStream& o) { return o.cid == cid; });
  return sent;
}

bool StandInStreamServer::pushError(const Uuid& cid) {
  const OpenStream* s = findOpen(cid);
  if (!s) return false;
  StreamMessage m = addressed(StreamMessageType::closeStream, *s);
  m.reason = StreamEndReason::error;
  const bool sent = pushTo(cid, std::move(m));
  std::erase_if(open_, [&cid](const OpenStream& o) { return o.cid == cid; });
  return sent;
}

// Leaves open_ as it is, even when the result pushed is a failure.
bool StandInStreamServer::pushOpenResult(const Uuid& cid, StreamOpenResult result) {
  const OpenStream* s = findOpen(cid);
  if (!s) return false;
  StreamMessage m = addressed(StreamMessageType::openResult, *s);
  m.result = result;
  return pushTo(cid, std::move(m));
}

// Bypasses streams and encoding, so it reaches connections that have no open stream and can carry
// malformed text.
void StandInStreamServer::pushRaw(const QString& text) {
  for (auto& [id, socket] : sockets_) socket->sendTextMessage(text);
}

void StandInStreamServer::dropConnections() {
  // Iterates over a copy, because abort() can emit disconnected at once and that handler erases
  // from sockets_.
  const auto sockets = sockets_;
  for (auto& [id, socket] : sockets) socket->abort();
}

// The pointer goes into methods_ and holds until setOpenResult() adds an entry.
StandInStreamServer::Method* StandInStreamServer::findMethod(const QString& endpoint, const QString& method) {
  for (Method& m : methods_) {
    if (m.endpoint == endpoint && m.method == method) return &m;
  }
  return nullptr;
}

const StandInStreamServer::OpenStream* StandInStreamServer::findOpen(const Uuid& cid) const {
  for (const OpenStream& s : open_) {
    if (s.cid == cid) return &s;
  }
  return nullptr;
}

// False when the stream is not open or its connection is gone. True means the message was handed
// to the socket, not that the client received it.
bool StandInStreamServer::pushTo(const Uuid& cid, StreamMessage message) {
  const OpenStream* s = findOpen(cid);
  QWebSocket* socket = s ? socketOf(s->connection) : nullptr;
  if (!socket) return false;
  send(socket, message);
  return true;
}

void StandInStreamServer::send(QWebSocket* socket, const StreamMessage& message) {
  socket->sendTextMessage(encodeStreamMessage(message));
}

QWebSocket* StandInStreamServer::socketOf(int connection) const {
  for (const auto& [id, socket] : sockets_) {
    if (id == connection) return socket;
  }
  return nullptr;
}

}  // namespace vorlen
