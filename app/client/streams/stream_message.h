#pragma once
// The messages of the method-stream WebSocket, as both ends write and read them.
//
// Every message is one text frame holding {"type": ..., "data": {...}}; "ping" and "pong" carry no
// data. Members of data are written in a fixed order per kind.
#include <QString>
#include <QStringList>
#include <optional>

#include "runtime/json.h"
#include "runtime/protocol_value.h"
#include "runtime/uuid.h"

namespace vorlen {

enum class StreamMessageType { ping, pong, openStream, openResult, item, exception, closeStream, badRequest };

// Results of an open, in wire order.
enum class StreamOpenResult {
  success,
  endpointNotFound,
  authenticationFailed,
  authorizationDeclined,
  invalidArguments
};

enum class StreamEndReason { done, error };

QString wireName(StreamMessageType type);  // "omsc", "msm", ...
QString wireName(StreamOpenResult result);
QString wireName(StreamEndReason reason);

// One message; which members count depends on the type.
struct StreamMessage {
  StreamMessageType type = StreamMessageType::ping;
  QString endpoint;                      // en
  QString method;                        // m
  Uuid connectionId;                     // cid
  std::optional<QString> inputStream;    // p: names an input stream; absent for the method's own output
  Json arguments = Json::object();       // omsc args, sent as the JSON text of this object
  QStringList inputStreams;              // omsc is
  std::optional<QString> authorization;  // omsc auth
  StreamOpenResult result = StreamOpenResult::success;  // omsr res
  ProtocolValue value;                                  // msm o, msse ex (typed values)
  StreamEndReason reason = StreamEndReason::done;       // cmsc cr
  QString request;                                      // brm req: the text that could not be read

  static StreamMessage ping() { return {.type = StreamMessageType::ping}; }
  static StreamMessage pong() { return {.type = StreamMessageType::pong}; }
};

QString encodeStreamMessage(const StreamMessage& message);

// Reads one received text; throws a ProtocolError (FormatError for an unknown type or a malformed
// member) when the text is not a message of one of the eight kinds.
StreamMessage decodeStreamMessage(const QString& text);

// Whether a decoded typed value is an exception record of the server (ServerException and the
// sign-in modules' exceptions), the only values a stream exception may carry.
bool isWireExceptionRecord(const ProtocolValue& value);

}  // namespace vorlen
