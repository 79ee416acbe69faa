/*
 * Checks the functions that work out structure edits on a flow: inserting a next step, adding a
 * parallel segment, planning a deletion, wording its prompt and refusing it. They take edges and
 * segments and return a patch or a plan, so no model or host is needed. Flows are written as short
 * text, one letter per segment with "@pq" for a step key and arrows for edges, and results are
 * turned back into such text for comparison. Tests with a _data partner run once per row of its
 * table. New ids come from a prepared sequence, which makes the order in which they are drawn part
 * of what is checked.
 */
#include <QRegularExpression>
#include <QtTest>

#include "editor_model_fixtures.h"
#include "flow/editor/model/step_structure_edits.h"
#include "flow/model/flow_graph.h"
#include "flow/model/flow_steps.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow_editor;
using namespace flow_fixtures;
using namespace editor_fixtures;

namespace {

// Returns a reference into the given vector, which must stay alive and unchanged while it is used.
// An unknown name ends the run.
const SolutionSegment& segmentNamed(const std::vector<SolutionSegment>& segments, QChar name) {
  for (const SolutionSegment& segment : segments) {
    if (segment.id == idOf(name)) return segment;
  }
  qFatal("no segment %c", name.toLatin1());
}

}  // namespace

class StepStructureEditsTest : public QObject {
  Q_OBJECT
 private slots:
  // The anchor names a segment, but the new step N goes after the whole step that segment belongs
  // to. The arrow kind is worked out again for the result: ">+" appears where several segments
  // lead into one.
  void nextStepIsSplicedAfterTheStep_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("after the last step") << "A B"
                                         << "A>B"
                                         << "B"
                                         << "A>B B>N";
    // N takes over the way from A to B, so the direct edge A>B must be gone.
    QTest::newRow("between two steps") << "A B"
                                       << "A>B"
                                       << "A"
                                       << "A>N N>B";
    // P and Q form one step, so anchoring at P moves the outgoing edges of both: each now leads to
    // N, and N alone leads to R.
    QTest::newRow("after two parallels into one") << "P@pq Q@pq R"
                                                  << "P>+R Q>+R"
                                                  << "P"
                                                  << "P>+N Q>+N N>R";
    // P>Q lies inside the step and stays. Only the edge that leaves the step, Q>R, is redirected,
    // so P gets no edge to N.
    QTest::newRow("inner edge of the step") << "P@pq Q@pq R"
                                            << "P>Q Q>R"
                                            << "P"
                                            << "P>Q Q>N N>R";
    // Edges with the same two ends count as duplicates even when their kinds differ, as A>B and
    // A>>B do.
    QTest::newRow("duplicate edges once") << "A B"
                                          << "A>B A>B A>>B"
                                          << "A"
                                          << "A>N N>B";
    // Z is not among the segments, so A>Z is dropped rather than carried into the patch.
    QTest::newRow("edge to a missing segment") << "A B"
                                               << "A>B A>Z"
                                               << "B"
                                               << "A>B B>N";
    QTest::newRow("lone segment") << "A"
                                  << ""
                                  << "A"
                                  << "A>N";
  }
  void nextStepIsSplicedAfterTheStep() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    QFETCH(QString, anchor);
    QFETCH(QString, expected);
    const SolutionFlow flow = flowFrom(segments, edges);
    // Insertion is addressed by step key, not by segment id, so the key is derived from the anchor
    // first.
    const QString stepKey = flow::segmentStepKey(segmentNamed(flow.segments, anchor.at(0)));
    // Two ids are drawn in this order: N for the new segment, then k for its step key.
    const FlowGraphPatch patch =
        insertNextStepAfter(flow.edges, false, flow.segments, stepKey, idSequence("Nk"));
    QCOMPARE(edgesText(patch.edges), expected);
    QCOMPARE(patch.focusSegmentId, idOf('N'));
    // The new segment is appended at the end wherever its edges place it. The pattern strips the
    // "@pq" style suffixes, since the result holds bare names: "P@pq Q@pq R" becomes "P Q R", then
    // " N" is added.
    QCOMPARE(segmentsText(patch.segments),
             segments.split(u' ').join(u' ').remove(QRegularExpression("[@/][a-z]+")) + QStringLiteral(" N"));
    const SolutionSegment& added = patch.segments.back();
    QCOMPARE(added.role, SolutionSegmentRole::main);
    QCOMPARE(added.type, SolutionSegmentType::logical);
    // A logical step has no narrative at all, which differs from the empty one a narrative step
    // gets.
    QVERIFY(!added.narrativeDelta);
    QCOMPARE(added.stepKey, clueIdOf('k').text());
    QVERIFY(added.matchClaims.empty());
  }

  void narrativeInsertionHasAnEmptyNarrative() {
    const SolutionFlow flow = flowFrom("A");
    // A has no key of its own, so its id text serves as the step key.
    const FlowGraphPatch patch =
        insertNextStepAfter(flow.edges, true, flow.segments, idOf('A').text(), idSequence("Nk"));
    QCOMPARE(patch.segments.back().type, SolutionSegmentType::narrative);
    // The narrative must be present though empty. An absent value would not compare equal to an
    // empty string.
    QCOMPARE(patch.segments.back().narrativeDelta, QString());
  }

  // No step is added for a key nobody has, yet the edges still come back without duplicates. Focus
  // falls to the first segment, or to a null id when there are no segments.
  void unknownStepKeyChangesNothing() {
    const SolutionFlow flow = flowFrom("A B", "A>B A>B");
    const FlowGraphPatch patch =
        insertNextStepAfter(flow.edges, false, flow.segments, "nope", idSequence("N"));
    QCOMPARE(segmentsText(patch.segments), QStringLiteral("A B"));
    QCOMPARE(edgesText(patch.edges), QStringLiteral("A>B"));
    QCOMPARE(patch.focusSegmentId, idOf('A'));
    QCOMPARE(insertNextStepAfter({}, false, {}, "nope", idSequence("N")).focusSegmentId, Uuid());
  }

  // The stepKey column holds "k" where a new key must be drawn, and otherwise the key the step
  // already has. Upstream edges turn into ">>" once U leads to more than one segment.
  void parallelSegmentJoinsTheStep_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("stepKey");
    // The anchor is always S.
    QTest::newRow("lone segment with upstream") << "U S"
                                                << "U>S"
                                                << "U>>S U>>N"
                                                << "k";
    // N copies upstream edges only. S has none, so N ends up without edges, and S>B is not
    // repeated for it.
    QTest::newRow("first segment, no upstream") << "S B"
                                                << "S>B"
                                                << "S>B"
                                                << "k";
    // S already shares the key pq with Q, so N joins under that key and becomes the third branch
    // from U.
    QTest::newRow("step with a key") << "U S@pq Q@pq"
                                     << "U>>S U>>Q"
                                     << "U>>S U>>Q U>>N"
                                     << "pq";
    QTest::newRow("duplicate edges once") << "U S"
                                          << "U>S U>S"
                                          << "U>>S U>>N"
                                          << "k";
  }
  void parallelSegmentJoinsTheStep() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    QFETCH(QString, expected);
    QFETCH(QString, stepKey);
    const SolutionFlow flow = flowFrom(segments, edges);
    // When S has no key yet, k is drawn before N. With a key in place only N is drawn, so the
    // sequence must not begin with k.
    const std::optional<FlowGraphPatch> patch = addParallelStep(flow.edges, idOf('S'), false, flow.segments,
                                                                idSequence(stepKey == u"k" ? "kN" : "N"));
    QVERIFY(patch);
    QCOMPARE(patch->focusSegmentId, idOf('N'));
    QCOMPARE(edgesText(patch->edges), expected);
    const QString key = stepKey == u"k" ? clueIdOf('k').text() : stepKey;
    // S is checked along with N because joining changes the existing segment too: both become
    // branches under one key.
    for (const QChar name : {QChar('S'), QChar('N')}) {
      const SolutionSegment& segment = segmentNamed(patch->segments, name);
      QCOMPARE(segment.role, SolutionSegmentRole::branch);
      QCOMPARE(segment.stepKey, key);
    }
    // Segments of other steps stay as they were.
    for (const SolutionSegment& segment : flow.segments) {
      // Membership is judged on the flow before the edit, when S may not have had a shared key.
      if (flow::segmentStepKey(segment) == flow::segmentStepKey(segmentNamed(flow.segments, 'S'))) continue;
      QCOMPARE(segmentNamed(patch->segments, nameOf(segment.id)), segment);
    }
    // An unknown anchor gives no patch at all, unlike insertion by step key, which returns the
    // flow's own content.
    QVERIFY(!addParallelStep(flow.edges, idOf('Z'), false, flow.segments, idSequence("kN")));
  }

  // The expected column is the complete edge list after the deletion, not just the added edges.
  // The reconnect flag tells whether the whole step disappears, and the fallback is the segment to
  // select afterwards.
  void deletionPlans_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<bool>("reconnect");
    QTest::addColumn<QString>("upstream");
    QTest::addColumn<QString>("downstream");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("fallback");
    QTest::newRow("middle of a chain") << "A B C"
                                       << "A>B B>C"
                                       << "B" << true << "A"
                                       << "C"
                                       << "A>C"
                                       << "C";
    // Q still carries the step, so nothing is reconnected. With P gone the way no longer splits or
    // joins, and U>>Q and Q>+R become plain edges. The sibling Q is selected in preference to the
    // downstream R.
    QTest::newRow("one of two parallels") << "U P@pq Q@pq R"
                                          << "U>>P U>>Q P>+R Q>+R"
                                          << "P" << false << "U"
                                          << "R"
                                          << "U>Q Q>R"
                                          << "Q";
    // Reconnect is true even without an upstream neighbour. There is then no pair to join, and the
    // edge list ends empty.
    QTest::newRow("first step") << "A B"
                                << "A>B"
                                << "A" << true << ""
                                << "B"
                                << ""
                                << "B";
    // With nothing downstream, the selection falls back to the upstream neighbour.
    QTest::newRow("last step") << "A B"
                               << "A>B"
                               << "B" << true << "A"
                               << ""
                               << ""
                               << "A";
    // Without neighbours there is no fallback, although B is still in the flow.
    QTest::newRow("unconnected") << "A B"
                                 << ""
                                 << "A" << true << ""
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("duplicate edges once") << "A B C"
                                          << "A>B A>B B>C B>C"
                                          << "B" << true << "A"
                                          << "C"
                                          << "A>C"
                                          << "C";
    // Joining A to C would repeat an edge that exists, so it must appear once.
    QTest::newRow("reconnected pair already there") << "A B C"
                                                    << "A>B B>C A>C"
                                                    << "B" << true << "A"
                                                    << "C"
                                                    << "A>C"
                                                    << "C";
    // Every upstream segment is joined to every downstream one, 2 x 2 = 4 edges. The first
    // downstream segment, C, is selected.
    QTest::newRow("two up, two down") << "A B X C D"
                                      << "A>X B>X X>C X>D"
                                      << "X" << true << "AB"
                                      << "CD"
                                      << "A>+C A>+D B>+C B>+D"
                                      << "C";
  }
  void deletionPlans() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    QFETCH(QString, deleted);
    QFETCH(bool, reconnect);
    QFETCH(QString, upstream);
    QFETCH(QString, downstream);
    QFETCH(QString, expected);
    QFETCH(QString, fallback);
    const SolutionFlow flow = flowFrom(segments, edges);
    const std::optional<StepDeletionPlan> plan =
        planStepDeletion(flow.edges, idOf(deleted.at(0)), flow.segments);
    QVERIFY(plan);
    QCOMPARE(plan->reconnect, reconnect);
    QCOMPARE(segmentNames(plan->upstreamIds), upstream);
    QCOMPARE(segmentNames(plan->downstreamIds), downstream);
    QCOMPARE(edgesText(plan->newEdges), expected);
    // A plan without a fallback compares as an empty string, matching the empty cell in the table.
    QCOMPARE(plan->fallbackSelection ? QString(nameOf(*plan->fallbackSelection)) : QString(), fallback);
    QVERIFY(!segmentsText(plan->remainingSegments).contains(deleted));
    QVERIFY(!planStepDeletion(flow.edges, idOf('Z'), flow.segments));
  }

  void remainingSiblingKeepsItsRoleAndKey() {
    SolutionFlow flow = flowFrom("U P@pq Q@pq", "U>>P U>>Q");
    // Set by hand, so the check below shows that a branch left alone in its step is not turned
    // back into a main segment.
    flow.segments[2].role = SolutionSegmentRole::branch;
    const std::optional<StepDeletionPlan> plan = planStepDeletion(flow.edges, idOf('P'), flow.segments);
    // Removing P shifts Q from index 2 to index 1. Comparing whole segments covers the role, the
    // key and the rest.
    QCOMPARE(plan->remainingSegments[1], flow.segments[2]);
  }

  void confirmationTexts() {
    const SolutionFlow chain = flowFrom("A B X C D", "A>X B>X X>C X>D");
    // Labels are looked up by segment id and come from the flow before the deletion.
    const flow::IdMap<QString> labels = flow::buildStepLabels(chain);
    const StepDeletionPrompt prompt =
        stepDeletionPrompt(*planStepDeletion(chain.edges, idOf('X'), chain.segments), labels);
    QCOMPARE(prompt.title, QStringLiteral("确认删除环节"));
    QCOMPARE(prompt.message, QStringLiteral("删除后将自动重连 2 个上游与 2 个下游。"));
    // The lines run in a fixed order: message, upstream heading and names, downstream heading and
    // names. Here that makes seven lines, with two neighbours on each side.
    QCOMPARE(prompt.bodyLines(),
             QStringList({prompt.message, "上游环节：", "• " + *labels.find(idOf('A')),
                          "• " + *labels.find(idOf('B')), "下游环节：", "• " + *labels.find(idOf('C')),
                          "• " + *labels.find(idOf('D'))}));

    // Q stays when P is deleted, so the message speaks of removal alone and gives no reconnect
    // counts.
    const SolutionFlow parallel = flowFrom("U P@pq Q@pq", "U>>P U>>Q");
    const StepDeletionPrompt sibling =
        stepDeletionPrompt(*planStepDeletion(parallel.edges, idOf('P'), parallel.segments), {});
    QCOMPARE(sibling.message, QStringLiteral("将移除当前环节及关联连接。"));
    // Without a label the neighbour is unnamed; without neighbours downstream there is no heading.
    QCOMPARE(sibling.bodyLines(), QStringList({sibling.message, "上游环节：", "• 未命名环节"}));
  }

  // An empty toast means refused without telling the user, while "none" means the deletion is
  // allowed.
  void refusals_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("toast");
    QTest::newRow("one segment") << "A"
                                 << ""
                                 << "A"
                                 << "至少保留一个解题步骤";
    // The stem segment is refused although another segment would remain, so this rule is separate
    // from the minimum of one.
    QTest::newRow("stem head") << "A/s B"
                               << "A>B"
                               << "A"
                               << "题干线索整理是固定起点，不可删除。";
    QTest::newRow("unknown segment, silent") << "A B"
                                             << "A>B"
                                             << "Z"
                                             << "";
    // Deleting B leaves the stem as the only segment, which is permitted.
    QTest::newRow("two segments") << "A/s B"
                                  << "A>B"
                                  << "B"
                                  << "none";
  }
  void refusals() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    QFETCH(QString, deleted);
    QFETCH(QString, toast);
    const std::optional<StepDeletionRefusal> refusal =
        stepDeletionRefusal(flowFrom(segments, edges), idOf(deleted.at(0)));
    if (toast == u"none") {
      QVERIFY(!refusal);
      return;
    }
    QVERIFY(refusal);
    // A refusal may come without text. It is read as an empty string here, which is how the silent
    // row is written.
    QCOMPARE(refusalToastText(*refusal).value_or(QString()), toast);
  }
};

QTEST_MAIN(StepStructureEditsTest)
#include "test_step_structure_edits.moc"
