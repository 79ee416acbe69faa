/*
 * Checks how the flow editor's model makes clues, links them to segments and places their embeds
 * in text fields. Most tests open a model on a small fixture flow with a recording host, call the
 * model as the page would, then read back the flow, the undo history and the host's records. Ids
 * come from a fixed list, so a new clue can be looked up by its letter. An insertion that has to
 * wait runs only when the test pumps a frame, so where the pump stands decides what can be seen.
 * The remaining tests call the free functions for linking, slicing, embed data and insertion
 * directly.
 */
#include <QtTest>

#include "editor_model_fixtures.h"
#include "flow/editor/model/clue_edits.h"
#include "flow/editor/model/field_keys.h"
#include "flow/editor/model/proposition_embed.h"
#include "flow/editor/model/solution_flow_editor_model.h"
#include "flow/model/claim_texts.h"
#include "flow_fixtures.h"
#include "json_util.h"

using namespace vorlen;
using namespace vorlen::flow_editor;
using namespace flow_fixtures;
using namespace editor_fixtures;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;

namespace {

// Returns a pointer into the flow's own ledger, or null when the ledger is absent or holds no such
// clue. The pointer is good only while that ledger is unchanged, so look the clue up again after a
// model call that may edit the flow.
const SolutionProposition* clueIn(const SolutionFlow& flow, QChar name) {
  if (!flow.propositionLedger) return nullptr;
  for (const SolutionProposition& clue : *flow.propositionLedger) {
    if (clue.id == clueIdOf(name)) return &clue;
  }
  return nullptr;
}

// Opening the editor prunes clues that are neither drafts nor used; these stay.
SolutionProposition draftClue(QChar name) {
  SolutionProposition clue = clueFrom(name);
  clue.isUnplacedDraft = true;
  return clue;
}

// The premise text is stale on purpose: evidence the model refreshes no longer says "旧", while
// evidence it leaves alone still equals a fresh conditionOn of the same clue.
SolutionEvidenceItem conditionOn(QChar clue, std::optional<QString> qualifier = std::nullopt) {
  return SolutionEvidenceItem{.premiseText = QStringLiteral("旧"),
                              .ruleOrActionText = {},
                              .intermediateConclusionText = {},
                              .propositionId = clueIdOf(clue),
                              .qualifierText = qualifier};
}

}  // namespace

// The class has no fields, so each test builds what it needs. The frame phase is a shared instance
// that outlives a test, so a test that defers an insertion must pump before it ends, while its
// model and controllers still exist.
class ClueCreationTest : public QObject {
  Q_OBJECT
 private slots:
  void ledgerInputMakesAnUnplacedDraft() {
    FakeHost host;
    // "x" is the one id in the list, so the clue made next is clue x.
    SolutionFlowEditorModel model(optionsFor(flowFrom("A"), "x"), host);
    model.addLedgerProposition(documentOf("线索甲"));
    const SolutionProposition* clue = clueIn(model.flow(), 'x');
    QVERIFY(clue);
    QCOMPARE(clue->isUnplacedDraft, std::optional(true));
    QVERIFY(clue->linkedSegmentIds.empty());
    QCOMPARE(clue->text, QStringLiteral("线索甲"));
    QCOMPARE(model.highlightedClueId(), std::optional(clueIdOf('x')));
    QCOMPARE(model.historyRevision(), 1);
    const auto& entry = std::get<PropositionCreationEntry>(model.history().undoEntries().back());
    // A clue typed into the ledger belongs to no segment, so its undo entry names none and records
    // no embed; the segment's own clue list stays absent rather than becoming empty.
    QVERIFY(!entry.segmentId);
    QVERIFY(!entry.embedPlaced);
    QVERIFY(!model.flow().segments[0].propositionIds);
  }

