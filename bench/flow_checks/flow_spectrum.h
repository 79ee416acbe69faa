#pragma once
// A large spectrum whose questions carry solution flows: a stem step, branches that meet in merge
// segments (some of them empty), a narrative segment, clues listed by their segments and embedded in
// derivations, conditions, premises and other clues' content. Some flows carry what the checks are for:
// stray clue references, legacy embeds, unused and draft clues, empty clues, missing derivations,
// targets that are no children, duplicate and dangling edges.
#include <vector>

#include "records.h"

namespace vorlen::bench {

Spectrum makeFlowSpectrum(int nodeCount, int cluesPerFlow);

// The flows of one node, as its save checks them; they point into the spectrum.
struct NodeFlows {
  const ServerNode* node = nullptr;
  std::vector<SolutionFlow> flows;
};
std::vector<NodeFlows> flowsByNode(const Spectrum& spectrum);

}  // namespace vorlen::bench
