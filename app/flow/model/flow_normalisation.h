#pragma once
// The canonical form of a flow, in which it is saved, compared and edited: clue embeds in their current
// form, ledger clues that nothing uses pruned, segments and clues linked both ways, duplicate and
// dangling edges dropped, edge types and segment roles matching the graph. Every function answers
// nothing when its input is already in that form, so callers learn by the result alone that nothing
// changed; parts of a changed flow that did not change keep their values. Nothing throws.
#include <algorithm>
#include <optional>
#include <vector>

#include "id_index.h"
#include "records.h"

namespace vorlen::flow {

// In order: legacy embeds migrated; the ledger normalised (with syncLinks) or only pruned; a flow
// without segments replaced by a new flow of its scope; edges kept as the graph counts them and retyped
// (merge into a segment with several incoming edges, else next from a segment with fewer than two
// outgoing ones, else branch); the first segment without incoming edges (else the first) made main and
// every other segment branch. Segments are neither removed nor reordered.
std::optional<SolutionFlow> normalizeSolutionFlow(const SolutionFlow& flow, bool syncLinks = true);

// Every legacy clue embed of every segment field, evidence premise and clue content in the current form.
std::optional<SolutionFlow> migrateLegacyPropositionEmbeds(const SolutionFlow& flow);

// The value as an object, or nothing when it is none.
std::optional<Json> asJsonObject(const Json& value);

// Without the ledger clues that are no drafts and that nothing references (references from other clues'
// content count); segments keep only ids of the remaining clues. An absent or empty ledger leaves no id
// in any segment.
std::optional<SolutionFlow> pruneOrphanPropositions(const SolutionFlow& flow);

// Pruned, then linked both ways: a clue's links keep only existing segments; a segment that lists a clue
// and a clue that links a segment make the other side say so too; a clue used in a segment's text or
// conditions becomes introduced by that segment. Lists are sorted by id, ids of clues not in the ledger
// dropped, and a draft clue that is now placed is no draft any more.
std::optional<SolutionFlow> normalizePropositionLedger(const SolutionFlow& flow);

// Segments list only the given clue ids; a list that lost some is sorted, and absent when none are left.
// A list that lost nothing keeps its order.
std::optional<SolutionFlow> restrictSegmentPropositionIds(const SolutionFlow& flow, const IdSet& clueIds);

// Ascending by id text; duplicates stay.
std::vector<Uuid> sortedById(std::vector<Uuid> ids);
template <typename T>
requires requires(const T& value) {
  value.id;
}
std::vector<T> sortedById(std::vector<T> values) {
  std::stable_sort(values.begin(), values.end(),
                   [](const T& a, const T& b) { return a.id.text() < b.id.text(); });
  return values;
}

}  // namespace vorlen::flow
