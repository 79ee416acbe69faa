/*
 * Checks the free functions that turn field keys, issue paths, graph degrees, ledgers, issue lists
 * and clue references into what the flow editor shows or looks up. The input is built from
 * fixtures and the results are compared as plain values, so no editor model is created. The
 * table-driven tests come in pairs: the slot ending in _data fills the rows, and QtTest runs the
 * slot of the same name once per row. The tests share no state and do not depend on their order.
 */
#include <QtTest>

#include "flow/editor/model/field_keys.h"
#include "flow/editor/model/flow_editor_utilities.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow_editor;
using namespace flow_fixtures;

namespace {

// The scope id is what the prefix lookup goes by, so a test row picks a known or an unknown prefix
// through it. The other locator fields keep their defaults.
flow::SolutionFlowIssue issueOf(const QString& message, flow::IssueSeverity severity,
                                const QString& scopeRefId = QStringLiteral("q2")) {
  flow::SolutionFlowIssue issue;
  issue.message = message;
  issue.severity = severity;
  issue.locator.scopeRefId = scopeRefId;
  return issue;
}

}  // namespace

class FlowEditorUtilitiesTest : public QObject {
  Q_OBJECT
 private slots:
  // The segment of a field key and the clue of an issue path; "-" for none.
  void keysAndPathsNameTheirSegmentOrClue_data() {
    QTest::addColumn<bool>("issuePath");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    const QString a = idOf('A').text();
    const QString x = clueIdOf('x').text();
    QTest::newRow("segment field") << false << "segment:" + a + ":derivation" << a;
    // The expected value is the id's own text, so the capitals of the key must not carry over into
    // the result.
    QTest::newRow("stem key in capitals") << false << "stem:" + a.toUpper() + ":explanation" << a;
    // The field name after the id is optional; kind and id are enough.
    QTest::newRow("two parts") << false << "segment:" + a << a;
    QTest::newRow("no uuid") << false << "segment:nope:derivation"
                             << "-";
    QTest::newRow("exactly segment:") << false << "segment:"
                                      << "-";
    QTest::newRow("no colon") << false << "segment"
                              << "-";
    QTest::newRow("other kind") << false << "other:" + a << "-";
    // Spaces around the path and capitals in the id are both tolerated.
    QTest::newRow("ledger clue") << true << "  propositionLedger." + x.toUpper() + ".contentDelta " << x;
    QTest::newRow("ledger clue alone") << true << "propositionLedger." + x << x;
    // A field name stands where the id would be. It does not parse as an id, so the path names no
    // clue.
    QTest::newRow("ledger field no clue") << true << "propositionLedger.isUnplacedDraft"
                                          << "-";
    QTest::newRow("ledger dot") << true << "propositionLedger."
                                << "-";
    QTest::newRow("ledger") << true << "propositionLedger"
                            << "-";
    QTest::newRow("empty part") << true << "propositionLedger..contentDelta"
                                << "-";
    // A valid id is not enough: the path has to start at the ledger.
    QTest::newRow("segment path") << true << "segments." + x << "-";
  }
  void keysAndPathsNameTheirSegmentOrClue() {
    QFETCH(bool, issuePath);
    QFETCH(QString, text);
    const std::optional<Uuid> id = issuePath ? propositionIdFromIssuePath(text) : segmentIdFromFieldKey(text);
    // "-" stands for an empty optional, so that one text column covers both outcomes.
    QTEST(id ? id->text() : QStringLiteral("-"), "named");
    if (issuePath) QVERIFY(!propositionIdFromIssuePath(std::nullopt));
  }

