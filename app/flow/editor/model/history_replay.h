#pragma once
// What undoing and redoing each history entry does to the flow, and the changes open field editors
// make so that they show the restored flow. Snapshots bring back the structure (segments, their order,
// edges, claims, listings) but keep the texts typed since and the clues' current contents; clue entries
// take a clue out or put it back with its embeds where they were.
#include <optional>
#include <vector>

#include "history_entries.h"
#include "records.h"
#include "richtext/editor/rich_text_controller.h"
#include "structure_history.h"

namespace vorlen::flow_editor {

FlowEditResult applyUndo(const StructureHistoryEntry& entry, const SolutionFlow& current);
FlowEditResult applyRedo(const StructureHistoryEntry& entry, const SolutionFlow& flowAtUndo,
                         const SolutionFlow& current);
// The applier the editor's history uses.
StructureHistoryApplier replayApplier();

// The clue deleted, with a remove patch for each of its embeds in a derivation, output or narrative.
FlowEditResult removePropositionWithPatches(const SolutionFlow& flow, const Uuid& clueId);
// The clue back in the ledger (ordered by id), its listings, the evidences that named it (the current
// conditions written again) and its embeds, each field's locations from the highest index down.
FlowEditResult restoreDeletedProposition(const PropositionDeleteEntry& entry, const SolutionFlow& flow);
// The claims with the location's evidence put back; false (claims untouched) when an index is out of
// range.
bool restoreMatchClaimLocation(std::vector<SolutionMatchClaim>& claims,
                               const MatchClaimPropositionLocation& location);
// The created clue back in the ledger and linked to its segment, its embeds where they were placed. With
// the flow the undo was applied to, the clue comes back as it was then (its title and content given
// since) and its cards where they sat then; a clue the ledger holds again gets no second set of cards.
FlowEditResult redoPropositionCreation(const PropositionCreationEntry& entry, const SolutionFlow& flow,
                                       const SolutionFlow* flowAtUndo = nullptr);
// One embed back into its segment field, premise or ledger clue; an insert patch for an open field.
// The flow as it was when the owner is gone.
SolutionFlow restoreEmbedLocation(const SolutionFlow& flow, const PropositionEmbedLocation& location,
                                  std::vector<PropositionEmbedPatch>& patches);
// The locations in groups by owner and field, each group from its highest operation index down.
SolutionFlow restoreEmbedLocations(const SolutionFlow& flow,
                                   const std::vector<PropositionEmbedLocation>& locations,
                                   std::vector<PropositionEmbedPatch>& patches);

// The snapshot's clues with their current title and content (each kept from the snapshot when the
// current clue has none); clues only the current ledger holds are dropped.
std::vector<SolutionProposition> mergeSnapshotLedger(const std::vector<SolutionProposition>& current,
                                                     const std::vector<SolutionProposition>& snapshot);
// The snapshot's structure with the current texts and to-do counts of segments that still exist.
SolutionFlow mergeFlowSnapshot(const SolutionFlow& current, const SolutionFlow& snapshot);

// The key of the open field a patch is for; none for other field kinds.
std::optional<QString> segmentFieldKeyForPatch(flow::PropositionRefFieldKind fieldKind,
                                               const SolutionFlow& flow, const Uuid& segmentId);
// The field text of the flow a patch is for.
std::optional<QString> fieldTextForPatch(flow::PropositionRefFieldKind fieldKind, const SolutionFlow& flow,
                                         const Uuid& segmentId);
// Inserts the patch's embed at its offset (clamped before the final line break), caret after it, outside
// the field's own history.
// False when the operation holds no clue embed.
bool insertEmbedFromPatch(richtext::editor::RichTextController& controller,
                          const PropositionEmbedInsertPatch& patch);
// Deletes every embed of the clue, also from what the field's own undo and redo bring back; the number
// deleted.
int removeEmbedsFromPatch(richtext::editor::RichTextController& controller, const Uuid& clueId);
// The controller already holds as many embeds of the clue as the restored field (it took the restored
// text itself, as the stem explanation does): an insert then would put the card in twice.
bool controllerShowsRestoredEmbed(const richtext::editor::RichTextController& controller,
                                  const std::optional<QString>& restoredFieldText, const Uuid& clueId);

}  // namespace vorlen::flow_editor
