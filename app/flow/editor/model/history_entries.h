#pragma once
// The entries of the structure history and what applying one gives back: the flow and the changes the
// open field editors must make so that what they show matches it.
#include <optional>
#include <variant>
#include <vector>

#include "clue_embed_locations.h"
#include "flow/model/clue_reference_kinds.h"
#include "records.h"
#include "runtime/json.h"

namespace vorlen::flow_editor {

// The whole flow before a structure edit.
struct FlowSnapshotEntry {
  SolutionFlow flow;
  bool operator==(const FlowSnapshotEntry&) const = default;
};

// A clue was created; undoing takes it out again.
struct PropositionCreationEntry {
  Uuid clueId;
  // The segment it was created in or for; none for a clue of the ledger.
  std::optional<Uuid> segmentId;
  // The creation also put its embed into a field, whose places are filled in after the insertion.
  bool embedPlaced = false;
  SolutionProposition clue;
  std::vector<PropositionEmbedLocation> embedLocations;
};

// A clue was deleted; undoing puts it back everywhere it was.
struct PropositionDeleteEntry {
  Uuid clueId;
  SolutionProposition clue;
  // The segments whose propositionIds held it, in flow order.
  std::vector<Uuid> listingSegmentIds;
  std::vector<MatchClaimPropositionLocation> matchClaimLocations;
  std::vector<PropositionEmbedLocation> embedLocations;
};

using StructureHistoryEntry =
    std::variant<FlowSnapshotEntry, PropositionCreationEntry, PropositionDeleteEntry>;

struct StructureRedoRecord {
  StructureHistoryEntry entry;
  // The flow just before the undo was applied.
  SolutionFlow flowAtUndo;
};

// Put the embed back into an open field at the offset where it now sits in the flow.
struct PropositionEmbedInsertPatch {
  Uuid segmentId;
  flow::PropositionRefFieldKind fieldKind = flow::PropositionRefFieldKind::derivation;
  Json embedOperation;
  qint64 offset = 0;
};
// Take every embed of the clue out of an open field.
struct PropositionEmbedRemovePatch {
  Uuid segmentId;
  flow::PropositionRefFieldKind fieldKind = flow::PropositionRefFieldKind::derivation;
  Uuid clueId;
};
using PropositionEmbedPatch = std::variant<PropositionEmbedInsertPatch, PropositionEmbedRemovePatch>;

struct FlowEditResult {
  SolutionFlow flow;
  std::vector<PropositionEmbedPatch> patches;
};

}  // namespace vorlen::flow_editor
