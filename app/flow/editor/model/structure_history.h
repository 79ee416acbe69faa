#pragma once
// The undo and redo memory of one open flow editor: structure edits as whole-flow snapshots, clue
// creations and deletions as entries that know where the clue sat. Every entry that goes in or moves
// between the stacks is a copy (snapshots through the flow's JSON text), so later changes of the
// caller's values never reach the stacks. Typing in fields is not recorded here.
#include <functional>
#include <optional>
#include <vector>

#include "history_entries.h"
#include "records.h"

namespace vorlen::flow_editor {

// A copy sharing nothing with the flow: written to JSON text and read back.
SolutionFlow deepCopyFlow(const SolutionFlow& flow);
StructureHistoryEntry cloneHistoryEntry(const StructureHistoryEntry& entry);

// What undoing and redoing an entry does to the flow (the editor's replay gives the real one).
struct StructureHistoryApplier {
  std::function<FlowEditResult(const StructureHistoryEntry& entry, const SolutionFlow& current)> undo;
  std::function<FlowEditResult(const StructureHistoryEntry& entry, const SolutionFlow& flowAtUndo,
                               const SolutionFlow& current)>
      redo;
};

class SolutionFlowStructureHistory {
 public:
  static constexpr int kDefaultLimit = 50;

  explicit SolutionFlowStructureHistory(StructureHistoryApplier applier, int limit = kDefaultLimit);

  // Stores a copy, empties the redo stack and drops the oldest entry beyond the limit.
  void push(const StructureHistoryEntry& entry);
  void pushSnapshot(const SolutionFlow& flow);
  // The newest entry moves to the other stack (the redo record with a copy of the current flow) and is
  // applied; none on an empty stack, which changes nothing. Redo's move back does not empty the redo
  // stack nor apply the limit.
  std::optional<FlowEditResult> undo(const SolutionFlow& current);
  std::optional<FlowEditResult> redo(const SolutionFlow& current);
  void clear();

  bool canUndo() const { return !undoStack_.empty(); }
  bool canRedo() const { return !redoStack_.empty(); }
  int limit() const { return limit_; }
  // Oldest first.
  const std::vector<StructureHistoryEntry>& undoEntries() const { return undoStack_; }
  const std::vector<StructureRedoRecord>& redoRecords() const { return redoStack_; }

  // The newest undo entry, in place; null on an empty stack.
  StructureHistoryEntry* newestUndoEntry() { return undoStack_.empty() ? nullptr : &undoStack_.back(); }

 private:
  StructureHistoryApplier applier_;
  int limit_;
  std::vector<StructureHistoryEntry> undoStack_;
  std::vector<StructureRedoRecord> redoStack_;
};

// After a new clue's embed was inserted: the newest entry, when it is that clue's creation with an
// embed placed, takes the clue's embed locations in the current flow (in place; the redo stack stays).
// False when the top entry is anything else.
bool recordCreatedEmbedLocations(SolutionFlowStructureHistory& history, const SolutionFlow& current,
                                 const Uuid& clueId);

}  // namespace vorlen::flow_editor