  void badgesFollowTheDegrees_data() {
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("badges");
    // With no edges B has degree 0 on both sides and is start and end at once.
    QTest::newRow("alone") << ""
                           << "初始环节 最终结论";
    QTest::newRow("head of a chain") << "B>C"
                                     << "初始环节";
    // For B this counts three edges in (from A, D and E) and two out (to F and C); A>C does not
    // touch it. Neither degree is 0, so the start and end badges are both absent.
    QTest::newRow("two out, two in") << "A>B A>C D>B E>B B>F B>C"
                                     << "包含分支 包含合流";
    // Two edges in and none out: the end badge comes before the merge badge.
    QTest::newRow("tail of a merge") << "A>B C>B"
                                     << "最终结论 包含合流";
  }
  void badgesFollowTheDegrees() {
    QFETCH(QString, edges);
    QFETCH(QString, badges);
    const SolutionFlow flow = flowFrom("A B C D E F", edges);
    const Uuid subject = idOf(u'B');
    const flow::FlowGraphMaps maps = flow::buildFlowGraphMaps(flow.segments, flow.edges);
    QStringList shown;
    for (const QString& badge : segmentGraphBadges(subject, maps)) shown << badge;
    QCOMPARE(shown.join(u' '), badges);
  }

  void explicitDegreesWinOverTheMaps() {
    const SolutionFlow flow = flowFrom("A B", "A>B");
    const flow::FlowGraphMaps maps = flow::buildFlowGraphMaps(flow.segments, flow.edges);
    // The maps alone give B one edge in and none out, which would make it an end. The passed
    // degrees, 0 in and 2 out, replace both numbers and make it a start with a branch.
    QCOMPARE(segmentGraphBadges(idOf('B'), maps, 0, 2), (std::vector<QString>{"初始环节", "包含分支"}));
  }

  void aClueListedAndLinkedIsListedOnce() {
    SolutionFlow flow = flowFrom("A B@s C@s");
    SolutionProposition a = clueFrom('a'), b = clueFrom('b'), c = clueFrom('c');
    // Clue a reaches A by its own link and by A's list, clue c by the list alone, and clue b
    // reaches C by its link alone.
    a.linkedSegmentIds = {idOf('A')};
    b.linkedSegmentIds = {idOf('C')};
    flow.segments[0].propositionIds = {clueIdOf('a'), clueIdOf('c')};
    flow.segments[1].propositionIds = {clueIdOf('c')};
    // A second ledger entry of an id: the first wins.
    SolutionProposition again = clueFrom('a', QStringLiteral("重复"));
    const std::vector<SolutionProposition> ledger{a, b, c, again};
    const auto ofA = propositionsOfSegment(flow.segments[0], ledger);
    // Three routes lead to A (a linked, a listed, c listed), yet the result holds two clues, in
    // ledger order.
    QCOMPARE(ofA.size(), size_t(2));
    QCOMPARE(ofA[0].id, clueIdOf('a'));
    QCOMPARE(ofA[0].text, QStringLiteral("线索"));
    QCOMPARE(ofA[1].id, clueIdOf('c'));
    // The step s covers B and C: b comes in through its link to C, c through B's list. Clue a
    // belongs to A, which is outside the step.
    const auto ofStep = propositionsOfStep(ledger, flow.segments, QStringLiteral("s"));
    QCOMPARE(ofStep.size(), size_t(2));
    QCOMPARE(ofStep[0].id, clueIdOf('b'));
    QCOMPARE(ofStep[1].id, clueIdOf('c'));
    // A flow without a ledger gives an empty list, even though the segment still lists ids.
    QVERIFY(propositionsOfSegment(flow.segments[0], std::nullopt).empty());
  }

