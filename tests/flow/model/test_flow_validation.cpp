/*
 * Checks the warnings that validation raises on a flow, then the save gate that decides whether
 * flows may be saved. Structure and clue cases start from a flow with its required fields filled,
 * so a message in the report comes from what the case adds; message texts are compared in report
 * order. The save gate takes a list of flows and returns normalised copies with blocking messages,
 * groups per flow and warnings. Its cases look at both the input and the normalised form, because
 * a reference that is stray in the input is already listed in the normalised flow.
 */
#include <QtTest>

#include "flow/model/clue_embeds.h"
#include "flow/model/flow_graph.h"
#include "flow/model/flow_save_check.h"
#include "flow/model/flow_validation.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow;
using namespace flow_fixtures;

namespace {

QStringList messagesOf(const SolutionFlowIssueReport& report) {
  QStringList out;
  for (const SolutionFlowIssue& issue : report.warnings) out << issue.message;
  return out;
}

QStringList texts(const std::vector<QString>& list) {
  return QStringList(list.begin(), list.end());
}

// Target and token are independent, so a case can build a claim that names a node by token alone.
SolutionMatchClaim claimOn(std::optional<Uuid> target, std::optional<QString> token = std::nullopt) {
  return SolutionMatchClaim{.targetSubtypeNodeId = target, .targetNodeToken = token, .stages = {}};
}

// A flow whose segments all have a claimed target, so that only what a case adds is reported.
SolutionFlow completeFlow(const QString& segments, const QString& edges,
                          SolutionFlowScopeKind scope = SolutionFlowScopeKind::problem) {
  SolutionFlow flow = flowFrom(segments, edges, scope);
  for (SolutionSegment& segment : flow.segments) {
    if (isEmptyMergeSegment(segment)) continue;
    segment.matchClaims = {claimOn(idOf('Y'))};
    if (segment.type == SolutionSegmentType::narrative)
      segment.narrativeDelta = textDelta(QStringLiteral("叙述"));
  }
  return flow;
}

}  // namespace

