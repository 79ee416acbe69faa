/*
 * Puts SolutionFlowEditorModel through edits of a flow's structure, namely inserting and deleting
 * steps and rebuilding edges, and through opening and leaving. Flows are written as short texts of
 * segments and edges and read back the same way with segmentsText and edgesText. FakeHost stands
 * in for the page: it answers dialogs, collects toasts and records the flows reported to it. An
 * accepted insertion or deletion goes onto the history and moves the revision before the host
 * hears of it. While its gate is pending a dialog stays open, which lets tests change the flow
 * before the answer arrives.
 */
#include <QtTest>

#include "editor_model_fixtures.h"
#include "flow/editor/model/flow_editor_utilities.h"
#include "flow/editor/model/solution_flow_editor_model.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow_editor;
using namespace flow_fixtures;
using namespace editor_fixtures;

class EditorModelStructureTest : public QObject {
  Q_OBJECT
 private slots:
  void opensWithANewFlowOrTheViewFormOfTheGivenOne() {
    FakeHost host;
    // No flow is given, so the model has to create one with a single segment and select it.
    SolutionFlowEditorModel fresh({.scopeKind = SolutionFlowScopeKind::section, .scopeRefId = "s"}, host);
    QCOMPARE(fresh.flow().segments.size(), size_t(1));
    QCOMPARE(fresh.selectedSegmentId(), std::optional(fresh.flow().segments[0].id));
    // An empty merge between two segments is collapsed; a locate to an unknown segment selects the first.
    SolutionFlowEditorOptions options = optionsFor(flowFrom("A M/m B", "A>M M>B"));
    options.selectedSegmentId = idOf('Z');
    SolutionFlowEditorModel model(options, host);
    QCOMPARE(segmentsText(model.flow().segments), QStringLiteral("A B"));
    QCOMPARE(edgesText(model.flow().edges), QStringLiteral("A>B"));
    QCOMPARE(model.selectedSegmentId(), std::optional(idOf('A')));
    // Opening is not an edit: even though the merge was collapsed, the host must not be told of a
    // changed flow.
    QVERIFY(host.reported.empty());
  }

  void eachInsertionIsOneSnapshotAndOneRevision() {
    FakeHost host;
    // The letters after the flow supply the ids for what the model creates, which is why the new
    // segments can be found as N and P.
    SolutionFlowEditorModel model(optionsFor(flowFrom("U S", "U>S"), "NkjP"), host);
    QSignalSpy history(&model, &SolutionFlowEditorModel::historyChanged);
    // The trace is started only to show that the insertion ends it.
    model.trace().activate(clueIdOf('x').text(), model.flow());
    QVERIFY(model.trace().activeClueId());
    // The second argument asks for a parallel step and the third for a narrative one; here the new
    // step follows S and is narrative.
    model.insertRelative(idOf('S'), false, true);
    // A new shape ends the clue trace.
    QVERIFY(!model.trace().activeClueId());
    QCOMPARE(model.historyRevision(), 1);
    QCOMPARE(history.count(), 1);
    QCOMPARE(model.selectedSegmentId(), std::optional(idOf('N')));
    QCOMPARE(model.insertedSegmentId(), std::optional(idOf('N')));
    QCOMPARE(model.segmentById(idOf('N'))->type, SolutionSegmentType::narrative);
    // S had no successor, so the insertion only adds an edge and leaves U>S alone.
    QCOMPARE(edgesText(model.flow().edges), QStringLiteral("U>S S>N"));
    model.clearInsertedSegmentMark();
    QVERIFY(!model.insertedSegmentId());

    model.insertRelative(idOf('S'), true);
    // A step parallel to S hangs on S's predecessor: U now has two ways out, so its plain edge to
    // S becomes a branch edge as well. N stays behind S only.
    QCOMPARE(edgesText(model.flow().edges), QStringLiteral("U>>S S>N U>>P"));
    QCOMPARE(model.historyRevision(), 2);
    QCOMPARE(model.history().undoEntries().size(), size_t(2));
    // The snapshot is the flow before the edit.
    QCOMPARE(segmentsText(std::get<FlowSnapshotEntry>(model.history().undoEntries().back()).flow.segments),
             QStringLiteral("U S N"));
    QCOMPARE(host.reported.size(), size_t(2));

    // An unknown anchor is ignored: no revision, no report.
    model.insertRelative(idOf('Z'), false);
    QCOMPARE(model.historyRevision(), 2);
    QCOMPARE(host.reported.size(), size_t(2));
  }

