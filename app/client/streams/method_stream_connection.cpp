/*
 * Runs many method streams over one web socket. openStream returns a stream at once, while a
 * coroutine connects if needed, registers the stream under a new id, sends the open message and
 * waits for the answer. Incoming messages find their registration by id, endpoint and method. The
 * socket closes when the last registration goes, after a quiet period or on a failure, and
 * closeConnection ends whatever is still registered. The coroutines can outlive this object, so
 * they test a QPointer to it after waiting, before touching members.
 */
#include "method_stream_connection.h"

#include <QPointer>
#include <QWebSocket>
#include <stdexcept>

#include "completion.h"
#include "stream_auth_provider.h"

namespace vorlen {

using namespace std::chrono_literals;

// Shared between the registry and the waiting openAttempt, which can still read settled and result
// after the entry has left the registry.
struct MethodStreamConnection::Registration {
  Uuid cid;
  QString endpoint;
  QString method;
  // The caller owns the stream and may delete it at any moment, so test this before use.
  QPointer<MethodStream> stream;
  // Done once the open has an answer or the registration is gone, whichever comes first.
  std::shared_ptr<Completion> settled = std::make_shared<Completion>();
  std::optional<StreamOpenResult> result;
  // True once a listening stream got a success answer. Only then does a cancel send a close
  // message at once.
  bool accepted = false;
};

namespace {

std::exception_ptr failure(const MethodStreamFailure& f) {
  return std::make_exception_ptr(f);
}

StreamMessage closeMessage(const Uuid& cid, const QString& endpoint, const QString& method,
                           StreamEndReason reason) {
  return {.type = StreamMessageType::closeStream,
          .endpoint = endpoint,
          .method = method,
          .connectionId = cid,
          .reason = reason};
}

}  // namespace

MethodStreamConnection::MethodStreamConnection(QUrl websocketAddress, Limits limits, QObject* parent)
    : QObject(parent), address_(std::move(websocketAddress)), limits_(limits) {
  pingTimer_.setInterval(limits_.pingInterval);
  connect(&pingTimer_, &QTimer::timeout, this, [this] {
    // send() throws without a socket, and an exception must not leave a slot.
    if (socket_) send(StreamMessage::ping());
  });
  idleTimer_.setSingleShot(true);
  connect(&idleTimer_, &QTimer::timeout, this, &MethodStreamConnection::onIdleTimer);
}

MethodStreamConnection::~MethodStreamConnection() {
  closeConnection(failure(MethodStreamFailure::socketClosed()));
}

std::unique_ptr<MethodStream> MethodStreamConnection::openStream(OpenDetails details) {
  // The constructor is private and open to this class as a friend, which std::make_unique is not.
  std::unique_ptr<MethodStream> stream(new MethodStream(details.endpoint, details.method, this));
  // The task is dropped on purpose: a QCoro task starts at once and runs on without its handle.
  // Nobody awaits it, so runOpen has to turn errors into the stream's end itself.
  runOpen(QPointer<MethodStream>(stream.get()), std::move(details));
  return stream;
}

QCoro::Task<void> MethodStreamConnection::runOpen(QPointer<MethodStream> stream, OpenDetails details) {
  QPointer<MethodStreamConnection> self(this);
  std::exception_ptr error;
  try {
    // co_await cannot stand in a catch handler, so the flag moves the refresh behind it.
    bool retry = false;
    try {
      co_await openAttempt(stream, details);
    } catch (const MethodStreamFailure& f) {
      if (f.openResult() != StreamOpenResult::authenticationFailed || !details.auth) throw;
      retry = true;
    }
    if (retry) {
      const bool refreshed = co_await details.auth->refreshAfterRefusal();
      if (!refreshed) throw MethodStreamFailure::openRefused(StreamOpenResult::authenticationFailed);
      // The second attempt lies outside the inner try, so another refusal ends the stream: at most
      // two open messages go out per stream.
      if (self && stream && stream->listening()) co_await openAttempt(stream, details);
    }
  } catch (const MethodStreamFailure& f) {
    error = details.mapOpenFailure ? details.mapOpenFailure(f) : failure(f);
  } catch (...) {
    error = std::current_exception();
  }
  if (!self && !error) error = failure(MethodStreamFailure::socketClosed());
  // Does nothing when closeConnection has already ended the stream, so the first reason stands.
  if (stream && error) stream->end(error);
}

// Throws when connecting fails, the answer is late or the server refuses. A normal return means
// the stream was accepted, its listener left, or the connection closed and ended the stream
// itself.
QCoro::Task<void> MethodStreamConnection::openAttempt(QPointer<MethodStream> stream,
                                                      const OpenDetails& details) {
  QPointer<MethodStreamConnection> self(this);
  co_await ensureConnected();
  if (!self) throw MethodStreamFailure::socketClosed();
  if (!stream || !stream->listening()) {
    closeIfUnused();
    co_return;
  }

  auto reg = std::make_shared<Registration>();
  // A new id for each attempt keeps a late answer to the first one from matching the retry.
  reg->cid = Uuid::generate();
  reg->endpoint = details.endpoint;
  reg->method = details.method;
  reg->stream = stream;
  // Registered before the authorization value is awaited: the entry keeps closeIfUnused() from
  // closing the socket meanwhile, and lets closeConnection() end this stream if the socket is
  // lost.
  registry_.push_back(reg);

  std::optional<QString> authorization;
  if (details.auth) {
    const QString value = co_await details.auth->authorizationValue();
    if (!self) throw MethodStreamFailure::socketClosed();
    if (!value.isEmpty()) authorization = value;
  }
  // The connection may have closed while the value was being read; then the stream has ended.
  if (reg->settled->isDone()) co_return;
  // Remembered before sending, so redacted() already knows the value if send() fails and quotes
  // the message.
  if (authorization) sentAuthorizations_.insert(*authorization);
  StreamMessage open{.type = StreamMessageType::openStream,
                     .endpoint = details.endpoint,
                     .method = details.method,
                     .connectionId = reg->cid,
                     .arguments = details.arguments,
                     .authorization = authorization};
  send(open);

  const bool answered = co_await waitFor(reg->settled, limits_.openResult);
  if (!self) throw MethodStreamFailure::socketClosed();
  if (!answered) {
    // Tell the server to drop it in case the answer is only late, and give up on it.
    if (Registration* r = find(reg->cid, reg->endpoint, reg->method)) {
      // Removed first, so an open result that still arrives finds no registration and is ignored.
      take(r);
      if (socket_) sendCloseStream(*reg, StreamEndReason::done);
      closeIfUnused();
    }
    throw MethodStreamFailure::openTimedOut();
  }
  // No result here means the connection closed while waiting; closeConnection() ends the stream
  // with the reason, so nothing is thrown.
  if (reg->result && *reg->result != StreamOpenResult::success)
    throw MethodStreamFailure::openRefused(*reg->result);
}

QCoro::Task<void> MethodStreamConnection::ensureConnected() {
  QPointer<MethodStreamConnection> self(this);
  // Checked again after each shared wait, because the socket may have closed between the attempt's
  // success and this coroutine's turn.
  while (state_ != State::connected) {
    if (state_ == State::connecting) {
      // Another open is connecting: use its socket, or share its failure.
      const auto attempt = connecting_;
      // A negative bound means no time-out; the attempt being waited for has its own limits.
      co_await waitFor(attempt, -1ms);
      if (!self) throw MethodStreamFailure::socketClosed();
      if (attempt->error()) std::rethrow_exception(attempt->error());
    } else {
      co_await connectSocket();
      if (!self) throw MethodStreamFailure::socketClosed();
      co_return;
    }
  }
}

// Connects in two bounded steps: the socket opens, then any text arrives after a first ping. Only
// then does the state become connected. Each failure goes through closeConnection(), which passes
// it on to the opens that share this attempt.
QCoro::Task<void> MethodStreamConnection::connectSocket() {
  QPointer<MethodStreamConnection> self(this);
  state_ = State::connecting;
  const auto attempt = std::make_shared<Completion>();
  connecting_ = attempt;
  const auto opened = std::make_shared<Completion>();
  auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  socket_ = socket;
  // Left alone, the socket would buffer messages of up to 2 GiB.
  socket->setMaxAllowedIncomingMessageSize(quint64(limits_.maxMessageBytes));
  socket->setMaxAllowedIncomingFrameSize(quint64(limits_.maxMessageBytes));

  connect(socket, &QWebSocket::textMessageReceived, this,
          [this, socket](const QString& text) { onTextReceived(socket, text); });
  connect(socket, &QWebSocket::connected, this, [opened] { opened->complete(); });
  // While connecting, a lost socket fails the step in progress; afterwards it closes the connection.
  auto lost = [this, socket, opened](std::exception_ptr reason) {
    // A late signal from a socket that was given up must not touch its successor.
    if (socket != socket_) return;
    if (state_ != State::connecting) {
      closeConnection(std::move(reason));
    } else if (!opened->isDone()) {
      opened->fail(failure(MethodStreamFailure::connectFailed(socket->errorString())));
    } else if (firstMessage_) {
      firstMessage_->fail(std::move(reason));
    }
  };
  connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
          [socket, lost](QAbstractSocket::SocketError error) {
            lost(error == QAbstractSocket::RemoteHostClosedError
                     ? failure(MethodStreamFailure::socketClosed())
                     : failure(MethodStreamFailure::listenFailed(socket->errorString())));
          });
  connect(socket, &QWebSocket::disconnected, this, [this, socket, lost] {
    if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
      lost(failure(MethodStreamFailure::listenFailed(
          QStringLiteral("A message larger than %1 bytes arrived").arg(limits_.maxMessageBytes))));
    } else {
      lost(failure(MethodStreamFailure::socketClosed()));
    }
  });

  // Whatever closed the socket while we waited has already failed the attempt with its reason.
  auto abandoned = [&]() -> std::exception_ptr {
    // Must come first, since the next line reads a member. A null result means this socket is
    // still the current one.
    if (!self) return failure(MethodStreamFailure::socketClosed());
    if (socket_ == socket) return nullptr;
    return attempt->error() ? attempt->error() : failure(MethodStreamFailure::socketClosed());
  };

  socket->open(address_);
  const bool openedInTime = co_await waitFor(opened, limits_.socketOpen);
  if (auto gone = abandoned()) std::rethrow_exception(gone);
  if (!openedInTime || opened->error()) {
    const auto error = openedInTime
                           ? opened->error()
                           : failure(MethodStreamFailure::connectFailed(QStringLiteral("timed out")));
    closeConnection(error);
    std::rethrow_exception(error);
  }

  firstMessage_ = std::make_shared<Completion>();
  // A local copy, because closeConnection() clears the member while this coroutine waits.
  const auto first = firstMessage_;
  send(StreamMessage::ping());
  const bool firstInTime = co_await waitFor(first, limits_.firstMessage);
  // Tested before the completion itself: an unreadable first message completes it and then closes
  // the connection.
  if (auto gone = abandoned()) std::rethrow_exception(gone);
  if (!firstInTime || first->error()) {
    const auto error = firstInTime ? first->error() : failure(MethodStreamFailure::connectTimedOut());
    closeConnection(error);
    std::rethrow_exception(error);
  }

  // Set before the attempt completes, since opens waiting on it test the state when they resume
  // and would otherwise find it still connecting.
  state_ = State::connected;
  connecting_.reset();
  lastActivity_.start();
  pingTimer_.start();
  idleTimer_.start(limits_.idle);
  attempt->complete();
  emit connectionStateChanged(true);
}

