/*
 * Follows the deletion of a clue from the pure functions up to the editor model. One shared flow,
 * in which clue x is embedded, listed and named by evidence, feeds the tests of removal, of the
 * undo capture and of the dialog's list of places. The model tests call deleteProposition against
 * a FakeHost, which records the prompts and gives a preset answer. With a pending gate the answer
 * waits until complete(), so a test can change or dispose the model in between. Where the answer
 * matters, pumpFrames runs before the outcome is checked.
 */
#include <QtTest>

#include "editor_model_fixtures.h"
#include "flow/editor/model/clue_delete_prompt.h"
#include "flow/editor/model/clue_removal.h"
#include "flow/editor/model/solution_flow_editor_model.h"
#include "flow/model/claim_texts.h"
#include "flow/model/flow_steps.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow_editor;
using namespace flow_fixtures;
using namespace editor_fixtures;
using flow::PropositionRef;
using flow::PropositionRefFieldKind;
using flow::PropositionRefSourceType;
using Kind = PropositionDeleteDialogResult::Kind;

namespace {

// With a condition the evidence names that clue and carries a qualifier; without one both stay
// unset and the clue can only occur as an embed in the premise. The plain premiseText differs from
// the delta, so a test can see whether removal empties it as well.
SolutionEvidenceItem evidenceOf(std::optional<QChar> condition, const QString& premise) {
  return SolutionEvidenceItem{
      .premiseText = QStringLiteral("旧前提"),
      .ruleOrActionText = QStringLiteral("规则"),
      .intermediateConclusionText = {},
      .premiseDelta = clueDelta(premise),
      .propositionId = condition ? std::optional(clueIdOf(*condition)) : std::nullopt,
      .qualifierText = condition ? std::optional(QStringLiteral("限定")) : std::nullopt};
}

// A: x three times in its derivation and once in its output, its claim naming x on an evidence whose
// premise embeds x too; B lists z, x and y and embeds x in a premise; y's content embeds x.
SolutionFlow usedEverywhere() {
  SolutionFlow flow = flowFrom("A B C", "A>B B>C");
  // This reference stays valid because the segments vector is not resized below.
  SolutionSegment& a = flow.segments[0];
  a.derivationDelta = clueDelta("甲 #x 乙 #x #x");
  a.outputDelta = clueDelta("#x 结论");
  a.propositionIds = clueIds("x");
  a.matchClaims = {
      SolutionMatchClaim{.stages = {SolutionEvidenceStage{.evidences = {evidenceOf('x', "#x")}}}}};
  // Deliberately not in ledger order, with x in the middle; the removal test reads the rest back
  // as yz.
  flow.segments[1].propositionIds = clueIds("zxy");
  flow.segments[1].matchClaims = {SolutionMatchClaim{
      .stages = {SolutionEvidenceStage{.evidences = {evidenceOf(std::nullopt, "据 #x")}}}}};
  SolutionProposition y = clueFrom('y', QStringLiteral("乙线索"));
  y.contentDelta = clueDelta("乙 #x");
  // The links of the three clues mirror the segments' own lists: A lists x, B lists all three. A
  // fixture change has to keep both sides in step.
  y.linkedSegmentIds = {idOf('B')};
  SolutionProposition x = clueFrom('x');
  x.linkedSegmentIds = {idOf('A'), idOf('B')};
  SolutionProposition z = clueFrom('z');
  z.linkedSegmentIds = {idOf('B')};
  // x must stay first: the tests take front() as the clue to delete, and after a removal they
  // expect y there.
  flow.propositionLedger = {x, y, z};
  return flow;
}

// Builds a reference to x. Without a segment the step key is an empty string and segId is unset,
// the form used here for places in the ledger. Callers add what the field needs on top, such as
// hostPropId or the stage path and evidence index.
PropositionRef refAt(std::optional<QChar> segment, PropositionRefFieldKind field,
                     PropositionRefSourceType source = PropositionRefSourceType::segmentEmbedRef) {
  return {.propId = clueIdOf('x').text(),
          .stepKey = segment ? idOf(*segment).text() : QString(),
          .segId = segment ? std::optional(idOf(*segment)) : std::nullopt,
          .field = field,
          .source = source};
}

QStringList rowLabels(const PropositionLocationSection& section) {
  QStringList labels;
  for (const PropositionLocationRow& row : section.rows) labels << formatLocationRowLabel(row);
  return labels;
}

}  // namespace

