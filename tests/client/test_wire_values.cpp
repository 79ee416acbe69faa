// The wire form of call arguments.
#include <QTest>

#include "records.h"
#include "wire_value.h"

using namespace vorlen;

// Each row is turned into JSON bytes while the table is built, and the test only compares bytes.
// Key order, digit counts and quoting therefore all count.
class TestWireValues : public QObject {
  Q_OBJECT

 private slots:
  void valuesTakeTheirWireForm_data() {
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<QByteArray>("expected");
    auto row = [](const char* name, const Json& value, const char* expected) {
      QTest::newRow(name) << dumpJson(value) << QByteArray(expected);
    };
    // 08:09:10 at +08:00 is 00:09:10 in UTC, and .12 is filled up to three digits.
    row("local time goes as UTC", wireValueOf(Timestamp::parseIso(u"2024-03-05T08:09:10.12+08:00").toLocal()),
        R"("2024-03-05T00:09:10.120Z")");
    // 120005 microseconds are not whole milliseconds, so six digits are written instead of three.
    row("microseconds add three digits", wireValueOf(Timestamp::parseIso(u"2024-03-05T00:09:10.120005Z")),
        R"("2024-03-05T00:09:10.120005Z")");
    // 1,999,900 microseconds are 1999.9 ms. The fraction is cut off, not rounded up to 2000.
    row("time span in whole milliseconds", wireValueOf(Duration::fromMicroseconds(1'999'900)), "1999");
    row("set of texts", wireValueOf(std::set<QString>{QStringLiteral("a"), QStringLiteral("b")}),
        R"(["a","b"])");
    // The keys of a JSON object are text, so integer keys go as a list of k and v pairs and stay
    // numbers.
    row("map with integer keys",
        wireValueOf(KeyedEntries<qint64, QString>{{{1, QStringLiteral("a")}, {2, QStringLiteral("b")}}}),
        R"([{"k":1,"v":"a"},{"k":2,"v":"b"}])");
    // The raw string needs its own delimiter because the expected text contains a closing bracket
    // followed by a quote, which would end a plain one.
    row("byte buffer", wireValueOf(QByteArray("hi")), R"x("decode('aGk=', 'base64')")x");
    // Upper-case input comes out in lower case.
    row("uuid", wireValueOf(Uuid::fromText(u"3F1B2C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D")),
        R"("3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d")");
    // Thirty digits do not fit into 64 bits, so the number travels as text.
    row("big integer", wireValueOf(BigInt::parse(QStringLiteral("123456789012345678901234567890"))),
        R"("123456789012345678901234567890")");
    row("enumeration member", wireValueOf(ErrorType::NotFoundError), R"("NotFoundError")");
    row("record with its class name first",
        wireValueOf(ServerException{.message = QStringLiteral("m"), .errorType = ErrorType::UnknownError}),
        R"({"__className__":"ServerException","message":"m","errorType":"UnknownError"})");
    row("empty optional", wireValueOf(std::optional<qint64>()), "null");
    // Text keys give a plain object, and the conversion goes down to the innermost values: 2 s
    // becomes 2000.
    row("nested times in a map",
        wireValueOf(OrderedMap<std::vector<Duration>>{{QStringLiteral("x"), {Duration::fromSeconds(2)}}}),
        R"({"x":[2000]})");
  }
  void valuesTakeTheirWireForm() {
    QFETCH(QByteArray, actual);
    QFETCH(QByteArray, expected);
    QCOMPARE(actual, expected);
  }

  void argumentsKeepParameterOrder() {
    CallArgs args;
    // z before a tells insertion order from sorted order, and the empty optional stays in as null
    // instead of being left out.
    args.add("z", 1).add("a", QStringLiteral("t")).add("m", std::optional<QString>());
    QCOMPARE(dumpJson(args.json()), QByteArray(R"({"z":1,"a":"t","m":null})"));
  }
};

QTEST_GUILESS_MAIN(TestWireValues)
#include "test_wire_values.moc"
