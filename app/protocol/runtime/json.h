#pragma once
// The one JSON value type of the project: keeps key order, tells 12 from 12.0 and holds 64-bit integers.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <nlohmann/json.hpp>
#include <string>

namespace vorlen {

using Json = nlohmann::ordered_json;

// Deepest nesting accepted from outside (network, files); deeper input is refused before any reader runs.
inline constexpr int kMaxJsonDepth = 512;

inline QString toQString(const std::string& s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
inline std::string toStdString(const QString& s) {
  const QByteArray utf8 = s.toUtf8();
  return std::string(utf8.constData(), size_t(utf8.size()));
}

// Parses bytes into a JSON value; throws FormatError on malformed, non-UTF-8 or too deeply nested input.
Json parseJson(QByteArrayView bytes, int maxDepth = kMaxJsonDepth);
QByteArray dumpJson(const Json& value, int indent = -1);

// Name of a JSON value's kind as the error texts print it ("String", "int", "double", "bool", "Map", "List",
// "Null").
QString jsonKindName(const Json& value);

}  // namespace vorlen
