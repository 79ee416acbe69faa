#pragma once
// The node edit host that node editor pages install for the editors below them: nested editors resolve
// their node in the working copy's live index, open as workspace sheets and write into the working copy.
#include <memory>

#include "frame/state/state.h"
#include "node/edit_page/node_edit_host.h"

namespace vorlen::workspace {

class WorkingCopyNodeEditHost : public node_edit::NodeEditHost {
 public:
  bool editsWorkingCopy() const override { return true; }
  // The owner node's child, else a base node along the scope chain, else the working copy's node of that
  // id; a read-only owner keeps its own index and has no session.
  node_sessions::EditedNodeResolution resolve(state::StateContainer& container,
                                              const node_sessions::NodeEmbedContext& owner,
                                              const Uuid& nodeId,
                                              const node_sessions::PendingChildLinks* ownerScope,
                                              std::shared_ptr<const spectrum::MindMapIndex> index,
                                              const std::optional<ServerNode>& ownerNode) override;
  QCoro::Task<void> openNodeEditor(state::StateContainer& container, node_sessions::NodeEmbedContext node,
                                   QPointer<QWidget> view, node_edit::NodeSaveCallback onSave,
                                   node_edit::NodeEditParentRequest parentRequest) override;
  void reloadPreview(state::StateContainer& container, const node_sessions::NodeEmbedContext& preview,
                     const ServerNode& node) override;
  std::optional<QString> refusalToApply(state::StateContainer& container, const ServerNode& node) override;
  void applyNode(state::StateContainer& container, const ServerNode& node) override;
  void applyChildLinks(state::StateContainer& container, const Uuid& parentId,
                       const std::vector<node_sessions::PendingChildLink>& links) override;
  void recordFlows(state::StateContainer& container, const std::vector<SolutionFlow>& flows,
                   const Uuid& nodeId) override;
};

// What a node editor page puts into its editors' scope.
state::Override workingCopyNodeEditHostOverride();

}  // namespace vorlen::workspace
