/*
 * Builds degree and adjacency maps from segments and edges, and uses them to retype edges, detect
 * cycles and take out empty merge segments. mapsOver is the common base: it drops repeated edges
 * and edges with an unknown end, and gives each segment an entry that later lookups rely on.
 * flowDegreeMaps and findStemHeadSegment read the flow's own edge list instead. The blank tests on
 * Delta texts decide which merge segments collapseEmptyMergeSegments removes. The flow passed in
 * is not changed; results are new values or pointers into it.
 */
#include "flow_graph.h"

#include <QSet>

#include "json_util.h"

namespace vorlen::flow {

namespace {

// Direction matters: a->b and b->a are different keys, so opposite edges are both kept.
QString edgeKey(const Uuid& from, const Uuid& to) {
  return from.text() + QLatin1String("->") + to.text();
}

IdSet segmentIdSet(const std::vector<SolutionSegment>& segments) {
  IdSet ids;
  for (const SolutionSegment& segment : segments) ids.insert(segment.id);
  return ids;
}

FlowGraphMaps mapsOver(const IdSet& ids, const std::vector<SolutionSegmentEdge>& edges) {
  FlowGraphMaps maps;
  QSet<QString> seen;
  for (const SolutionSegmentEdge& edge : edges) {
    if (!ids.contains(edge.fromSegmentId) || !ids.contains(edge.toSegmentId)) continue;
    const QString key = edgeKey(edge.fromSegmentId, edge.toSegmentId);
    // The first of several equal edges stays, with its type. A->B given twice therefore adds one
    // to each degree, not two.
    if (seen.contains(key)) continue;
    seen.insert(key);
    maps.edges.push_back(edge);
  }
  maps.inDegree.reserve(ids.size());
  maps.outDegree.reserve(ids.size());
  maps.outgoing.reserve(ids.size());
  maps.incoming.reserve(ids.size());
  // Segments without edges need entries too: the lookups below and in retypeFlowEdges dereference
  // find() without a null check, and flowGraphHasCycle starts from the zero counts.
  for (const QString& id : ids) {
    maps.inDegree[id] = 0;
    maps.outDegree[id] = 0;
    maps.outgoing[id];
    maps.incoming[id];
  }
  for (const SolutionSegmentEdge& edge : maps.edges) {
    ++*maps.inDegree.find(edge.toSegmentId);
    ++*maps.outDegree.find(edge.fromSegmentId);
    maps.outgoing.find(edge.fromSegmentId)->push_back(edge);
    maps.incoming.find(edge.toSegmentId)->push_back(edge);
  }
  return maps;
}

// The kept segments reached from x through removed ones, in the order a depth-first walk meets them:
// upstream over incoming edges, downstream over outgoing ones. Iterative, so long chains cannot
// exhaust the stack.
std::vector<Uuid> keptNeighbours(const QString& start, const IdMap<std::vector<SolutionSegmentEdge>>& lists,
                                 bool upstream, const IdSet& kept) {
  std::vector<Uuid> found;
  QSet<QString> visited;
  // A removed segment being walked, with the position of the next edge to follow when the walk
  // returns to it.
  struct Frame {
    QString id;
    size_t next = 0;
  };
  std::vector<Frame> stack;
  // Kept segments are recorded but not walked through, so each path ends at its first kept one.
  // With A->M1->M2->B and both M removed, the downstream walk from M1 gives just B. Marking on
  // entry ends cycles and prevents repeats.
  const auto enter = [&](const Uuid& id) {
    if (visited.contains(id.text())) return;
    visited.insert(id.text());
    if (kept.contains(id)) {
      found.push_back(id);
    } else {
      stack.push_back({id.text()});
    }
  };
  visited.insert(start);
  stack.push_back({start});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const std::vector<SolutionSegmentEdge>* edges = lists.find(frame.id);
    if (!edges || frame.next >= edges->size()) {
      stack.pop_back();
      continue;
    }
    // Advance the position before calling enter: it may push onto the stack and so invalidate the
    // frame reference. The edge lies in the lists, not the stack, and stays valid.
    const SolutionSegmentEdge& edge = (*edges)[frame.next++];
    enter(upstream ? edge.fromSegmentId : edge.toSegmentId);
  }
  return found;
}

}  // namespace

// Counts the edges as stored, unlike FlowGraphMaps: repeated edges each count, and an edge with
// one unknown end still counts at the known one.
std::pair<IdMap<int>, IdMap<int>> flowDegreeMaps(const SolutionFlow& flow) {
  IdMap<int> in;
  IdMap<int> out;
  for (const SolutionSegment& segment : flow.segments) {
    in[segment.id.text()] = 0;
    out[segment.id.text()] = 0;
  }
  for (const SolutionSegmentEdge& edge : flow.edges) {
    if (int* count = in.find(edge.toSegmentId)) ++*count;
    if (int* count = out.find(edge.fromSegmentId)) ++*count;
  }
  return {std::move(in), std::move(out)};
}

