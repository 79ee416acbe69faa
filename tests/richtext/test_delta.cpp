/*
 * Checks how a Delta is built, measured, composed and read, mostly by comparing its JSON text with
 * a written-out result. A row gives operation lists as JSON, d() turns them into a Delta, the
 * operation under test runs, and toJsonText() gives the text to compare. Qt Test runs a slot
 * ending in _data first and then the slot of the same base name once per row, so slot names and
 * column names must match. The slots share no state and do not depend on their order.
 */
#include <QtTest>

#include "delta.h"
#include "json_util.h"

using namespace vorlen;
using namespace vorlen::richtext;

namespace {
Json j(const char* text) {
  return parseJson(QByteArrayView(text, qsizetype(strlen(text))));
}
// The list must be readable, because value() is taken without a check. Rows with operations that
// cannot be read have to call Delta::fromJson themselves, as readerRefusesOperationsItCannotRead
// does.
Delta d(const char* text) {
  return Delta::fromJson(j(text)).value();
}
}  // namespace

class DeltaTest : public QObject {
  Q_OBJECT
 private slots:
  // The expected column is compared as raw text, so it must be compact and in the member order
  // that toJsonText writes.
  void pushMerges_data() {
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain texts join") << R"([{"insert":"a"},{"insert":"b"}])"
                                      << R"([{"insert":"ab"}])";
    // Attributes are compared by value, not by text. The joined operation shows the member order
    // of the first one, bold before italic.
    QTest::newRow("equal attributes join in any member order")
        << R"([{"insert":"a","attributes":{"bold":true,"italic":true}},{"insert":"b","attributes":{"italic":true,"bold":true}}])"
        << R"([{"insert":"ab","attributes":{"bold":true,"italic":true}}])";
    QTest::newRow("different attributes stay apart")
        << R"([{"insert":"a","attributes":{"bold":true}},{"insert":"b"}])"
        << R"([{"insert":"a","attributes":{"bold":true}},{"insert":"b"}])";
    QTest::newRow("empty attributes are none") << R"([{"insert":"a","attributes":{}},{"insert":"b"}])"
                                               << R"([{"insert":"ab"}])";
    QTest::newRow("embeds never join") << R"([{"insert":{"image":"x"}},{"insert":{"image":"x"}}])"
                                       << R"([{"insert":{"image":"x"}},{"insert":{"image":"x"}}])";
    QTest::newRow("deletes add up") << R"([{"delete":2},{"delete":3}])"
                                    << R"([{"delete":5}])";
    QTest::newRow("retains join") << R"([{"retain":2},{"retain":3}])"
                                  << R"([{"retain":5}])";
    // An insert and a delete at the same place give the same document in either order, so push
    // settles on one form: the insert moves in front of the delete, here between retain 1 and
    // delete 2.
    QTest::newRow("insert goes before a trailing delete") << R"([{"retain":1},{"delete":2},{"insert":"x"}])"
                                                          << R"([{"retain":1},{"insert":"x"},{"delete":2}])";
    // Here the delete is the first operation, so the insert has to become the new head of the list
    // with nothing before it.
    QTest::newRow("insert before a leading delete") << R"([{"delete":2},{"insert":"x"}])"
                                                    << R"([{"insert":"x"},{"delete":2}])";
  }
  void pushMerges() {
    QFETCH(QString, ops);
    QFETCH(QString, expected);
    Delta delta;
    const Delta source = d(ops.toUtf8().constData());
    for (const DeltaOp& op : source.ops()) delta.push(op);
    QCOMPARE(delta.toJsonText(), expected);
  }

  void lengthsCountUtf16Units() {
    Delta delta;
    delta.insert(QStringLiteral("a\U0001D400中"))
        .insertEmbed(j(R"({"image":"x"})"))
        .insert(QStringLiteral("\n"));
    // The terms are "a", the surrogate pair of U+1D400, the Chinese character, the embed and the
    // line break, which makes 6.
    QCOMPARE(delta.length(), 1 + 2 + 1 + 1 + 1);
    // The same three characters take 1 + 4 + 3 = 8 bytes in UTF-8 but 1 + 2 + 1 = 4 UTF-16 units.
    QCOMPARE(utf16Length("a\xF0\x9D\x90\x80\xE4\xB8\xAD"), 4);
  }

  void builderIgnoresEmptyPieces() {
    Delta delta;
    delta.insert(QString()).retain(0).remove(0);
    QVERIFY(delta.isEmpty());
  }

