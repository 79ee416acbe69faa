/*
 * Moves structure edits between an undo and a redo stack and lets the applier work out the
 * resulting flow. Undo stores the entry together with the flow as it was just before, and redo
 * hands that flow back to the applier. The class returns the applier's result and does not change
 * the flow it was given.
 */
#include "structure_history.h"

#include "runtime/json.h"

namespace vorlen::flow_editor {

SolutionFlow deepCopyFlow(const SolutionFlow& flow) {
  return SolutionFlow::fromJson(parseJson(dumpJson(flow.toJson())));
}

StructureHistoryEntry cloneHistoryEntry(const StructureHistoryEntry& entry) {
  if (const auto* snapshot = std::get_if<FlowSnapshotEntry>(&entry))
    return FlowSnapshotEntry{deepCopyFlow(snapshot->flow)};
  // The other entries are values all through (records, vectors, JSON values): a copy shares nothing.
  return entry;
}

SolutionFlowStructureHistory::SolutionFlowStructureHistory(StructureHistoryApplier applier, int limit)
    : applier_(std::move(applier)), limit_(limit) {}

void SolutionFlowStructureHistory::push(const StructureHistoryEntry& entry) {
  undoStack_.push_back(cloneHistoryEntry(entry));
  redoStack_.clear();
  // With a limit of 50, the 51st entry pushes out the one at the front, which is the oldest.
  if (int(undoStack_.size()) > limit_) undoStack_.erase(undoStack_.begin());
}

void SolutionFlowStructureHistory::pushSnapshot(const SolutionFlow& flow) {
  push(FlowSnapshotEntry{deepCopyFlow(flow)});
}

std::optional<FlowEditResult> SolutionFlowStructureHistory::undo(const SolutionFlow& current) {
  if (undoStack_.empty()) return std::nullopt;
  StructureHistoryEntry entry = std::move(undoStack_.back());
  undoStack_.pop_back();
  redoStack_.push_back({cloneHistoryEntry(entry), deepCopyFlow(current)});
  return applier_.undo(entry, current);
}

std::optional<FlowEditResult> SolutionFlowStructureHistory::redo(const SolutionFlow& current) {
  if (redoStack_.empty()) return std::nullopt;
  StructureRedoRecord record = std::move(redoStack_.back());
  redoStack_.pop_back();
  // Goes straight onto the stack instead of through push(), which would empty the redo stack and
  // lose the remaining redo steps.
  undoStack_.push_back(cloneHistoryEntry(record.entry));
  return applier_.redo(record.entry, record.flowAtUndo, current);
}

void SolutionFlowStructureHistory::clear() {
  undoStack_.clear();
  redoStack_.clear();
}

bool recordCreatedEmbedLocations(SolutionFlowStructureHistory& history, const SolutionFlow& current,
                                 const Uuid& clueId) {
  StructureHistoryEntry* top = history.newestUndoEntry();
  auto* creation = top ? std::get_if<PropositionCreationEntry>(top) : nullptr;
  if (!creation || creation->clueId != clueId || !creation->embedPlaced) return false;
  // Writes into the entry on the stack; pushing a new one would add an undo step and clear the
  // redo stack.
  creation->embedLocations = collectPropositionEmbedLocations(current, clueId);
  return true;
}

}  // namespace vorlen::flow_editor
