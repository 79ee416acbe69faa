/*
 * Drives the editor model through edits, undo and redo against a fake host that records reported
 * flows, failures and toasts and hands out open text controllers. An undo changes the stored flow
 * and reports it at once, while card changes in open fields, queued requests and held-back segment
 * updates follow in later frames. That is why the tests check some results before pumpFrames() and
 * others after it. Each test builds its own host and model, with the host declared first because
 * the model works with it by reference.
 */
#include <QtTest>

#include "editor_model_fixtures.h"
#include "flow/editor/model/field_keys.h"
#include "flow/editor/model/history_replay.h"
#include "flow/editor/model/solution_flow_editor_model.h"
#include "flow_fixtures.h"
#include "plain_text.h"

using namespace vorlen;
using namespace vorlen::flow_editor;
using namespace flow_fixtures;
using namespace editor_fixtures;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;

namespace {

// One size per report shows which states went out and in what order, without comparing whole
// flows.
std::vector<int> reportedSizes(const FakeHost& host) {
  std::vector<int> sizes;
  for (const SolutionFlow& flow : host.reported) sizes.push_back(int(flow.segments.size()));
  return sizes;
}

// The two ways an evidence can refer to a clue are kept apart here: "#x" in the premise text
// becomes a card, while the condition sets the proposition id.
SolutionEvidenceItem evidenceWith(const QString& premise, std::optional<QChar> condition = std::nullopt) {
  return SolutionEvidenceItem{
      .premiseText = QStringLiteral("前提"),
      .ruleOrActionText = {},
      .intermediateConclusionText = {},
      .premiseDelta = clueDelta(premise),
      .propositionId = condition ? std::optional(clueIdOf(*condition)) : std::nullopt};
}

// x sits twice in A's derivation, is the condition of B's first evidence and in the premise of its
// second; A and B list it.
SolutionFlow clueInTextAndClaims() {
  SolutionFlow flow = flowFrom("A B", "A>B");
  flow.segments[0].derivationDelta = clueDelta("甲 #x 乙 #x 丙");
  flow.segments[0].propositionIds = clueIds("x");
  flow.segments[1].propositionIds = clueIds("x");
  // The order of the two evidences matters to the tests: index 0 holds the clue as a condition,
  // index 1 holds it as a card in the premise.
  flow.segments[1].matchClaims = {SolutionMatchClaim{
      .stages = {SolutionEvidenceStage{.evidences = {evidenceWith("线索", 'x'), evidenceWith("据 #x")}}}}};
  SolutionProposition x = clueFrom('x');
  // The links name both segments that list x, so ledger and segments agree before the first edit.
  x.linkedSegmentIds = {idOf('A'), idOf('B')};
  flow.propositionLedger = {x};
  return flow;
}

}  // namespace

class HistoryReplayTest : public QObject {
  Q_OBJECT
 private slots:
  void undoOfAStepKeepsTextTypedSince() {
    FakeHost host;
    // New ids are taken from this string in order, so the inserted step is N.
    SolutionFlowEditorModel model(optionsFor(flowFrom("A B", "A>B"), "Nk"), host);
    model.insertRelative(idOf('A'), false);
    QCOMPARE(model.selectedSegmentId(), std::optional(idOf('N')));
    // The copy is taken after the insertion, so the text typed into it is newer than the history
    // entry that undo will reverse.
    SolutionSegment typed = *model.segmentById(idOf('B'));
    typed.derivationDelta = textDelta("新文字");
    model.onSegmentChanged(typed);
    model.undo();
    // The replay stays open after undo() returns and ends when the frames have run.
    QVERIFY(model.isReplaying());
    pumpFrames();
    QVERIFY(!model.isReplaying());
    // The undo takes out N and its edges but is no return to an old snapshot: B keeps the text
    // typed after the insertion.
    QCOMPARE(segmentsText(model.flow().segments), QStringLiteral("A B"));
    QCOMPARE(edgesText(model.flow().edges), QStringLiteral("A>B"));
    QCOMPARE(model.segmentById(idOf('B'))->derivationDelta, textDelta("新文字"));
    // The selected step went with the undo: the first one is selected.
    QCOMPARE(model.selectedSegmentId(), std::optional(idOf('A')));
    QVERIFY(model.canRedo());
    model.redo();
    pumpFrames();
    // The redone step ends up last in the list, and B's later text survives this direction too.
    QCOMPARE(segmentsText(model.flow().segments), QStringLiteral("A B N"));
    QCOMPARE(model.segmentById(idOf('B'))->derivationDelta, textDelta("新文字"));
  }

