#include "flow_pruning.h"

#include <QHash>
#include <algorithm>

#include "clue_references.h"
#include "flow_graph.h"
#include "revision.h"

namespace vorlen::flow {

PrunedFlowResult pruneDanglingFlowRefs(const SolutionFlow& flow) {
  static const std::vector<SolutionProposition> kNoClues;
  const std::vector<SolutionProposition>& ledger =
      flow.propositionLedger ? *flow.propositionLedger : kNoClues;
  std::optional<std::vector<SolutionProposition>> kept;
  IdSet keptIds;
  if (!ledger.empty()) {
    const PropositionRefIndex refs(flow);
    std::vector<SolutionProposition> placed;
    for (const SolutionProposition& clue : ledger) {
      if (!refs.isPlaced(clue)) continue;
      placed.push_back(clue);
      keptIds.insert(clue.id);
    }
    if (placed.size() != ledger.size()) kept = std::move(placed);
  }

  std::optional<std::vector<SolutionSegment>> segments;
  for (size_t i = 0; i < flow.segments.size(); ++i) {
    const std::optional<std::vector<Uuid>>& listed = flow.segments[i].propositionIds;
    if (!listed || listed->empty()) continue;
    std::vector<Uuid> remaining;
    for (const Uuid& id : *listed) {
      if (keptIds.contains(id)) remaining.push_back(id);
    }
    if (remaining.size() == listed->size()) continue;
    if (!segments) segments = flow.segments;
    (*segments)[i].propositionIds = remaining.empty() ? std::nullopt : std::optional(std::move(remaining));
  }

  if (!segments && !kept) return {.flow = std::nullopt, .propositions = ledger};
  const std::vector<SolutionProposition>& clues = kept ? *kept : ledger;
  SolutionFlow pruned{.id = flow.id,
                      .scopeKind = flow.scopeKind,
                      .scopeRefId = flow.scopeRefId,
                      .segments = segments ? std::move(*segments) : flow.segments,
                      .edges = flow.edges,
                      .refs = flow.refs,
                      .propositionLedger = clues.empty() ? std::nullopt : std::optional(clues)};
  return {.flow = std::move(pruned), .propositions = clues};
}

std::vector<SolutionSegment> orderSegmentsByDepth(const SolutionFlow& flow) {
  const std::optional<SolutionFlow> collapsed = collapseEmptyMergeSegments(flow);
  const std::vector<SolutionSegment>& segments = revisedOr(collapsed, flow).segments;
  if (segments.size() <= 1) return segments;

  const FlowGraphIndex index = FlowGraphIndex::build(segments, revisedOr(collapsed, flow).edges);
  IdMap<int> remaining = index.inDegree;
  QHash<QString, int> depths;
  std::vector<QString> queue;
  for (const SolutionSegment& segment : segments) {
    const int* count = index.inDegree.find(segment.id);
    if (count && *count == 0) {
      queue.push_back(segment.id.text());
      depths.insert(segment.id.text(), 0);
    }
  }
  if (queue.empty()) {
    queue.push_back(segments.front().id.text());
    depths.insert(queue.back(), 0);
  }
  for (size_t read = 0; read < queue.size(); ++read) {
    const int depth = depths.value(queue[read], 0);
    const std::vector<SolutionSegmentEdge>* edges = index.outgoing.find(queue[read]);
    if (!edges) continue;
    for (const SolutionSegmentEdge& edge : *edges) {
      const QString& to = edge.toSegmentId.text();
      const auto known = depths.constFind(to);
      if (known == depths.constEnd() || *known < depth + 1) depths.insert(to, depth + 1);
      int* count = remaining.find(to);
      if (count && (*count)-- == 1) queue.push_back(to);
    }
  }
  int next = 0;
  for (const int depth : depths) next = std::max(next, depth);
  for (const SolutionSegment& segment : segments) {
    if (!depths.contains(segment.id.text())) depths.insert(segment.id.text(), ++next);
  }
  QHash<QString, int> positions;
  for (size_t i = 0; i < segments.size(); ++i) positions.insert(segments[i].id.text(), int(i));

  std::vector<SolutionSegment> ordered = segments;
  std::stable_sort(ordered.begin(), ordered.end(), [&](const SolutionSegment& a, const SolutionSegment& b) {
    const int da = depths.value(a.id.text()), db = depths.value(b.id.text());
    return da != db ? da < db : positions.value(a.id.text()) < positions.value(b.id.text());
  });
  return ordered;
}

}  // namespace vorlen::flow
