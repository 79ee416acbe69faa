#pragma once
// Failures of the method-stream connection, each kind with its fixed text.
#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

#include "runtime/protocol_value.h"
#include "stream_message.h"

namespace vorlen {

class MethodStreamFailure : public std::exception {
 public:
  enum class Kind {
    connectFailed,
    connectTimedOut,
    listenFailed,
    socketClosed,
    openRefused,
    openTimedOut,
    closedWithError,
    idleTimeout,
  };

  static MethodStreamFailure connectFailed(const QString& socketError);
  static MethodStreamFailure connectTimedOut();
  static MethodStreamFailure listenFailed(const QString& error);
  static MethodStreamFailure socketClosed();
  static MethodStreamFailure openRefused(StreamOpenResult result);
  // The server never answered the open in time.
  static MethodStreamFailure openTimedOut();
  static MethodStreamFailure closedWithError();
  static MethodStreamFailure idleTimeout();

  Kind kind() const { return kind_; }
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }
  // For openRefused: the result the server gave.
  std::optional<StreamOpenResult> openResult() const { return openResult_; }

  // The HTTP status a refused open stands for (404, 401, 403, 400), or none for other kinds: what
  // callers of a streaming endpoint see as the call failure of that status.
  std::optional<int> refusalStatus() const;

 private:
  MethodStreamFailure(Kind kind, QString message, std::optional<StreamOpenResult> result = std::nullopt);

  Kind kind_;
  QString message_;
  QByteArray utf8_;
  std::optional<StreamOpenResult> openResult_;
};

// An exception record the server sent on a stream (a ServerException, a sign-in module exception).
class StreamExceptionRecord : public std::exception {
 public:
  explicit StreamExceptionRecord(ProtocolValue record);
  const ProtocolValue& record() const { return record_; }
  const char* what() const noexcept override { return text_.constData(); }

 private:
  ProtocolValue record_;
  QByteArray text_;
};

// The text of any failure a stream reports, for logs and tests.
QString streamErrorText(const std::exception_ptr& error);

}  // namespace vorlen