  // Presses while a replay runs are counted and served one per finished replay, undos first.
  void quickRequestsRunOneAfterAnotherUndosFirst_data() {
    QTest::addColumn<QString>("presses");
    QTest::addColumn<int>("queuedUndos");
    QTest::addColumn<int>("queuedRedos");
    QTest::addColumn<std::vector<int>>("sizes");
    QTest::newRow("three undos") << "uuu" << 2 << 0 << std::vector<int>{3, 2, 1};
    // The first undo runs at once and goes from 4 steps to 3. Of the two waiting requests the undo
    // is served before the redo although it was pressed later: 3 to 2, then back to 3.
    QTest::newRow("undo redo undo") << "uru" << 1 << 1 << std::vector<int>{3, 2, 3};
  }
  void quickRequestsRunOneAfterAnotherUndosFirst() {
    QFETCH(QString, presses);
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flowFrom("A"), "BbCcDd"), host);
    model.insertRelative(idOf('A'), false);
    model.insertRelative(idOf('B'), false);
    model.insertRelative(idOf('C'), false);
    // Drops the reports of the three insertions, so the sizes below belong to replays alone.
    host.reported.clear();
    for (const QChar press : presses) press == u'u' ? model.undo() : model.redo();
    QTEST(model.queuedUndos(), "queuedUndos");
    QTEST(model.queuedRedos(), "queuedRedos");
    // Before any frame has run, the first press has been reported and the others merely counted.
    QCOMPARE(reportedSizes(host), std::vector<int>{3});
    pumpFrames();
    QTEST(reportedSizes(host), "sizes");
    QCOMPARE(model.queuedUndos(), 0);
    QCOMPARE(model.queuedRedos(), 0);
    // Three insertions and three replays make six revisions.
    QCOMPARE(model.historyRevision(), 6);
  }

  // The flow is stored before the draft hears of it: a refusal is thrown to the caller of undo, one of
  // a queued request goes to the host, and the replays still finish.
  void aFailingReportLeavesNoReplayHanging() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flowFrom("A"), "BbCc"), host);
    model.insertRelative(idOf('A'), false);
    model.insertRelative(idOf('B'), false);
    host.failReports = true;
    // This undo has already stored the flow without C when the report throws.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, model.undo());
    // The replay of the first undo is still running despite its exception, so this call is queued
    // and does not throw.
    model.undo();
    QCOMPARE(model.queuedUndos(), 1);
    pumpFrames();
    QVERIFY(!model.isReplaying());
    QCOMPARE(segmentsText(model.flow().segments), QStringLiteral("A"));
    // One entry, from the queued undo; the failure of the direct one went to its caller instead.
    QCOMPARE(host.failures, QStringList{"SolutionFlowEditor.undo"});
    host.failReports = false;
    model.redo();
    pumpFrames();
    QCOMPARE(segmentsText(model.flow().segments), QStringLiteral("A B"));
    // Two insertions and the redo were recorded; the two refused reports were not.
    QCOMPARE(host.reported.size(), size_t(3));
  }

  void aQueuedRequestOnAnEmptyStackKeepsDraining() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flowFrom("A"), "Bb"), host);
    model.insertRelative(idOf('A'), false);
    model.undo();
    // The history holds one edit, already undone above, so this queued undo will find nothing. It
    // has to be skipped without stopping the queue, or the redo behind it would never run.
    model.undo();
    model.redo();
    pumpFrames();
    QCOMPARE(segmentsText(model.flow().segments), QStringLiteral("A B"));
    QCOMPARE(model.queuedRedos(), 0);
    QVERIFY(!model.isReplaying());
  }

  void emptyStacksChangeNothing() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flowFrom("A")), host);
    QSignalSpy history(&model, &SolutionFlowEditorModel::historyChanged);
    model.undo();
    model.redo();
    QVERIFY(!model.isReplaying());
    QCOMPARE(model.historyRevision(), 0);
    // No revision, no signal and no report: a press on an empty stack must not look like a change.
    QCOMPARE(history.count(), 0);
    QVERIFY(host.reported.empty());
  }

  void fieldCreationComesAndGoesInTheOpenEditor() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flowFrom("A"), "x"), host);
    DerivationField field(model, host, 'A', "甲乙");
    // The caret at offset 1 lies between the two characters, which is where the new card has to
    // land.
    model.createPropositionFromField(field.activate(model, TextSelection::collapsed(1)),
                                     documentOf("新线索"));
    pumpFrames();
    QCOMPARE(piecesOf(field.controller.document()), QStringLiteral("甲#x乙\n"));

    model.undo();
    pumpFrames();
    QCOMPARE(piecesOf(field.controller.document()), QStringLiteral("甲乙\n"));
    // The undo removes the clue from all three places it was written to: the open text, the ledger
    // and the segment's list.
    QCOMPARE(ledgerNames(model.flow()), QStringLiteral("-"));
    QCOMPARE(clueNames(model.flow().segments[0].propositionIds), QStringLiteral("-"));

    model.redo();
    pumpFrames();
    QCOMPARE(piecesOf(field.controller.document()), QStringLiteral("甲#x乙\n"));
    QCOMPARE(piecesOf(model.flow().segments[0].derivationDelta), QStringLiteral("甲#x乙\n"));
    QCOMPARE(ledgerNames(model.flow()), QStringLiteral("x"));
    QCOMPARE(clueNames(model.flow().segments[0].propositionIds), QStringLiteral("x"));
    // The link back to A must return with the clue, not just the card and the list entry.
    QCOMPARE(model.flow().propositionLedger->front().linkedSegmentIds, std::vector<Uuid>{idOf('A')});
  }

  // A redo of a creation that finds the clue back by another way gives it no second card.
  void aRedoneCreationOfAClueAlreadyBackAddsNoCard() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flowFrom("A"), "x"), host);
    DerivationField field(model, host, 'A', "甲乙");
    model.createPropositionFromField(field.activate(model, TextSelection::collapsed(1)),
                                     documentOf("新线索"));
    pumpFrames();
    // Kept to play a flow in which the clue exists again by the time the creation is redone.
    const SolutionFlow withClue = model.flow();
    model.undo();
    pumpFrames();
    // The newest record sits at the back. It is a reference into the model's history, so the model
    // must not be changed while it is in use.
    const StructureRedoRecord& record = model.history().redoRecords().back();
    const auto* creation = std::get_if<PropositionCreationEntry>(&record.entry);
    QVERIFY(creation);
    // The replay function is called directly, because the model's own flow no longer holds the
    // clue at this point.
    const FlowEditResult again = redoPropositionCreation(*creation, withClue, &record.flowAtUndo);
    QCOMPARE(piecesOf(again.flow.segments[0].derivationDelta), QStringLiteral("甲#x乙\n"));
    QCOMPARE(ledgerNames(again.flow), QStringLiteral("x"));
    // Patches are what would put cards into open fields; with none, an open editor cannot receive
    // a second card.
    QVERIFY(again.patches.empty());
  }

  void undoOfADeletionPutsEverythingBack() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(clueInTextAndClaims()), host);
    const SolutionFlow before = model.flow();
    // The derivation is open and shows the text without the cards, as a field does after the deletion.
    RichTextController open(documentOf("甲 乙 丙"));
    host.open.insert(segmentFieldKey(idOf('A'), StepFieldName::derivation), &open);
    auto deleting = model.deleteProposition(before.propositionLedger->front());
    // The clue is out of the ledger as soon as the call returns; no frame has to run first.
    QCOMPARE(ledgerNames(model.flow()), QStringLiteral("-"));

    // The deletion took x from the ledger, both lists, the derivation, the condition and the
    // premise, and one undo has to restore them all. Cards enter the open field from the back, so
    // the position of the earlier one is not shifted by the later one.
    model.undo();
    pumpFrames();
    const SolutionFlow& restored = model.flow();
    QCOMPARE(ledgerNames(restored), QStringLiteral("x"));
    QCOMPARE(restored.propositionLedger->front(), before.propositionLedger->front());
    QCOMPARE(clueNames(restored.segments[0].propositionIds), QStringLiteral("x"));
    QCOMPARE(clueNames(restored.segments[1].propositionIds), QStringLiteral("x"));
    QCOMPARE(piecesOf(restored.segments[0].derivationDelta), QStringLiteral("甲#x乙#x丙\n"));
    // Comparing the whole claims covers both references at once, the condition of the first
    // evidence and the card in the second.
    QCOMPARE(restored.segments[1].matchClaims, before.segments[1].matchClaims);
    // The conditions are written again from the restored evidences.
    QVERIFY(richtext::deltaPlainTextWithPlaceholders(*restored.segments[1].currentConditionsDelta)
                .contains("  - 线索"));
    // Both cards back in the open field, the later one first.
    QCOMPARE(piecesOf(open.document()), QStringLiteral("甲#x乙#x丙\n"));

    model.redo();
    pumpFrames();
    QCOMPARE(ledgerNames(model.flow()), QStringLiteral("-"));
    // The redo has to take both cards out of the open field again. The compared form leaves out
    // the spaces between the pieces.
    QCOMPARE(piecesOf(open.document()), QStringLiteral("甲乙丙\n"));
  }

  void aPendingInsertionOfAVanishedClueIsCancelled() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flowFrom("A"), "x"), host);
    DerivationField field(model, host, 'A', "甲");
    model.createPropositionFromField(field.activate(model, TextSelection::collapsed(1)),
                                     documentOf("新线索"));
    // The card goes into the open field in a later frame; until then just the clue's id is
    // remembered.
    QVERIFY(model.pendingInsertionClueId());
    model.undo();
    // Cleared within undo() itself, before any frame. Otherwise the waiting insertion would put in
    // a card for a clue the ledger no longer has.
    QVERIFY(!model.pendingInsertionClueId());
    pumpFrames();
    QCOMPARE(piecesOf(field.controller.document()), QStringLiteral("甲\n"));
    // Giving up the insertion is part of the undo, so the user gets no message about it.
    QVERIFY(host.toasts.empty());
  }

  void aHighlightedClueThatWentIsNoLongerHighlighted() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flowFrom("A"), "x"), host);
    model.addLedgerProposition(documentOf("线索"));
    QCOMPARE(model.highlightedClueId(), std::optional(clueIdOf('x')));
    model.undo();
    // Checked before the frames run, since the highlight has to go together with the clue.
    QVERIFY(!model.highlightedClueId());
    pumpFrames();
  }

  void anUpdateDuringAReplayKeepsTheRestoredPremiseEmbeds() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(clueInTextAndClaims()), host);
    auto deleting = model.deleteProposition(model.flow().propositionLedger->front());
    // What B's editor still holds: the stripped claims, and a text typed meanwhile.
    SolutionSegment typed = *model.segmentById(idOf('B'));
    typed.derivationDelta = textDelta("新");
    model.undo();
    // An editor sends its whole segment, not just the changed field, so this update also carries
    // claims without x. Applied as it is, it would wipe out what the undo has just restored.
    model.onSegmentChanged(typed);
    QCOMPARE(model.pendingSegmentUpdateCount(), size_t(1));
    // While the replay runs the update waits, and B still shows the derivation text of the
    // fixture.
    QCOMPARE(model.segmentById(idOf('B'))->derivationDelta, textDelta("推导"));
    pumpFrames();
    const SolutionSegment& b = *model.segmentById(idOf('B'));
    // Once the replay is over the update is merged: the typed text is taken over, while the
    // premise card and the condition keep their restored state.
    QCOMPARE(b.derivationDelta, textDelta("新"));
    QCOMPARE(piecesOf(b.matchClaims[0].stages[0].evidences[1].premiseDelta), QStringLiteral("据#x\n"));
    QCOMPARE(b.matchClaims[0].stages[0].evidences[0].propositionId, std::optional(clueIdOf('x')));
    QCOMPARE(model.pendingSegmentUpdateCount(), size_t(0));
  }

  void theStemExplanationTakesTheRestoredCardOnce() {
    SolutionFlow flow = flowFrom("A/s B", "A>B");
    flow.segments[0].narrativeDelta = clueDelta("说明 #x");
    flow.segments[0].propositionIds = clueIds("x");
    SolutionProposition x = clueFrom('x');
    x.linkedSegmentIds = {idOf('A')};
    flow.propositionLedger = {x};
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flow), host);
    // The stem explanation editor shows the flow's explanation whenever it changes from outside.
    RichTextController stem(documentOf("说明 #x"));
    host.open.insert(stemExplanationKey(idOf('A')), &stem);
    // Passing the controller as context ends the connection when it is destroyed.
    QObject::connect(&model, &SolutionFlowEditorModel::flowChanged, &stem, [&] {
      const std::optional<flow::ParsedDeltaOps> ops =
          flow::parseDeltaOps(model.segmentById(idOf('A'))->narrativeDelta);
      stem.setDocument(*richtext::Delta::fromJson(ops->ops));
    });
    auto deleting = model.deleteProposition(model.flow().propositionLedger->front());
    QCOMPARE(piecesOf(stem.document()), QStringLiteral("说明\n"));
    model.undo();
    pumpFrames();
    // The card can arrive by two routes, through the new document set on flowChanged and through
    // the patch for this open field. It must appear once.
    QCOMPARE(piecesOf(stem.document()), QStringLiteral("说明#x\n"));
  }

  void patchKeysAndOpenFields() {
    const SolutionFlow flow = flowFrom("A/s B", "A>B");
    // A is a stem, so its narrative is edited under the explanation key, while B's has an ordinary
    // segment key.
    QCOMPARE(segmentFieldKeyForPatch(flow::PropositionRefFieldKind::narrative, flow, idOf('A')),
             std::optional(stemExplanationKey(idOf('A'))));
    QCOMPARE(segmentFieldKeyForPatch(flow::PropositionRefFieldKind::narrative, flow, idOf('B')),
             std::optional(segmentFieldKey(idOf('B'), StepFieldName::narrative)));
    // A premise has no field key of its own, so a patch for it reaches no open editor.
    QVERIFY(!segmentFieldKeyForPatch(flow::PropositionRefFieldKind::premiseDelta, flow, idOf('B')));

    // A field that is not open is skipped; a disposed one too, the active field stands in for neither.
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(clueInTextAndClaims()), host);
    RichTextController disposed(documentOf("甲 乙 丙"));
    disposed.dispose();
    // The host still hands out the controller under its key after disposal, so the lookup succeeds
    // and the replay itself has to notice the state.
    host.open.insert(segmentFieldKey(idOf('A'), StepFieldName::derivation), &disposed);
    auto deleting = model.deleteProposition(model.flow().propositionLedger->front());
    model.undo();
    pumpFrames();
    // The stored flow is restored in full even when no editor can take the cards.
    QCOMPARE(piecesOf(model.flow().segments[0].derivationDelta), QStringLiteral("甲#x乙#x丙\n"));
  }

  void nothingRunsAfterThePageWent() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(clueInTextAndClaims()), host);
    RichTextController open(documentOf("甲 乙 丙"));
    host.open.insert(segmentFieldKey(idOf('A'), StepFieldName::derivation), &open);
    auto deleting = model.deleteProposition(model.flow().propositionLedger->front());
    model.undo();
    // Comes between the undo and its frames, when the card patches for the open field are still
    // waiting.
    model.dispose();
    pumpFrames();
    // The text is as it was before the undo: the waiting patches were dropped, not applied late.
    QCOMPARE(piecesOf(open.document()), QStringLiteral("甲乙丙\n"));
    QVERIFY(!model.canUndo());
  }
};

QTEST_MAIN(HistoryReplayTest)
#include "test_history_replay.moc"