class FlowValidationTest : public QObject {
  Q_OBJECT
 private slots:
  void structure_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("one segment") << "A"
                                 << "" << QStringList{};
    QTest::newRow("a chain") << "A B C"
                             << "A>B B>C" << QStringList{};
    // With several segments and no edge, the break is reported alone; the two heads and two tails
    // it implies are not listed as well.
    QTest::newRow("no edge") << "A B"
                             << "" << QStringList{"结构断链：多个步骤之间缺少连接。"};
    // Z is not in the flow, so its edge is ignored and A and B count as unconnected.
    QTest::newRow("only dangling edges") << "A B"
                                         << "A>Z" << QStringList{"结构断链：多个步骤之间缺少连接。"};
    // Each segment has both an incoming and an outgoing edge, so there is neither a head nor a
    // tail, and the cycle is reported on top.
    QTest::newRow("both directions") << "A B"
                                     << "A>B B>A"
                                     << QStringList{"结构异常：缺少初始步骤。",
                                                    "结构异常：缺少最终结论步骤。",
                                                    "结构异常：存在环路，步骤必须是有向无环图。"};
    // A and B feed each other, so no segment lacks an incoming edge. D has no outgoing edge and is
    // the single tail, which leaves two warnings.
    QTest::newRow("no head, one tail")
        << "A B C D"
        << "A>C B>C C>D A>B B>A"
        << QStringList{"结构异常：缺少初始步骤。", "结构异常：存在环路，步骤必须是有向无环图。"};
    QTest::newRow("forks") << "A B C D E"
                           << "A>C B>C C>D C>E"
                           << QStringList{"结构异常：存在多个起点，请保持唯一起点。",
                                          "结构异常：存在多个终点，请通过主干收束为唯一终点。"};
    QTest::newRow("empty merge is not a break") << "A B/m C"
                                                << "A>B B>C" << QStringList{};
    // B has no edges, so it is a head next to A and a tail next to C.
    QTest::newRow("narrative counts as a head")
        << "A B/n C"
        << "A>C"
        << QStringList{"结构异常：存在多个起点，请保持唯一起点。",
                       "结构异常：存在多个终点，请通过主干收束为唯一终点。"};
  }
  void structure() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    QTEST(messagesOf(validateSolutionFlow(completeFlow(segments, edges))), "warnings");
  }

  void structureWarningsLocateTheEdges() {
    const SolutionFlow flow = completeFlow("A B", "");
    const SolutionFlowIssue issue = validateSolutionFlow(flow).warnings.front();
    QCOMPARE(issue.source, IssueSource::solutionFlow);
    QCOMPARE(issue.severity, IssueSeverity::warning);
    QCOMPARE(issue.locator, SolutionFlowIssueLocator::forFlow(flow, QStringLiteral("edges")));
    QCOMPARE(issue.locator.scopeRefId, flow.scopeRefId);
  }

  void segmentFields_data() {
    QTest::addColumn<int>("claim");  // 0 none, 1 target Y, 2 token only, 3 blank token, 4 target X
    QTest::addColumn<QString>("derivation");
    QTest::addColumn<bool>("acceptNodeToken");
    QTest::addColumn<bool>("children");
    QTest::addColumn<QStringList>("warnings");
    // A formula is an embed without any text, so emptiness can't be judged by the plain text
    // alone.
    const QString formula = QStringLiteral(R"([{"insert":{"formula":"x"}},{"insert":"\n"}])");
    QTest::newRow("nothing") << 0 << "" << false << false
                             << QStringList{"第1步：缺少“命中子题型”。", "第1步：缺少“推导”。"};
    QTest::newRow("a formula is a derivation")
        << 0 << formula << false << false << QStringList{"第1步：缺少“命中子题型”。"};
    // This derivation is present but holds whitespace alone, which counts as missing.
    QTest::newRow("blank derivation")
        << 1 << R"([{"insert":" \n"}])" << false << false << QStringList{"第1步：缺少“推导”。"};
    QTest::newRow("target chosen") << 1 << "推导" << false << false << QStringList{};
    QTest::newRow("token counts when accepted") << 2 << "推导" << true << false << QStringList{};
    // A claim exists here but has no usable target, hence "未选择" (not chosen) instead of the "缺少"
    // (missing) used when there is no claim.
    QTest::newRow("token alone otherwise")
        << 2 << "推导" << false << false << QStringList{"第1步：未选择“命中子题型”。"};
    QTest::newRow("blank token never")
        << 3 << "推导" << true << false << QStringList{"第1步：未选择“命中子题型”。"};
    QTest::newRow("child target") << 1 << "推导" << false << true << QStringList{};
    // Claim 4 holds X and then Y, and the allowed set holds Y alone. The allowed claim does not
    // make up for the other one.
    QTest::newRow("not a child") << 4 << "推导" << false << true
                                 << QStringList{"第1步：命中子题型必须是当前节点的直接子节点。"};
    // The same claims pass when no allowed set is given: unknown children switch the check off
    // instead of rejecting every target.
    QTest::newRow("children unknown") << 4 << "推导" << false << false << QStringList{};
  }
  void segmentFields() {
    QFETCH(int, claim);
    QFETCH(QString, derivation);
    QFETCH(bool, acceptNodeToken);
    QFETCH(bool, children);
    SolutionFlow flow = flowFrom("A", "", SolutionFlowScopeKind::section);
    SolutionSegment& segment = flow.segments[0];
    segment.derivationDelta = derivation.isEmpty() ? std::nullopt : std::optional(derivation);
    switch (claim) {
      case 1:
        segment.matchClaims = {claimOn(idOf('Y'))};
        break;
      case 2:
        segment.matchClaims = {claimOn(std::nullopt, QStringLiteral("tok"))};
        break;
      case 3:
        segment.matchClaims = {claimOn(std::nullopt, QStringLiteral("  "))};
        break;
      case 4:
        segment.matchClaims = {claimOn(idOf('X')), claimOn(idOf('Y'))};
        break;
    }
    FlowValidationOptions options{.acceptNodeToken = acceptNodeToken};
    if (children) options.allowedTargetIds = IdSet{idOf('Y').text()};
    const SolutionFlowIssueReport report = validateSolutionFlow(flow, options);
    QTEST(messagesOf(report), "warnings");
    for (const SolutionFlowIssue& issue : report.warnings) {
      QCOMPARE(issue.locator.segmentId, std::optional(idOf('A')));
      QCOMPARE(issue.locator.stepKey, std::optional(idOf('A').text()));
    }
  }

  void fieldPathsAndNarratives() {
    SolutionFlow flow = flowFrom("A@k B/n", "A>B", SolutionFlowScopeKind::section);
    flow.segments[1].narrativeDelta = QStringLiteral(R"([{"insert":"\n"}])");
    QStringList paths;
    for (const SolutionFlowIssue& issue : validateSolutionFlow(flow).warnings) {
      paths << issue.locator.fieldPath + u'@' + issue.locator.stepKey.value_or(QString());
    }
    // A was built with the key k and reports it, while B has no key and falls back to its id.
    QCOMPARE(paths, (QStringList{"matchClaims@k", "narrativeDelta@" + idOf('B').text()}));
    // The message for a narrative carries no step number, unlike those for the steps.
    QCOMPARE(messagesOf(validateSolutionFlow(flow)).last(), QStringLiteral("补充叙述：缺少“叙述内容”。"));
    // A narrative that is not JSON counts by its text.
    flow.segments[1].narrativeDelta = QStringLiteral(" 旧文本 ");
    QCOMPARE(validateSolutionFlow(flow).warnings.size(), size_t(1));
  }

  void theStemStepIsNotChecked() {
    // The step a new problem flow starts with draws no warnings, whereas the step of a new section
    // flow is asked for a claim and a derivation, as the last case of this class shows.
    const SolutionFlow stem = newSolutionFlow(SolutionFlowScopeKind::problem, QStringLiteral("p"));
    QVERIFY(validateSolutionFlow(stem).warnings.empty());
    SolutionFlow emptyLedger = stem;
    emptyLedger.propositionLedger = std::vector<SolutionProposition>{};
    QVERIFY(validateSolutionFlow(emptyLedger).warnings.empty());
  }

  void clues() {
    SolutionFlow flow = completeFlow("A B", "A>B");
    // The blank text of d gives the fallback name 未命名线索, and that of n is trimmed to 已知.
    SolutionProposition draft = clueFrom('d', QStringLiteral("  "));
    draft.isUnplacedDraft = true;
    SolutionProposition named = clueFrom('n', QStringLiteral(" 已知 "));
    named.isUnplacedDraft = true;
    SolutionProposition emptyUsed = clueFrom('e', QString());
    SolutionProposition emptyInContent = clueFrom('c', QString());
    SolutionProposition emptyUnused = clueFrom('u', QString());
    SolutionProposition host = clueFrom('h');
    host.contentDelta = clueDelta("#c");
    // Of the clues with an empty text, e and c are reported because a text embeds them: e in B's
    // output, c in h's content. u is listed on B but embedded nowhere, so it draws no warning.
    flow.propositionLedger = {draft, named, emptyUsed, emptyInContent, emptyUnused, host};
    flow.segments[1].propositionIds = clueIds("eu");
    flow.segments[1].outputDelta = clueDelta("#e");
    const SolutionFlowIssueReport report = validateSolutionFlow(flow);
    QCOMPARE(messagesOf(report), (QStringList{"线索「未命名线索」尚未落点到任何环节，学习侧不会展示。",
                                              "线索「已知」尚未落点到任何环节，学习侧不会展示。",
                                              "存在未填写内容的线索", "存在未填写内容的线索"}));
    QCOMPARE(report.warnings[0].locator.fieldPath, QStringLiteral("propositionLedger.isUnplacedDraft"));
    QCOMPARE(report.warnings[2].locator.fieldPath, QStringLiteral("outputDelta"));
    QCOMPARE(report.warnings[2].locator.segmentId, std::optional(idOf('B')));
    QVERIFY(!report.warnings[2].locator.stepKey);
    // h belongs to the ledger and not to a segment, so the issue for c has no segment id.
    QCOMPARE(report.warnings[3].locator.fieldPath, QStringLiteral("propositionLedger"));
    QVERIFY(!report.warnings[3].locator.segmentId);
  }

  void colon() {
    // One fullwidth colon at most is removed, so a doubled one leaves one behind, and the ASCII
    // colon stays.
    QCOMPARE(stripTrailingFullwidthColon(QStringLiteral("推导：")), QStringLiteral("推导"));
    QCOMPARE(stripTrailingFullwidthColon(QStringLiteral("推导：：")), QStringLiteral("推导："));
    QCOMPARE(stripTrailingFullwidthColon(QStringLiteral("推导:")), QStringLiteral("推导:"));
  }

  void issueValues() {
    const SolutionFlow flow = flowFrom("A");
    const SolutionFlowIssue issue = SolutionFlowIssue::warning(flow, QStringLiteral("缺少"),
                                                               QStringLiteral("derivationDelta"), idOf('A'));
    SolutionFlowIssue otherSeverity = issue;
    otherSeverity.severity = IssueSeverity::hint;
    SolutionFlowIssue otherScope = issue;
    otherScope.locator.scopeKind = SolutionFlowScopeKind::section;
    SolutionFlowIssue detailed = issue;
    detailed.locator.stepKey = QStringLiteral("k");
    SolutionFlowIssue onNode = issue;
    onNode.locator.nodeId = idOf('N');
    // Each variant differs from issue in one field. otherSeverity shares the locator, so the
    // second check lets equal locators pass; the other three must also hash differently.
    for (const SolutionFlowIssue* other : {&otherSeverity, &otherScope, &detailed, &onNode}) {
      QVERIFY(*other != issue);
      QVERIFY(other->locator == issue.locator || qHash(other->locator) != qHash(issue.locator));
    }
    const SolutionFlowIssue copy = issue;
    QCOMPARE(qHash(copy), qHash(issue));
    // copy equals issue, so the four locators make three entries; below, the two equal issues and
    // the one of another severity make two.
    QCOMPARE(
        QSet<SolutionFlowIssueLocator>({issue.locator, copy.locator, otherScope.locator, detailed.locator})
            .size(),
        3);
    QCOMPARE(QSet<SolutionFlowIssue>({issue, copy, otherSeverity}).size(), 2);
  }

  // The save gate.

  void aStrayReferenceBlocksAlthoughTheSavedFormListsTheClue() {
    SolutionFlow flow = completeFlow("A", "", SolutionFlowScopeKind::section);
    // x is in the ledger but A does not list it, and the text embeds it anyway: this is what makes
    // the reference stray.
    flow.segments[0].derivationDelta = clueDelta("#x");
    flow.propositionLedger = {clueFrom('x')};
    const FlowSaveCheckResult result = checkFlowsForSave({}, {flow});
    QVERIFY(result.blocks());
    QCOMPARE(
        texts(result.blockingMessages),
        QStringList{QStringLiteral("第1步：正文引用了未引入此环节的线索 (%1…)，请先引入该线索或移除引用。")
                        .arg(clueIdOf('x').text().left(8))});
    // Normalising adds the embedded ledger clue to the segment's list. A check run on the
    // normalised flow alone would thus find nothing, so the messages have to come from the input.
    QCOMPARE(result.normalizedFlows.front().segments[0].propositionIds, std::optional(clueIds("x")));
    const CheckedFlow checked = checkFlowForSave(flow, {});
    QVERIFY(checked.check.strayReferences.empty());
    QCOMPARE(texts(checked.check.messages()), texts(result.blockingMessages));
    QVERIFY(findStrayPropositionReferences(checked.flow).empty());
  }

  // A card whose clue the ledger lacks (a deleted clue's card written back) is taken out of the saved
  // form wherever it sits, without blocking; the cards of ledger clues beside it stay.
  void aCardOfAClueTheLedgerLacksIsNeverSaved_data() {
    QTest::addColumn<QString>("place");
    QTest::newRow("derivation") << "derivation";
    QTest::newRow("output") << "output";
    QTest::newRow("evidence premise") << "premise";
    QTest::newRow("another clue's content") << "ledger";
  }
  void aCardOfAClueTheLedgerLacksIsNeverSaved() {
    QFETCH(QString, place);
    SolutionFlow flow = completeFlow("A", "", SolutionFlowScopeKind::section);
    flow.segments[0].propositionIds = clueIds("x");
    SolutionProposition x = clueFrom('x');
    // x is listed and linked on A, so its card is a valid reference and g is the sole unknown one.
    x.linkedSegmentIds = {idOf('A')};
    const QString both = clueDelta("由 #x 与 #g 得");
    if (place == u"derivation") flow.segments[0].derivationDelta = both;
    if (place == u"output") flow.segments[0].outputDelta = both;
    if (place == u"ledger") x.contentDelta = clueDelta("#g");
    if (place == u"premise") {
      SolutionEvidenceItem premise{.premiseText = QStringLiteral("前提"),
                                   .ruleOrActionText = QStringLiteral("规则"),
                                   .intermediateConclusionText = {},
                                   .premiseDelta = both,
                                   .propositionId = std::nullopt,
                                   .qualifierText = std::nullopt};
      flow.segments[0].matchClaims[0].stages = {
          SolutionEvidenceStage{.relation = SolutionEvidenceRelation::all, .evidences = {premise}}};
    }
    flow.propositionLedger = {x};
    const FlowSaveCheckResult result = checkFlowsForSave({}, {flow});
    QVERIFY(!result.blocks());
    const SolutionFlow& saved = result.normalizedFlows.front();
    // Card ids are gathered from segment texts, evidence premises and clue contents alike, not
    // just from the place under test, so a card of g left in another of them would be caught too.
    std::vector<QString> ids;
    for (const SolutionSegment& segment : saved.segments) {
      for (const auto& text : {segment.derivationDelta, segment.outputDelta, segment.narrativeDelta,
                               segment.currentConditionsDelta}) {
        const auto found = deltaJsonOpsToIdList(text);
        ids.insert(ids.end(), found.begin(), found.end());
      }
      for (const SolutionMatchClaim& claim : segment.matchClaims)
        for (const SolutionEvidenceStage& stage : claim.stages)
          for (const SolutionEvidenceItem& evidence : stage.evidences) {
            const auto found = deltaJsonOpsToIdList(evidence.premiseDelta);
            ids.insert(ids.end(), found.begin(), found.end());
          }
    }
    for (const SolutionProposition& clue :
         saved.propositionLedger.value_or(std::vector<SolutionProposition>{})) {
      const auto found = deltaJsonOpsToIdList(clue.contentDelta);
      ids.insert(ids.end(), found.begin(), found.end());
    }
    QVERIFY(std::find(ids.begin(), ids.end(), clueIdOf('g').text()) == ids.end());
    // x must survive next to g, which rules out clearing the whole text. The ledger row is left
    // out since x's card is nowhere in that flow.
    if (place != u"ledger") QVERIFY(std::find(ids.begin(), ids.end(), clueIdOf('x').text()) != ids.end());
  }

  void messagesOnceGroupsPerFlow() {
    SolutionFlow first = completeFlow("A", "", SolutionFlowScopeKind::section);
    first.scopeRefId = QStringLiteral("p1");
    // Both clues are in the ledger but listed on no segment, so p1 blocks with two messages; p2
    // repeats the one for x.
    first.segments[0].derivationDelta = clueDelta("#x #y");
    first.propositionLedger = {clueFrom('x'), clueFrom('y')};
    SolutionFlow second = first;
    second.scopeRefId = QStringLiteral("p2");
    second.segments[0].derivationDelta = clueDelta("#x");
    // This flow has nothing that blocks but lacks an edge: it gets no group, yet its warning is
    // reported.
    SolutionFlow clean = completeFlow("A B", "", SolutionFlowScopeKind::section);
    clean.scopeRefId = QStringLiteral("p3");
    const FlowSaveCheckResult result =
        checkFlowsForSave({}, {first, clean, second}, [](const SolutionFlow& flow) {
          return flow.scopeRefId == u"p1" ? std::optional(QStringLiteral("题目 1")) : std::nullopt;
        });
    QCOMPARE(result.normalizedFlows.size(), size_t(3));
    // Three stray references give two messages, as the one for x is the same text in both flows
    // and is listed once. The groups don't share this: p2 keeps its own copy.
    QCOMPARE(result.blockingMessages.size(), size_t(2));
    QCOMPARE(result.blockingGroups.size(), size_t(2));
    QCOMPARE(result.blockingGroups[0].label, QStringLiteral("题目 1"));
    QCOMPARE(result.blockingGroups[0].messages.size(), size_t(2));
    // The label callback returns nothing for p2, so the scope id serves as the label.
    QCOMPARE(result.blockingGroups[1].label, QStringLiteral("p2"));
    QCOMPARE(result.blockingGroups[1].messages, std::vector{result.blockingMessages[0]});
    QCOMPARE(texts(result.warningMessages), QStringList{"结构断链：多个步骤之间缺少连接。"});
  }

  void warningsAloneDoNotBlock() {
    SolutionFlow first = flowFrom("A B", "A>B", SolutionFlowScopeKind::section);
    for (SolutionSegment& segment : first.segments) segment.matchClaims = {claimOn(idOf('X'))};
    first.segments[1].derivationDelta.reset();
    first.segments[1].role = SolutionSegmentRole::branch;
    SolutionFlow second = first;
    // The copy gets its own id, so the two are distinct flows with the same messages. Each raises
    // the three warnings expected below, and they are listed once.
    second.id = Uuid::generate();
    // A branch as first step is not kept: normalising turns it into main. The other flow, whose
    // branch is step 2, comes back unchanged.
    second.segments[0].role = SolutionSegmentRole::branch;
    const FlowSaveCheckResult result =
        checkFlowsForSave(FlowCheckContext{.childNodeIds = IdSet{idOf('Y').text()}}, {first, second});
    QVERIFY(!result.blocks() && result.needsConfirmation());
    QCOMPARE(texts(result.warningMessages),
             (QStringList{"第1步：命中子题型必须是当前节点的直接子节点。",
                          "第2步：命中子题型必须是当前节点的直接子节点。", "第2步：缺少“推导”。"}));
    QVERIFY(result.blockingGroups.empty());
    // The saved form is the normalised one.
    QCOMPARE(result.normalizedFlows[1].segments[0].role, SolutionSegmentRole::main);
    QCOMPARE(result.normalizedFlows[0], first);
  }

  void aFlowWithoutSegmentsIsSavedAsANewFlow() {
    const SolutionFlow question = flowFrom("", "", SolutionFlowScopeKind::problem);
    const SolutionFlow section = flowFrom("", "", SolutionFlowScopeKind::section);
    const FlowSaveCheckResult result = checkFlowsForSave({}, {question});
    QVERIFY(!result.blocks() && !result.needsConfirmation());
    // An empty flow gains one step when normalised. For a problem it is the exempt stem step; for
    // a section it is checked like any other and draws both warnings.
    QCOMPARE(result.normalizedFlows.front().segments.size(), size_t(1));
    QCOMPARE(texts(checkFlowsForSave({}, {section}).warningMessages),
             (QStringList{"第1步：缺少“命中子题型”。", "第1步：缺少“推导”。"}));
    const FlowSaveCheckResult none = checkFlowsForSave({}, {});
    QVERIFY(none.normalizedFlows.empty() && none.blockingMessages.empty() && none.warningMessages.empty() &&
            none.blockingGroups.empty());
  }
};

QTEST_GUILESS_MAIN(FlowValidationTest)
#include "test_flow_validation.moc"
