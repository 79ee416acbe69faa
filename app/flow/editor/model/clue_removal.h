#pragma once
// Deleting a clue from a flow: out of the ledger, out of every listing, its embeds out of every field,
// premise and other clue's content, and the evidences that named it emptied in place. Before that, what
// undo needs to put it back is captured. Pure functions; nothing throws.
#include <optional>
#include <vector>

#include "flow/model/clue_references.h"
#include "flow/model/id_index.h"
#include "history_entries.h"
#include "records.h"

namespace vorlen::flow_editor {

// Premise embeds of the clues taken out; a claim list that holds none comes back as it was.
std::vector<SolutionMatchClaim> stripPropositionFromClaims(const std::vector<SolutionMatchClaim>& claims,
                                                           const flow::IdSet& clueIds);
// The clues' embeds out of the four fields and the premises, out of the listing (an emptied list
// becomes absent), and the evidences brought in line with the remaining ledger, the current conditions
// written again when they changed.
SolutionSegment stripPropositionFromSegment(const SolutionSegment& segment, const flow::IdSet& clueIds,
                                            const std::vector<SolutionProposition>& remainingLedger);
// Unchanged when the ledger lacks the clue; an emptied ledger becomes absent.
SolutionFlow removePropositionFromFlow(const SolutionFlow& flow, const Uuid& clueId);

// What undoing the deletion needs, taken of the flow before it; none when the ledger lacks the clue.
std::optional<PropositionDeleteEntry> capturePropositionDelete(const SolutionFlow& flow, const Uuid& clueId);

// The clue's references other than the segments' listings, in scan order.
std::vector<flow::PropositionRef> nonLinkPropositionRefs(const SolutionFlow& flow, const Uuid& clueId);
bool hasNonLinkReferences(const SolutionFlow& flow, const Uuid& clueId);

}  // namespace vorlen::flow_editor
