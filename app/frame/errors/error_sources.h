#pragma once
// The failures of the HTTP client and of platform channels, and the interface that the server
// client's call exception offers to the error conversion.
#include <QString>
#include <exception>
#include <optional>

#include "runtime/protocol_value.h"

namespace vorlen::errors {

// The kinds of failed server calls, by status.
enum class ServerCallKind { base, badRequest, unauthorized, forbidden, notFound, internalError };

// What the conversion needs of a failed server call that the server did not describe with a record.
// The server client's exception type implements it.
class ServerCallFailure {
 public:
  virtual ~ServerCallFailure() = default;
  // -1 when no answer arrived.
  virtual int statusCode() const = 0;
  virtual ServerCallKind callKind() const = 0;
  virtual QString callMessage() const = 0;
};

// A failure that carries an exception record the server sent (the server client's wire exception); the
// conversion maps the record as if it had been thrown itself.
class CarriedRecord {
 public:
  virtual ~CarriedRecord() = default;
  virtual const ProtocolValue& carriedRecord() const = 0;
};

// A failure of the operating system's secure key store; the server client's key-store errors implement it.
// Users see one fixed text for it, the details go to the log.
class KeyStoreFailure {
 public:
  virtual ~KeyStoreFailure() = default;
};

enum class HttpFailureKind {
  connectionError,
  connectionTimeout,
  receiveTimeout,
  sendTimeout,
  badResponse,
  cancelled,
  badCertificate,
  unknown,
};

// A failure reported by the plain HTTP client (uploads, downloads).
class HttpClientException : public std::exception {
 public:
  HttpClientException(HttpFailureKind kind, std::optional<QString> message = std::nullopt);
  HttpFailureKind kind() const { return kind_; }
  const std::optional<QString>& message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  HttpFailureKind kind_;
  std::optional<QString> message_;
  QByteArray utf8_;
};

// A failure reported by a method channel to the native host.
class PlatformChannelException : public std::exception {
 public:
  PlatformChannelException(QString code, std::optional<QString> message = std::nullopt,
                           std::optional<QString> details = std::nullopt,
                           std::optional<QString> nativeStack = std::nullopt);
  const QString& code() const { return code_; }
  const std::optional<QString>& message() const { return message_; }
  const std::optional<QString>& details() const { return details_; }
  const std::optional<QString>& nativeStack() const { return nativeStack_; }
  // "PlatformChannelException(code, message, details, nativeStack)", "null" for what is absent.
  QString toString() const;
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString code_;
  std::optional<QString> message_;
  std::optional<QString> details_;
  std::optional<QString> nativeStack_;
  QByteArray utf8_;
};

}  // namespace vorlen::errors
