#pragma once
// The one WebSocket that carries every method stream of a client.
//
// Connects when the first stream is opened (a ping, then the first message within a bound), keeps
// the socket alive with pings while streams are open, and closes it when the last stream ends, the
// server goes away, a message cannot be read, or nothing arrives for the idle limit. There is no
// automatic reconnection: open streams end with the reason, and the next open connects anew.
#include <qcoro/qcorotask.h>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "method_stream.h"
#include "method_stream_failure.h"
#include "stream_message.h"

class QWebSocket;

namespace vorlen {

class Completion;
class StreamAuthProvider;

// The connection's time limits; tests shorten them.
struct MethodStreamLimits {
  std::chrono::milliseconds socketOpen{20000};   // WebSocket handshake
  std::chrono::milliseconds firstMessage{5000};  // from the first ping to the first message
  std::chrono::milliseconds pingInterval{20000};
  std::chrono::milliseconds idle{40000};        // without any received message
  std::chrono::milliseconds openResult{20000};  // from sending an open to its result
  qint64 maxMessageBytes = qint64(64) << 20;    // larger messages end the connection, as call answers do
};

class MethodStreamConnection : public QObject {
  Q_OBJECT
 public:
  using Limits = MethodStreamLimits;

  // Turns a failed open into what the stream's listener receives (the call failures of the client).
  using OpenFailureMapper = std::function<std::exception_ptr(const MethodStreamFailure&)>;

  struct OpenDetails {
    QString endpoint;
    QString method;
    Json arguments = Json::object();     // already in wire form; sent as JSON text
    StreamAuthProvider* auth = nullptr;  // none for streams that go without authorization
    OpenFailureMapper mapOpenFailure;    // none: the failure itself
  };

  explicit MethodStreamConnection(QUrl websocketAddress, Limits limits = {}, QObject* parent = nullptr);
  ~MethodStreamConnection() override;

  // Starts opening and returns at once; a failed open reaches the stream as its error.
  std::unique_ptr<MethodStream> openStream(OpenDetails details);

  bool isConnected() const { return state_ == State::connected; }
  const QUrl& address() const { return address_; }

 signals:
  // The socket was kept after connecting, or was given up.
  void connectionStateChanged(bool connected);

 private:
  friend class MethodStream;
  enum class State { disconnected, connecting, connected };
  struct Registration;

  QCoro::Task<void> runOpen(QPointer<MethodStream> stream, OpenDetails details);
  QCoro::Task<void> openAttempt(QPointer<MethodStream> stream, const OpenDetails& details);
  QCoro::Task<void> ensureConnected();
  QCoro::Task<void> connectSocket();

  void onTextReceived(QWebSocket* socket, const QString& text);
  void handleMessage(const StreamMessage& message, const QString& text);
  void onIdleTimer();
  void cancelStream(MethodStream* stream);

  void send(const StreamMessage& message);
  void sendCloseStream(const Registration& r, StreamEndReason reason);
  void closeConnection(std::exception_ptr reason);
  void closeIfUnused();
  Registration* find(const Uuid& cid, const QString& endpoint, const QString& method);
  Registration* findByStream(const MethodStream* stream);
  std::shared_ptr<Registration> take(Registration* r);
  void endLocally(Registration* r, StreamEndReason reason);
  // Removes this client's own authorization values from a text received back from the server.
  QString redacted(QString text) const;

  QUrl address_;
  Limits limits_;
  State state_ = State::disconnected;
  QWebSocket* socket_ = nullptr;
  std::shared_ptr<Completion> connecting_;  // the connect in progress, shared with opens that wait
  std::shared_ptr<Completion> firstMessage_;
  std::vector<std::shared_ptr<Registration>> registry_;
  QTimer pingTimer_;
  QTimer idleTimer_;
  QElapsedTimer lastActivity_;
  QSet<QString> sentAuthorizations_;
};

}  // namespace vorlen