  void compose_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    // The change ends after the insert, yet "c\n" survives: whatever a change does not reach is
    // kept as it was.
    QTest::newRow("insert in the middle") << R"([{"insert":"ac\n"}])"
                                          << R"([{"retain":1},{"insert":"b"}])"
                                          << R"([{"insert":"abc\n"}])";
    QTest::newRow("delete over insert cancels") << R"([{"insert":"abc\n"}])"
                                                << R"([{"retain":1},{"delete":1}])"
                                                << R"([{"insert":"ac\n"}])";
    QTest::newRow("retain with attributes formats")
        << R"([{"insert":"abc\n"}])"
        << R"([{"retain":2,"attributes":{"bold":true}}])"
        << R"([{"insert":"ab","attributes":{"bold":true}},{"insert":"c\n"}])";
    // Only the first of the two bold letters is retained with a null, so the operation splits and
    // "b" keeps its format.
    QTest::newRow("null attribute removes a format")
        << R"([{"insert":"ab","attributes":{"bold":true}}])"
        << R"([{"retain":1,"attributes":{"bold":null}}])"
        << R"([{"insert":"a"},{"insert":"b","attributes":{"bold":true}}])";
    // The base is itself a change, not a document. The null must survive, or the format would not
    // be removed once the result is applied to a text. The second retained unit carries no
    // attributes and is dropped from the end.
    QTest::newRow("retains keep nulls") << R"([{"retain":2}])"
                                        << R"([{"retain":1,"attributes":{"bold":null}}])"
                                        << R"([{"retain":1,"attributes":{"bold":null}}])";
    QTest::newRow("embed counts one") << R"([{"insert":{"image":"x"}},{"insert":"\n"}])"
                                      << R"([{"retain":1},{"insert":"t"}])"
                                      << R"([{"insert":{"image":"x"}},{"insert":"t\n"}])";
    // Retain 3 covers "a" and both halves of the pair, so the delete hits "b". Counting whole
    // characters would have put it one unit too far.
    QTest::newRow("split surrogate pair text") << R"([{"insert":"a\ud835\udc00b"}])"
                                               << R"([{"retain":3},{"delete":1}])"
                                               << R"([{"insert":"a\ud835\udc00"}])";
  }
  void compose() {
    QFETCH(QString, base);
    QFETCH(QString, change);
    QFETCH(QString, expected);
    const Delta result = d(base.toUtf8().constData()).compose(d(change.toUtf8().constData()));
    QCOMPARE(result.toJsonText(), QString::fromUtf8(compactJson(j(expected.toUtf8().constData()))));
  }

  // List items that are not objects are passed over, but one object that cannot be read as an
  // operation makes the whole list unreadable.
  void readerRefusesOperationsItCannotRead_data() {
    QTest::addColumn<QString>("ops");
    QTest::addColumn<bool>("readable");
    QTest::newRow("all kinds") << R"([{"insert":"a"},{"retain":1,"attributes":{"bold":true}},{"delete":2}])"
                               << true;
    QTest::newRow("non-objects skipped") << R"([1,"x",{"insert":"a"}])" << true;
    QTest::newRow("no operation key") << R"([{"foo":1}])" << false;
    QTest::newRow("number insert") << R"([{"insert":5}])" << false;
    QTest::newRow("negative count") << R"([{"delete":-1}])" << false;
    QTest::newRow("attributes not an object") << R"([{"insert":"a","attributes":"bold"}])" << false;
  }
  void readerRefusesOperationsItCannotRead() {
    QFETCH(QString, ops);
    QFETCH(bool, readable);
    QCOMPARE(Delta::fromJson(j(ops.toUtf8().constData())).has_value(), readable);
  }

  // The added line break stays an operation of its own, since the text before it is bold and the
  // break has no attributes. A list holding a retain is a change and is refused, and so is an
  // empty list.
  void documentGetsItsTrailingNewline() {
    QCOMPARE(documentFromOps(j(R"([{"insert":"a","attributes":{"bold":true}}])"))->toJsonText(),
             QStringLiteral(R"([{"insert":"a","attributes":{"bold":true}},{"insert":"\n"}])"));
    QVERIFY(!documentFromOps(j(R"([{"insert":"a"},{"retain":1}])")));
    QVERIFY(!documentFromOps(j("[]")));
  }
};

// This main creates a QCoreApplication, so the test needs no display. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(DeltaTest)
#include "test_delta.moc"
