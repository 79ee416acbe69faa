/*
 * Checks the undo and redo stacks of SolutionFlowStructureHistory, and the function that fills in
 * embed locations on a creation entry. The history keeps the entries but leaves producing the
 * resulting flow to an applier, which the tests replace with one that returns known flows and
 * notes its calls. Snapshots are told apart by a number stored in the flow, so a test can see
 * which entry is on top and which flow came back.
 */
#include <QtTest>

#include "editor_model_fixtures.h"
#include "flow/editor/model/clue_edits.h"
#include "flow/editor/model/structure_history.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow_editor;
using namespace flow_fixtures;
using namespace editor_fixtures;

namespace {

// Undo answers the entry's snapshot (or the flow as it is), redo the flow at undo; both note their calls.
struct RecordingApplier {
  QStringList calls;
  // Both functions capture this object, so it must outlive the history they are given to. The
  // tests declare it first for that reason.
  StructureHistoryApplier applier() {
    return {.undo =
                [this](const StructureHistoryEntry& entry, const SolutionFlow& current) {
                  calls << QStringLiteral("undo");
                  if (const auto* snapshot = std::get_if<FlowSnapshotEntry>(&entry))
                    return FlowEditResult{snapshot->flow, {}};
                  return FlowEditResult{current, {}};
                },
            .redo =
                [this](const StructureHistoryEntry&, const SolutionFlow& flowAtUndo, const SolutionFlow&) {
                  calls << QStringLiteral("redo");
                  return FlowEditResult{flowAtUndo, {}};
                }};
  }
};

// The flows differ in scopeRefId alone, which is enough to recognise a snapshot.
SolutionFlow numbered(int n) {
  SolutionFlow flow = flowFrom("A");
  flow.scopeRefId = QString::number(n);
  return flow;
}

// Works on snapshot entries only: std::get throws for another kind of entry.
QString snapshotNumber(const StructureHistoryEntry& entry) {
  return std::get<FlowSnapshotEntry>(entry).flow.scopeRefId;
}

// Embed locations start empty, as they are what recordCreatedEmbedLocations is to fill in later.
PropositionCreationEntry creation(QChar clue, bool embedPlaced) {
  return {.clueId = clueIdOf(clue),
          .segmentId = idOf('A'),
          .embedPlaced = embedPlaced,
          .clue = clueFrom(clue),
          .embedLocations = {}};
}

}  // namespace

class StructureHistoryTest : public QObject {
  Q_OBJECT
 private slots:
  void keepsTheNewestFiftyEntries() {
    RecordingApplier recording;
    SolutionFlowStructureHistory history(recording.applier());
    // One push more than the limit: the oldest entry, 1, falls out, leaving 2 to 51.
    for (int n = 1; n <= 51; ++n) history.pushSnapshot(numbered(n));
    QCOMPARE(history.undoEntries().size(), size_t(50));
    QCOMPARE(snapshotNumber(history.undoEntries().front()), QStringLiteral("2"));
    QCOMPARE(snapshotNumber(history.undoEntries().back()), QStringLiteral("51"));
  }

  void pushClearsRedoButRedoDoesNot() {
    RecordingApplier recording;
    SolutionFlowStructureHistory history(recording.applier());
    history.pushSnapshot(numbered(1));
    history.pushSnapshot(numbered(2));
    QVERIFY(!history.canRedo());

    // The stack holds 1 and 2. Undo with flow 3 as the current one answers 2, and the 3 is kept
    // for redo. The second undo answers 1 and keeps 2.
    const std::optional<FlowEditResult> undone = history.undo(numbered(3));
    QCOMPARE(undone->flow.scopeRefId, QStringLiteral("2"));
    QCOMPARE(history.undo(numbered(2))->flow.scopeRefId, QStringLiteral("1"));
    QCOMPARE(history.redoRecords().size(), size_t(2));
    // Redo hands the applier the flow as it was before that undo.
    QCOMPARE(history.redo(numbered(1))->flow.scopeRefId, QStringLiteral("2"));
    QCOMPARE(history.redoRecords().size(), size_t(1));
    // Redo puts its entry back on the undo stack while the other redo record stays available.
    QCOMPARE(snapshotNumber(history.undoEntries().back()), QStringLiteral("1"));
    QVERIFY(history.canRedo());

    history.pushSnapshot(numbered(4));
    QVERIFY(!history.canRedo());
    // Pushing never calls the applier, so the list holds just the two undos and the redo.
    QCOMPARE(recording.calls, QStringList({"undo", "undo", "redo"}));
  }

