#pragma once
// The working document of the open spectrum: built from every load of the edit session with a fresh
// history of one entry, changed only through patches that each record one history step, and moved
// along that history by undo, redo and jumps.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/feature_holders/workspace_holders.h"
#include "frame/state/state.h"
#include "spectrum/document/branch_removal.h"
#include "spectrum/document/edit_mindmap_state.h"
#include "spectrum/document/structure_ops.h"

namespace vorlen::spectrum {

// The selected node of the workspace and the parent it was selected through (none for a root).
using feature_holders::workspaceSelectedNodeProvider;
using feature_holders::WorkspaceSelection;
void clearWorkspaceSelection(state::StateContainer& container);

using PatchBuilder = std::function<std::optional<MindmapDocumentPatch>(const EditMindmapState&)>;

class EditMindmap : public state::AsyncNotifier<EditMindmapState> {
 public:
  QCoro::Task<EditMindmapState> build(state::Ref ref) override;

  // The state while it holds a value (also while reloading), else none.
  std::optional<EditMindmapState> current() const;
  // The state, or the load's failure; "题谱尚未加载完成" while it loads.
  const EditMindmapState& requireState() const;
  // Replaces the state's flags; the document stays the history's entry.
  void replaceState(EditMindmapState next);

  // Each fails with "History manager is not initialized" before the first load has finished.
  // False when the builder answers none: nothing is recorded.
  bool applyPatch(const PatchBuilder& builder);
  // The step also takes these ids off the staging library; undoing it puts them back where they stood
  // and redoing takes them off again.
  bool applyPatchTakingOffShelf(const PatchBuilder& builder, const IdList& shelfIds);
  void undo();
  void redo();
  void jumpToHistory(int index);
  void resetHistory(std::vector<DocumentPtr> entries, bool baselineSynced,
                    std::optional<SpectrumPtr> spectrum = {}, std::optional<bool> isSyncing = {},
                    std::optional<std::vector<ViolationMarker>> markers = {}, int index = 0);
  MindmapHistory& requireHistory();

  void markSavedLocally();
  void markNodeEdited(const Uuid& nodeId) { editedNodeIds.insert(nodeId); }
  void markUnsaved();
  bool hasPasteBoardChanges() const;
  bool hasPendingNodeDrafts() const;
  // The staging library's ids and the recycled ids of the current state.
  IdSet protectedNodeIds() const;

  void insertRootNode(const ServerNode& node, int position);
  void insertChildNode(int position, const ServerNode& node, const Uuid& parentId);
  void insertParentNode(const ServerNode& node, const Uuid& targetId, const MindMapEdge& targetEdge);
  // Records nothing and answers the refusal when the placement is not allowed; the refusal is shown over
  // the context as "非法操作".
  std::optional<PlacementRefusal> placeNode(const std::optional<Uuid>& parentId, const ServerNode& node,
                                            int position, const QPointer<QWidget>& context = nullptr);
  // False when nothing could be recycled or moved; the staging library gets the root after the step.
  bool deleteBranch(const BranchDeleteOptions& options, const ServerNode& node,
                    const std::optional<Uuid>& parentId);
  bool moveAmongSiblings(const ServerNode& node, const std::optional<Uuid>& cardParentId, int target);
  // The node's content and its edited flows (none: the document's flows stay) as one step; the
  // document keeps the node's children.
  void commitNodeContent(const ServerNode& node, bool confirmPending,
                         const std::vector<SolutionFlow>& flows = {});
  // Puts the node in place of the node of its id, else appends it (no parent); not pending.
  void replaceNode(const ServerNode& node,
                   const std::optional<std::vector<SolutionFlow>>& flows = std::nullopt);
  void restoreNodeFromSnapshot(const ServerNode& snapshot);
  // Records nothing (and leaves the node unedited) when the drafts change nothing.
  bool applyFlowDrafts(const std::vector<SolutionFlow>& flows, const Uuid& nodeId);

  // Nodes edited in the open node editors since their last commit.
  IdSet editedNodeIds;
  IdSet staleSessionNodeIds;

 private:
  void applyHistoryPosition(const MindmapHistoryPosition& position, std::optional<SpectrumPtr> spectrum = {},
                            std::optional<bool> isSyncing = {}, std::optional<bool> baselineSynced = {},
                            std::optional<std::vector<ViolationMarker>> markers = {});
  // An undo or redo (a history move) keeps a node selected whose editor the workspace's pane keeps.
  void clearSelectionIfNodeGone(bool historyMove = false);
  state::StateContainer* container() const;

  // The staging ids each history entry's step took off, and their places.
  struct ShelfRemoval {
    std::weak_ptr<const MindmapDocument> entry;
    std::vector<std::pair<Uuid, int>> ids;
  };
  void moveShelfAlong(int from, int to);
  const ShelfRemoval* shelfRemovalOf(const DocumentPtr& entry) const;

  std::optional<MindmapHistory> history_;
  std::vector<ShelfRemoval> shelfRemovals_;
};

extern const state::AsyncNotifierHolder<EditMindmap> editMindmapProvider;

// The staging library's ids while the edit session has a value, else the state's saved ones.
IdList currentPasteBoardIds(state::StateContainer& container, const EditMindmapState& state);

}  // namespace vorlen::spectrum
