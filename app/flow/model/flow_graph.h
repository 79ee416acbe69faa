#pragma once
// A solution flow as a directed graph of its segments: which edges count, degrees and edge lists per
// segment, cycles, the head and the stem analysis step, and the view form without empty merge
// segments. Pure functions; nothing changes its input and nothing throws.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "id_index.h"
#include "records.h"

namespace vorlen::flow {

// Step keys of the fixed first step of a question's flow start with this.
inline constexpr char kStemAnalysisKeyPrefix[] = "stem-analysis:";

// Counted edges: both ends are segments of the flow and the pair "from->to" has not been seen on an
// earlier edge (the first of duplicates is kept, with its type). Self-loops count.
struct FlowGraphMaps {
  // The kept edges, in input order.
  std::vector<SolutionSegmentEdge> edges;
  // Every segment id has an entry, in segment order.
  IdMap<int> inDegree;
  IdMap<int> outDegree;
  IdMap<std::vector<SolutionSegmentEdge>> outgoing;
  IdMap<std::vector<SolutionSegmentEdge>> incoming;
};

FlowGraphMaps buildFlowGraphMaps(const std::vector<SolutionSegment>& segments,
                                 const std::vector<SolutionSegmentEdge>& edges);

// Edges as they are stored, each counted at each end that is a segment of the flow: a repeated pair
// counts again. What the read-only views badge the cards with; every segment has an entry.
std::pair<IdMap<int>, IdMap<int>> flowDegreeMaps(const SolutionFlow& flow);

// The counted edges, each typed by the degrees: merge into a segment with several incoming edges, else
// branch out of a segment with two or more outgoing ones, else next. Every structure edit ends with it,
// and the normal form uses it, so edge types never keep what they were built with.
std::vector<SolutionSegmentEdge> retypeFlowEdges(const std::vector<SolutionSegment>& segments,
                                                 const std::vector<SolutionSegmentEdge>& edges);
// The same over maps built before.
std::vector<SolutionSegmentEdge> retypeFlowEdges(const FlowGraphMaps& maps);

struct FlowGraphIndex : FlowGraphMaps {
  // The segment ids in segment order (a repeated id counts once, at its first place).
  IdSet segmentIds;

  static FlowGraphIndex build(const std::vector<SolutionSegment>& segments,
                              const std::vector<SolutionSegmentEdge>& edges);
};

// True when the counted edges hold a cycle (a self-loop is one).
bool flowGraphHasCycle(const FlowGraphIndex& index);

// The only segment that no edge between two segments of the flow points to (duplicate edges count);
// nothing when there is none or more than one. Points into the flow.
const SolutionSegment* findStemHeadSegment(const SolutionFlow& flow);

bool isStemAnalysisKey(const std::optional<QString>& stepKey);
// A logical segment of a question's flow whose stored step key starts with the stem prefix and which
// is the flow's head. Section flows have no stem analysis step.
bool isStemAnalysisHead(const SolutionFlow& flow, const SolutionSegment& segment);
// The same against a head found before, for callers that ask about many segments of one flow.
bool isStemAnalysisHead(const SolutionFlow& flow, const SolutionSegment& segment,
                        const SolutionSegment* head);
// The prefix and a fresh version-4 UUID text.
QString newStemAnalysisKey();

// The trimmed step key when it is not blank, else the segment's id text. Segments that share it form
// one step.
QString segmentStepKey(const SolutionSegment& segment);

// True when the text shows nothing: absent, blank, or a Delta (a list, or an object whose "ops" is a
// list) of blank texts, retains and deletes. Text that does not decode, or decodes to anything else,
// shows something.
bool isBlankDeltaJson(const std::optional<QString>& text);
bool isBlankDeltaOps(const Json& ops);

// A merge segment without claims, clues or any non-blank field.
bool isEmptyMergeSegment(const SolutionSegment& segment);

// The view form: empty merge segments removed, the kept segments they stood between joined by `next`
// edges (also across a chain of removed ones). Never adds a self-loop or a duplicate edge. Nothing when
// the flow has no empty merge segment.
std::optional<SolutionFlow> collapseEmptyMergeSegments(const SolutionFlow& flow);

}  // namespace vorlen::flow
