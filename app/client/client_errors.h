#pragma once
// Failures of server calls, as callers see them. No text here ever carries a token or a header value.
#include <QByteArray>
#include <QString>
#include <exception>

#include "frame/errors/error_sources.h"
#include "runtime/protocol_value.h"

namespace vorlen {

// Base of every failure the server client raises on its own.
class ClientError : public std::exception {
 public:
  explicit ClientError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  const QString& message() const { return message_; }
  // The text form that tools and logs print.
  virtual QString toString() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// A call the server did not describe with an exception record of its own. The error model reads it
// through errors::ServerCallFailure.
class ServerCallException : public ClientError, public errors::ServerCallFailure {
 public:
  // No answer arrived because the connection failed.
  static constexpr int kNoAnswer = -1;

  ServerCallException(QString message, int statusCode)
      : ClientError(std::move(message)), statusCode_(statusCode) {}
  int statusCode() const override { return statusCode_; }
  errors::ServerCallKind callKind() const override { return errors::ServerCallKind::base; }
  QString callMessage() const override { return message(); }
  // "ServerCallException: <message>, statusCode = <status>", the same for every kind.
  QString toString() const override;

  // The failure a non-200 answer stands for: its exception record (thrown as WireException) when the body
  // holds one, else the kind of its status.
  [[noreturn]] static void throwFromFailedAnswer(const QString& body, int status);

 private:
  int statusCode_;
};

#define VORLEN_SERVER_CALL_KIND(Name, status, kind)                                           \
  class Name : public ServerCallException {                                                   \
   public:                                                                                    \
    explicit Name(QString message) : ServerCallException(std::move(message), status) {}       \
    errors::ServerCallKind callKind() const override { return errors::ServerCallKind::kind; } \
  };

VORLEN_SERVER_CALL_KIND(ServerCallBadRequest, 400, badRequest)
VORLEN_SERVER_CALL_KIND(ServerCallUnauthorized, 401, unauthorized)
VORLEN_SERVER_CALL_KIND(ServerCallForbidden, 403, forbidden)
VORLEN_SERVER_CALL_KIND(ServerCallNotFound, 404, notFound)
VORLEN_SERVER_CALL_KIND(ServerCallInternalError, 500, internalError)

#undef VORLEN_SERVER_CALL_KIND

// An exception record the server sent in the body of a failed call (ServerException, SmsLoginException,
// the refresh-token exceptions, ...), carried unchanged. Its message is the record's text form, never its
// JSON, so no secret field reaches a log line through it.
class WireException : public ClientError, public errors::CarriedRecord {
 public:
  explicit WireException(ProtocolValue record);
  const ProtocolValue& record() const { return record_; }
  const ProtocolValue& carriedRecord() const override { return record_; }
  // The record's class name as the wire gives it, module prefix included.
  const QString& className() const { return record_.className(); }
  template <class T>
  const T* as() const {
    return record_.get<T>();
  }
  template <class T>
  bool is() const {
    return record_.holds<T>();
  }

  // Whether a decoded typed value is an exception record: by convention every such record's class
  // name ends in "Exception".
  static bool isExceptionRecord(const ProtocolValue& value);

 private:
  ProtocolValue record_;
};

// The server accepted the request but sent no status within the limit.
class ServerTimeoutError : public ClientError {
 public:
  using ClientError::ClientError;
};

// An answer the client cannot take: larger than the limit, stopped arriving, broke off, not UTF-8.
class ServerAnswerError : public ClientError {
 public:
  using ClientError::ClientError;
};

// A server address the client refuses to use (not http(s), or plain http to a remote host where that
// is not allowed).
class ServerAddressError : public ClientError {
 public:
  using ClientError::ClientError;
};

}  // namespace vorlen