  void blockingIssuesKeepWarningsWithTheirPrefix_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("shown");
    QTest::newRow("prefixed") << "缺少推导"
                              << "q2"
                              << "题目 2：缺少推导";
    // A message that already starts with its prefix does not get it a second time.
    QTest::newRow("already prefixed") << "题目 2：缺少推导"
                                      << "q2"
                                      << "题目 2：缺少推导";
    QTest::newRow("unknown question") << "缺少推导"
                                      << "q9"
                                      << "缺少推导";
    QTest::newRow("empty prefix") << "缺少推导"
                                  << "q3"
                                  << "缺少推导";
  }
  void blockingIssuesKeepWarningsWithTheirPrefix() {
    QFETCH(QString, message);
    QFETCH(QString, scope);
    QFETCH(QString, shown);
    const ProblemIssuePrefixes prefixes{{"q2", "题目 2："}, {"q3", ""}};
    // The hint comes first and shares the scope, so it can drop out for its severity alone and not
    // for its place or prefix.
    const std::vector<flow::SolutionFlowIssue> issues{issueOf("提示", flow::IssueSeverity::hint, scope),
                                                      issueOf(message, flow::IssueSeverity::warning, scope)};
    const BlockingIssues blocking = collectBlockingIssues(issues, prefixes);
    QCOMPARE(blocking.issues.size(), size_t(1));
    // The prefix goes into the display messages; the issue itself keeps its raw text.
    QCOMPARE(blocking.issues[0].message, message);
    QCOMPARE(blocking.messages, std::vector<QString>{shown});
    // Without prefixes the message stands as it is.
    QCOMPARE(collectBlockingIssues(issues).messages, std::vector<QString>{message});
  }

  void onlyAPremiseReferenceWithItsPlaceHasAnEvidenceLocator() {
    flow::PropositionRef premise;
    premise.field = flow::PropositionRefFieldKind::premiseDelta;
    premise.source = flow::PropositionRefSourceType::premiseEmbedRef;
    premise.stagePath = std::vector<int>{0, 1};
    premise.evidenceIndex = 2;
    const auto locator = premiseEvidenceLocator(premise);
    QVERIFY(locator);
    QCOMPARE(locator->fieldPath, QStringLiteral("matchClaims.stages.evidences.premiseDelta"));
    // The key joins the stage path with dots and appends the evidence index: {0, 1} and 2 give
    // "0.1:2".
    QCOMPARE(locator->assetKey, QStringLiteral("propositionEvidenceLocator:0.1:2"));
    QVERIFY(locator->keywords.empty());
    flow::PropositionRef noIndex = premise;
    noIndex.evidenceIndex.reset();
    QVERIFY(!premiseEvidenceLocator(noIndex));
    // Stage path and index are still set here, so the field kind alone rules the locator out.
    flow::PropositionRef derivation = premise;
    derivation.field = flow::PropositionRefFieldKind::derivation;
    QVERIFY(!premiseEvidenceLocator(derivation));
  }

  void aStrayReferenceBecomesAReferenceWithoutStepKey() {
    const flow::StrayPropositionReference stray{.segmentId = idOf('B'),
                                                .propositionId = clueIdOf('a'),
                                                .source = flow::PropositionRefSourceType::premiseEmbedRef,
                                                .field = flow::PropositionRefFieldKind::premiseDelta,
                                                .message = QStringLiteral("未引入"),
                                                .stagePath = std::vector<int>{1},
                                                .evidenceIndex = 0};
    const flow::PropositionRef ref = clueReferenceFromStray(stray);
    QCOMPARE(ref.propId, clueIdOf('a').text());
    QCOMPARE(ref.segId, std::optional(idOf('B')));
    // A stray reference carries no step key, so the field stays empty instead of being derived
    // from the segment.
    QVERIFY(ref.stepKey.isEmpty());
    QCOMPARE(ref.field, flow::PropositionRefFieldKind::premiseDelta);
    QCOMPARE(ref.source, flow::PropositionRefSourceType::premiseEmbedRef);
    QCOMPARE(ref.stagePath, std::optional(std::vector<int>{1}));
    QCOMPARE(ref.evidenceIndex, std::optional(0));
    // The converted reference is complete enough for a locator. Evidence index 0 is a real index
    // and must not be taken for a missing one.
    QCOMPARE(premiseEvidenceLocator(ref)->assetKey, QStringLiteral("propositionEvidenceLocator:1:0"));
  }
};

// The test class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be
// included after the class.
QTEST_MAIN(FlowEditorUtilitiesTest)
#include "test_flow_editor_utilities.moc"
