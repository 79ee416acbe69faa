/*
 * Feeds edited copies of a segment to the model's onSegmentChanged and checks what follows:
 * whether the edit becomes an undo step, how the ledger's links and the segment's clue list move,
 * and when the user is asked about a clue that lost its last embed. Tests start from one small
 * flow and hand it to a model together with a FakeHost, which records reports, questions and
 * failures and answers from a prepared list. Questions are put on a later frame, so a test has to
 * call pumpFrames before it looks for them. Setting the host's gate holds a question open until
 * the test completes it.
 */
#include <QtTest>

#include "editor_model_fixtures.h"
#include "flow/editor/model/segment_updates.h"
#include "flow/editor/model/solution_flow_editor_model.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow_editor;
using namespace flow_fixtures;
using namespace editor_fixtures;

namespace {

// Returns a reference into the flow's own ledger, so the flow must outlive it and must have a
// ledger. A missing clue ends the test run through qFatal, which does not return.
const SolutionProposition& clueIn(const SolutionFlow& flow, QChar name) {
  for (const SolutionProposition& clue : *flow.propositionLedger) {
    if (clue.id == clueIdOf(name)) return clue;
  }
  qFatal("no clue %c", name.toLatin1());
}

// A embeds x twice, B embeds y once; both clues are in the ledger and linked where they are used.
SolutionFlow embeddedClues() {
  SolutionFlow flow = flowFrom("A B", "A>B");
  flow.segments[0].derivationDelta = clueDelta("甲 #x #x");
  // The list names x once although the text embeds it twice: it says which clues are used, not how
  // often.
  flow.segments[0].propositionIds = clueIds("x");
  flow.segments[1].derivationDelta = clueDelta("乙 #y");
  flow.segments[1].propositionIds = clueIds("y");
  SolutionProposition x = clueFrom('x');
  x.linkedSegmentIds = {idOf('A')};
  SolutionProposition y = clueFrom('y');
  y.linkedSegmentIds = {idOf('B')};
  flow.propositionLedger = {x, y};
  return flow;
}

// A embeds y and then x, B none: taking both out of A orphans both, y first.
SolutionFlow yAndXOnlyInA() {
  SolutionFlow flow = embeddedClues();
  flow.segments[1].derivationDelta = clueDelta("乙");
  // The text order (y, x) is the reverse of the ledger order (x, y), so a test can tell which of
  // the two the questions follow.
  flow.segments[0].derivationDelta = clueDelta("甲 #y #x");
  flow.segments[0].propositionIds = clueIds("xy");
  // Entry 1 of the ledger is y. Its link moves from B to A along with the embed.
  flow.propositionLedger->at(1).linkedSegmentIds = {idOf('A')};
  return flow;
}

// Starts from the segment as the model holds it now, so the derivation is the only thing that
// differs and earlier edits are kept. The segment must exist, since the lookup result is
// dereferenced.
SolutionSegment withDerivation(const SolutionFlowEditorModel& model, QChar segment, const QString& pieces) {
  SolutionSegment updated = *model.segmentById(idOf(segment));
  updated.derivationDelta = clueDelta(pieces);
  return updated;
}

// Refers to the clue from an evidence item of a claim, not from an embed in the text, with the
// item's texts left empty.
SolutionMatchClaim claimOn(QChar clue) {
  return SolutionMatchClaim{.stages = {SolutionEvidenceStage{
                                .evidences = {SolutionEvidenceItem{.premiseText = {},
                                                                   .ruleOrActionText = {},
                                                                   .intermediateConclusionText = {},
                                                                   .propositionId = clueIdOf(clue)}}}}};
}

}  // namespace

