/*
 * Turns the author's two choices for a branch into changes of the mindmap document. Referencing a
 * node goes through deleteBranch and then, for a node from the recycle bin, a patch that takes its
 * subtree out of the removed ids. Recycling plans the removal here and applies the nodes and the
 * longer removed list as one patch. In both, a parent with the node's own id stands for a root
 * without a parent.
 */
#include "spectrum/document/branch_handling.h"

#include <deque>
#include <unordered_set>

#include "spectrum/document/branch_removal.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/paste_board.h"

namespace vorlen::spectrum {

std::optional<MindmapDocumentPatch> removeSubtreeFromRecycleBinPatch(const EditMindmapState& state,
                                                                     const ServerNode& node) {
  const IdList& removed = state.document->removedNodeIds;
  if (removed.empty()) return std::nullopt;
  // The node's own id is in the set from the start, so it leaves the removed ids even if the
  // document has no such node.
  std::unordered_set<Uuid> subtree{node.id};
  std::deque<Uuid> queue{node.id};
  while (!queue.empty()) {
    const ServerNode* next = state.document->nodeById(queue.front());
    queue.pop_front();
    if (!next) continue;
    for (const Uuid& child : next->childrenIds) {
      // The insert result stops the walk from queuing a node twice when it is shared or part of a
      // cycle.
      if (state.document->nodeById(child) && subtree.insert(child).second) queue.push_back(child);
    }
  }
  IdList kept;
  for (const Uuid& id : removed) {
    if (!subtree.count(id)) kept.push_back(id);
  }
  // kept is a subset of removed, so equal sizes mean that nothing matched: removed [a, b] with
  // subtree {b, c} keeps [a], while subtree {c} gives no patch.
  if (kept.size() == removed.size()) return std::nullopt;
  return MindmapDocumentPatch{.removedNodeIds = std::move(kept)};
}

bool referenceNodeIntoPasteBoard(state::StateContainer& container, const ServerNode& node,
                                 const ServerNode& parent, bool fromRecycleBin,
                                 const QPointer<QWidget>& context) {
  EditMindmap& mindmap = container.notifier(editMindmapProvider);
  const std::optional<IdList> board = pasteBoardIds(container);
  // Read before the deletion step, so the result tells what the board held beforehand.
  const bool already = board && containsId(*board, node.id);
  const std::optional<Uuid> parentId = parent.id == node.id ? std::nullopt : std::optional<Uuid>(parent.id);
  if (!mindmap.deleteBranch({.moveToPasteBoard = true, .moveToRecycleBin = false}, node, parentId)) {
    // Leaving the recycle bin without reaching the staging library would lose the node.
    showMindmapToast(container, context, QStringLiteral("没有可回收的节点"));
    return already;
  }
  if (fromRecycleBin) {
    const ServerNode moved = node;
    mindmap.applyPatch(
        [moved](const EditMindmapState& state) { return removeSubtreeFromRecycleBinPatch(state, moved); });
  }
  return already;
}

bool moveBranchToRecycleBin(state::StateContainer& container, const ServerNode& node,
                            const ServerNode& parent, const QPointer<QWidget>& context) {
  EditMindmap& mindmap = container.notifier(editMindmapProvider);
  const EditMindmapState state = mindmap.requireState();
  const size_t parents = state.index().parentsOf(node.id).size();
  // With two parents, recycling would pull the node from under the other one too, so the move is
  // refused; with one parent it goes on.
  if (parent.id != node.id && parents > 1) {
    showMindmapToast(container, context, QStringLiteral("节点仍被其他分支引用，无法直接删除"));
    return false;
  }
  // Looked up in the copied state, so the plan works with the document's parent and not the
  // caller's. Null tells the planner to treat the node as a root.
  const ServerNode* parentInDocument = parent.id == node.id ? nullptr : state.nodeById(parent.id);
  const std::optional<BranchRemovalPlan> plan =
      planBranchRemoval(state, mindmap.protectedNodeIds(), node, parentInDocument);
  if (!plan) {
    showMindmapToast(container, context, QStringLiteral("没有可回收的节点"));
    return false;
  }
  IdList removed = state.document->removedNodeIds;
  for (const NodePtr& exclusive : plan->exclusiveNodes) {
    // Ids already removed are not added twice: [a] with exclusive nodes a and b becomes [a, b].
    if (!containsId(removed, exclusive->id)) removed.push_back(exclusive->id);
  }
  return mindmap.applyPatch([&](const EditMindmapState&) {
    return std::optional<MindmapDocumentPatch>(patchFromRemovalPlan(plan->detachedParents, *plan, removed));
  });
}

}  // namespace vorlen::spectrum
