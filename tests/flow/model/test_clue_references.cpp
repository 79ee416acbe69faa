/*
 * Tests how the places where a flow uses its clues are collected, and what is built on that
 * collection: usage counts, placement and the report of stray references. Flows come from short
 * fixture strings, and the references found are folded into one compact line of text, so a single
 * comparison checks content and order together. The remaining tests cover the text shown for a
 * clue and the equality and hash of a reference.
 */
#include <QtTest>

#include "flow/model/clue_references.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow;
using namespace flow_fixtures;

namespace {

// "x@A:derivation/segmentEmbedRef#1", with "[0.1]e2" for a claim place and "<y" for a host clue.
QString refText(const PropositionRef& ref) {
  // textForm gives names such as PropositionRefFieldKind.derivation; section from 1 drops the type
  // in front of the dot. A reference without a segment shows "-".
  QString out = QString(clueNameOf(ref.propId)) + u'@' +
                (ref.segId ? QString(nameOf(*ref.segId)) : QStringLiteral("-")) + u':' +
                textForm(ref.field).section(u'.', 1) + u'/' + textForm(ref.source).section(u'.', 1);
  if (ref.deltaOcc) out += u'#' + QString::number(*ref.deltaOcc);
  if (ref.stagePath) {
    QStringList path;
    // The path holds stage indexes from the outside in, so 0.1 is the second child of the first
    // stage.
    for (const int i : *ref.stagePath) path << QString::number(i);
    // A stage path without an evidence index would show as e-1 and fail the comparison visibly.
    out += u'[' + path.join(u'.') + u']' + u'e' + QString::number(ref.evidenceIndex.value_or(-1));
  }
  if (ref.hostPropId) out += u'<' + QString(clueNameOf(ref.hostPropId->text()));
  return out;
}

QString refsText(const std::vector<PropositionRef>& refs) {
  QStringList out;
  for (const PropositionRef& ref : refs) out << refText(ref);
  return out.join(u' ');
}

// The clue becomes the condition itself, while a #name in the premise becomes an embed in its
// delta. One evidence can therefore yield two references.
SolutionEvidenceItem evidence(std::optional<QChar> clue, const QString& premise = {}) {
  SolutionEvidenceItem item{.premiseText = {}, .ruleOrActionText = {}, .intermediateConclusionText = {}};
  if (clue) item.propositionId = clueIdOf(*clue);
  if (!premise.isEmpty()) item.premiseDelta = clueDelta(premise);
  return item;
}

}  // namespace

class ClueReferencesTest : public QObject {
  Q_OBJECT
 private slots:
  void segmentReferencesInScanOrder() {
    SolutionFlow flow = flowFrom("A");
    SolutionSegment& a = flow.segments[0];
    a.propositionIds = clueIds("x");
    a.derivationDelta = clueDelta("由 #x 与 #y 得 #x");
    a.outputDelta = clueDelta("#z");
    a.currentConditionsDelta = clueDelta("#x");
    // This text names x but is not a delta, so it adds no reference.
    a.narrativeDelta = QStringLiteral("not json #x");
    // The order is fixed: the segment's own clue list, then derivation, output and current
    // conditions. The number after # counts embeds of any clue within one field, so the second x
    // in the derivation is #2.
    QCOMPARE(refsText(collectPropositionRefs(flow)),
             QStringLiteral(
                 "x@A:linkMeta/linkMeta x@A:derivation/segmentEmbedRef#0 y@A:derivation/segmentEmbedRef#1 "
                 "x@A:derivation/segmentEmbedRef#2 z@A:output/segmentEmbedRef#0 "
                 "x@A:currentConditions/segmentEmbedRef#0"));
    // The lookup ignores the case of the id.
    QCOMPARE(refsText(propositionRefsOf(flow, clueIdOf('x').text().toUpper())),
             QStringLiteral(
                 "x@A:linkMeta/linkMeta x@A:derivation/segmentEmbedRef#0 x@A:derivation/segmentEmbedRef#2 "
                 "x@A:currentConditions/segmentEmbedRef#0"));
    // Three embeds and no claim condition. The entry in the segment's clue list is not counted as
    // a usage.
    QCOMPARE(countPropositionUsages(flow, clueIdOf('x').text()), (PropositionUsageCounts{3, 0}));
  }

  void segmentsAreScannedByStepKey() {
    // A and C share step k1 with B between them in the list. Scanning goes by step, so C comes
    // before B.
    SolutionFlow flow = flowFrom("A@k1 B@k2 C@k1");
    for (SolutionSegment& segment : flow.segments) segment.derivationDelta = clueDelta("#x");
    QCOMPARE(refsText(collectPropositionRefs(flow)),
             QStringLiteral("x@A:derivation/segmentEmbedRef#0 x@C:derivation/segmentEmbedRef#0 "
                            "x@B:derivation/segmentEmbedRef#0"));
    QCOMPARE(collectPropositionRefs(flow)[1].stepKey, QStringLiteral("k1"));
  }

