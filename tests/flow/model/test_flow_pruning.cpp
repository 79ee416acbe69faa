/*
 * Checks two operations on flows: removing clues and clue listings that point nowhere, and
 * ordering segments by their distance from a root. Pruning returns the remaining clues in any
 * case, but a flow just when something changed, and flowOr falls back to the flow passed in. The
 * ordering cases are rows of text: flowFrom builds a flow from segments and edges, and
 * segmentsText turns the ordered result back into text for comparison.
 */
#include <QtTest>

#include "flow/model/flow_pruning.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow;
using namespace flow_fixtures;

class FlowPruningTest : public QObject {
  Q_OBJECT
 private slots:
  void unplacedCluesGo() {
    SolutionFlow flow = flowFrom("A B");
    SolutionProposition linked = clueFrom('x');
    linked.linkedSegmentIds = {idOf('A')};
    SolutionProposition embedded = clueFrom('y');
    flow.segments[1].derivationDelta = clueDelta("#y #z");
    SolutionProposition unplaced = clueFrom('z');
    unplaced.linkedSegmentIds = {idOf('Q')};
    SolutionProposition inContent = clueFrom('w');
    SolutionProposition host = clueFrom('h');
    host.contentDelta = clueDelta("#w");
    host.linkedSegmentIds = {idOf('B')};
    // The ledger order is x, y, z, w, h. Dropping w leaves z at index 2, so the check on that
    // index also shows that the order is kept.
    flow.propositionLedger = {linked, embedded, unplaced, inContent, host};
    flow.segments[0].propositionIds = clueIds("zx");
    // q is in no ledger.
    flow.segments[1].propositionIds = clueIds("q");

    const PrunedFlowResult result = pruneDanglingFlowRefs(flow);
    QVERIFY(result.flow);
    // z is listed by A, so it is placed; w, used in another clue's content alone, goes.
    QCOMPARE(result.propositions.size(), size_t(4));
    QCOMPARE(result.propositions[2].id, clueIdOf('z'));
    QCOMPARE(result.flow->segments[0].propositionIds, std::optional(clueIds("zx")));
    // Losing its last valid entry makes the list absent, not empty.
    QVERIFY(!result.flow->segments[1].propositionIds);
    // Embeds in the texts stay.
    QCOMPARE(result.flow->segments[1].derivationDelta, flow.segments[1].derivationDelta);
    QCOMPARE(result.flow->propositionLedger->size(), size_t(4));
  }

  void nothingToPrune() {
    SolutionFlow flow = flowFrom("A");
    SolutionProposition clue = clueFrom('x');
    clue.linkedSegmentIds = {idOf('A')};
    flow.propositionLedger = {clue};
    flow.segments[0].propositionIds = clueIds("x");
    const PrunedFlowResult result = pruneDanglingFlowRefs(flow);
    QVERIFY(!result.flow);
    QCOMPARE(result.propositions, *flow.propositionLedger);
    // Comparing addresses shows that flowOr hands back the caller's flow itself, not a copy.
    QCOMPARE(&result.flowOr(flow), &flow);
    QVERIFY(!pruneDanglingFlowRefs(flowFrom("A B")).flow);
  }

  void withoutLedgerListingsGo() {
    SolutionFlow flow = flowFrom("A B");
    flow.segments[0].propositionIds = clueIds("xy");
    // A list that was empty from the start stays empty, while A's list, which pruning empties,
    // becomes absent.
    flow.segments[1].propositionIds = std::vector<Uuid>{};
    PrunedFlowResult result = pruneDanglingFlowRefs(flow);
    QVERIFY(result.flow && result.propositions.empty());
    QVERIFY(!result.flow->segments[0].propositionIds);
    QCOMPARE(result.flow->segments[1].propositionIds, std::optional(std::vector<Uuid>{}));
    QVERIFY(!result.flow->propositionLedger);
    // An empty ledger has the same effect on A's list as a missing one.
    flow.propositionLedger = std::vector<SolutionProposition>{};
    result = pruneDanglingFlowRefs(flow);
    QVERIFY(result.flow && !result.flow->segments[0].propositionIds);
  }

  void depthOrder_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("order");
    QTest::newRow("one segment") << "A"
                                 << ""
                                 << "A";
    QTest::newRow("chain stored backwards") << "C B A"
                                            << "A>B B>C"
                                            << "A B C";
    QTest::newRow("two roots keep their order") << "B A C"
                                                << "A>C"
                                                << "B A C";
    QTest::newRow("cycle without a root") << "A B"
                                          << "A>B B>A"
                                          << "A B";
    // A and B feed each other and no root leads to them, so they have no depth and follow C and D
    // in stored order.
    QTest::newRow("unreached cycle comes last") << "C D A B"
                                                << "A>B B>A C>D"
                                                << "C D A B";
    QTest::newRow("unreached cycle after the deepest") << "A B C D"
                                                       << "C>D D>C A>B"
                                                       << "A B C D";
    QTest::newRow("empty merges never appear") << "A M/m B"
                                               << "A>M M>B"
                                               << "A B";
    // C is reached directly from A and also through B. Its depth is 2, by the longer way; counting
    // the short way would tie it with B, and the stored order would then give A C B D.
    QTest::newRow("longest path") << "D C B A"
                                  << "A>B B>C A>C C>D"
                                  << "A B C D";
  }
  void depthOrder() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    QTEST(segmentsText(orderSegmentsByDepth(flowFrom(segments, edges))), "order");
  }
};

QTEST_GUILESS_MAIN(FlowPruningTest)
#include "test_flow_pruning.moc"
