/*
 * Checks the functions that read, test and extend rich-text fields stored as JSON or plain text,
 * and the loose readers that turn mixed JSON values into bools, integers and maps. The same inputs
 * go through several readers side by side, which shows where a strict one refuses and a lenient
 * one still finds operations. Failure takes three forms here: an empty optional, an empty Delta or
 * object, or a thrown FormatError. Callers have to know which one their reader uses.
 */
#include <QtTest>

#include "delta_json.h"
#include "loose_values.h"
#include "runtime/errors.h"
#include "test_helpers.h"

using namespace vorlen;
using namespace vorlen::richtext;

class DeltaJsonTest : public QObject {
  Q_OBJECT
 private slots:
  void shapeReaders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("looksLikeDelta");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<bool>("lenientOps");  // deltaFromJsonLenient reads operations
    QTest::newRow("document") << R"([{"insert":"a\n"}])" << true << true << true;
    // An empty list is a valid result for the strict parser but gives the lenient reader an empty
    // Delta, hence true in one column and false in the other.
    QTest::newRow("empty list") << "[]" << true << true << false;
    QTest::newRow("blank") << "  " << false << false << false;
    QTest::newRow("empty") << "" << false << false << false;
    QTest::newRow("plain text") << "hello" << false << false << false;
    // One item that is not an object spoils the list for both strict readers, while the lenient
    // one still returns operations.
    QTest::newRow("one item not an object") << R"([{"insert":"a"},3])" << false << false << true;
    QTest::newRow("item without insert") << R"([{"insert":"a"},{"retain":1}])" << false << false << true;
    QTest::newRow("ops object") << R"({"ops":[{"insert":"a\n"}]})" << false << false << true;
    QTest::newRow("object without ops") << R"({"insert":"a"})" << false << false << false;
    QTest::newRow("object with no operation key") << R"([{"foo":1}])" << false << false << false;
  }
  void shapeReaders() {
    QFETCH(QString, text);
    QFETCH(bool, looksLikeDelta);
    QFETCH(bool, parses);
    QFETCH(bool, lenientOps);
    QCOMPARE(looksLikeDeltaJson(text), looksLikeDelta);
    QCOMPARE(tryParseDeltaOps(text).has_value(), parses);
    // The lenient reader reports failure only as an empty Delta, so input it cannot read and input
    // without operations look alike here.
    QCOMPARE(!deltaFromJsonLenient(text).isEmpty(), lenientOps);
  }

  // The result is present but has no items, which differs from the empty optional given for text
  // that does not parse.
  void emptyListParsesToNoOperations() { QCOMPARE(tryParseDeltaOps("[]")->size(), size_t(0)); }

  void opsReadersFailWithTheirMessages() {
    // The single item is a number and is still counted, so this reader checks the outer shape and
    // leaves the items to its caller.
    QCOMPARE(deltaOpsFromJson(j(R"({"ops":[1]})")).size(), size_t(1));
    try {
      // QFAIL is reached only when nothing was thrown. The two readers use different message
      // texts, so each needs its own block.
      docImportDeltaOps(j(R"({"ops":1})"));
      QFAIL("no error");
    } catch (const FormatError& e) {
      QCOMPARE(e.message(), QStringLiteral("不支持的 deltaJson 形态"));
    }
    try {
      deltaOpsFromJson(j("3"));
      QFAIL("no error");
    } catch (const FormatError& e) {
      QCOMPARE(e.message(), QStringLiteral("Unsupported delta json"));
    }
  }

  void plainTextDocuments() {
    QCOMPARE(ensureTrailingNewline(QString()), QStringLiteral("\n"));
    QCOMPARE(ensureTrailingNewline("a\n"), QStringLiteral("a\n"));
    QCOMPARE(plainTextToDeltaJson(QString()), emptyDeltaJson());
    QCOMPARE(emptyDeltaJson(), QStringLiteral(R"([{"insert":"\n"}])"));
    // The line break is added before the text is encoded, and the quote marks come out escaped.
    QCOMPARE(plainTextToDeltaJson(u"a\"b"_qs), QStringLiteral("[{\"insert\":\"a\\\"b\\n\"}]"));
  }

  // The two tests are not exact opposites. For text that is not JSON both answer false: it has no
  // Delta content, but it is not blank either.
  void contentTests_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasContent");
    QTest::addColumn<bool>("isBlank");
    QTest::newRow("only line breaks") << R"([{"insert":"\n\n"}])" << false << true;
    // The ideographic space U+3000 counts as blank just like an ordinary space.
    QTest::newRow("only blanks and breaks") << R"([{"insert":" \n\u3000\n"}])" << false << true;
    QTest::newRow("only an image") << R"([{"insert":{"image":"x"}},{"insert":"\n"}])" << true << false;
    QTest::newRow("text") << R"([{"insert":"a\n"}])" << true << false;
    QTest::newRow("ops object") << R"({"ops":[{"insert":"a\n"}]})" << true << false;
    QTest::newRow("other object") << R"({"x":1})" << false << true;
    QTest::newRow("plain text not json") << "hello" << false << false;
    QTest::newRow("brackets") << " [] " << false << true;
    QTest::newRow("blank") << "" << false << true;
  }
  void contentTests() {
    QFETCH(QString, text);
    QFETCH(bool, hasContent);
    QFETCH(bool, isBlank);
    QCOMPARE(deltaJsonHasContent(text), hasContent);
    QCOMPARE(deltaJsonIsBlank(text), isBlank);
  }

  void appendSuffix_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain title") << "Title"
                                 << "(另存)"
                                 << R"([{"insert":"Title(另存)\n"}])";
    // The break inside "a\nb" is removed and the bold text stays one operation. The suffix has no
    // attributes, so it stands after the image and shares an insert with the closing break.
    QTest::newRow("breaks removed")
        << R"([{"insert":"a\nb","attributes":{"bold":true}},{"insert":{"image":"x"}},{"insert":"\n"}])"
        << "!"
        << R"([{"insert":"ab","attributes":{"bold":true}},{"insert":{"image":"x"}},{"insert":"!\n"}])";
    // With an empty suffix the field comes back untouched. It is not even converted from plain
    // text to a Delta.
    QTest::newRow("empty suffix unchanged") << "anything"
                                            << ""
                                            << "anything";
  }
  void appendSuffix() {
    QFETCH(QString, field);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    QCOMPARE(appendTextToDeltaField(field, suffix), expected);
  }

  void looseReaders() {
    // A text is trimmed and read without regard to case, but the number 1 is not taken as a bool.
    QCOMPARE(looseBool(j(R"(" TRUE ")")), std::optional(true));
    QCOMPARE(looseBool(j("false")), std::optional(false));
    QCOMPARE(looseBool(j("1")), std::nullopt);
    // Fractions are cut towards zero, so -7.9 gives -7, where rounding down would give -8.
    QCOMPARE(looseInt(j("7.9")), std::optional<qint64>(7));
    QCOMPARE(looseInt(j("-7.9")), std::optional<qint64>(-7));
    QCOMPARE(looseInt(j(R"("7")")), std::optional<qint64>(7));
    QCOMPARE(looseInt(j(R"("7x")")), std::nullopt);
    // The value is a valid double far beyond the range of qint64, so the result is empty and no
    // conversion is attempted.
    QCOMPARE(looseInt(j("1e300")), std::nullopt);
    QCOMPARE(looseInt(j("true")), std::nullopt);
    // The value is a JSON string that itself holds JSON, hence the double escaping. The reader
    // parses it a second time to reach the map.
    QCOMPARE(mapFromValueOrJsonText(j("\"{\\\"a\\\":1}\""))->size(), size_t(1));
    QCOMPARE(mapFromValueOrJsonText(j(R"("")")), std::nullopt);
    // An empty map counts as no map for this reader and the next, whereas mapOrEmpty turns
    // unreadable input into an empty object.
    QCOMPARE(nonEmptyMapOf(j("{}")), std::nullopt);
    QCOMPARE(mapFromJsonText(j("{}")), std::nullopt);
    QCOMPARE(mapFromValueOrJson(j(R"("[1]")")), std::nullopt);
    QCOMPARE(mapOrEmpty(j(R"("not json")")), Json::object());
  }
};

QTEST_GUILESS_MAIN(DeltaJsonTest)
#include "test_delta_json.moc"
