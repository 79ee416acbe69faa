#pragma once
// What every read-only view of a flow applies before it shows it: clues that are placed nowhere taken
// out with the segments' listings of them, and the segments in reading order by their depth in the step
// graph. Pure functions; nothing throws.
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::flow {

struct PrunedFlowResult {
  // The flow without unplaced clues; nothing when the flow given stands.
  std::optional<SolutionFlow> flow;
  // The ledger clues that remain, in ledger order (possibly none).
  std::vector<SolutionProposition> propositions;

  const SolutionFlow& flowOr(const SolutionFlow& input) const { return flow ? *flow : input; }
};

// Keeps the placed clues (linked to a segment, listed by one, or referenced from a segment's field);
// segments keep only listings of kept clues (an emptied list becomes absent). An absent or empty ledger
// leaves no listing. Edges, refs, claims and the embeds in texts are left as they are.
PrunedFlowResult pruneDanglingFlowRefs(const SolutionFlow& flow);

// The segments of the view form sorted by their depth from the roots (the first segment stands in
// when there is none), then by stored position; segments that no root reaches follow in stored order.
std::vector<SolutionSegment> orderSegmentsByDepth(const SolutionFlow& flow);

}  // namespace vorlen::flow