void MethodStreamConnection::onTextReceived(QWebSocket* socket, const QString& text) {
  if (socket != socket_) return;
  lastActivity_.start();
  if (state_ == State::connected) idleTimer_.start(limits_.idle);
  // Any text counts, even one that fails to decode below; later calls have no effect.
  if (firstMessage_) firstMessage_->complete();

  StreamMessage message;
  try {
    message = decodeStreamMessage(text);
  } catch (const std::exception& e) {
    const QString error = redacted(QString::fromUtf8(e.what()));
    send({.type = StreamMessageType::badRequest, .request = text});
    closeConnection(failure(MethodStreamFailure::listenFailed(error)));
    return;
  }
  try {
    handleMessage(message, text);
  } catch (const std::exception& e) {
    // A listener's failure must not leave the connection half handled.
    closeConnection(failure(MethodStreamFailure::listenFailed(redacted(QString::fromUtf8(e.what())))));
  }
}

void MethodStreamConnection::handleMessage(const StreamMessage& m, const QString& text) {
  switch (m.type) {
    case StreamMessageType::ping:
      send(StreamMessage::pong());
      return;
    case StreamMessageType::pong:
    case StreamMessageType::openStream:
      return;
    case StreamMessageType::openResult: {
      Registration* r = find(m.connectionId, m.endpoint, m.method);
      if (!r || r->result) return;  // unknown, or answered already
      // Stored before take(), which wakes the waiting openAttempt that reads it.
      r->result = m.result;
      if (m.result != StreamOpenResult::success) {
        take(r);
        // May close the socket although a retry follows; the retry then connects again through
        // ensureConnected(). The stream is not ended here, as runOpen decides that.
        closeIfUnused();
        return;
      }
      if (r->stream && r->stream->listening()) {
        // Set before markOpen() emits opened(), so a listener that cancels right there still makes
        // cancelStream() tell the server.
        r->accepted = true;
        r->settled->complete();
        r->stream->markOpen();
        return;
      }
      // The listener left while the open was on its way.
      const auto gone = take(r);
      sendCloseStream(*gone, StreamEndReason::done);
      closeIfUnused();
      return;
    }
    case StreamMessageType::item: {
      if (Registration* r = find(m.connectionId, m.endpoint, m.method)) {
        if (r->stream) r->stream->deliverItem(m.value);
        return;
      }
      // The server is still sending for a stream this side has dropped, so ask it to stop.
      send(closeMessage(m.connectionId, m.endpoint, m.method, StreamEndReason::error));
      return;
    }
    case StreamMessageType::exception: {
      if (Registration* r = find(m.connectionId, m.endpoint, m.method)) {
        // Taken before the stream ends, so the registry no longer holds it while listeners run.
        const auto gone = take(r);
        if (gone->stream) gone->stream->end(std::make_exception_ptr(StreamExceptionRecord(m.value)));
        closeIfUnused();
      }
      return;
    }
    case StreamMessageType::closeStream:
      if (!m.inputStream) {
        if (Registration* r = find(m.connectionId, m.endpoint, m.method)) endLocally(r, m.reason);
      }
      // No stream of this client has input streams, so a close of one has nothing to cancel.
      closeIfUnused();
      return;
    case StreamMessageType::badRequest:
      closeConnection(failure(MethodStreamFailure::listenFailed(redacted(
          QStringLiteral("Bad request message: ") + text + QStringLiteral(", closing connection")))));
      return;
  }
}

