/*
 * Checks the change computed between two documents, the shift of offsets through a change, and the
 * length of a document. The main rule is a round trip: composing the old document with
 * documentDifference(old, new) must give the new one. Fixed rows also pin the exact change, while
 * random edits check only the round trip, on short texts and on texts of thousands of units. The
 * random generator lives inside its slot, so the slots stay independent of each other.
 */
#include <QtTest>
#include <random>

#include "delta_difference.h"
#include "test_helpers.h"

using namespace vorlen;
using namespace vorlen::richtext;

namespace {
Delta d(const QString& text) {
  return Delta::fromJson(j(text)).value();
}
}  // namespace

class DeltaDifferenceTest : public QObject {
  Q_OBJECT
 private slots:
  // The change column fixes the exact operations, which is stricter than the round trip: a change
  // that deletes everything and inserts it again would also compose to the target.
  void differenceComposesBackToTheTarget_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("change");
    QTest::newRow("same") << R"([{"insert":"ab\n"}])"
                          << R"([{"insert":"ab\n"}])"
                          << "[]";
    QTest::newRow("typed in the middle") << R"([{"insert":"ac\n"}])"
                                         << R"([{"insert":"abc\n"}])"
                                         << R"([{"retain":1},{"insert":"b"}])";
    // "a" is kept by retain 1 and "bc" goes with delete 2. The closing line break needs no
    // operation.
    QTest::newRow("deleted") << R"([{"insert":"abc\n"}])"
                             << R"([{"insert":"a\n"}])"
                             << R"([{"retain":1},{"delete":2}])";
    QTest::newRow("formatted")
        << R"([{"insert":"abc\n"}])"
        << R"([{"insert":"a"},{"insert":"b","attributes":{"bold":true}},{"insert":"c\n"}])"
        << R"([{"retain":1},{"retain":1,"attributes":{"bold":true}}])";
    // A removed format has to be spelled out as a null attribute, because a plain retain would
    // leave the letters bold.
    QTest::newRow("format removed") << R"([{"insert":"ab","attributes":{"bold":true}},{"insert":"\n"}])"
                                    << R"([{"insert":"ab\n"}])"
                                    << R"([{"retain":2,"attributes":{"bold":null}}])";
    // The new embed comes before the delete of the old one, the same order that Delta gives to an
    // insert and a delete at one place.
    QTest::newRow("embed replaced") << R"([{"insert":{"image":"a"}},{"insert":"\n"}])"
                                    << R"([{"insert":{"image":"b"}},{"insert":"\n"}])"
                                    << R"([{"insert":{"image":"b"}},{"delete":1}])";
    // The embeds differ only in member order, so they count as equal and are retained. Only the
    // "x" is new.
    QTest::newRow("equal embeds in any member order")
        << R"([{"insert":{"image":{"a":1,"b":2}}},{"insert":"\n"}])"
        << R"([{"insert":{"image":{"b":2,"a":1}}},{"insert":"x\n"}])"
        << R"([{"retain":1},{"insert":"x"}])";
    // The target is an empty list, and the delete counts two letters and one embed, 2 + 1 = 3.
    QTest::newRow("everything deleted") << R"([{"insert":"ab"},{"insert":{"image":"a"}}])"
                                        << "[]"
                                        << R"([{"delete":3}])";
  }
  void differenceComposesBackToTheTarget() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, change);
    const std::optional<Delta> difference = documentDifference(d(from), d(to));
    QVERIFY(difference);
    QCOMPARE(difference->toJsonText(), compact(j(change)));
    QCOMPARE(d(from).compose(*difference), d(to));
  }

  void differenceNeedsDocuments() {
    // The first argument holds a retain, so it is no document, and the result is empty instead of
    // a change.
    QVERIFY(!documentDifference(d(R"([{"retain":1}])"), d(R"([{"insert":"a"}])")));
  }

  // Random edits of a document with embeds and formats, small and large: the change always leads to the
  // edited document, also where the shortest search gives up.
  void randomEditsComposeBack() {
    // The seed is fixed and the standard defines the output of mt19937, so a failing round comes
    // back on each run.
    std::mt19937 rng(7);
    // The argument must be above zero, since it is the divisor of the remainder.
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // A unit: a letter, an upper-case one for bold, or '*' for an embed.
    const auto documentOf = [](const QString& units) {
      // One character of the string becomes one unit of the document, so an index into the string
      // is also a document offset.
      Delta document;
      for (const QChar unit : units) {
        if (unit == u'*') {
          document.insertEmbed(j(R"({"image":"x"})"));
        } else if (unit.isUpper()) {
          document.insert(QString(unit.toLower()), j(R"({"bold":true})"));
        } else {
          document.insert(QString(unit));
        }
      }
      return document;
    };
    const QString alphabet = QStringLiteral("abcAB*");
    for (int round = 0; round < 200; ++round) {
      // Rounds 190 to 199 use 3000 units and up to 2500 edits, the other rounds 20 units and one
      // to four edits.
      const bool large = round >= 190;
      QString from;
      for (int i = 0, size = large ? 3000 : 20; i < size; ++i)
        from += alphabet.at(pick(int(alphabet.size())));
      QString to = from;
      // The check for an empty text stops the loop before pick(0) could divide by zero. With the
      // present sizes at least 500 units are left, so it matters only if the numbers change.
      for (int e = 0, edits = large ? 2500 : 1 + pick(4); e < edits && !to.isEmpty(); ++e) {
        const int at = pick(int(to.size()));
        switch (pick(3)) {
          case 0:
            // The index is below the size, so a new unit lands in front of an existing one and not
            // at the very end.
            to.insert(at, alphabet.at(pick(int(alphabet.size()))));
            break;
          case 1:
            to.remove(at, 1);
            break;
          default:
            // Switching the case turns bold on or off and keeps the letter. A '*' has no case, so
            // this edit leaves an embed as it is.
            to[at] = to.at(at).isUpper() ? to.at(at).toLower() : to.at(at).toUpper();
        }
      }
      const std::optional<Delta> difference = documentDifference(documentOf(from), documentOf(to));
      QVERIFY(difference);
      QCOMPARE(documentOf(from).compose(*difference), documentOf(to));
    }
  }

  void offsetsFollowTheChange_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("insertAtPositionMoves");
    QTest::addColumn<int>("moved");
    QTest::newRow("insert before") << R"([{"retain":1},{"insert":"ab"}])" << 3 << false << 5;
    // An insert exactly at the position is the one undecided case, and the flag settles it: 3
    // stays 3 without it and becomes 3 + 2 = 5 with it.
    QTest::newRow("insert exactly at stays") << R"([{"retain":3},{"insert":"ab"}])" << 3 << false << 3;
    QTest::newRow("insert exactly at, asked to move")
        << R"([{"retain":3},{"insert":"ab"}])" << 3 << true << 5;
    QTest::newRow("insert after") << R"([{"retain":4},{"insert":"ab"}])" << 3 << false << 3;
    QTest::newRow("delete before") << R"([{"delete":2}])" << 3 << false << 1;
    // The delete covers offsets 1 to 5. Position 3 lies inside and falls back to 1, where the
    // removed range began.
    QTest::newRow("delete across stops at its start") << R"([{"retain":1},{"delete":5}])" << 3 << false << 1;
    QTest::newRow("delete after") << R"([{"retain":3},{"delete":5}])" << 3 << false << 3;
    QTest::newRow("leading insert at 0 stays") << R"([{"insert":"x"}])" << 0 << false << 0;
  }
  void offsetsFollowTheChange() {
    QFETCH(QString, change);
    QFETCH(int, position);
    QFETCH(bool, insertAtPositionMoves);
    QTEST(int(transformDocumentOffset(d(change), position, insertAtPositionMoves)), "moved");
  }

  void lengthCountsInsertsOnly() {
    // The text counts 1 + 2 for "a" and the surrogate pair, then the embed and the line break add
    // one each, giving 5.
    QCOMPARE(documentLength(d(R"([{"insert":"a\ud835\udc00"},{"insert":{"image":"x"}},{"insert":"\n"}])")),
             5);
    QCOMPARE(documentLength(d(R"([{"retain":4},{"delete":2}])")), 0);
  }
};

QTEST_GUILESS_MAIN(DeltaDifferenceTest)
#include "test_delta_difference.moc"
