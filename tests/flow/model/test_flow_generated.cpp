// Random flows with branches, merges, empty merge segments, narrative segments, cycles and edges that
// name nothing: the view form keeps every connection between the segments it keeps, and the steps
// hold every non-narrative segment exactly once.
#include <QtTest>
#include <random>

#include "flow/model/flow_graph.h"
#include "flow/model/flow_steps.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow;

namespace {

// Draws 2 to 25 segments, then fewer than twice as many edges. The edges take their ends from
// segments already stored, so the segments must be built first.
SolutionFlow randomFlow(std::mt19937& rng) {
  const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  SolutionFlow flow{.scopeKind = pick(2) ? SolutionFlowScopeKind::problem : SolutionFlowScopeKind::section,
                    .scopeRefId = QStringLiteral("p"),
                    .segments = {},
                    .edges = {},
                    .refs = {}};
  const int count = 2 + pick(24);
  for (int i = 0; i < count; ++i) {
    SolutionSegment segment{.role = SolutionSegmentRole(pick(3)), .matchClaims = {}};
    // One merge segment in three gets text. The others have no content or just a newline in the
    // output delta, and both forms count as empty. Main and branch segments get text here.
    if (segment.role != SolutionSegmentRole::merge || pick(3) == 0) {
      segment.derivationDelta = flow_fixtures::textDelta(QStringLiteral("x"));
    } else if (pick(2)) {
      segment.outputDelta = QStringLiteral("[{\"insert\":\"\\n\"}]");
    }
    if (pick(6) == 0) segment.type = SolutionSegmentType::narrative;
    if (pick(3) == 0) segment.stepKey = QStringLiteral("k%1").arg(pick(4));
    if (i == 0 && pick(2)) segment.stepKey = newStemAnalysisKey();
    flow.segments.push_back(std::move(segment));
  }
  const int edges = pick(count * 2);
  for (int e = 0; e < edges; ++e) {
    // With five segments, from 3 and a pick of 2 give 3 + 1 + 2 = 6, which is cut to 4. A forward
    // edge from the last segment is cut to that segment itself, so self-loops come up too.
    const int from = pick(count);
    // Mostly forward, sometimes back (cycles) or to nothing.
    int to = pick(5) == 0 ? pick(count) : std::min(count - 1, from + 1 + pick(3));
    SolutionSegmentEdge edge{.fromSegmentId = flow.segments[size_t(from)].id,
                             .toSegmentId = flow.segments[size_t(to)].id,
                             .edgeType = SolutionSegmentEdgeType(pick(3))};
    if (pick(20) == 0) edge.toSegmentId = Uuid::generate();
    flow.edges.push_back(edge);
  }
  return flow;
}

// Which segments each segment reaches over the flow's counted edges.
QHash<QString, QSet<QString>> reachability(const SolutionFlow& flow) {
  const FlowGraphIndex index = FlowGraphIndex::build(flow.segments, flow.edges);
  QHash<QString, QSet<QString>> reach;
  for (const QString& start : index.segmentIds) {
    // The start enters its own set only if an edge leads back to it. The set also ends the walk on
    // a cycle, since an id already seen is not pushed again.
    QSet<QString>& seen = reach[start];
    std::vector<QString> stack{start};
    while (!stack.empty()) {
      const QString id = stack.back();
      stack.pop_back();
      // Dereferencing the lookup relies on the index having an entry for a segment without
      // outgoing edges too.
      for (const SolutionSegmentEdge& edge : *index.outgoing.find(id)) {
        if (!seen.contains(edge.toSegmentId.text())) {
          seen.insert(edge.toSegmentId.text());
          stack.push_back(edge.toSegmentId.text());
        }
      }
    }
  }
  return reach;
}

}  // namespace

class FlowGeneratedTest : public QObject {
  Q_OBJECT
 private slots:
  void viewFormKeepsConnectionsAndStepsHoldEverySegment() {
    std::mt19937 rng(2024);
    int collapsedFlows = 0;
    for (int round = 0; round < 600; ++round) {
      const SolutionFlow flow = randomFlow(rng);
      const std::optional<SolutionFlow> collapsed = collapseEmptyMergeSegments(flow);
      if (collapsed) {
        ++collapsedFlows;
        const QHash<QString, QSet<QString>> before = reachability(flow);
        const QHash<QString, QSet<QString>> after = reachability(*collapsed);
        for (const SolutionSegment& from : collapsed->segments) {
          QVERIFY(!isEmptyMergeSegment(from));
          for (const SolutionSegment& to : collapsed->segments) {
            // A path from a segment back to itself may vanish: with A>B, B>A and B an empty merge,
            // A has no edge left.
            if (from.id == to.id) continue;
            QCOMPARE(after[from.id.text()].contains(to.id.text()),
                     before[from.id.text()].contains(to.id.text()));
          }
        }
        QSet<QString> pairs;
        for (const SolutionSegmentEdge& edge : collapsed->edges) {
          QVERIFY(edge.fromSegmentId != edge.toSegmentId);
          // The type is not part of the pair, so two edges between the same ends fail even if
          // their types differ.
          const QString pair = edge.fromSegmentId.text() + edge.toSegmentId.text();
          QVERIFY(!pairs.contains(pair));
          pairs.insert(pair);
        }
      }

      // This binds to one of the two flows without a copy. The steps point at its segments, so the
      // counts below can be looked up by address.
      const SolutionFlow& shown = collapsed ? *collapsed : flow;
      QHash<const SolutionSegment*, int> placed;
      for (const FlowStep& step : computeFlowSteps(shown)) {
        QVERIFY(!step.empty());
        for (const SolutionSegment* segment : step) ++placed[segment];
      }
      for (const SolutionSegment& segment : shown.segments) {
        // A segment in no step reads as 0 and one in two steps as 2, so both losses and repeats
        // show.
        QCOMPARE(placed.value(&segment), segment.type == SolutionSegmentType::narrative ? 0 : 1);
      }
      // The labels are asked of the uncollapsed flow, yet there must be one for each segment the
      // view keeps, narrative ones included.
      const IdMap<QString> labels = buildStepLabels(flow);
      QCOMPARE(labels.size(), shown.segments.size());
    }
    // The connection checks run only for collapsed flows, so this keeps them from being skipped in
    // nearly every round.
    QVERIFY(collapsedFlows > 100);
  }
};

QTEST_GUILESS_MAIN(FlowGeneratedTest)
#include "test_flow_generated.moc"