FlowGraphMaps buildFlowGraphMaps(const std::vector<SolutionSegment>& segments,
                                 const std::vector<SolutionSegmentEdge>& edges) {
  return mapsOver(segmentIdSet(segments), edges);
}

std::vector<SolutionSegmentEdge> retypeFlowEdges(const std::vector<SolutionSegment>& segments,
                                                 const std::vector<SolutionSegmentEdge>& edges) {
  return retypeFlowEdges(buildFlowGraphMaps(segments, edges));
}

// Merge is tested before branch. With A->B, A->C and B->C, C has two incoming edges, so both edges
// into it are merge, while A->B is branch because A has two outgoing ones. The maps must hold both
// ends of each edge.
std::vector<SolutionSegmentEdge> retypeFlowEdges(const FlowGraphMaps& maps) {
  std::vector<SolutionSegmentEdge> edges = maps.edges;
  for (SolutionSegmentEdge& edge : edges) {
    if (*maps.inDegree.find(edge.toSegmentId) > 1) {
      edge.edgeType = SolutionSegmentEdgeType::merge;
    } else if (*maps.outDegree.find(edge.fromSegmentId) >= 2) {
      edge.edgeType = SolutionSegmentEdgeType::branch;
    } else {
      edge.edgeType = SolutionSegmentEdgeType::next;
    }
  }
  return edges;
}

FlowGraphIndex FlowGraphIndex::build(const std::vector<SolutionSegment>& segments,
                                     const std::vector<SolutionSegmentEdge>& edges) {
  FlowGraphIndex index;
  index.segmentIds = segmentIdSet(segments);
  // Only the base part is assigned, so the segmentIds set just before, which mapsOver reads, stay
  // in place.
  static_cast<FlowGraphMaps&>(index) = mapsOver(index.segmentIds, edges);
  return index;
}

// Takes away segments with no remaining incoming edge; those left over lie on a cycle or behind
// one. With A->B, B->C and C->B only A is taken, 1 of 3, so there is a cycle. An edge from a
// segment to itself counts as one, and an empty graph has none.
bool flowGraphHasCycle(const FlowGraphIndex& index) {
  IdMap<int> remaining = index.inDegree;
  std::vector<QString> queue;
  for (const auto& [id, count] : remaining) {
    if (count == 0) queue.push_back(id);
  }
  // Goes by index because the queue grows inside the loop, which can invalidate iterators.
  for (size_t read = 0; read < queue.size(); ++read) {
    const std::vector<SolutionSegmentEdge>* edges = index.outgoing.find(queue[read]);
    if (!edges) continue;
    for (const SolutionSegmentEdge& edge : *edges) {
      int* count = remaining.find(edge.toSegmentId);
      if (count && --*count == 0) queue.push_back(edge.toSegmentId.text());
    }
  }
  return queue.size() != index.segmentIds.size();
}

// The one segment no edge within the flow points to, as a pointer into the flow. Null when there
// is none, as in a closed cycle, or when a second one turns up.
const SolutionSegment* findStemHeadSegment(const SolutionFlow& flow) {
  if (flow.segments.empty()) return nullptr;
  const IdSet ids = segmentIdSet(flow.segments);
  QSet<QString> pointedTo;
  for (const SolutionSegmentEdge& edge : flow.edges) {
    if (ids.contains(edge.fromSegmentId) && ids.contains(edge.toSegmentId)) {
      pointedTo.insert(edge.toSegmentId.text());
    }
  }
  const SolutionSegment* head = nullptr;
  for (const SolutionSegment& segment : flow.segments) {
    if (pointedTo.contains(segment.id.text())) continue;
    if (head) return nullptr;
    head = &segment;
  }
  return head;
}

bool isStemAnalysisKey(const std::optional<QString>& stepKey) {
  return stepKey && stepKey->startsWith(QLatin1String(kStemAnalysisKeyPrefix));
}

// Takes the head from the caller, so that a test over many segments need not search for it each
// time; a null head gives false.
bool isStemAnalysisHead(const SolutionFlow& flow, const SolutionSegment& segment,
                        const SolutionSegment* head) {
  return flow.scopeKind == SolutionFlowScopeKind::problem && segment.type == SolutionSegmentType::logical &&
         isStemAnalysisKey(segment.stepKey) && head && head->id == segment.id;
}

bool isStemAnalysisHead(const SolutionFlow& flow, const SolutionSegment& segment) {
  // Tested first to spare the walk over all edges for segments that cannot qualify.
  if (flow.scopeKind != SolutionFlowScopeKind::problem || !isStemAnalysisKey(segment.stepKey)) return false;
  return isStemAnalysisHead(flow, segment, findStemHeadSegment(flow));
}

