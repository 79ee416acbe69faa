#pragma once
// The stand-in server's stream socket: /v1/websocket on 127.0.0.1 with a free port.
//
// Accepts opens of the four streaming methods (others are not found), answers pings, and records
// what it receives. Tests steer it: the result of an open, which authorization it accepts, pushing
// items, exceptions and ends, staying silent, and dropping the connection.
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

#include "stream_message.h"

class QWebSocket;
class QWebSocketServer;

namespace vorlen {

class StandInStreamServer : public QObject {
  Q_OBJECT
 public:
  struct OpenStream {
    Uuid cid;
    QString endpoint;
    QString method;
    Json arguments;
    std::optional<QString> authorization;
    int connection = 0;  // which accepted connection it came on, counted from 1
  };
  struct ClientClose {
    Uuid cid;
    StreamEndReason reason;
  };

  explicit StandInStreamServer(QObject* parent = nullptr);
  ~StandInStreamServer() override;

  // Listens on its own port (tests of the streams alone).
  bool listen();
  // Takes a socket that another server accepted, e.g. the HTTP stand-in's upgraded connection on the
  // port of the server calls; a socket for another path is refused.
  void acceptSocket(QWebSocket* socket);
  // The address a client is given for its server calls; the socket is at /v1/websocket of it.
  QUrl serverAddress() const;
  QUrl websocketAddress() const;

  // ---- steering ----
  void setOpenResult(const QString& endpoint, const QString& method, StreamOpenResult result);
  // Opens of that method are accepted only with this authorization value; others fail authentication.
  void setAcceptedAuthorization(const QString& endpoint, const QString& method, const QString& value);
  // Decides the opens of a method that passed the rules above, as a server that knows its callers does.
  using OpenCheck = std::function<StreamOpenResult(const OpenStream& open)>;
  void setOpenCheck(const QString& endpoint, const QString& method, OpenCheck check);
  // When false, opens wait without an answer (the rest goes on as usual) until answerHeldOpens().
  void setAnswerOpens(bool answer) { answerOpens_ = answer; }
  void answerHeldOpens();
  // When true, the server answers nothing at all: no pong, no open result.
  void setSilent(bool silent) { silent_ = silent; }

  bool pushItem(const Uuid& cid, const ProtocolValue& item);
  bool pushException(const Uuid& cid, const ProtocolValue& record);
  bool pushDone(const Uuid& cid);
  bool pushError(const Uuid& cid);
  // A second open result for a stream that is open already.
  bool pushOpenResult(const Uuid& cid, StreamOpenResult result);
  // Any text, to every connection.
  void pushRaw(const QString& text);
  void pushMessage(const StreamMessage& message) { pushRaw(encodeStreamMessage(message)); }
  // Ends every connection without a closing handshake.
  void dropConnections();

  // ---- what it saw ----
  const std::vector<OpenStream>& openStreams() const { return open_; }
  std::optional<OpenStream> openStream(const QString& endpoint, const QString& method) const;
  const std::vector<ClientClose>& closesReceived() const { return closes_; }
  const QStringList& textsReceived() const { return texts_; }
  // The received texts whose type is this one ("omsc", "ping", ...).
  QStringList textsOfType(const QString& type) const;
  int connectionCount() const { return int(sockets_.size()); }
  int connectionsAccepted() const { return accepted_; }

 signals:
  void textReceived(const QString& text);

 private:
  struct Method {
    QString endpoint;
    QString method;
    StreamOpenResult result = StreamOpenResult::success;
    std::optional<QString> acceptedAuthorization;
    OpenCheck check;
  };

  void onNewConnection();
  void onText(QWebSocket* socket, int connection, const QString& text);
  void answerOpen(QWebSocket* socket, int connection, const StreamMessage& open);
  Method* findMethod(const QString& endpoint, const QString& method);
  const OpenStream* findOpen(const Uuid& cid) const;
  bool pushTo(const Uuid& cid, StreamMessage message);
  void send(QWebSocket* socket, const StreamMessage& message);
  QWebSocket* socketOf(int connection) const;

  QWebSocketServer* server_;
  std::vector<std::pair<int, QWebSocket*>> sockets_;
  std::vector<Method> methods_;
  std::vector<OpenStream> open_;
  std::vector<ClientClose> closes_;
  std::vector<std::pair<int, StreamMessage>> heldOpens_;
  QStringList texts_;
  int accepted_ = 0;
  bool answerOpens_ = true;
  bool silent_ = false;
};

}  // namespace vorlen