  // Spaces and line breaks alone count as blank: the ledger stays absent and no history step is
  // added. An image has no text of its own but is still content, so its clue gets a placeholder as
  // text.
  void blankAndEmbedOnlyDocuments() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flowFrom("A"), "xy"), host);
    model.addLedgerProposition(*richtext::Delta::fromJson(Json::parse(R"([{"insert":"  \n\n \n"}])")));
    QVERIFY(!model.flow().propositionLedger);
    QCOMPARE(model.historyRevision(), 0);
    model.addLedgerProposition(documentOf("$"));
    QCOMPARE(model.flow().propositionLedger->back().text, QStringLiteral("[embed]"));
  }

  // Creation from a field has two stages: the clue and both links exist when the call returns,
  // while the embed waits for the next frame, with the clue's id pending until then.
  void fieldClueIsLinkedBothWaysAndPlacedAtTheCaret() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flowFrom("A B", "A>B"), "x"), host);
    DerivationField field(model, host, 'A', "甲乙");
    const ActiveFieldEditor target = field.activate(model, TextSelection::collapsed(1));
    model.createPropositionFromField(target, documentOf("新线索"));
    // Linked at once, the card after the next frame.
    QCOMPARE(clueNames(*model.flow().segments[0].propositionIds), QStringLiteral("x"));
    QCOMPARE(segmentNames(clueIn(model.flow(), 'x')->linkedSegmentIds), QStringLiteral("A"));
    QCOMPARE(model.pendingInsertionClueId(), std::optional(clueIdOf('x')));
    pumpFrames();
    QCOMPARE(piecesOf(field.controller.document()), QStringLiteral("甲#x乙\n"));
    // An embed takes up one position, so the caret goes from 1 to 2, just after the card.
    QCOMPARE(field.controller.selection(), TextSelection::collapsed(2));
    // The model's copy matches because DerivationField reports each controller change back through
    // onSegmentChanged.
    QCOMPARE(piecesOf(model.flow().segments[0].derivationDelta), QStringLiteral("甲#x乙\n"));
    QVERIFY(!model.pendingInsertionClueId());
    QCOMPARE(host.refocused, QStringList{field.key});
    // The entry is read after the frame, when it also holds the placement: offset 1, where the
    // caret stood.
    const auto& entry = std::get<PropositionCreationEntry>(model.history().undoEntries().back());
    QCOMPARE(entry.segmentId, std::optional(idOf('A')));
    QVERIFY(entry.embedPlaced);
    QCOMPARE(entry.embedLocations.size(), size_t(1));
    QCOMPARE(entry.embedLocations[0].docOffset, qint64(1));
    // A blank document makes nothing, unless blank ones are allowed.
    model.createPropositionFromField(target, documentOf(""));
    QCOMPARE(model.flow().propositionLedger->size(), size_t(1));
  }

  void stemExcerptClueHasTheStemStepAsOrigin() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flowFrom("A/s B", "A>B"), "x"), host);
    model.selectSegment(idOf('A'));
    const richtext::Delta stem = documentOf("已知三角形ABC中");
    // The end offset is exclusive: 已 is 0, 三 is 2, A is 5 and B is 6, so 2 to 6 gives "三角形A". The
    // excerpt is only a draft until it is confirmed.
    model.extractStemExcerpt(stem, TextSelection{2, 6});
    QCOMPARE(model.pendingClueDraft(), std::optional<QString>(QStringLiteral("三角形A")));
    QCOMPARE(model.clueDraftRevision(), 1);
    model.confirmStemExcerpt(*model.pendingClueDraft());
    QVERIFY(!model.pendingClueDraft());
    const SolutionProposition* clue = clueIn(model.flow(), 'x');
    QCOMPARE(clue->originSegmentId, std::optional(idOf('A')));
    QCOMPARE(segmentNames(clue->linkedSegmentIds), QStringLiteral("A"));
    const auto& entry = std::get<PropositionCreationEntry>(model.history().undoEntries().back());
    QCOMPARE(entry.segmentId, std::optional(idOf('A')));
    // Confirming links the clue to the stem step but puts no card into a text.
    QVERIFY(!entry.embedPlaced);
    // Only the stem step makes clues from the stem.
    model.selectSegment(idOf('B'));
    model.createPropositionFromStemExcerpt(documentOf("别的"));
    QCOMPARE(model.flow().propositionLedger->size(), size_t(1));
  }

  void stemExcerptEdges() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flowFrom("A/s"), ""), host);
    const richtext::Delta stem = documentOf("甲 $ 乙");
    model.extractStemExcerpt(stem, TextSelection::collapsed(1));
    // documentOf treats spaces as separators between pieces and drops them, so real spaces have to
    // come from raw JSON. Offsets 1 to 4 cover just the three spaces, which make no draft, like
    // the collapsed selection before.
    model.extractStemExcerpt(*richtext::Delta::fromJson(Json::parse(R"([{"insert":"甲   乙\n"}])")),
                             TextSelection{1, 4});
    QVERIFY(!model.pendingClueDraft());
    // A backwards selection of the image alone gives its placeholder.
    model.extractStemExcerpt(stem, TextSelection{2, 1});
    QCOMPARE(model.pendingClueDraft(), std::optional<QString>(QStringLiteral("[embed]")));
    model.discardStemExcerpt();
    QVERIFY(!model.pendingClueDraft());
    // A slice ends in exactly one line break, whether the range stops before the document's own
    // break, takes it in (0 to 2 of "甲") or lies wholly past the end (5 to 9).
    QCOMPARE(piecesOf(sliceDocument(documentOf("甲乙 丙"), 1, 3)), QStringLiteral("乙丙\n"));
    QCOMPARE(piecesOf(sliceDocument(documentOf("甲 $"), 1, 2)), QStringLiteral("$\n"));
    QCOMPARE(piecesOf(sliceDocument(documentOf("甲"), 0, 2)), QStringLiteral("甲\n"));
    QCOMPARE(piecesOf(sliceDocument(documentOf("甲"), 5, 9)), QStringLiteral("\n"));
  }

  void linkListsHoldEachIdOnceSorted() {
    SolutionFlow flow = flowFrom("A B");
    flow.segments[1].propositionIds = clueIds("zy");
    SolutionProposition clue = clueFrom('x');
    clue.linkedSegmentIds = {idOf('B')};
    clue.isUnplacedDraft = true;
    flow.propositionLedger = {clue};
    // The clue already names B, but B does not name the clue. Linking fills in the missing side
    // and leaves a single B on the other.
    SolutionFlow linked = linkPropositionToSegment(flow, clueIdOf('x'), idOf('B'));
    linked = linkPropositionToSegment(linked, clueIdOf('x'), idOf('A'));
    // Linking the same pair again must add no second id to either list.
    linked = linkPropositionToSegment(linked, clueIdOf('x'), idOf('A'));
    QCOMPARE(clueNames(*linked.segments[0].propositionIds), QStringLiteral("x"));
    QCOMPARE(clueNames(*linked.segments[1].propositionIds), QStringLiteral("xyz"));
    QCOMPARE(segmentNames(linked.propositionLedger->front().linkedSegmentIds), QStringLiteral("AB"));
    // Linking ends the draft state by storing false, not by clearing the value.
    QCOMPARE(linked.propositionLedger->front().isUnplacedDraft, std::optional(false));
    // Unknown segments or clues change nothing.
    QCOMPARE(linkPropositionToSegment(flow, clueIdOf('q'), idOf('A')), flow);
    QCOMPARE(linkPropositionToSegment(flow, clueIdOf('x'), idOf('Z')), flow);
  }

  void editingContentRefreshesEveryEvidenceNamingTheClue() {
    SolutionFlow flow = flowFrom("A B");
    // Clue x is named only in a child stage, so the refresh has to go below the top-level stages
    // to find it. The qualifier has spaces around it to show that it is trimmed.
    SolutionEvidenceStage child{.evidences = {conditionOn('x', QStringLiteral(" 甲 "))}};
    flow.segments[0].matchClaims = {
        SolutionMatchClaim{.stages = {SolutionEvidenceStage{.evidences = {conditionOn('y')},
                                                            .childStages = std::vector{child}}}}};
    flow.segments[1].matchClaims = {
        SolutionMatchClaim{.stages = {SolutionEvidenceStage{.evidences = {conditionOn('y')}}}}};
    flow.segments[1].currentConditionsDelta = textDelta("不变");
    flow.propositionLedger = {clueFrom('x', "旧x"), clueFrom('y', "线索y")};
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flow, ""), host);
    // A copy, taken after opening because opening may itself change the flow; segment B is
    // compared with this state and not with the fixture.
    const SolutionFlow opened = model.flow();
    model.updatePropositionContent(clueIdOf('x'), documentOf("新内容"));
    const SolutionFlow& edited = model.flow();
    QCOMPARE(clueIn(edited, 'x')->text, QStringLiteral("新内容"));
    const SolutionEvidenceItem& refreshed =
        (*edited.segments[0].matchClaims[0].stages[0].childStages)[0].evidences[0];
    // The premise is rebuilt as the clue's new text with the trimmed qualifier in brackets.
    QCOMPARE(refreshed.premiseText, QStringLiteral("新内容 (甲)"));
    QCOMPARE(refreshed.qualifierText, std::optional<QString>(QStringLiteral("甲")));
    // Clue y's evidence keeps "旧" although the ledger says "线索y": only evidence naming the edited
    // clue is rewritten.
    QCOMPARE(edited.segments[0].matchClaims[0].stages[0].evidences[0], conditionOn('y'));
    // Segment A's conditions text is derived from its claims and the ledger, so it must follow the
    // edit; B, which does not name x, keeps its own.
    QCOMPARE(edited.segments[0].currentConditionsDelta,
             flow::firstStagePremiseDelta(edited.segments[0].matchClaims, *edited.propositionLedger));
    QCOMPARE(edited.segments[1], opened.segments[1]);
    // Editing a clue's content adds no history step.
    QCOMPARE(model.historyRevision(), 0);
    QCOMPARE(model.ledgerPropositionForDialog(clueIdOf('x').text())->text, QStringLiteral("新内容"));
    QVERIFY(!model.ledgerPropositionForDialog(QStringLiteral("not-a-uuid")));
    QVERIFY(!model.ledgerPropositionForDialog(clueIdOf('q').text()));
  }

  void embedDataKeepsItsKeyOrder() {
    SolutionProposition clue = clueFrom('x', QStringLiteral(" 标题 "));
    clue.contentDelta = QStringLiteral(R"([{"insert":"  \n"}])");
    const Json data = Json::parse(toStdString(propositionEmbedData(clue)));
    std::vector<std::string> keys;
    for (const auto& [key, value] : data.items()) keys.push_back(key);
    // The order is part of the check: sorted keys would put contentDelta first.
    QCOMPARE(keys, (std::vector<std::string>{"id", "plainText", "text", "contentDelta"}));
    QCOMPARE(data["plainText"], Json("标题"));
    QCOMPARE(data["text"], Json("标题"));
    // The content delta is carried as a string of JSON, not as nested JSON, and is kept even when
    // blank.
    QCOMPARE(data["contentDelta"], Json(R"([{"insert":"  \n"}])"));
    QVERIFY(Json::parse(toStdString(propositionEmbedData(clueFrom('y'))))["contentDelta"].is_null());
  }

  void insertionAtTheSelection_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<qint64>("base");
    QTest::addColumn<qint64>("extent");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qint64>("caret");
    // The document is "a" plus its line break, so offset 2 is pulled back to 1, before the final
    // break.
    QTest::newRow("caret past the end") << "a" << qint64(2) << qint64(2) << "a#x\n" << qint64(2);
    // One negative offset makes the whole selection unusable, and the card goes to the end of the
    // text; the valid extent of 1 is not used.
    QTest::newRow("negative offset") << "ab" << qint64(-1) << qint64(1) << "ab#x\n" << qint64(3);
    // A backwards selection is put in order first: 1 to 4 covers "bcd", which the card replaces.
    QTest::newRow("selection replaced") << "abcde" << qint64(4) << qint64(1) << "a#xe\n" << qint64(2);
    // The end 9 is cut to 2, so "b" is replaced and the closing line break survives.
    QTest::newRow("selection over the line break") << "ab" << qint64(1) << qint64(9) << "a#x\n" << qint64(2);
  }
  void insertionAtTheSelection() {
    QFETCH(QString, document);
    QFETCH(qint64, base);
    QFETCH(qint64, extent);
    QFETCH(QString, expected);
    QFETCH(qint64, caret);
    RichTextController controller(documentOf(document));
    insertPropositionEmbedAt(TextSelection{base, extent}, controller, clueFrom('x'));
    QCOMPARE(piecesOf(controller.document()), expected);
    QCOMPARE(controller.selection(), TextSelection::collapsed(caret));
  }

  void onlyTheLaterOfTwoQuickInsertionsRuns() {
    SolutionFlow flow = flowFrom("A");
    flow.propositionLedger = {draftClue('x'), draftClue('y')};
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flow, ""), host);
    DerivationField field(model, host, 'A', "甲");
    const ActiveFieldEditor target = field.activate(model, TextSelection::collapsed(1));
    // Neither clue is linked to A yet, so both insertions wait for the frame, and the second
    // request outdates the first.
    model.usePropositionInField(target, clueFrom('x'));
    model.usePropositionInField(target, clueFrom('y'));
    pumpFrames();
    QCOMPARE(piecesOf(field.controller.document()), QStringLiteral("甲#y\n"));
    QVERIFY(host.toasts.empty());
    // Both were linked; a clue already linked goes in at once, and twice gives two cards, one link.
    QCOMPARE(clueNames(*model.flow().segments[0].propositionIds), QStringLiteral("xy"));
    // Taken from the ledger because clueFrom would give an unlinked clue, and copied because the
    // calls below may change the ledger the pointer leads into.
    const SolutionProposition linked = *clueIn(model.flow(), 'y');
    model.usePropositionInField(target, linked);
    model.usePropositionInField(target, linked);
    QCOMPARE(piecesOf(field.controller.document()), QStringLiteral("甲#y#y#y\n"));
    QCOMPARE(segmentNames(clueIn(model.flow(), 'y')->linkedSegmentIds), QStringLiteral("A"));
    // A clue without text is not inserted.
    model.usePropositionInField(target, clueFrom('z', QString()));
    QCOMPARE(piecesOf(field.controller.document()), QStringLiteral("甲#y#y#y\n"));
  }

  void aChangedFieldIsToldAndAnOutdatedTokenIsSilent() {
    SolutionFlow flow = flowFrom("A");
    flow.propositionLedger = {clueFrom('x')};
    flow.propositionLedger->front().linkedSegmentIds = {idOf('A')};
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flow, ""), host);
    DerivationField derivation(model, host, 'A', "甲");
    const ActiveFieldEditor target = derivation.activate(model, TextSelection::collapsed(1));

    // No field active (the focus went into the picker): the snapshot still serves.
    model.deactivateField(derivation.key);
    QVERIFY(model.insertClueAtCursor(target, clueFrom('x'), model.nextInsertionToken()));
    QCOMPARE(piecesOf(derivation.controller.document()), QStringLiteral("甲#x\n"));

    // A deferred insertion outdated by a newer token ends silently.
    model.insertPropositionIntoField(target, clueFrom('x'));
    model.nextInsertionToken();
    pumpFrames();
    QCOMPARE(piecesOf(derivation.controller.document()), QStringLiteral("甲#x\n"));
    QVERIFY(host.toasts.empty());

    // The author clicked into another field: the toast, and the earlier deferred request dies too.
    model.insertPropositionIntoField(target, clueFrom('x'));
    RichTextController output(documentOf("乙"));
    model.activateField(&output, segmentFieldKey(idOf('A'), StepFieldName::output), std::nullopt);
    // Refused because another field is now active. The token taken for this call also outdates the
    // request deferred above, so the pump adds neither a card nor a second toast.
    QVERIFY(!model.insertClueAtCursor(target, clueFrom('x'), model.nextInsertionToken()));
    pumpFrames();
    QCOMPARE(host.toasts.size(), size_t(1));
    QCOMPARE(host.toasts[0].title, QStringLiteral("无法插入线索"));
    QCOMPARE(host.toasts[0].text, QStringLiteral("正文编辑位置已变化，请先在正文中点选插入位置。"));
    QCOMPARE(piecesOf(derivation.controller.document()), QStringLiteral("甲#x\n"));

    // A field whose editor was rebuilt (another controller under the key) has no usable snapshot.
    RichTextController rebuilt(documentOf("甲"));
    const ActiveFieldEditor stale{.controller = &rebuilt, .fieldKey = derivation.key, .clues = std::nullopt};
    // With no field active, the refusal below can come only from the snapshot's controller not
    // being the one open under its key.
    model.deactivateField(segmentFieldKey(idOf('A'), StepFieldName::output));
    QVERIFY(!model.insertClueAtCursor(stale, clueFrom('x'), model.nextInsertionToken()));
    QCOMPARE(host.toasts.size(), size_t(2));
  }

  void pickerDataOfAField() {
    SolutionFlow flow = flowFrom("A/s B", "A>B");
    flow.segments[0].propositionIds = clueIds("x");
    flow.propositionLedger = {clueFrom('x'), draftClue('y')};
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flow, ""), host);
    RichTextController controller;
    // An empty clue list still gives picker data; an absent one, as in the last check, gives none.
    const std::vector<SolutionProposition> none;
    const ActiveFieldEditor stem{
        .controller = &controller, .fieldKey = stemExplanationKey(idOf('A')), .clues = none};
    const std::optional<flow::PropositionPickerData> stemData = model.bindFieldPropositions(stem);
    // The stem field is offered one of the two ledger clues and no empty insertion, while a step's
    // output field is offered both and allows it.
    QCOMPARE(stemData->propositions.size(), size_t(1));
    QCOMPARE(stemData->currentSegmentId, std::optional(idOf('A')));
    QVERIFY(!stemData->onInsertEmpty);
    const ActiveFieldEditor step{.controller = &controller,
                                 .fieldKey = segmentFieldKey(idOf('B'), StepFieldName::output),
                                 .clues = none};
    const std::optional<flow::PropositionPickerData> stepData = model.bindFieldPropositions(step);
    QCOMPARE(stepData->propositions.size(), size_t(2));
    QVERIFY(stepData->onInsertEmpty);
    QVERIFY(stepData->canDelete(clueFrom('y')));
    // Clue q is not in the ledger, so there is nothing to delete.
    QVERIFY(!stepData->canDelete(clueFrom('q')));
    QVERIFY(!stepData->onEdit);
    QVERIFY(!model.bindFieldPropositions(
        {.controller = &controller, .fieldKey = step.fieldKey, .clues = std::nullopt}));
  }
};

QTEST_MAIN(ClueCreationTest)
#include "test_clue_creation.moc"