class ClueDeletionTest : public QObject {
  Q_OBJECT
 private slots:
  // Removing the last clue resets the optional ledger and the optional list of the segment instead
  // of leaving empty containers behind.
  void theOnlyClueLeavesNoLedger() {
    SolutionFlow flow = flowFrom("A");
    flow.segments[0].propositionIds = clueIds("x");
    flow.propositionLedger = {clueFrom('x')};
    const SolutionFlow removed = removePropositionFromFlow(flow, clueIdOf('x'));
    QVERIFY(!removed.propositionLedger);
    QVERIFY(!removed.segments[0].propositionIds);
    // Repeating the removal, now on a flow without any ledger, has to return an equal flow.
    QCOMPARE(removePropositionFromFlow(removed, clueIdOf('x')), removed);
  }

  void removalTakesEveryTraceOut() {
    const SolutionFlow flow = usedEverywhere();
    const SolutionFlow removed = removePropositionFromFlow(flow, clueIdOf('x'));
    QCOMPARE(ledgerNames(removed), QStringLiteral("yz"));
    const SolutionSegment& a = removed.segments[0];
    // The spaces in the fixture only separate its pieces, so of "甲 #x 乙 #x #x" the two texts and
    // the closing line break remain.
    QCOMPARE(piecesOf(a.derivationDelta), QStringLiteral("甲乙\n"));
    QCOMPARE(piecesOf(a.outputDelta), QStringLiteral("结论\n"));
    // A listed nothing but x, so its whole list goes; clueNames shows that as a dash.
    QCOMPARE(clueNames(a.propositionIds), QStringLiteral("-"));
    QCOMPARE(clueNames(removed.segments[1].propositionIds), QStringLiteral("yz"));
    // The evidence keeps its place, emptied; another loses only the embed of its premise.
    const std::vector<SolutionEvidenceItem>& evidences = a.matchClaims[0].stages[0].evidences;
    QCOMPARE(evidences.size(), size_t(1));
    // This evidence names x as its condition, so its premise, in both forms, its clue id and its
    // qualifier are cleared together. The rule text does not depend on the clue and must survive.
    QCOMPARE(evidences[0].premiseText, QString());
    QVERIFY(!evidences[0].premiseDelta);
    QVERIFY(!evidences[0].propositionId);
    QVERIFY(!evidences[0].qualifierText);
    QCOMPARE(evidences[0].ruleOrActionText, QStringLiteral("规则"));
    QCOMPARE(piecesOf(removed.segments[1].matchClaims[0].stages[0].evidences[0].premiseDelta),
             QStringLiteral("据\n"));
    // The current conditions are derived from the premises of the first stage. A removal that
    // changed the claims without rebuilding this field would leave the old premise in it and fail
    // here.
    QCOMPARE(a.currentConditionsDelta,
             flow::firstStagePremiseDelta(a.matchClaims, *removed.propositionLedger));
    // Its card leaves the other clue's content; that clue stays.
    QCOMPARE(piecesOf(removed.propositionLedger->front().contentDelta), QStringLiteral("乙\n"));
  }

  // The entry has to be captured from the flow before the removal, since afterwards the lists,
  // evidences and embeds it records are gone.
  void captureRecordsWhatUndoNeeds() {
    const SolutionFlow flow = usedEverywhere();
    const std::optional<PropositionDeleteEntry> entry = capturePropositionDelete(flow, clueIdOf('x'));
    QVERIFY(entry);
    QCOMPARE(entry->clue, flow.propositionLedger->front());
    QCOMPARE(entry->listingSegmentIds, (std::vector<Uuid>{idOf('A'), idOf('B')}));
    // A's evidence names x and is therefore recorded as a claim location; its premise embed is not
    // counted again among the embeds. B's evidence only embeds x, so it appears below and not
    // here.
    QCOMPARE(entry->matchClaimLocations.size(), size_t(1));
    // Three in the derivation, one in the output, one premise, one in y's content.
    QCOMPARE(entry->embedLocations.size(), size_t(6));
    // A clue the flow does not hold yields no entry, so callers must check the optional.
    QVERIFY(!capturePropositionDelete(flow, clueIdOf('q')));
  }