  void emptyStacksAnswerNothing() {
    RecordingApplier recording;
    SolutionFlowStructureHistory history(recording.applier());
    QVERIFY(!history.undo(numbered(1)));
    QVERIFY(!history.redo(numbered(1)));
    // With nothing to apply, the applier must not be called either.
    QVERIFY(recording.calls.isEmpty());
    QVERIFY(!history.canUndo());
  }

  void entriesAreCopies() {
    RecordingApplier recording;
    SolutionFlowStructureHistory history(recording.applier());
    SolutionFlow flow = flowFrom("A B", "A>B");
    flow.segments[0].derivationDelta = clueDelta("甲 #x");
    flow.propositionLedger = {clueFrom('x')};
    history.pushSnapshot(flow);
    // Taken before the flow is changed, as the expected content of the entry. An entry sharing
    // data with the flow would show the later edits.
    const SolutionFlow pushed = flow;
    flow.segments[0].derivationDelta = textDelta("乙");
    flow.propositionLedger->clear();
    QCOMPARE(std::get<FlowSnapshotEntry>(history.undoEntries().back()).flow, pushed);
    // The copy goes through the flow's JSON text, so it reads back as a stored flow would.
    QCOMPARE(deepCopyFlow(pushed), SolutionFlow::fromJson(parseJson(dumpJson(pushed.toJson()))));
  }

  void createdEmbedLocationsOnlyOnTheMatchingTopEntry() {
    RecordingApplier recording;
    SolutionFlowStructureHistory history(recording.applier());
    SolutionFlow flow = flowFrom("A");
    flow.segments[0].derivationDelta = clueDelta("甲 #x");
    flow.propositionLedger = {clueFrom('x')};

    // Nothing to fill in: the history is still empty.
    QVERIFY(!recordCreatedEmbedLocations(history, flow, clueIdOf('x')));
    history.push(creation('x', false));
    // The top entry is for x, but its embed was not placed.
    QVERIFY(!recordCreatedEmbedLocations(history, flow, clueIdOf('x')));
    history.push(creation('x', true));
    QVERIFY(!recordCreatedEmbedLocations(history, flow, clueIdOf('y')));
    // Takes the placed creation off again. The next push then clears the redo stack, so the later
    // count of one comes from the snapshot alone.
    history.undo(flow);
    history.push(creation('x', true));
    history.pushSnapshot(flow);
    // A matching creation further down does not count once a snapshot lies on top of it.
    QVERIFY(!recordCreatedEmbedLocations(history, flow, clueIdOf('x')));

    // Undoing the snapshot brings the creation entry back to the top and leaves one redo record.
    history.undo(flow);
    QCOMPARE(history.redoRecords().size(), size_t(1));
    QVERIFY(recordCreatedEmbedLocations(history, flow, clueIdOf('x')));
    const auto& top = std::get<PropositionCreationEntry>(history.undoEntries().back());
    QCOMPARE(top.embedLocations.size(), size_t(1));
    // The text "甲" is op 0 and one character long, so the embed is op 1 at offset 1.
    QCOMPARE(top.embedLocations[0].opIndex, 1);
    QCOMPARE(top.embedLocations[0].docOffset, 1);
    QCOMPARE(top.clue, clueFrom('x'));
    // In place: the redo stack is the one it was.
    QCOMPARE(history.redoRecords().size(), size_t(1));
  }
};

QTEST_MAIN(StructureHistoryTest)
#include "test_structure_history.moc"