  void claimReferencesCarryTheirStagePath() {
    SolutionFlow flow = flowFrom("A");
    SolutionEvidenceStage first{.relation = SolutionEvidenceRelation::all,
                                .evidences = {evidence('x', "#y")}};
    // The empty first child still takes index 0, and the evidence without a clue takes index 0 in
    // the second child. That puts z at [0.1]e1.
    first.childStages = std::vector<SolutionEvidenceStage>{
        SolutionEvidenceStage{.evidences = {}},
        SolutionEvidenceStage{.evidences = {evidence(std::nullopt), evidence('z')}}};
    flow.segments[0].matchClaims = {
        SolutionMatchClaim{.stages = {first}},
        SolutionMatchClaim{.stages = {SolutionEvidenceStage{.evidences = {evidence('w')}}}}};
    // The path starts within the claim and does not say which claim it is: w from the second claim
    // has the same [0]e0 as x from the first.
    QCOMPARE(refsText(collectPropositionRefs(flow)),
             QStringLiteral("x@A:matchClaim/conditionRef[0]e0 y@A:premiseDelta/premiseEmbedRef#0[0]e0 "
                            "z@A:matchClaim/conditionRef[0.1]e1 w@A:matchClaim/conditionRef[0]e0"));
    // A condition is counted in the second number, apart from embeds.
    QCOMPARE(countPropositionUsages(flow, clueIdOf('x').text()), (PropositionUsageCounts{0, 1}));
  }

  void ledgerReferences() {
    SolutionFlow flow = flowFrom("A@k1 B@k2");
    SolutionProposition self = clueFrom('x');
    self.contentDelta = clueDelta("#x 与 #y");
    SolutionProposition moved = clueFrom('y');
    // Z and Y are not in the flow. The link to B is the one that leads to a segment, so the step
    // of this clue's references is k2.
    moved.originSegmentId = idOf('Z');
    moved.linkedSegmentIds = {idOf('Y'), idOf('B')};
    moved.contentDelta = clueDelta("#z");
    SolutionProposition orphan = clueFrom('z');
    orphan.contentDelta = clueDelta("#w");
    flow.propositionLedger = {self, moved, orphan};
    const std::vector<PropositionRef> refs = collectPropositionRefs(flow);
    // The embed of x in its own content is no reference; deltaOcc still counts it.
    QCOMPARE(refsText(refs),
             QStringLiteral("y@-:ledgerContent/ledgerEmbedRef#1<x z@-:ledgerContent/ledgerEmbedRef#0<y "
                            "w@-:ledgerContent/ledgerEmbedRef#0<z"));
    QCOMPARE(refs[0].stepKey, QStringLiteral("k1"));
    QCOMPARE(refs[1].stepKey, QStringLiteral("k2"));
    // The references hosted by z fall to k1, the first step of the flow.
    QCOMPARE(refs[2].stepKey, QStringLiteral("k1"));
    // With no segments there is no step to fall back on, and the key is empty.
    SolutionFlow empty = flowFrom("");
    empty.propositionLedger = {moved};
    QCOMPARE(collectPropositionRefs(empty).front().stepKey, QString());
  }

  void placement() {
    SolutionFlow flow = flowFrom("A B");
    SolutionProposition linked = clueFrom('x');
    linked.linkedSegmentIds = {idOf('B')};
    // A link counts as a placement when its segment exists; Z does not.
    SolutionProposition deadLink = clueFrom('y');
    deadLink.linkedSegmentIds = {idOf('Z')};
    SolutionProposition listed = clueFrom('z');
    flow.segments[0].propositionIds = clueIds("z");
    SolutionProposition embedded = clueFrom('w');
    flow.segments[1].outputDelta = clueDelta("#w");
    SolutionProposition inContentOnly = clueFrom('v');
    // v is a draft that occurs in the content of u and nowhere in a segment.
    inContentOnly.isUnplacedDraft = true;
    SolutionProposition host = clueFrom('u');
    host.contentDelta = clueDelta("#v");
    flow.propositionLedger = {linked, deadLink, listed, embedded, inContentOnly, host};
    QVERIFY(isPropositionPlaced(flow, linked));
    QVERIFY(!isPropositionPlaced(flow, deadLink));
    QVERIFY(isPropositionPlaced(flow, listed));
    QVERIFY(isPropositionPlaced(flow, embedded));
    QVERIFY(!isPropositionPlaced(flow, inContentOnly));
    // Placement and usage are separate: z is placed through a segment's clue list with no usage,
    // while v below has one usage and is not placed.
    QCOMPARE(countPropositionUsages(flow, clueIdOf('z').text()), (PropositionUsageCounts{0, 0}));
    QCOMPARE(countPropositionUsages(flow, clueIdOf('v').text()), (PropositionUsageCounts{1, 0}));
  }

