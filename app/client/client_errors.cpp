/*
 * Turns a failed answer into a thrown error. A body that reads as an exception record is thrown as
 * WireException; otherwise the status picks the type.
 */
#include "client_errors.h"

#include "runtime/json.h"
#include "runtime/protocol.h"

namespace vorlen {

QString ServerCallException::toString() const {
  return QStringLiteral("ServerCallException: %1, statusCode = %2").arg(message()).arg(statusCode_);
}

void ServerCallException::throwFromFailedAnswer(const QString& body, int status) {
  if (!body.isEmpty()) {
    // Filled inside the try but thrown after it, so the catch below cannot swallow the
    // WireException.
    std::optional<ProtocolValue> record;
    try {
      const Json json = parseJson(body.toUtf8());
      if (json.is_object()) {
        ProtocolValue value = Protocol::deserializeByClassName(json);
        if (WireException::isExceptionRecord(value)) record = std::move(value);
      }
    } catch (const std::exception&) {
      // Not an exception record: the status decides.
    }
    // The record wins over the status: a 401 carrying one is no ServerCallUnauthorized, so
    // callForBody does not refresh for it.
    if (record) throw WireException(std::move(*record));
  }
  switch (status) {
    case 400:
      throw ServerCallBadRequest(body.isEmpty() ? QStringLiteral("Bad request")
                                                : QStringLiteral("Bad request: ") + body);
    case 401:
      throw ServerCallUnauthorized(QStringLiteral("Unauthorized"));
    case 403:
      throw ServerCallForbidden(QStringLiteral("Forbidden"));
    case 404:
      throw ServerCallNotFound(QStringLiteral("Not found"));
    case 500:
      throw ServerCallInternalError(QStringLiteral("Internal server error"));
    default:
      throw ServerCallException(QStringLiteral("Unknown error, data: ") + body, status);
  }
}

// The base is initialized first, so the text is read before the record is moved.
WireException::WireException(ProtocolValue record)
    : ClientError(record.toText()), record_(std::move(record)) {}

// Goes by the end of the class name: "LimitException" matches, "ExceptionInfo" does not.
bool WireException::isExceptionRecord(const ProtocolValue& value) {
  return !value.isNull() && value.className().endsWith(QLatin1String("Exception"));
}

}  // namespace vorlen
