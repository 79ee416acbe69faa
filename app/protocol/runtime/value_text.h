#pragma once
// Single values straight to and from JSON text: the twins of value_io's readers and writers, giving the
// same values and the same bytes. A reader here that meets anything its twin would refuse gives up
// (TextReadFallback), and the careful path reports the failure.
#include "json_text_reader.h"
#include "json_text_writer.h"
#include "value_io.h"

namespace vorlen {

// ---- writing ----

inline void writeText(JsonTextWriter& out, qint64 v) {
  out.integer(v);
}
inline void writeText(JsonTextWriter& out, double v) {
  out.number(v);
}
inline void writeText(JsonTextWriter& out, bool v) {
  out.boolean(v);
}
inline void writeText(JsonTextWriter& out, const QString& v) {
  out.string(v);
}
inline void writeText(JsonTextWriter& out, const Timestamp& v) {
  out.plainString(v.toIsoUtc());
}
inline void writeText(JsonTextWriter& out, const Duration& v) {
  out.integer(v.milliseconds());
}
inline void writeText(JsonTextWriter& out, const Uuid& v) {
  out.plainString(v.text());
}
inline void writeText(JsonTextWriter& out, const BigInt& v) {
  out.string(v.decimal);
}
void writeText(JsonTextWriter& out, const QUrl& v);
void writeText(JsonTextWriter& out, const QByteArray& v);
inline void writeText(JsonTextWriter& out, const Json& v) {
  out.json(v);
}
template <ProtocolEnum E>
void writeText(JsonTextWriter& out, E e) {
  out.plainString(wireName(e));  // member names are identifiers
}

// ---- reading ----

qint64 readTextInt(JsonTextReader& in);
double readTextDouble(JsonTextReader& in);
bool readTextBool(JsonTextReader& in);
Timestamp readTextTimestamp(JsonTextReader& in);
Uuid readTextUuid(JsonTextReader& in);
Duration readTextDuration(JsonTextReader& in);
QByteArray readTextByteData(JsonTextReader& in);
QUrl readTextUri(JsonTextReader& in);
BigInt readTextBigInt(JsonTextReader& in);
// A free-form value, exactly as parseJson reads its text.
Json readTextJson(JsonTextReader& in);

template <BaseValue T>
T readTextBase(JsonTextReader& in) {
  if constexpr (std::is_same_v<T, qint64>)
    return readTextInt(in);
  else if constexpr (std::is_same_v<T, double>)
    return readTextDouble(in);
  else if constexpr (std::is_same_v<T, QString>) {
    if (in.peek() != JsonTextReader::Kind::string) textFallback();
    return in.qstring();
  } else if constexpr (std::is_same_v<T, bool>)
    return readTextBool(in);
  else if constexpr (std::is_same_v<T, Timestamp>)
    return readTextTimestamp(in);
  else if constexpr (std::is_same_v<T, QByteArray>)
    return readTextByteData(in);
  else if constexpr (std::is_same_v<T, Duration>)
    return readTextDuration(in);
  else if constexpr (std::is_same_v<T, Uuid>)
    return readTextUuid(in);
  else if constexpr (std::is_same_v<T, QUrl>)
    return readTextUri(in);
  else
    return readTextBigInt(in);
}

template <ProtocolEnum E>
E readTextEnum(JsonTextReader& in) {
  if (in.peek() != JsonTextReader::Kind::string) textFallback();
  return enumFromWire<E>(in.string());
}

}  // namespace vorlen