void MethodStreamConnection::onIdleTimer() {
  if (!socket_ || !lastActivity_.isValid()) return;
  const auto quiet = std::chrono::milliseconds(lastActivity_.elapsed());
  if (quiet >= limits_.idle) {
    closeConnection(failure(MethodStreamFailure::idleTimeout()));
  } else {
    // Waits only for the rest: with a limit of 60 s and the last text 45 s ago, the timer runs
    // another 15 s.
    idleTimer_.start(limits_.idle - quiet);
  }
}

void MethodStreamConnection::cancelStream(MethodStream* stream) {
  Registration* r = findByStream(stream);
  // A stream still waiting for its open result is dropped when the result comes.
  if (!r || !r->accepted) return;
  const auto gone = take(r);
  if (socket_) sendCloseStream(*gone, StreamEndReason::done);
  // Emits nothing, because the stream marked itself cancelled before calling; this only moves its
  // state to ended.
  if (gone->stream) gone->stream->end();
  closeIfUnused();
}

void MethodStreamConnection::send(const StreamMessage& message) {
  const QString text = encodeStreamMessage(message);
  if (!socket_) {
    // The text may be an open message carrying the authorization value, hence the redaction.
    throw std::logic_error(
        redacted(QStringLiteral("Message posted when web socket connection is closed: ") + text)
            .toStdString());
  }
  socket_->sendTextMessage(text);
}