  void strayReferences() {
    SolutionFlow flow = flowFrom("A B", "A>B");
    flow.segments[0].propositionIds = clueIds("x");
    // Segment A lists x but not y, so both embeds of y are stray. They still give one report.
    flow.segments[0].derivationDelta = clueDelta("#x #y #y");
    // B does not list x, and the link from A does not pass it on. The condition, the premise embed
    // and the narrative all use x, yet one report comes out, for the condition. The clue q is not
    // in the ledger and is not reported.
    flow.segments[1].matchClaims = {
        SolutionMatchClaim{.stages = {SolutionEvidenceStage{
                               .evidences = {evidence('x'), evidence(std::nullopt, "#x"), evidence('q')}}}}};
    flow.segments[1].narrativeDelta = clueDelta("#x");
    flow.propositionLedger = {clueFrom('x'), clueFrom('y')};
    const std::vector<StrayPropositionReference> stray = findStrayPropositionReferences(flow);
    QCOMPARE(stray.size(), size_t(2));
    // The message shows the first eight characters of the id.
    const QString y8 = clueIdOf('y').text().left(8);
    QCOMPARE(stray[0].message,
             QStringLiteral("第1步：正文引用了未引入此环节的线索 (%1…)，请先引入该线索或移除引用。").arg(y8));
    QCOMPARE(stray[0].segmentId, idOf('A'));
    QCOMPARE(stray[0].propositionId, clueIdOf('y'));
    QCOMPARE(stray[0].field, PropositionRefFieldKind::derivation);
    QVERIFY(!stray[0].stagePath);
    // The message names the step by its position, and its wording differs between a condition and
    // an embed in the text.
    QCOMPARE(stray[1].message.left(9), QStringLiteral("第2步：条件引用了"));
    QCOMPARE(stray[1].source, PropositionRefSourceType::conditionRef);
    QCOMPARE(stray[1].stagePath, std::optional(std::vector<int>{0}));
    QCOMPARE(stray[1].evidenceIndex, std::optional(0));
  }

  void displayTexts_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("content wins") << clueDelta("内容") << "标题" << clueDelta("内容");
    QTest::newRow("image only is not empty") << clueDelta("$") << "" << clueDelta("$");
    // The delta parses but holds nothing visible. The title takes over, trimmed and as plain text
    // rather than as a delta.
    QTest::newRow("newlines fall back to the title") << R"([{"insert":"\n\n"}])"
                                                     << " 标题 "
                                                     << "标题";
    QTest::newRow("empty clue") << R"([{"insert":"\n\n"}])"
                                << "  "
                                << "";
    // Stored text that is not a delta is wrapped in one and gets the closing newline.
    QTest::newRow("plain stored text") << "已知"
                                       << ""
                                       << R"([{"insert":"已知\n"}])";
  }
  void displayTexts() {
    QFETCH(QString, content);
    QFETCH(QString, title);
    SolutionProposition clue = clueFrom('x', title);
    clue.contentDelta = content;
    QTEST(propositionDisplayText(clue).value_or(QString()), "shown");
  }

  void plainTexts() {
    QCOMPARE(deltaPlainTextOrEmpty(std::nullopt), QString());
    QCOMPARE(deltaPlainTextOrEmpty(QStringLiteral("   ")), QString());
    // An embed is represented by a marker, so a content made of embeds alone does not read as
    // empty.
    QCOMPARE(deltaPlainTextOrEmpty(clueDelta("  已知 #x  ")), QStringLiteral("已知[embed]"));
    QCOMPARE(deltaPlainTextOrEmpty(QStringLiteral(" 不是 JSON ")), QStringLiteral("不是 JSON"));
    QVERIFY(!nonBlankDeltaJson(QStringLiteral(R"([{"insert":" \n"}])")));
  }

  void refValues() {
    SolutionFlow flow = flowFrom("A");
    flow.segments[0].derivationDelta = clueDelta("#x");
    const PropositionRef ref = collectPropositionRefs(flow).front();
    // Segment A was given no step key, and its id serves as the key; hence %2 fills both places.
    QCOMPARE(ref.toString(),
             QStringLiteral(
                 "PropositionRef(propId=%1, stepKey=%2, segId=%2, hostPropId=null, "
                 "field=PropositionRefFieldKind.derivation, source=PropositionRefSourceType.segmentEmbedRef, "
                 "deltaOcc=0)")
                 .arg(clueIdOf('x').text(), idOf('A').text()));
    // Two paths with the same numbers in another order must differ, or places in different stages
    // would merge.
    PropositionRef other = ref;
    other.stagePath = std::vector<int>{0, 1};
    PropositionRef reversed = ref;
    reversed.stagePath = std::vector<int>{1, 0};
    QVERIFY(other != reversed);
    PropositionRef occurrence = ref;
    occurrence.deltaOcc = 1;
    QVERIFY(occurrence != ref);
    QCOMPARE(qHash(PropositionRef(ref)), qHash(ref));
    // Five values go in and ref is there twice, which leaves four.
    QCOMPARE(QSet<PropositionRef>({ref, ref, other, reversed, occurrence}).size(), 4);
  }
};

QTEST_GUILESS_MAIN(ClueReferencesTest)
#include "test_clue_references.moc"
