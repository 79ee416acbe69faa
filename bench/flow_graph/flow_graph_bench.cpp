// Labelling the steps of large flows against one graph index of the same flow. The ratio stays flat as
// the flow grows when nothing rescans the graph per step.
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "flow/model/flow_graph.h"
#include "flow/model/flow_steps.h"

using namespace vorlen;
using namespace vorlen::flow;

namespace {

QString delta(const char* text) {
  return QStringLiteral(R"([{"insert":"%1\n"}])").arg(QString::fromUtf8(text));
}

// A stem head, then steps of one segment or of two or three branches that meet again in a merge
// segment; every third merge carries nothing.
SolutionFlow largeFlow(int segmentCount) {
  std::mt19937 rng(11);
  SolutionFlow flow{.scopeKind = SolutionFlowScopeKind::problem,
                    .scopeRefId = QStringLiteral("p"),
                    .segments = {},
                    .edges = {},
                    .refs = {}};
  const auto add = [&](SolutionSegmentRole role, std::optional<QString> stepKey, bool empty) {
    SolutionSegment segment{.role = role, .matchClaims = {}, .stepKey = std::move(stepKey)};
    if (!empty) segment.derivationDelta = delta("由条件可得");
    flow.segments.push_back(std::move(segment));
    return flow.segments.back().id;
  };
  const auto link = [&](const Uuid& from, const Uuid& to) {
    flow.edges.push_back(
        {.fromSegmentId = from, .toSegmentId = to, .edgeType = SolutionSegmentEdgeType::next});
  };
  Uuid last = add(SolutionSegmentRole::main, newStemAnalysisKey(), false);
  int merges = 0;
  while (int(flow.segments.size()) < segmentCount) {
    const int width = int(rng() % 3) + 1;
    if (width == 1) {
      const Uuid next = add(SolutionSegmentRole::branch, std::nullopt, false);
      link(last, next);
      last = next;
      continue;
    }
    const QString key = Uuid::generate().text();
    std::vector<Uuid> branches;
    for (int b = 0; b < width; ++b) {
      branches.push_back(add(SolutionSegmentRole::branch, key, false));
      link(last, branches.back());
    }
    const Uuid merge = add(SolutionSegmentRole::merge, std::nullopt, ++merges % 3 == 0);
    for (const Uuid& branch : branches) link(branch, merge);
    last = merge;
  }
  return flow;
}

// The fastest of several runs, in microseconds.
template <typename F>
double fastestMicros(int runs, F&& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::micro>(end - start).count());
  }
  return best;
}

}  // namespace

int main() {
  double first = 0;
  for (const int size : {1000, 10000}) {
    const SolutionFlow flow = largeFlow(size);
    const int runs = size == 1000 ? 60 : 12;
    std::size_t sink = 0;
    const double index =
        fastestMicros(runs, [&] { sink += FlowGraphIndex::build(flow.segments, flow.edges).edges.size(); });
    const double labels = fastestMicros(runs, [&] { sink += buildStepLabels(flow).size(); });
    const double ratio = labels / index;
    std::printf("segments=%d index_us=%.0f labels_us=%.0f labels_per_index=%.2f (%zu)\n", size, index, labels,
                ratio, sink % 10);
    if (first == 0) {
      first = ratio;
    } else {
      std::printf("growth_10000_over_1000=%.2f (at most 2)\n", ratio / first);
    }
  }
  return 0;
}