// Each test that needs a model builds its own, so no history or open question carries over. The
// host is declared before the model, which keeps using it and is destroyed first.
class SegmentUpdatesTest : public QObject {
  Q_OBJECT
 private slots:
  void claimsAloneAreAStructureEdit() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(embeddedClues()), host);
    SolutionSegment claims = *model.segmentById(idOf('A'));
    // Only the claims differ here, so this change alone has to make the one undo step that the
    // later checks still count.
    claims.matchClaims = {claimOn('y')};
    model.onSegmentChanged(claims);
    QCOMPARE(model.historyRevision(), 1);
    QCOMPARE(model.history().undoEntries().size(), size_t(1));
    QCOMPARE(model.segmentById(idOf('A'))->matchClaims, claims.matchClaims);

    // A text-only change is taken over and reported but adds no undo step.
    model.onSegmentChanged(withDerivation(model, 'A', "甲乙 #x #x"));
    SolutionSegment both = withDerivation(model, 'A', "甲乙丙 #x #x");
    // Claims are cleared in the same change as a text edit. With the derivation changed too, the
    // revision stays at 1.
    both.matchClaims = {};
    model.onSegmentChanged(both);
    QCOMPARE(model.historyRevision(), 1);
    // Three changes were reported and one of them entered the history, so reporting does not
    // depend on the undo step.
    QCOMPARE(host.reported.size(), size_t(3));
    // A segment the flow does not hold changes nothing.
    SolutionSegment stranger = both;
    stranger.id = idOf('Z');
    model.onSegmentChanged(stranger);
    QCOMPARE(host.reported.size(), size_t(3));
  }

  // Columns hold the new text of A, then the expected clue list of A and the segments linked to x
  // and to y. An empty clue list is written "-", an empty link list "". Names run together, so
  // "AB" means both segments.
  void linksFollowTheEmbeds_data() {
    QTest::addColumn<QString>("derivationOfA");
    QTest::addColumn<QString>("listedByA");
    QTest::addColumn<QString>("linksOfX");
    QTest::addColumn<QString>("linksOfY");
    QTest::newRow("one of two embeds goes") << "甲 #x"
                                            << "x"
                                            << "A"
                                            << "B";
    QTest::newRow("both go") << "甲"
                             << "-"
                             << ""
                             << "B";
    // B already embeds y, so pasting it into A adds a link beside the old one and y ends with A
    // and B.
    QTest::newRow("a ledger clue pasted in") << "甲 #x #x #y"
                                             << "xy"
                                             << "A"
                                             << "AB";
    // A clue without a ledger entry has nowhere to keep a link, so q is left out of A's list and
    // the two known clues stay as they were.
    QTest::newRow("a clue the ledger lacks") << "甲 #x #x #q"
                                             << "x"
                                             << "A"
                                             << "B";
  }
  // Compares the list on the segment with the links in the ledger, since both describe the same
  // embeds and must change together. No frame is pumped, so the question that the "both go" row
  // leads to is not reached here.
  void linksFollowTheEmbeds() {
    QFETCH(QString, derivationOfA);
    QFETCH(QString, listedByA);
    QFETCH(QString, linksOfX);
    QFETCH(QString, linksOfY);
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(embeddedClues()), host);
    model.onSegmentChanged(withDerivation(model, 'A', derivationOfA));
    QCOMPARE(clueNames(model.segmentById(idOf('A'))->propositionIds), listedByA);
    QCOMPARE(segmentNames(clueIn(model.flow(), 'x').linkedSegmentIds), linksOfX);
    QCOMPARE(segmentNames(clueIn(model.flow(), 'y').linkedSegmentIds), linksOfY);
    // Link upkeep goes with the text edit and is no structure step of its own.
    QCOMPARE(model.historyRevision(), 0);
  }

  void lastEmbedIsAskedAboutOnceWhileOpen() {
    FakeHost host;
    host.gate = frame::Completion();
    host.lastEmbedAnswers = {PropositionRemoveDialogChoice::keepLedger};
    SolutionFlowEditorModel model(optionsFor(embeddedClues()), host);
    model.onSegmentChanged(withDerivation(model, 'A', "甲"));
    // Asked after the frame, not at once.
    QVERIFY(host.lastEmbedQuestions.empty());
    // The clue counts as being asked about from the moment of the edit, before the question is
    // shown.
    QVERIFY(model.isPromptingAbout(clueIdOf('x')));
    pumpFrames();
    QCOMPARE(host.lastEmbedQuestions, std::vector<Uuid>{clueIdOf('x')});
    // Pasted back and removed again while the question is open: not asked again.
    model.onSegmentChanged(withDerivation(model, 'A', "甲 #x"));
    model.onSegmentChanged(withDerivation(model, 'A', "甲"));
    pumpFrames();
    QCOMPARE(host.lastEmbedQuestions.size(), size_t(1));
    // Completing the gate lets the prepared answer through. The next pump gives the model the
    // chance to finish and drop its mark on the clue.
    host.gate.complete();
    pumpFrames();
    QVERIFY(!model.isPromptingAbout(clueIdOf('x')));
    // Kept: the clue stays in the ledger without a card.
    QCOMPARE(model.flow().propositionLedger->size(), size_t(2));
    QCOMPARE(model.historyRevision(), 0);
  }

  // "删除这条线索" for a clue that left the ledger while its question was open changes nothing more.
  void aClueDeletedWhileItsQuestionIsOpenEndsSilently() {
    FakeHost host;
    host.gate = frame::Completion();
    host.lastEmbedAnswers = {PropositionRemoveDialogChoice::deleteLedger};
    SolutionFlowEditorModel model(optionsFor(embeddedClues()), host);
    model.onSegmentChanged(withDerivation(model, 'A', "甲"));
    pumpFrames();
    QCOMPARE(host.lastEmbedQuestions, std::vector<Uuid>{clueIdOf('x')});
    // Deletes x directly while the question about it is still held open. This is the one undo step
    // the test expects.
    QVERIFY(model.applyPropositionDeletion(clueIdOf('x')));
    // A copy, so the ledger after the direct deletion can be compared with the ledger after the
    // late answer.
    const SolutionFlow afterDeletion = model.flow();
    host.gate.complete();
    pumpFrames();
    QVERIFY(!model.isPromptingAbout(clueIdOf('x')));
    QVERIFY(host.failures.isEmpty());
    QCOMPARE(model.history().undoEntries().size(), size_t(1));
    QCOMPARE(model.historyRevision(), 1);
    QCOMPARE(ledgerNames(model.flow()), ledgerNames(afterDeletion));
  }

  // The page went while the first of two questions was open: its answer deletes nothing and the second
  // is never asked.
  void aPageGoneWhileAskingEndsTheQuestions() {
    const SolutionFlow flow = yAndXOnlyInA();
    FakeHost host;
    host.gate = frame::Completion();
    host.lastEmbedAnswers = {PropositionRemoveDialogChoice::deleteLedger,
                             PropositionRemoveDialogChoice::deleteLedger};
    SolutionFlowEditorModel model(optionsFor(flow), host);
    model.onSegmentChanged(withDerivation(model, 'A', "甲"));
    pumpFrames();
    QCOMPARE(host.lastEmbedQuestions.size(), size_t(1));
    // Disposal has to come before the gate opens, so that the answer arrives at a model that is
    // already gone from use.
    model.dispose();
    host.gate.complete();
    pumpFrames();
    QCOMPARE(host.lastEmbedQuestions.size(), size_t(1));
    QCOMPARE(model.flow().propositionLedger->size(), size_t(2));
    QCOMPARE(model.historyRevision(), 0);
    // Both marks are cleared, including that of x, whose question never came up.
    QVERIFY(!model.isPromptingAbout(clueIdOf('x')) && !model.isPromptingAbout(clueIdOf('y')));
  }

  // No gate is set, so one pump runs through both questions. Answers are used in order: keep for
  // y, delete for x. The ledger is left with y, and the deletion is the single undo step.
  void twoOrphansAreAskedInOrder() {
    const SolutionFlow flow = yAndXOnlyInA();
    FakeHost host;
    host.lastEmbedAnswers = {PropositionRemoveDialogChoice::keepLedger,
                             PropositionRemoveDialogChoice::deleteLedger};
    SolutionFlowEditorModel model(optionsFor(flow), host);
    model.onSegmentChanged(withDerivation(model, 'A', "甲"));
    pumpFrames();
    QCOMPARE(host.lastEmbedQuestions, (std::vector<Uuid>{clueIdOf('y'), clueIdOf('x')}));
    QCOMPARE(model.flow().propositionLedger->size(), size_t(1));
    QCOMPARE(model.flow().propositionLedger->front().id, clueIdOf('y'));
    QCOMPARE(model.history().undoEntries().size(), size_t(1));
  }

  void aConditionKeepsTheClueFromBeingOrphaned() {
    SolutionFlow flow = embeddedClues();
    // B's claim uses x while the ledger links x to A alone. Looking at links or embeds would call
    // x orphaned, so claims have to be counted as uses too.
    flow.segments[1].matchClaims = {claimOn('x')};
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flow), host);
    model.onSegmentChanged(withDerivation(model, 'A', "甲"));
    pumpFrames();
    QVERIFY(host.lastEmbedQuestions.empty());
    QVERIFY(!model.isPromptingAbout(clueIdOf('x')));
  }

  void multisetDifferenceCountsRepeats() {
    const std::vector<QString> a{"x", "y", "x", "z"};
    // One x and the z are cancelled from x, y, x, z. The first x is the one that goes, which
    // leaves y, x in their original order.
    QCOMPARE(multisetDifference(a, {"x", "z"}), (std::vector<QString>{"y", "x"}));
    // Surplus entries on the right are ignored: there is no negative count.
    QCOMPARE(multisetDifference({"x"}, {"x", "x"}), std::vector<QString>{});
    // Repeats count here as well. The second x has no partner on the right, so something is
    // missing, whereas an extra y on the right, as in the next check, is not.
    QVERIFY(idsMissingFrom({"x", "x"}, {"x"}));
    QVERIFY(!idsMissingFrom({"x"}, {"x", "y"}));
  }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output is included below it, where the
// class is already complete.
QTEST_MAIN(SegmentUpdatesTest)
#include "test_segment_updates.moc"
