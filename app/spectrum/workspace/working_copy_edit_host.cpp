#include "spectrum/workspace/working_copy_edit_host.h"

#include "learning/preview/preview_content.h"
#include "node/sessions/live_children.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/workspace_sheet.h"

namespace vorlen::workspace {

using node_sessions::EditedNodeResolution;

EditedNodeResolution WorkingCopyNodeEditHost::resolve(state::StateContainer& container,
                                                      const node_sessions::NodeEmbedContext& owner,
                                                      const Uuid& nodeId,
                                                      const node_sessions::PendingChildLinks* ownerScope,
                                                      std::shared_ptr<const spectrum::MindMapIndex> index,
                                                      const std::optional<ServerNode>& ownerNode) {
  EditedNodeResolution resolution;
  resolution.index =
      owner.readOnly ? std::move(index) : node_sessions::readLiveMindMapIndex(container, index);
  if (!owner.readOnly && ownerNode)
    resolution.ownerSession = container.read(node_sessions::sessionForNodeProvider(ownerNode->id)).session;
  const node_sessions::NodeEditSession* session = resolution.ownerSession.get();
  resolution.node = node_sessions::resolveEditedNode(nodeId, ownerScope, resolution.index.get(), session,
                                                     ownerNode ? &*ownerNode : nullptr);
  if (resolution.node.id != nodeId) {
    // Not a child of the owner: the working copy's version is still the newest one.
    const node_sessions::PendingChildLinks* scope = session ? session->links.get() : ownerScope;
    if (auto found = node_sessions::findNodeInScopeOrIndex(scope, resolution.index.get(), nodeId))
      resolution.node = *found;
  }
  return resolution;
}

QCoro::Task<void> WorkingCopyNodeEditHost::openNodeEditor(state::StateContainer& container,
                                                          node_sessions::NodeEmbedContext node,
                                                          QPointer<QWidget> view,
                                                          node_edit::NodeSaveCallback onSave,
                                                          node_edit::NodeEditParentRequest parentRequest) {
  // The page is built on the container of the page beneath, not on that page's field scope (the one
  // holding this host), which goes with the page beneath.
  state::StateContainer* pageContainer = &container;
  if (container.contains(node_edit::nodeEditHostProvider) && container.parentContainer())
    pageContainer = container.parentContainer();
  WorkspaceSheetOptions options;
  options.parentRequest = std::move(parentRequest);
  co_await showWorkspaceSheet(*pageContainer, std::move(view), std::move(node), std::move(onSave),
                              std::move(options));
}

void WorkingCopyNodeEditHost::reloadPreview(state::StateContainer& container,
                                            const node_sessions::NodeEmbedContext& preview,
                                            const ServerNode& node) {
  container.notifier(learning::previewContentProvider(preview)).reloadWithNode(node);
}

std::optional<QString> WorkingCopyNodeEditHost::refusalToApply(state::StateContainer& container,
                                                               const ServerNode& node) {
  const std::optional<spectrum::EditMindmapState> state =
      container.notifier(spectrum::editMindmapProvider).current();
  if (!state) return QStringLiteral("题谱尚未加载完成");
  if (state->isSyncing) return QStringLiteral("同步进行中，请稍候");
  if (!isNodeSavable(container, node.id))
    return QStringLiteral("该节点可能已被删除或移入回收站，或当前题谱版本尚未同步到最新状态。");
  return std::nullopt;
}

void WorkingCopyNodeEditHost::applyNode(state::StateContainer& container, const ServerNode& node) {
  container.notifier(spectrum::editMindmapProvider).restoreNodeFromSnapshot(node);
}

void WorkingCopyNodeEditHost::applyChildLinks(state::StateContainer& container, const Uuid& parentId,
                                              const std::vector<node_sessions::PendingChildLink>& links) {
  spectrum::EditMindmap& mindmap = container.notifier(spectrum::editMindmapProvider);
  for (const node_sessions::PendingChildLink& link : links) {
    const std::optional<spectrum::EditMindmapState> state = mindmap.current();
    const ServerNode* parent = state ? state->nodeById(parentId) : nullptr;
    if (!parent) return;
    const auto& children = parent->childrenIds;
    if (std::find(children.begin(), children.end(), link.child.id) != children.end()) {
      mindmap.restoreNodeFromSnapshot(link.child);
    } else {
      mindmap.insertChildNode(int(children.size()), link.child, parentId);
    }
  }
}

void WorkingCopyNodeEditHost::recordFlows(state::StateContainer& container,
                                          const std::vector<SolutionFlow>& flows, const Uuid& nodeId) {
  container.notifier(spectrum::editMindmapProvider).applyFlowDrafts(flows, nodeId);
}

state::Override workingCopyNodeEditHostOverride() {
  return node_edit::nodeEditHostProvider.overrideWithValue(
      std::static_pointer_cast<node_edit::NodeEditHost>(std::make_shared<WorkingCopyNodeEditHost>()));
}

}  // namespace vorlen::workspace