  // Every structure edit commits in one order: the entry is on the history (the redo side emptied) and
  // the revision moved once before the draft hears of the new flow.
  void theCommitRecordsBeforeTheDraftHears_data() {
    QTest::addColumn<QString>("edit");
    QTest::newRow("insert next") << "insert";
    QTest::newRow("add parallel") << "parallel";
    QTest::newRow("delete step") << "step";
    QTest::newRow("delete clue after its dialog") << "clue";
  }
  void theCommitRecordsBeforeTheDraftHears() {
    QFETCH(QString, edit);
    SolutionFlow flow = flowFrom("A B C", "A>B B>C");
    // B's text embeds the clue, so deleting the clue has to go through its dialog; the clue row
    // depends on this.
    flow.segments[1].derivationDelta = clueDelta("甲 #x");
    flow.propositionLedger = {clueFrom('x')};
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flow, "NkP"), host);
    // Recording and undoing leaves an entry on the redo side and none on the undo side. The edit
    // must then clear the first, and its own entry is the only one on the second.
    model.recordSnapshot();
    model.undo();
    pumpFrames();
    QVERIFY(model.canRedo());
    // Read after the preparation, so that only the step made by the edit counts.
    const int revision = model.historyRevision();
    struct Seen {
      int revision;
      size_t entries;
      bool canRedo;
    };
    std::vector<Seen> seen;
    // The state is sampled while the host is being told. Checks made after the call could not tell
    // whether the report came before or after the history entry.
    host.onReport = [&](const SolutionFlow&) {
      seen.push_back({model.historyRevision(), model.history().undoEntries().size(), model.canRedo()});
    };
    if (edit == u"insert") model.insertRelative(idOf('B'), false);
    if (edit == u"parallel") model.insertRelative(idOf('B'), true);
    // The dialogs answer at once.
    if (edit == u"step") QVERIFY(model.deleteStep(idOf('B')).isReady());
    if (edit == u"clue") QVERIFY(model.deleteProposition(clueFrom('x')).isReady());
    QCOMPARE(host.clueDeletePrompts.size(), size_t(edit == u"clue" ? 1 : 0));
    // Exactly one report for each edit; with none, the reads of seen[0] below would be out of
    // range.
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(seen[0].revision, revision + 1);
    QCOMPARE(seen[0].entries, size_t(1));
    QVERIFY(!seen[0].canRedo);
  }

  void deletionAsksAndReconnects() {
    SolutionFlow flow = flowFrom("A B C", "A>B B>C");
    SolutionProposition clue = clueFrom('x');
    clue.linkedSegmentIds = {idOf('A'), idOf('B')};
    clue.isUnplacedDraft = true;
    flow.propositionLedger = {clue};
    flow.segments[0].propositionIds = clueIds("x");
    flow.segments[1].propositionIds = clueIds("x");
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flow), host);
    model.selectSegment(idOf('B'));
    auto deleting = model.deleteStep(idOf('B'));
    QCOMPARE(host.stepPrompts.size(), size_t(1));
    // The counts come from B's edges: A is its one upstream and C its one downstream step.
    QCOMPARE(host.stepPrompts[0].message, QStringLiteral("删除后将自动重连 1 个上游与 1 个下游。"));
    QCOMPARE(segmentsText(model.flow().segments), QStringLiteral("A C"));
    QCOMPARE(edgesText(model.flow().edges), QStringLiteral("A>C"));
    // The clue itself stays; it only loses its link to the deleted segment.
    QCOMPARE(segmentNames(model.flow().propositionLedger->front().linkedSegmentIds), QStringLiteral("A"));
    // The deleted step was selected, and the selection moves on to its successor C, not back to A.
    QCOMPARE(model.selectedSegmentId(), std::optional(idOf('C')));
    QCOMPARE(model.historyRevision(), 1);
    QCOMPARE(segmentsText(std::get<FlowSnapshotEntry>(model.history().undoEntries().back()).flow.segments),
             QStringLiteral("A B C"));
  }

  void aNoOrNoAnswerChangesNothing_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("cancel") << 0;
    QTest::newRow("dismissed") << -1;
  }
  void aNoOrNoAnswerChangesNothing() {
    QFETCH(int, answer);
    FakeHost host;
    // A dialog can end with an explicit no or with no answer at all; the two arrive as different
    // values and must have the same effect.
    host.stepAnswer = answer < 0 ? std::nullopt : std::optional(false);
    SolutionFlowEditorModel model(optionsFor(flowFrom("A B C", "A>B B>C")), host);
    const SolutionFlow before = model.flow();
    model.selectSegment(idOf('B'));
    auto deleting = model.deleteStep(idOf('B'));
    QCOMPARE(model.flow(), before);
    QCOMPARE(model.selectedSegmentId(), std::optional(idOf('B')));
    QCOMPARE(model.historyRevision(), 0);
  }

  void refusalsToastWithoutADialog() {
    FakeHost host;
    // Both models share one host, so the toasts of the three calls add up in one list.
    SolutionFlowEditorModel single(optionsFor(flowFrom("A")), host);
    auto one = single.deleteStep(idOf('A'));
    SolutionFlowEditorModel stem(optionsFor(flowFrom("A/s B", "A>B")), host);
    auto head = stem.deleteStep(idOf('A'));
    // A segment the flow does not have is passed over silently: three calls, but only two toasts.
    auto unknown = stem.deleteStep(idOf('Z'));
    QCOMPARE(host.toasts.size(), size_t(2));
    QCOMPARE(host.toasts[0].title, QStringLiteral("无法删除"));
    QCOMPARE(host.toasts[0].text, QStringLiteral("至少保留一个解题步骤"));
    QCOMPARE(host.toasts[1].text, QStringLiteral("题干线索整理是固定起点，不可删除。"));
    QVERIFY(host.stepPrompts.empty());
    // Two segments: the one that is not the stem head may go.
    auto other = stem.deleteStep(idOf('B'));
    QCOMPARE(segmentsText(stem.flow().segments), QStringLiteral("A"));
  }

  void aYesIsPlannedOnTheFlowAsItIsThen() {
    FakeHost host;
    host.gate = frame::Completion();
    SolutionFlowEditorModel model(optionsFor(flowFrom("A B C", "A>B B>C"), "Nk"), host);
    auto deleting = model.deleteStep(idOf('B'));
    // While the dialog is open: a new step after A and text typed in C.
    model.insertRelative(idOf('A'), false);
    // The segment is copied out, changed and handed back, the way an edited field reports its
    // text.
    SolutionSegment typed = *model.segmentById(idOf('C'));
    typed.derivationDelta = textDelta("新文字");
    model.onSegmentChanged(typed);
    host.gate.complete();
    pumpFrames();
    // The new segment is at the end of the list although it comes second in the flow; the order of
    // steps is in the edges.
    QCOMPARE(segmentsText(model.flow().segments), QStringLiteral("A C N"));
    QCOMPARE(edgesText(model.flow().edges), QStringLiteral("A>N N>C"));
    QCOMPARE(model.segmentById(idOf('C'))->derivationDelta, textDelta("新文字"));
    // One revision for the insertion and one for the deletion; the typed text adds none here.
    QCOMPARE(model.historyRevision(), 2);
  }

  void aYesForASegmentGoneMeanwhileDoesNothing() {
    FakeHost host;
    host.gate = frame::Completion();
    SolutionFlowEditorModel model(optionsFor(flowFrom("A B C", "A>B B>C")), host);
    auto deleting = model.deleteStep(idOf('B'));
    // Both questions wait on the same gate, so one complete() answers them together.
    auto alsoC = model.deleteStep(idOf('C'));
    // The direct calls remove both segments while the questions are still open.
    QVERIFY(model.applyStepDeletion(idOf('B')));
    QVERIFY(model.applyStepDeletion(idOf('C')));
    host.gate.complete();
    pumpFrames();
    // B is gone and the last segment stays.
    QCOMPARE(segmentsText(model.flow().segments), QStringLiteral("A"));
    QCOMPARE(model.historyRevision(), 2);
    // Asking to delete the only step gives a toast, but a late answer whose segment is already
    // gone must not.
    QVERIFY(host.toasts.empty());
  }

  void aYesAfterThePageClosedIsDropped() {
    FakeHost host;
    host.gate = frame::Completion();
    SolutionFlowEditorModel model(optionsFor(flowFrom("A B", "A>B")), host);
    auto deleting = model.deleteStep(idOf('B'));
    // The model is closed before the answer comes, so the yes must not touch the flow.
    model.dispose();
    host.gate.complete();
    pumpFrames();
    QCOMPARE(segmentsText(model.flow().segments), QStringLiteral("A B"));
  }

  void repairGivesALegacyFlowItsEdges_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two plain segments") << "A B"
                                        << "A>B";
    QTest::newRow("three plain segments") << "A B C"
                                          << "A>B B>C";
    // The branch segments P and Q each get an edge from A, written >>, and one into the merge M,
    // written >+.
    QTest::newRow("main, two branches and a merge") << "A P Q M"
                                                    << "A>>P P>+M A>>Q Q>+M";
  }
  void repairGivesALegacyFlowItsEdges() {
    QFETCH(QString, segments);
    QFETCH(QString, expected);
    // No edges are passed, which is what makes this a flow in need of repair.
    SolutionFlow flow = flowFrom(segments);
    for (SolutionSegment& segment : flow.segments) {
      // The short text gives plain segments, so the roles are set by name here. They are all the
      // repair has to go by to tell the branched row from a straight chain.
      if (segment.id == idOf('P') || segment.id == idOf('Q')) segment.role = SolutionSegmentRole::branch;
      if (segment.id == idOf('M')) segment.role = SolutionSegmentRole::merge;
    }
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flow), host);
    // Opening the model does not rebuild edges by itself; that takes the explicit call below.
    QVERIFY(flowLacksEdges(model.flow()));
    model.repairEdges();
    QCOMPARE(edgesText(model.flow().edges), expected);
    QVERIFY(!flowLacksEdges(model.flow()));
    const SolutionFlow single = flowFrom("A");
    // A single segment has nothing to connect, so the rebuild must return an equal flow and not
    // invent an edge.
    QCOMPARE(rebuildMissingEdges(single), single);
  }

  void leavingReportsNothingAndClearsTheHistory() {
    FakeHost host;
    SolutionFlowEditorModel model(optionsFor(flowFrom("A"), "Bb"), host);
    model.insertRelative(idOf('A'), false);
    // From here on changes are no longer reported, so the one report counted below is that of the
    // insertion.
    model.setLeaving(true);
    SolutionSegment typed = *model.segmentById(idOf('A'));
    typed.derivationDelta = textDelta("离开时");
    model.onSegmentChanged(typed);
    QCOMPARE(host.reported.size(), size_t(1));
    model.finishLeave();
    QVERIFY(!model.canUndo());
    // Clearing the history on leaving moves the revision as well: 1 for the insertion plus 1 makes
    // 2.
    QCOMPARE(model.historyRevision(), 2);
    // The flow outlives its history, so a save after leaving still gets both segments.
    QCOMPARE(model.normalizedFlowForSave().segments.size(), size_t(2));
  }
};

QTEST_MAIN(EditorModelStructureTest)
#include "test_editor_model_structure.moc"
