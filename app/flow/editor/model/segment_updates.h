#pragma once
// A segment edited in the workspace folded back into the flow: its clue links follow the clue embeds
// of its texts and premises (a multiset difference, so one of two equal embeds going keeps the link),
// and clues left without any reference are reported for the last-embed question. Pure functions.
#include <QString>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::flow_editor {

// The claims written by their JSON writer, as one JSON text.
QString matchClaimsJsonText(const SolutionSegment& segment);
// No old segment, a different derivation, output or narrative text, to-do count or listing.
bool segmentTextChanged(const SolutionSegment* old, const SolutionSegment& updated);
// An edit that changes the match claims and no text: a structure edit, recorded for undo.
bool isClaimsOnlyChange(const SolutionSegment* old, const SolutionSegment& updated);

// The clue ids of the segment's embeds in its fields and premises, in scan order, repeats included.
std::vector<QString> segmentEmbeddedPropositionIds(const SolutionSegment& segment);
// The elements of a not matched one for one by an equal element of b, in a's order.
std::vector<QString> multisetDifference(const std::vector<QString>& a, const std::vector<QString>& b);
// a holds an id (counted with repeats) that b does not.
bool idsMissingFrom(const std::vector<QString>& a, const std::vector<QString>& b);
// The clue ids embedded in every evidence premise of the claims, child stages included.
std::vector<QString> embeddedPropositionIdsOfClaims(const std::vector<SolutionMatchClaim>& claims);

struct FlowRewriteResult {
  SolutionFlow flow;
  // Ledger clues that the update left with no embed and no condition anywhere, in the order found.
  std::vector<Uuid> orphanedClueIds;
};
// The segment replaced; ledger clues newly embedded are linked to it, clues no longer embedded in it
// unlinked. Nothing else changes when the flow has no segment of that id (old is none).
FlowRewriteResult rewriteFlowForSegmentUpdate(const SolutionFlow& flow, const SolutionSegment* old,
                                              const SolutionSegment& updated);

// A queued update applied after a replay: it keeps the current conditions or claims of the segment now
// in the flow when the queued ones lack clue embeds the replay put back there.
SolutionSegment mergeQueuedSegmentUpdate(const SolutionSegment& current, const SolutionSegment& queued);

}  // namespace vorlen::flow_editor
