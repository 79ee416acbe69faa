// Reading and writing single values by their type word.
#include <QtTest>

#include "protocol_test_support.h"
#include "records.h"

using namespace vorlen;
using vorlen::test::errorKind;
using vorlen::test::j;

// Feeds JSON text through the single-value readers, and some values back through the writers, and
// compares either the written form or the kind of the error. `errorKind` runs a lambda and gives
// "ok" or the kind of error it ended in, with the message in an optional out parameter. Slots
// ending in `_data` fill a table that Qt Test hands row by row to the slot of the same name, so
// column names and types in the two must agree. Many tables use one column for both outcomes,
// expected text or error kind.
class ValuesTest : public QObject {
  Q_OBJECT
 private slots:
  void booleans_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("result");  // "true", "false" or the error kind
    QTest::addColumn<QString>("message");
    QTest::newRow("true") << QByteArray("true") << "true"
                          << "";
    QTest::newRow("one") << QByteArray("1") << "true"
                         << "";
    QTest::newRow("zero") << QByteArray("0") << "false"
                          << "";
    QTest::newRow("two") << QByteArray("2") << "UnknownTypeError"
                         << "Expected int to be 0 or 1, but got 2";
    QTest::newRow("minus one") << QByteArray("-1") << "UnknownTypeError"
                               << "Expected int to be 0 or 1, but got -1";
    QTest::newRow("text") << QByteArray("\"true\"") << "UnknownTypeError"
                          << "No deserialization found for type String";
    QTest::newRow("null") << QByteArray("null") << "UnknownTypeError"
                          << "No deserialization found for type Null";
    // Equal to 1 in value, yet refused: the number is a float in the JSON, and only the integers 0
    // and 1 count as booleans.
    QTest::newRow("float") << QByteArray("1.0") << "UnknownTypeError"
                           << "No deserialization found for type double";
  }
  void booleans() {
    QFETCH(QByteArray, json);
    QFETCH(QString, result);
    QFETCH(QString, message);
    bool value = false;
    QString got;
    const QString kind = errorKind([&] { value = readBool(parseJson(json)); }, &got);
    // The message column is compared only for refused rows. A bad value that was read after all
    // still fails here, since "true" or "false" is then compared with an error kind.
    if (kind == u"ok") {
      QCOMPARE(value ? QStringLiteral("true") : QStringLiteral("false"), result);
    } else {
      QCOMPARE(kind, result);
      QCOMPARE(got, message);
    }
  }

  void numbersKeepTheirKind() {
    QCOMPARE(readInt(j("12")), 12);
    // A whole value is not enough: 12.0 is a float by its spelling, so it is refused just as 12.5
    // is.
    QCOMPARE(errorKind([] { readInt(j("12.0")); }), QStringLiteral("TypeError"));
    QCOMPARE(errorKind([] { readInt(j("12.5")); }), QStringLiteral("TypeError"));
    QCOMPARE(errorKind([] { readInt(j("\"12\"")); }), QStringLiteral("TypeError"));
    // This is 2^64 - 1, an integer by kind but too large for qint64, hence a range error and not a
    // type error.
    QCOMPARE(errorKind([] { readInt(j("18446744073709551615")); }), QStringLiteral("RangeError"));
    QCOMPARE(readInt(j("-9223372036854775808")), std::numeric_limits<qint64>::min());
    // The strictness runs one way: an integer is accepted where a double is wanted.
    QCOMPARE(readDouble(j("12")), 12.0);
    QCOMPARE(readDouble(j("0.25")), 0.25);
    QCOMPARE(errorKind([] { readDouble(j("null")); }), QStringLiteral("TypeError"));
    // 12.0 stays a float on the way out.
    QCOMPARE(dumpJson(writeValue(12.0)), QByteArray("12.0"));
    // The argument's C++ type picks the form, so the cast to qint64 matters: the same twelve comes
    // out without a fraction.
    QCOMPARE(dumpJson(writeValue(qint64(12))), QByteArray("12"));
  }

  void timestamps_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("written");  // UTC text, or the error kind
    QTest::newRow("epoch millis") << QByteArray("0") << "1970-01-01T00:00:00.000Z";
    // One millisecond before the epoch must borrow from the previous second: -1 becomes 23:59:59
    // plus 999 ms on the day before.
    QTest::newRow("negative millis") << QByteArray("-1") << "1969-12-31T23:59:59.999Z";
    QTest::newRow("zulu") << QByteArray("\"2024-02-29T13:45:30Z\"") << "2024-02-29T13:45:30.000Z";
    QTest::newRow("offset") << QByteArray("\"2024-03-01T08:00:00+08:00\"") << "2024-03-01T00:00:00.000Z";
    // An offset without a colon is accepted too. It is subtracted to reach UTC, so 08:00 at -01:30
    // gives 09:30.
    QTest::newRow("compact offset") << QByteArray("\"2024-03-01T08:00:00-0130\"")
                                    << "2024-03-01T09:30:00.000Z";
    // Six fraction digits are written when there are microseconds below the millisecond; otherwise
    // three, as the next row shows with .120.
    QTest::newRow("micros") << QByteArray("\"2024-01-01T00:00:00.123456Z\"") << "2024-01-01T00:00:00.123456Z";
    QTest::newRow("millis only") << QByteArray("\"2024-01-01T00:00:00.120Z\"") << "2024-01-01T00:00:00.120Z";
    // The seventh digit is dropped, not rounded: .1234567 gives .123456, where rounding would give
    // .123457.
    QTest::newRow("extra digits cut")
        << QByteArray("\"2024-01-01T00:00:00.1234567Z\"") << "2024-01-01T00:00:00.123456Z";
    // Years above 9999 are written with a sign and six digits, while year -1 below keeps four
    // digits after its sign.
    QTest::newRow("big year") << QByteArray("\"+012345-01-01T00:00:00Z\"") << "+012345-01-01T00:00:00.000Z";
    QTest::newRow("negative year") << QByteArray("\"-0001-01-01T00:00:00Z\"") << "-0001-01-01T00:00:00.000Z";
    // The limit is 100,000,000 days of 86,400,000 ms each, and it is inclusive; one millisecond
    // more is refused in the next row.
    QTest::newRow("max millis") << QByteArray("8640000000000000") << "+275760-09-13T00:00:00.000Z";
    QTest::newRow("past max") << QByteArray("8640000000000001") << "RangeError";
    // Microseconds of a six-digit year beyond the range do not fit in 64 bits: refused, never wrapped.
    QTest::newRow("largest year") << QByteArray("\"+999999-01-01T00:00:00Z\"") << "FormatError";
    QTest::newRow("smallest year") << QByteArray("\"-999999-12-31T23:59:59Z\"") << "FormatError";
    // Text without an offset is taken as local time, which must meet the same refusal as the UTC
    // rows.
    QTest::newRow("largest year, local") << QByteArray("\"+999999-01-01T00:00:00\"") << "FormatError";
    // One millisecond past the same limit, but given as text: the error is then a FormatError,
    // where the number form gives a RangeError.
    QTest::newRow("past the last day") << QByteArray("\"+275760-09-13T00:00:00.001Z\"") << "FormatError";
    QTest::newRow("garbage") << QByteArray("\"yesterday\"") << "FormatError";
    QTest::newRow("month 13") << QByteArray("\"2024-13-01T00:00:00Z\"") << "FormatError";
    // 2023 is not a leap year, so its 29 February is refused instead of rolling over to 1 March;
    // the "zulu" row reads the same day in 2024.
    QTest::newRow("feb 30") << QByteArray("\"2023-02-29T00:00:00Z\"") << "FormatError";
    QTest::newRow("float") << QByteArray("1.5") << "TypeError";
    QTest::newRow("null") << QByteArray("null") << "TypeError";
  }
  void timestamps() {
    QFETCH(QByteArray, json);
    QFETCH(QString, written);
    QString out;
    const QString kind = errorKind([&] { out = readTimestamp(parseJson(json)).toIsoUtc(); });
    QCOMPARE(kind == u"ok" ? out : kind, written);
  }

  void millisecondRangeErrorNamesItsArgument() {
    QString message;
    errorKind([] { readTimestamp(j("-8640000000000001")); }, &message);
    QVERIFY2(message.contains(u"millisecondsSinceEpoch"), qPrintable(message));
  }

  void millisecondRangeErrorNamesTheValueGiven_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("just past the limit") << QByteArray("8640000000000001");
    QTest::newRow("far past the limit") << QByteArray("9000000000000000");
    // 2^64 - 1 would turn into -1 if forced into a signed 64-bit integer, and -1 is a valid
    // timestamp. It has to be refused, and named with its original digits.
    QTest::newRow("beyond signed 64 bits") << QByteArray("18446744073709551615");
    QTest::newRow("far before the limit") << QByteArray("-9000000000000000");
  }
  void millisecondRangeErrorNamesTheValueGiven() {
    QFETCH(QByteArray, json);
    QString message;
    QCOMPARE(errorKind([&] { readTimestamp(parseJson(json)); }, &message), QStringLiteral("RangeError"));
    // The expected ending is built from the row's own JSON text, so a clamped or converted number
    // in the message would fail.
    QVERIFY2(message.endsWith(QStringLiteral(": %1 (millisecondsSinceEpoch)").arg(QString::fromLatin1(json))),
             qPrintable(message));
  }

  void localTimeIsWrittenInUtc() {
    // The zone is fixed so the result does not depend on the machine: Shanghai is eight hours
    // ahead of UTC, making 08:00 local 00:00 UTC. `tzset` makes the C library take up the changed
    // variable.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    const Timestamp local = readTimestamp(j("\"2024-05-01T08:00:00\""));
    QVERIFY(!local.isUtc());
    QCOMPARE(local.toIsoUtc(), QStringLiteral("2024-05-01T00:00:00.000Z"));
    qunsetenv("TZ");
    tzset();
  }

  void uuids_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("held");  // lower-case text, or "" when refused
    QTest::newRow("upper case") << "0E8F4A2C-1B3D-4C5E-9F60-718293A4B5C6"
                                << "0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6";
    QTest::newRow("nil") << "00000000-0000-0000-0000-000000000000"
                         << "00000000-0000-0000-0000-000000000000";
    // Nil and all-f are accepted although their version digits, 0 and f, are no ordinary versions;
    // version 9 further down is refused.
    QTest::newRow("all f") << "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"
                           << "ffffffff-ffff-ffff-ffff-ffffffffffff";
    QTest::newRow("placeholder") << "00000000-0000-4000-8000-000000000001"
                                 << "00000000-0000-4000-8000-000000000001";
    // The first digit of the fourth group carries the variant; c lies outside the accepted 8, 9, a
    // and b.
    QTest::newRow("variant c") << "0e8f4a2c-1b3d-4c5e-cf60-718293a4b5c6"
                               << "";
    QTest::newRow("version 9") << "0e8f4a2c-1b3d-9c5e-8f60-718293a4b5c6"
                               << "";
    QTest::newRow("no dashes") << "0e8f4a2c1b3d4c5e9f60718293a4b5c6"
                               << "";
    // Two hex digits are left out to make room for the braces, so the text still has 36 characters
    // and a length check alone would let it through.
    QTest::newRow("braces") << "{0e8f4a2c-1b3d-4c5e-9f60-718293a4b5}"
                            << "";
    QTest::newRow("not hex") << "0e8f4a2c-1b3d-4c5e-9f60-718293a4b5cg"
                             << "";
  }
  void uuids() {
    QFETCH(QString, text);
    QFETCH(QString, held);
    const auto parsed = Uuid::parse(text);
    // A refused text yields a null QString, which compares equal to the empty `held` of its row.
    QCOMPARE(parsed ? parsed->text() : QString(), held);
    // `parse` reports a refusal by an empty result, whereas `readUuid` must turn the same refusal
    // into an error.
    if (held.isEmpty()) {
      QCOMPARE(errorKind([&] { readUuid(Json(toStdString(text))); }), QStringLiteral("FormatError"));
    }
  }

  void freshUuidsAreVersion4() {
    const Uuid a = generateUuidValue();
    const Uuid b = generateUuidValue();
    QVERIFY(a != b);
    QCOMPARE(a.text().size(), 36);
    // Index 14 is the version digit, after 8 + 1 + 4 + 1 characters; index 19, five further on, is
    // the variant digit.
    QCOMPARE(a.text()[14], QChar(u'4'));
    QVERIFY(QStringLiteral("89ab").contains(a.text()[19]));
    QCOMPARE(a.text(), a.text().toLower());
  }

  void enumsRejectOrFallBack() {
    QCOMPARE(enumFromWire<ServerNodeKind>("section"), ServerNodeKind::section);
    // An unknown name falls back to `problem` for this enum, while the two enums below raise an
    // error. Matching is case-sensitive, so "Section" falls back as well.
    QCOMPARE(enumFromWire<ServerNodeKind>("chapter"), ServerNodeKind::problem);
    QCOMPARE(enumFromWire<ServerNodeKind>("Section"), ServerNodeKind::problem);
    QString message;
    QCOMPARE(errorKind([] { enumFromWire<ErrorType>("Unknown"); }, &message),
             QStringLiteral("ArgumentError"));
    QCOMPARE(message, QStringLiteral("Value \"Unknown\" cannot be converted to \"ErrorType\""));
    QCOMPARE(errorKind([] { enumFromWire<SpectrumMergeLayout>("GroupBySpectrum"); }),
             QStringLiteral("ArgumentError"));
    QCOMPARE(textForm(ServerNodeKind::directory), QStringLiteral("ServerNodeKind.directory"));
    QCOMPARE(textForm(ErrorType::NotFoundError), QStringLiteral("ErrorType.NotFoundError"));
  }

  void byteDataAndDurations() {
    // The explicit length is needed because the first byte is zero, where a C string would end.
    // The three bytes 00 01 ff encode to AAH/.
    const QByteArray bytes("\x00\x01\xff", 3);
    const Json written = writeValue(bytes);
    QCOMPARE(written.get<std::string>(), std::string("decode('AAH/', 'base64')"));
    QCOMPARE(readByteData(written), bytes);
    QCOMPARE(errorKind([] { readByteData(j("\"decode('@@@@', 'base64')\"")); }),
             QStringLiteral("FormatError"));
    QCOMPARE(errorKind([] { readByteData(j("\"short\"")); }), QStringLiteral("FormatError"));
    QCOMPARE(readDuration(j("1500")).milliseconds(), 1500);
    // Times 1000 this is -9223372036854775000 microseconds, just inside the 64-bit range; one
    // millisecond further out, on either side, is not.
    QCOMPARE(readDuration(j("-9223372036854775")).milliseconds(), -9223372036854775LL);
    // Beyond that the microseconds would not fit in 64 bits.
    QCOMPARE(errorKind([] { readDuration(j("9223372036854776")); }), QStringLiteral("FormatError"));
    QCOMPARE(errorKind([] { readDuration(j("-9223372036854776")); }), QStringLiteral("FormatError"));
    // Multiplied by 1000 with wraparound this would become -1000, a plausible duration, so the
    // range must be checked on the milliseconds.
    QCOMPARE(errorKind([] { readDuration(j("9223372036854775807")); }), QStringLiteral("FormatError"));
    QCOMPARE(errorKind([] { readBigInt(j("\"12x\"")); }), QStringLiteral("FormatError"));
    // Thirty digits exceed 64 bits; the value is held as decimal text and must lose none of them.
    QCOMPARE(readBigInt(j("\"-123456789012345678901234567890\"")).decimal,
             QStringLiteral("-123456789012345678901234567890"));
  }

  void uris_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("written");  // the text written back, or the error kind
    QTest::newRow("empty relative reference") << QByteArray("\"\"") << "";
    QTest::newRow("relative path") << QByteArray("\"img/a.png\"") << "img/a.png";
    QTest::newRow("absolute") << QByteArray("\"https://example.org/a?b=1\"") << "https://example.org/a?b=1";
    QTest::newRow("unclosed IPv6 host") << QByteArray("\"http://[::1/a\"") << "FormatError";
    QTest::newRow("not text") << QByteArray("3") << "TypeError";
  }
  void uris() {
    QFETCH(QByteArray, json);
    QFETCH(QString, written);
    QString out;
    // Reading and writing back share one lambda, so an error from either step shows up as the
    // row's result.
    const QString kind = errorKind(
        [&] { out = QString::fromStdString(writeValue(readUri(parseJson(json))).get<std::string>()); });
    QCOMPARE(kind == u"ok" ? out : kind, written);
  }

  void hostileJsonIsRefused() {
    QByteArray deep(100000, '[');
    // The brackets are also never closed, yet the depth error must win over the format error for
    // unfinished text.
    QCOMPARE(errorKind([&] { parseJson(deep); }), QStringLiteral("DepthLimitError"));
    QCOMPARE(errorKind([] { parseJson("{\"a\":"); }), QStringLiteral("FormatError"));
    // The bytes ff and fe never occur in UTF-8, so the string is refused although its quotes
    // match.
    QCOMPARE(errorKind([] { parseJson("\"\xff\xfe\""); }), QStringLiteral("FormatError"));
    QCOMPARE(errorKind([] { parseJson(""); }), QStringLiteral("FormatError"));
    // Brackets inside strings do not count towards the depth.
    const QByteArray text = "\"" + QByteArray(10000, '[') + "\"";
    QCOMPARE(errorKind([&] { parseJson(text); }), QStringLiteral("ok"));
  }
};

QTEST_GUILESS_MAIN(ValuesTest)
#include "test_values.moc"
