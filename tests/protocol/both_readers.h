#pragma once
// Reading one text by both readers: through a JSON value (parseJson, then the records' fromJson) and
// straight from the text. Their outcomes must be the same, value or failure.
#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include "records.h"

namespace vorlen::test {

// The written JSON of what a read gave, or "<ErrorKind>: <message>". Fresh ids that reading made up
// (UUIDs the input does not hold) show as <fresh>, so that two readings compare.
template <class F>
QString outcome(const QByteArray& input, F&& read) {
  QString written;
  try {
    written = QString::fromUtf8(read());
  } catch (const ProtocolError& e) {
    return QString::fromLatin1(e.kind()) + QStringLiteral(": ") + e.message();
  }
  static const QRegularExpression uuid(
      QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
  QString out;
  qsizetype at = 0;
  for (auto it = uuid.globalMatch(written); it.hasNext();) {
    const auto m = it.next();
    if (input.contains(m.captured().toLatin1())) continue;
    out.append(QStringView(written).mid(at, m.capturedStart() - at));
    out.append(QStringLiteral("<fresh>"));
    at = m.capturedEnd();
  }
  out.append(QStringView(written).mid(at));
  return out;
}

// Reading input as a class of the table, through a JSON value.
inline QString valueOutcome(const QString& className, const QByteArray& input) {
  return outcome(input, [&] {
    return dumpJson(
        Protocol::deserializeByClassName(Json(toStdString(className)), parseJson(input)).toJson());
  });
}

// The same straight from the text.
inline QString textOutcome(const QString& className, const QByteArray& input) {
  return outcome(input, [&] {
    JsonTextWriter out;
    Protocol::deserializeTextByClassName(className, input).writeText(out);
    return out.take();
  });
}

// Reading input as T both ways.
template <class T>
QString valueOutcome(const QByteArray& input) {
  return outcome(input, [&] { return dumpJson(writeValue(Protocol::deserialize<T>(parseJson(input)))); });
}
template <class T>
QString textOutcome(const QByteArray& input) {
  return outcome(input, [&] { return writeJsonText(Protocol::deserializeText<T>(input)); });
}

}  // namespace vorlen::test
