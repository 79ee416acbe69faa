#include "method_stream_failure.h"

#include "runtime/json.h"

namespace vorlen {

MethodStreamFailure::MethodStreamFailure(Kind kind, QString message, std::optional<StreamOpenResult> result)
    : kind_(kind), message_(std::move(message)), utf8_(message_.toUtf8()), openResult_(result) {}

MethodStreamFailure MethodStreamFailure::connectFailed(const QString& socketError) {
  return {Kind::connectFailed,
          QStringLiteral("Method stream WebSocket failed to connect with error: ") + socketError};
}
MethodStreamFailure MethodStreamFailure::connectTimedOut() {
  return {Kind::connectTimedOut, QStringLiteral("Method stream connection attempt timed out")};
}
MethodStreamFailure MethodStreamFailure::listenFailed(const QString& error) {
  return {Kind::listenFailed, QStringLiteral("Method stream WebSocket listen error: ") + error};
}
MethodStreamFailure MethodStreamFailure::socketClosed() {
  return {Kind::socketClosed, QStringLiteral("Method stream WebSocket connection closed")};
}
MethodStreamFailure MethodStreamFailure::openRefused(StreamOpenResult result) {
  return {Kind::openRefused,
          QStringLiteral("Failed to open method stream with response type \"%1\"").arg(wireName(result)),
          result};
}
MethodStreamFailure MethodStreamFailure::openTimedOut() {
  return {Kind::openTimedOut, QStringLiteral("Method stream open attempt timed out")};
}
MethodStreamFailure MethodStreamFailure::closedWithError() {
  return {Kind::closedWithError, QStringLiteral("Method stream connection closed with an error")};
}
MethodStreamFailure MethodStreamFailure::idleTimeout() {
  return {Kind::idleTimeout, QStringLiteral("Method stream connection idle timeout")};
}

std::optional<int> MethodStreamFailure::refusalStatus() const {
  if (!openResult_) return std::nullopt;
  switch (*openResult_) {
    case StreamOpenResult::endpointNotFound:
      return 404;
    case StreamOpenResult::authenticationFailed:
      return 401;
    case StreamOpenResult::authorizationDeclined:
      return 403;
    case StreamOpenResult::invalidArguments:
      return 400;
    case StreamOpenResult::success:
      break;
  }
  return std::nullopt;
}

StreamExceptionRecord::StreamExceptionRecord(ProtocolValue record)
    : record_(std::move(record)), text_(record_.className().toUtf8()) {}

QString streamErrorText(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const MethodStreamFailure& e) {
    return e.message();
  } catch (const StreamExceptionRecord& e) {
    return QString::fromUtf8(dumpJson(e.record().toJson()));
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace vorlen
