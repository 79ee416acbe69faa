#pragma once
// The caller's end of one method stream: decoded items, then at most one failure, then the end.
#include <QObject>
#include <QPointer>
#include <exception>

#include "runtime/protocol_value.h"

namespace vorlen {

class MethodStreamConnection;

class MethodStream : public QObject {
  Q_OBJECT
 public:
  enum class State { opening, open, ended };

  // Destroying an open stream cancels it.
  ~MethodStream() override;

  const QString& endpoint() const { return endpoint_; }
  const QString& method() const { return method_; }
  State state() const { return state_; }

  // The listener stops: an open stream tells the server it is done, and the socket closes when no
  // other stream uses it. Nothing is emitted afterwards.
  void cancel();

 signals:
  // The server accepted the stream.
  void opened();
  void itemReceived(const vorlen::ProtocolValue& item);
  // At most once, always followed by finished().
  void failed(const std::exception_ptr& error);
  void finished();

 private:
  friend class MethodStreamConnection;
  MethodStream(QString endpoint, QString method, MethodStreamConnection* connection);

  bool listening() const { return !cancelled_ && state_ != State::ended; }
  void markOpen();
  void deliverItem(const ProtocolValue& item);
  // Ends the stream, reporting the error first when there is one.
  void end(const std::exception_ptr& error = nullptr);

  QString endpoint_;
  QString method_;
  QPointer<MethodStreamConnection> connection_;
  State state_ = State::opening;
  bool cancelled_ = false;
};

}  // namespace vorlen