void MethodStreamConnection::sendCloseStream(const Registration& r, StreamEndReason reason) {
  send(closeMessage(r.cid, r.endpoint, r.method, reason));
}

void MethodStreamConnection::closeIfUnused() {
  // Leaves a connecting socket alone: the opens waiting for it have no registration yet, so an
  // empty registry proves nothing then.
  if (registry_.empty() && state_ == State::connected) closeConnection(nullptr);
}

void MethodStreamConnection::closeConnection(std::exception_ptr reason) {
  pingTimer_.stop();
  idleTimer_.stop();
  lastActivity_.invalidate();
  // Socket and state are reset before anyone is notified. A listener that opens a new stream from
  // its handler gets a fresh socket, and the code below works on the old one through the local
  // pointer.
  QWebSocket* socket = std::exchange(socket_, nullptr);
  const bool wasConnected = state_ == State::connected;
  state_ = State::disconnected;

  // An open still waiting for its answer ends too, with the reason or at least that the socket closed.
  const std::exception_ptr pendingReason = reason ? reason : failure(MethodStreamFailure::socketClosed());
  if (auto attempt = std::exchange(connecting_, nullptr)) attempt->fail(pendingReason);
  if (auto first = std::exchange(firstMessage_, nullptr)) first->fail(pendingReason);
  auto streams = std::move(registry_);
  registry_.clear();
  for (const auto& r : streams) {
    // Wakes the waiting openAttempt without a result, so it returns quietly and the next line
    // reports the reason.
    r->settled->fail(pendingReason);
    if (r->stream) r->stream->end(r->accepted ? reason : pendingReason);
  }

  if (socket) {
    // Drops this object's handlers, so the closing socket reports nothing more here.
    socket->disconnect(this);
    if (socket->state() != QAbstractSocket::ConnectedState) {
      // Never connected, or the peer has gone already: nothing to shake hands with.
      socket->abort();
      socket->deleteLater();
    } else {
      // Connected before close(), so the signal that frees the socket cannot be missed.
      connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
      // A peer that never finishes the closing handshake does not keep the socket.
      QTimer::singleShot(5s, socket, [socket] {
        socket->abort();
        socket->deleteLater();
      });
      socket->close();
    }
  }
  // Pairs with the earlier true; an attempt that never got connected emits neither.
  if (wasConnected) emit connectionStateChanged(false);
}