QString newStemAnalysisKey() {
  return QLatin1String(kStemAnalysisKeyPrefix) + Uuid::generate().text();
}

// A blank key counts as absent. The fallback to the id gives a segment without a key a step of its
// own instead of joining all such segments under an empty key.
QString segmentStepKey(const SolutionSegment& segment) {
  if (segment.stepKey) {
    const QString trimmed = segment.stepKey->trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  return segment.id.text();
}

bool isBlankDeltaOps(const Json& ops) {
  if (!ops.is_array()) return false;
  for (const Json& op : ops) {
    if (!op.is_object()) return false;
    const Json* insert = richtext::member(op, "insert");
    // An operation that inserts nothing shows nothing and is passed over. A non-string insert is
    // an embed and counts as content, whatever it holds.
    if (!insert || insert->is_null()) continue;
    if (!insert->is_string()) return false;
    if (!richtext::isBlank(insert->get_ref<const std::string&>())) return false;
  }
  return true;
}

bool isBlankDeltaJson(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return true;
  const std::optional<Json> decoded = richtext::decodeJson(*text);
  // Text that is no JSON counts as content, so a merge segment holding it is not removed. The same
  // goes for an object without an "ops" list.
  if (!decoded) return false;
  if (decoded->is_array()) return isBlankDeltaOps(*decoded);
  const Json* ops = richtext::member(*decoded, "ops");
  return ops && ops->is_array() && isBlankDeltaOps(*ops);
}

bool isEmptyMergeSegment(const SolutionSegment& segment) {
  return segment.role == SolutionSegmentRole::merge && segment.matchClaims.empty() &&
         (!segment.propositionIds || segment.propositionIds->empty()) &&
         isBlankDeltaJson(segment.currentConditionsDelta) && isBlankDeltaJson(segment.derivationDelta) &&
         isBlankDeltaJson(segment.outputDelta) && isBlankDeltaJson(segment.narrativeDelta);
}

// Gives nothing when there is no empty merge segment, so the caller can tell that the flow needs
// no change.
std::optional<SolutionFlow> collapseEmptyMergeSegments(const SolutionFlow& flow) {
  IdSet removed;
  for (const SolutionSegment& segment : flow.segments) {
    if (segment.role == SolutionSegmentRole::merge && isEmptyMergeSegment(segment))
      removed.insert(segment.id);
  }
  if (removed.empty()) return std::nullopt;

  std::vector<SolutionSegment> keptSegments;
  IdSet kept;
  for (const SolutionSegment& segment : flow.segments) {
    if (removed.contains(segment.id)) continue;
    keptSegments.push_back(segment);
    kept.insert(segment.id);
  }
  // Built over all segments, removed ones included, because the walks below have to pass through
  // them.
  const FlowGraphIndex index = FlowGraphIndex::build(flow.segments, flow.edges);

  std::vector<SolutionSegmentEdge> edges;
  QSet<QString> seen;
  // Skips an edge from a segment to itself, which bridging produces when a kept segment lies both
  // before and after a removed one. For a repeated pair, the first edge added stays.
  const auto add = [&](const Uuid& from, const Uuid& to, SolutionSegmentEdgeType type) {
    if (from == to || !kept.contains(from) || !kept.contains(to)) return;
    const QString key = edgeKey(from, to);
    if (seen.contains(key)) return;
    seen.insert(key);
    edges.push_back({.fromSegmentId = from, .toSegmentId = to, .edgeType = type});
  };
  // Direct edges go in before the bridges, so a pair that has both keeps the type of its existing
  // edge.
  for (const SolutionSegmentEdge& edge : flow.edges) {
    if (removed.contains(edge.fromSegmentId) || removed.contains(edge.toSegmentId)) continue;
    add(edge.fromSegmentId, edge.toSegmentId, edge.edgeType);
  }
  // Joins each kept segment before the removed one to each after it: A and B into M, and M into C
  // and D, give A->C, A->D, B->C and B->D, all typed next. Neighbouring removed segments find the
  // same pairs again, and add drops the repeats.
  for (const QString& id : removed) {
    const std::vector<Uuid> upstream = keptNeighbours(id, index.incoming, true, kept);
    const std::vector<Uuid> downstream = keptNeighbours(id, index.outgoing, false, kept);
    for (const Uuid& from : upstream) {
      for (const Uuid& to : downstream) add(from, to, SolutionSegmentEdgeType::next);
    }
  }
  return SolutionFlow{.id = flow.id,
                      .scopeKind = flow.scopeKind,
                      .scopeRefId = flow.scopeRefId,
                      .segments = std::move(keptSegments),
                      .edges = std::move(edges),
                      .refs = flow.refs,
                      .propositionLedger = flow.propositionLedger};
}

}  // namespace vorlen::flow