  // B lists z but no text or evidence refers to it, so there is nothing to ask about. The deletion
  // is complete when the call returns, which is why no frames are pumped before the checks.
  void onlyListedClueGoesWithoutADialog() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(usedEverywhere()), host);
    auto deleting = model.deleteProposition(clueFrom('z'));
    QVERIFY(host.clueDeletePrompts.empty());
    QCOMPARE(ledgerNames(model.flow()), QStringLiteral("xy"));
    QCOMPARE(model.historyRevision(), 1);
    // The history gets the specific deletion entry, not a snapshot of the whole flow.
    QVERIFY(std::holds_alternative<PropositionDeleteEntry>(model.history().undoEntries().back()));
  }

  void usedClueAsksFirst_data() {
    // The enum travels as an int through the data table; -1 marks a dialog closed without an
    // answer and becomes nullopt in the test.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("ledger");
    QTest::newRow("confirm") << int(Kind::confirm) << "yz";
    QTest::newRow("cancel") << int(Kind::cancel) << "xyz";
    QTest::newRow("dismissed") << -1 << "xyz";
  }
  void usedClueAsksFirst() {
    QFETCH(int, answer);
    QFETCH(QString, ledger);
    FakeHost host;
    host.clueAnswer =
        answer < 0 ? std::nullopt : std::optional(PropositionDeleteDialogResult{Kind(answer), std::nullopt});
    SolutionFlowEditorModel model(optionsFor(usedEverywhere()), host);
    auto deleting = model.deleteProposition(model.flow().propositionLedger->front());
    pumpFrames();
    QCOMPARE(host.clueDeletePrompts.size(), size_t(1));
    QCOMPARE(host.clueDeletePrompts[0].title, QStringLiteral("删除线索"));
    QCOMPARE(ledgerNames(model.flow()), ledger);
    // Only the confirm row ends with "yz" and moves the revision to 1; both other rows must leave
    // it at 0.
    QCOMPARE(model.historyRevision(), ledger == u"yz" ? 1 : 0);
  }

  void locateOpensThePlaceAndDeletesNothing() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(usedEverywhere()), host);
    const SolutionProposition x = model.flow().propositionLedger->front();
    // A place in the ledger has no segment, so hostPropId tells whose content holds the embed. The
    // editor must therefore reveal and highlight y, the host, and not x, the clue being deleted.
    PropositionRef inLedger =
        refAt(std::nullopt, PropositionRefFieldKind::ledgerContent, PropositionRefSourceType::ledgerEmbedRef);
    inLedger.hostPropId = clueIdOf('y');
    host.clueAnswer = PropositionDeleteDialogResult{Kind::locate, inLedger};
    auto first = model.deleteProposition(x);
    pumpFrames();
    QCOMPARE(host.revealedClues, (std::vector<std::optional<Uuid>>{clueIdOf('y')}));
    QCOMPARE(model.highlightedClueId(), std::optional(clueIdOf('y')));

    PropositionRef premise =
        refAt('A', PropositionRefFieldKind::premiseDelta, PropositionRefSourceType::premiseEmbedRef);
    // A has no stage 0.1 and no third evidence. The expected key is formed from the reference
    // alone: the path joined with a dot, then the evidence index, giving "0.1:2".
    premise.stagePath = std::vector{0, 1};
    premise.evidenceIndex = 2;
    host.clueAnswer = PropositionDeleteDialogResult{Kind::locate, premise};
    auto second = model.deleteProposition(x);
    pumpFrames();
    // One entry after two answers: the ledger place was revealed as a clue and did not go through
    // the field focus.
    QCOMPARE(host.focused.size(), size_t(1));
    QCOMPARE(host.focused[0].segmentId, std::optional(idOf('A')));
    QCOMPARE(host.focused[0].fieldPath, QStringLiteral("matchClaims.stages.evidences.premiseDelta"));
    QCOMPARE(host.focused[0].locatorKey,
             std::optional<QString>(QStringLiteral("propositionEvidenceLocator:0.1:2")));
    QCOMPARE(ledgerNames(model.flow()), QStringLiteral("xyz"));
    QCOMPARE(model.historyRevision(), 0);
  }

  void clueGoneWhileTheDialogWasOpenEndsSilently() {
    FakeHost host;
    // A fresh completion keeps the dialog unanswered until complete() is called on it.
    host.gate = frame::Completion();
    SolutionFlowEditorModel model(optionsFor(usedEverywhere()), host);
    auto deleting = model.deleteProposition(model.flow().propositionLedger->front());
    // Deleted another way while the question is open.
    QVERIFY(model.applyPropositionDeletion(clueIdOf('x')));
    host.gate.complete();
    pumpFrames();
    // The waiting deletion still has to finish when its answer finds no clue, and it must add
    // neither a revision nor a second undo entry.
    QVERIFY(deleting.isReady());
    QCOMPARE(model.historyRevision(), 1);
    QCOMPARE(model.history().undoEntries().size(), size_t(1));
  }

  void answerAfterThePageClosedIsDropped() {
    FakeHost host;
    host.gate = frame::Completion();
    SolutionFlowEditorModel model(optionsFor(usedEverywhere()), host);
    auto deleting = model.deleteProposition(model.flow().propositionLedger->front());
    // Disposing comes before the gate opens, so the confirming answer reaches a closed model and
    // must leave all three clues in place.
    model.dispose();
    host.gate.complete();
    pumpFrames();
    QCOMPARE(ledgerNames(model.flow()), QStringLiteral("xyz"));
  }

  void dialogListsEveryPlaceGrouped() {
    const SolutionFlow flow = usedEverywhere();
    const PropositionDeletePrompt prompt = propositionDeletePrompt(flow, flow.propositionLedger->front());
    const flow::IdMap<QString> labels = flow::buildStepLabels(flow);
    // The step label is looked up, so the expected rows do not depend on how steps are named.
    const QString a = *labels.find(idOf('A'));
    QCOMPARE(prompt.sections.size(), size_t(4));
    QCOMPARE(prompt.sections[0].title, QStringLiteral("正文里的线索卡片"));
    QVERIFY(!prompt.sections[0].explanation);
    // Places in the same field of one step share a row: the three embeds in A's derivation become
    // one row with ×3, while the single one in the output carries no count.
    QCOMPARE(rowLabels(prompt.sections[0]), QStringList({a + " · 推导（×3）", a + " · 最终得出"}));
    // The condition and the premise embed of one evidence make one row, which jumps to the premise.
    QCOMPARE(prompt.sections[1].title, QStringLiteral("出现在命中条件"));
    QCOMPARE(rowLabels(prompt.sections[1]), QStringList({a + " · 命中条件 + 依据前提"}));
    QCOMPARE(prompt.sections[1].rows[0].target.source, PropositionRefSourceType::premiseEmbedRef);
    QCOMPARE(
        prompt.sections[1].explanation,
        std::optional<QString>(QStringLiteral("全部删除后，会从命中条件里去掉这条线索，条件结构仍保留。")));
    // B's evidence embeds x without naming it as a condition, so it falls into a section of its
    // own and not the one above.
    QCOMPARE(prompt.sections[2].title, QStringLiteral("出现在依据前提"));
    QCOMPARE(rowLabels(prompt.sections[2]), QStringList({*labels.find(idOf('B')) + " · 依据前提"}));
    QCOMPARE(prompt.sections[3].title, QStringLiteral("出现在其它线索正文"));
    // A row for another clue's content carries that clue's title, here the one given to y, to tell
    // several hosts apart.
    QCOMPARE(rowLabels(prompt.sections[3]), QStringList({"线索总览 · 乙线索 · 线索正文"}));
    QCOMPARE(prompt.message, QStringLiteral("线索「线索」还出现在下面这些位置。确认后将从这些位置去掉这条线索"
                                            "，并删除这条线索，可通过撤销恢复。"));
    // A title of blanks counts as no title and gets the placeholder.
    QVERIFY(propositionDeleteMessage(clueFrom('q', QStringLiteral("  ")))
                .startsWith(QStringLiteral("线索「（无标题线索）」")));
  }

  void locationNamesAndOrder() {
    SolutionFlow flow = flowFrom("A B", "A>B");
    SolutionProposition host = clueFrom('y', QStringLiteral("甲"));
    SolutionProposition untitled = clueFrom('z', QString());
    flow.propositionLedger = {host, untitled};
    PropositionRef inHost =
        refAt(std::nullopt, PropositionRefFieldKind::ledgerContent, PropositionRefSourceType::ledgerEmbedRef);
    inHost.hostPropId = clueIdOf('y');
    PropositionRef inUntitled = inHost;
    inUntitled.hostPropId = clueIdOf('z');
    // The input order is mixed on purpose. B's output is given before its derivation yet must be
    // listed after it, while the reference to Z, a segment the flow lacks, stays ahead of the one
    // with no segment, just as given.
    const std::vector<PropositionRef> refs{refAt('Z', PropositionRefFieldKind::derivation),
                                           refAt(std::nullopt, PropositionRefFieldKind::narrative),
                                           refAt('B', PropositionRefFieldKind::output),
                                           refAt('B', PropositionRefFieldKind::derivation),
                                           inHost,
                                           inUntitled};
    const std::vector<PropositionLocationSection> sections = groupPropositionLocations(flow, refs);
    const flow::IdMap<QString> labels = flow::buildStepLabels(flow);
    const QString b = *labels.find(idOf('B'));
    QCOMPARE(sections.size(), size_t(2));
    // B (by field), then the place without a segment and the unknown segment, both last in their order.
    QCOMPARE(rowLabels(sections[0]),
             QStringList({b + " · 推导", b + " · 最终得出", "未命名环节 · 推导", "未命名位置 · 叙述内容"}));
    QCOMPARE(sections[1].title, QStringLiteral("出现在其它线索正文"));
    // For the untitled host the title part is left out together with its separator, so no empty
    // gap appears between the dots.
    QCOMPARE(rowLabels(sections[1]), QStringList({"线索总览 · 甲 · 线索正文", "线索总览 · 线索正文"}));
    QVERIFY(groupPropositionLocations(flow, {}).empty());
  }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(ClueDeletionTest)
#include "test_clue_deletion.moc"
