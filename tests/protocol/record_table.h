#pragma once
// Table-driven record cases: read a JSON value as a named class and write it back.
#include <QByteArray>
#include <QString>
#include <QtTest>

#include "both_readers.h"
#include "records.h"

namespace vorlen::test {

// Reads `input` as `className` through the class-name table and returns the written JSON text, or
// "<ErrorKind>: <message>" when reading fails.
inline QString readAndWrite(const QString& className, const QByteArray& input) {
  try {
    const ProtocolValue value =
        Protocol::deserializeByClassName(Json(toStdString(className)), parseJson(input));
    return QString::fromUtf8(dumpJson(value.toJson()));
  } catch (const ProtocolError& e) {
    return QString::fromLatin1(e.kind()) + QStringLiteral(": ") + e.message();
  }
}

inline void addRecordColumns() {
  QTest::addColumn<QString>("className");
  QTest::addColumn<QByteArray>("input");
  // The expected JSON (compared after normalising), or the start of the expected error text.
  QTest::addColumn<QByteArray>("expected");
}

inline void checkRecordRow() {
  QFETCH(QString, className);
  QFETCH(QByteArray, input);
  QFETCH(QByteArray, expected);
  const QString actual = readAndWrite(className, input);
  // Straight from the text, the same comes out.
  QCOMPARE(textOutcome(className, input), valueOutcome(className, input));
  const bool wantsJson = expected.startsWith('{') || expected.startsWith('"') || expected.startsWith('[');
  if (wantsJson) {
    QCOMPARE(actual, QString::fromUtf8(dumpJson(parseJson(expected))));
  } else {
    const QString want = QString::fromUtf8(expected);
    QVERIFY2(actual.startsWith(want), qPrintable(QStringLiteral("got %1, want %2").arg(actual, want)));
  }
}

}  // namespace vorlen::test