// The pointer is valid only while the entry is registered; keep the result of take() to use it
// longer.
MethodStreamConnection::Registration* MethodStreamConnection::find(const Uuid& cid, const QString& endpoint,
                                                                   const QString& method) {
  for (const auto& r : registry_) {
    if (r->cid == cid && r->endpoint == endpoint && r->method == method) return r.get();
  }
  return nullptr;
}

MethodStreamConnection::Registration* MethodStreamConnection::findByStream(const MethodStream* stream) {
  for (const auto& r : registry_) {
    if (r->stream.data() == stream) return r.get();
  }
  return nullptr;
}

std::shared_ptr<MethodStreamConnection::Registration> MethodStreamConnection::take(Registration* r) {
  for (auto it = registry_.begin(); it != registry_.end(); ++it) {
    if (it->get() == r) {
      auto owned = std::move(*it);
      registry_.erase(it);
      // Releases an openAttempt still waiting for its answer; no effect when already settled.
      owned->settled->complete();
      return owned;
    }
  }
  return nullptr;
}

void MethodStreamConnection::endLocally(Registration* r, StreamEndReason reason) {
  const auto gone = take(r);
  if (!gone->stream) return;
  gone->stream->end(reason == StreamEndReason::error ? failure(MethodStreamFailure::closedWithError())
                                                     : nullptr);
}

// Removes each authorization value sent on this connection from a text, in plain form and
// JSON-escaped once and twice. A value a"b is therefore also searched as a\"b and a\\\"b.
QString MethodStreamConnection::redacted(QString text) const {
  static const QString kRedacted = QStringLiteral("<redacted>");
  // A JSON string's content as the writer escapes it; a text echoed back may be nested twice.
  auto escaped = [](const QString& s) {
    const QString quoted = QString::fromUtf8(dumpJson(Json(toStdString(s))));
    return quoted.mid(1, quoted.size() - 2);
  };
  for (const QString& value : sentAuthorizations_) {
    QStringList secrets{value};
    const qsizetype blank = value.indexOf(u' ');
    // The part after the first blank may be quoted alone: for "Bearer abc" the blank is at 6 and
    // "abc" is added. The whole value comes first, so a full match becomes one mark.
    if (blank >= 0 && blank + 1 < value.size()) secrets.append(value.mid(blank + 1));
    for (const QString& secret : secrets) {
      const QString once = escaped(secret);
      for (const QString& form : {secret, once, escaped(once)}) {
        // Replacing an empty string would insert the mark between all characters.
        if (!form.isEmpty()) text.replace(form, kRedacted);
      }
    }
  }
  return text;
}

}  // namespace vorlen
