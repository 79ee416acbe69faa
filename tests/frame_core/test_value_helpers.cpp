/*
 * Pins the edge cases of the small value helpers: layout width, index clamping, clearing a state,
 * trimming, and lenient JSON and URI parsing. Where a test has a partner ending in _data, Qt Test
 * runs the partner first and repeats the test for its rows. The two parsers report bad input as
 * nullopt, so a thrown error would fail their tests.
 */
#include <QTest>
#include <limits>

#include "frame/helpers/value_helpers.h"
#include "runtime/errors.h"

using namespace vorlen;

// Test columns travel through Qt's meta-type system, which has to know these types for addColumn
// and QFETCH.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Offers the state and the setter that clearNotifierState works with. It starts at 7 so that
// clearing is visible, and the counter tells a setter call from a direct write to the field.
struct NullableHolder {
  std::optional<int> state = 7;
  int setterCalls = 0;
  void setState(std::optional<int> s) {
    state = s;
    ++setterCalls;
  }
};
}  // namespace

class TestValueHelpers : public QObject {
  Q_OBJECT

 private slots:
  void wideLayout_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("wide");
    QTest::newRow("just below") << 1099.999 << false;
    // The breakpoint itself is already wide.
    QTest::newRow("breakpoint") << 1100.0 << true;
    QTest::newRow("wider") << 1920.0 << true;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false;
    // Infinity lies above 1100 and still is not wide: only finite widths count.
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << false;
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << false;
  }
  void wideLayout() {
    QFETCH(double, width);
    QFETCH(bool, wide);
    QCOMPARE(isWideLayoutWidth(width), wide);
  }

  void clamp_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<std::optional<int>>("value");
    QTest::addColumn<std::optional<int>>("expected");
    // A length of 5 allows the indexes 0 to 4, so 9 becomes 4.
    QTest::newRow("above") << 5 << std::optional<int>(9) << std::optional<int>(4);
    QTest::newRow("below") << 5 << std::optional<int>(-3) << std::optional<int>(0);
    QTest::newRow("inside") << 5 << std::optional<int>(2) << std::optional<int>(2);
    // With no valid index the result is 0, not none. The caller still has to check for an empty
    // list before using it.
    QTest::newRow("empty list") << 0 << std::optional<int>(7) << std::optional<int>(0);
    QTest::newRow("negative length") << -2 << std::optional<int>(-7) << std::optional<int>(0);
    QTest::newRow("none stays none") << 3 << std::optional<int>() << std::optional<int>();
  }
  void clamp() {
    QFETCH(int, length);
    QFETCH(std::optional<int>, value);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(clampToIndexRange(length, value), expected);
  }

  void clearGoesThroughTheSetter() {
    NullableHolder holder;
    clearNotifierState(holder);
    QCOMPARE(holder.state, std::nullopt);
    // Clearing an already empty state calls the setter again, hence two calls.
    clearNotifierState(holder);
    QCOMPARE(holder.setterCalls, 2);
  }

  void trimmed_data() {
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("padded") << std::optional<QString>(QStringLiteral("  ab  "))
                            << std::optional<QString>("ab");
    // Only the ends are trimmed; the blank between the letters stays.
    QTest::newRow("tabs and newlines")
        << std::optional<QString>(QStringLiteral("\t a b\n")) << std::optional<QString>("a b");
    QTest::newRow("spaces only") << std::optional<QString>(QStringLiteral("   ")) << std::optional<QString>();
    // This optional holds a null string, while the next row holds nothing at all. Both give none.
    QTest::newRow("empty") << std::optional<QString>(QString()) << std::optional<QString>();
    QTest::newRow("none") << std::optional<QString>() << std::optional<QString>();
  }
  void trimmed() {
    QFETCH(std::optional<QString>, text);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(trimmedOrNull(text), expected);
  }

  void jsonDecode() {
    QCOMPARE(tryJsonDecode(u"{"), std::nullopt);
    // Valid JSON, but its result is the same as for a failed parse, so a caller cannot tell the
    // two apart.
    QCOMPARE(tryJsonDecode(u"null"), std::nullopt);
    QCOMPARE(tryJsonDecode(u""), std::nullopt);
    const auto list = tryJsonDecode(u"[1, 2]");
    QVERIFY(list && list->is_array());
    QCOMPARE(list->size(), size_t(2));
    QVERIFY((*list)[0].is_number_integer());
    // The input is UTF-16 and the decoded string is UTF-8, so one character becomes three bytes.
    QCOMPARE(tryJsonDecode(u"\"\u4e2d\"")->get<std::string>(), std::string("\xe4\xb8\xad"));
    // Deep nesting that is not closed must end in nullopt as well.
    QCOMPARE(tryJsonDecode(QString(600, u'[')), std::nullopt);
  }

  void uriParse() {
    QCOMPARE(tryParseUri(QStringLiteral("http://[::1/path")), std::nullopt);
    QCOMPARE(tryParseUri(QStringLiteral("http://a b/")), std::nullopt);
    // Empty text is a valid relative reference, not a failure.
    const auto empty = tryParseUri(QString());
    QVERIFY(empty.has_value());
    QVERIFY(empty->isEmpty() && empty->isRelative());
    const auto url = tryParseUri(QStringLiteral("https://example.org:8443/a?b=1#c"));
    QVERIFY(url.has_value());
    QCOMPARE(url->port(), 8443);
    QCOMPARE(url->query(), QStringLiteral("b=1"));
    QVERIFY(tryParseUri(QStringLiteral("/relative/path")).has_value());
  }
};

QTEST_GUILESS_MAIN(TestValueHelpers)
#include "test_value_helpers.moc"
