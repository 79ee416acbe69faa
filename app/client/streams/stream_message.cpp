#include "stream_message.h"

#include <array>

#include "runtime/errors.h"
#include "runtime/protocol.h"
#include "runtime/value_io.h"

namespace vorlen {
namespace {

constexpr std::array<const char*, 8> kTypeNames = {"ping", "pong", "omsc", "omsr",
                                                   "msm",  "msse", "cmsc", "brm"};
constexpr std::array<const char*, 5> kOpenResultNames = {
    "success", "endpointNotFound", "authenticationFailed", "authorizationDeclined", "invalidArguments"};
constexpr std::array<const char*, 2> kEndReasonNames = {"done", "error"};

template <size_t N>
int indexOf(const std::array<const char*, N>& names, const std::string& text) {
  for (size_t i = 0; i < N; ++i) {
    if (text == names[i]) return int(i);
  }
  return -1;
}

Json text(const QString& s) {
  return Json(toStdString(s));
}

[[noreturn]] void malformed(const char* member, const char* what) {
  throw FormatError(
      QStringLiteral("Stream message member %1 %2").arg(QLatin1String(member), QLatin1String(what)));
}

const Json& member(const Json& data, const char* key) {
  const auto it = data.find(key);
  if (it == data.end()) malformed(key, "is missing");
  return *it;
}

QString readText(const Json& data, const char* key) {
  const Json& v = member(data, key);
  if (!v.is_string()) malformed(key, "is not a text");
  return toQString(v.get_ref<const std::string&>());
}

std::optional<QString> readOptionalText(const Json& data, const char* key) {
  const auto it = data.find(key);
  if (it == data.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) malformed(key, "is not a text");
  return toQString(it->get_ref<const std::string&>());
}

Uuid readConnectionId(const Json& data) {
  const auto id = Uuid::parse(readText(data, "cid"));
  if (!id) malformed("cid", "is not a UUID");
  return *id;
}

template <class E, size_t N>
E readName(const Json& data, const char* key, const std::array<const char*, N>& names) {
  const int i = indexOf(names, toStdString(readText(data, key)));
  if (i < 0) malformed(key, "names no known member");
  return E(i);
}

void writeIdentity(Json& data, const StreamMessage& m) {
  appendMember(data, "en", text(m.endpoint));
  appendMember(data, "m", text(m.method));
  appendMember(data, "cid", text(m.connectionId.text()));
  if (m.inputStream) appendMember(data, "p", text(*m.inputStream));
}

void readIdentity(const Json& data, StreamMessage& m) {
  m.endpoint = readText(data, "en");
  m.method = readText(data, "m");
  m.connectionId = readConnectionId(data);
  m.inputStream = readOptionalText(data, "p");
}

}  // namespace

QString wireName(StreamMessageType type) {
  return QLatin1String(kTypeNames[size_t(type)]);
}
QString wireName(StreamOpenResult result) {
  return QLatin1String(kOpenResultNames[size_t(result)]);
}
QString wireName(StreamEndReason reason) {
  return QLatin1String(kEndReasonNames[size_t(reason)]);
}

bool isWireExceptionRecord(const ProtocolValue& value) {
  // Module records carry a prefix ending in "."; the bare name is what counts.
  const QString& name = value.className();
  const QStringView bare = QStringView(name).mid(name.lastIndexOf(u'.') + 1);
  return bare.endsWith(u"Exception") && value.toJson().is_object();
}

QString encodeStreamMessage(const StreamMessage& m) {
  Json out = Json::object();
  appendMember(out, "type", text(wireName(m.type)));
  Json data = Json::object();
  switch (m.type) {
    case StreamMessageType::ping:
    case StreamMessageType::pong:
      return QString::fromUtf8(dumpJson(out));
    case StreamMessageType::openStream: {
      appendMember(data, "en", text(m.endpoint));
      appendMember(data, "m", text(m.method));
      appendMember(data, "cid", text(m.connectionId.text()));
      appendMember(data, "args", Json(dumpJson(m.arguments).toStdString()));
      Json names = Json::array();
      for (const QString& n : m.inputStreams) names.push_back(text(n));
      appendMember(data, "is", std::move(names));
      if (m.authorization) appendMember(data, "auth", text(*m.authorization));
      break;
    }
    case StreamMessageType::openResult:
      appendMember(data, "cid", text(m.connectionId.text()));
      appendMember(data, "res", text(wireName(m.result)));
      appendMember(data, "en", text(m.endpoint));
      appendMember(data, "m", text(m.method));
      break;
    case StreamMessageType::item:
      writeIdentity(data, m);
      appendMember(data, "o", Protocol::wrapTypedValue(m.value));
      break;
    case StreamMessageType::exception:
      writeIdentity(data, m);
      appendMember(data, "ex", Protocol::wrapTypedValue(m.value));
      break;
    case StreamMessageType::closeStream:
      writeIdentity(data, m);
      appendMember(data, "cr", text(wireName(m.reason)));
      break;
    case StreamMessageType::badRequest:
      appendMember(data, "req", text(m.request));
      break;
  }
  appendMember(out, "data", std::move(data));
  return QString::fromUtf8(dumpJson(out));
}

StreamMessage decodeStreamMessage(const QString& raw) {
  const Json json = parseJson(raw.toUtf8());
  if (!json.is_object()) throw FormatError(QStringLiteral("Stream message is not a JSON object"));
  const auto type = json.find("type");
  const int kind =
      type != json.end() && type->is_string() ? indexOf(kTypeNames, type->get_ref<const std::string&>()) : -1;
  if (kind < 0) throw FormatError(QStringLiteral("Unknown message type"));

  StreamMessage m{.type = StreamMessageType(kind)};
  if (m.type == StreamMessageType::ping || m.type == StreamMessageType::pong) return m;
  const Json& data = member(json, "data");
  if (!data.is_object()) malformed("data", "is not an object");

  switch (m.type) {
    case StreamMessageType::ping:
    case StreamMessageType::pong:
      break;
    case StreamMessageType::openStream: {
      m.endpoint = readText(data, "en");
      m.method = readText(data, "m");
      m.connectionId = readConnectionId(data);
      m.arguments = parseJson(readText(data, "args").toUtf8());
      if (!m.arguments.is_object()) malformed("args", "does not hold a JSON object");
      const Json& names = member(data, "is");
      if (!names.is_array()) malformed("is", "is not an array");
      for (const Json& n : names) {
        if (!n.is_string()) malformed("is", "holds a value that is not a text");
        m.inputStreams.append(toQString(n.get_ref<const std::string&>()));
      }
      m.authorization = readOptionalText(data, "auth");
      break;
    }
    case StreamMessageType::openResult:
      m.connectionId = readConnectionId(data);
      m.result = readName<StreamOpenResult>(data, "res", kOpenResultNames);
      m.endpoint = readText(data, "en");
      m.method = readText(data, "m");
      break;
    case StreamMessageType::item:
      readIdentity(data, m);
      m.value = Protocol::deserializeByClassName(member(data, "o"));
      break;
    case StreamMessageType::exception:
      readIdentity(data, m);
      m.value = Protocol::deserializeByClassName(member(data, "ex"));
      if (!isWireExceptionRecord(m.value)) malformed("ex", "is not an exception record");
      break;
    case StreamMessageType::closeStream:
      readIdentity(data, m);
      m.reason = readName<StreamEndReason>(data, "cr", kEndReasonNames);
      break;
    case StreamMessageType::badRequest:
      m.request = readText(data, "req");
      break;
  }
  return m;
}

}  // namespace vorlen
