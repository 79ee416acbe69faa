// Which texts of a segment an issue's field names, in the order they are tried.
#include <QtTest>

#include "flow/model/segment_field_texts.h"

using namespace vorlen;

class SegmentFieldTextsTest : public QObject {
  Q_OBJECT
 private slots:
  void eachFieldNamesItsTexts_data() {
    QTest::addColumn<std::optional<QString>>("field");
    QTest::addColumn<QString>("texts");
    QTest::newRow("narrative") << std::optional<QString>("narrative") << "N";
    QTest::newRow("derivation") << std::optional<QString>("derivation") << "D";
    QTest::newRow("output") << std::optional<QString>("output") << "O";
    // The claims are found through their premises' text, never a claim itself.
    QTest::newRow("match claims") << std::optional<QString>("matchClaims") << "C";
    QTest::newRow("no field") << std::optional<QString>() << "NDOC";
    QTest::newRow("clue section") << std::optional<QString>("propositions") << "";
    QTest::newRow("empty name") << std::optional<QString>("") << "";
  }
  void eachFieldNamesItsTexts() {
    QFETCH(std::optional<QString>, field);
    SolutionSegment segment;
    segment.narrativeDelta = QStringLiteral("N");
    segment.derivationDelta = QStringLiteral("D");
    segment.outputDelta = QStringLiteral("O");
    segment.currentConditionsDelta = QStringLiteral("C");
    segment.matchClaims = {SolutionMatchClaim{}};
    QString texts;
    for (const std::optional<QString>* text : flow::segmentDeltaTextsForField(segment, field))
      texts += **text;
    QTEST(texts, "texts");
  }

  // Absent texts are handed on as absent, in their place.
  void absentTextsKeepTheirPlace() {
    SolutionSegment segment;
    segment.outputDelta = QStringLiteral("O");
    const auto texts = flow::segmentDeltaTextsForField(segment, std::nullopt);
    QCOMPARE(texts.size(), size_t(4));
    QVERIFY(!*texts[0] && !*texts[1] && !*texts[3]);
    QCOMPARE(*texts[2], std::optional<QString>("O"));
    QCOMPARE(texts[2], &segment.outputDelta);
  }
};

QTEST_MAIN(SegmentFieldTextsTest)
#include "test_segment_field_texts.moc"
