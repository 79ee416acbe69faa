#include "spectrum/workspace/rollback_actions.h"

#include "frame/app_state/await_holder.h"
#include "node/sessions/rollback_state.h"
#include "spectrum/document/branch_restore.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/mindmap_toasts.h"

namespace vorlen::workspace {

ServerNode inheritedNode(const ServerNode& working, const ServerNode& layerNode) {
  ServerNode out = working;
  if (working.kind == ServerNodeKind::section || working.kind == ServerNodeKind::directory) {
    out.title = layerNode.title;
    out.introBody = layerNode.introBody;
    return out;
  }
  for (size_t j = 0; j < out.problems.size(); ++j) {
    if (j >= layerNode.problems.size() || !layerNode.problems[j].content) continue;
    out.problems[j].content = layerNode.problems[j].content;
  }
  return out;
}

QCoro::Task<void> inheritSnapshotLayer(state::StateContainer& container, QPointer<QWidget> context,
                                       ServerNode node, qint64 spectrumId, bool nodeDiffers,
                                       SnapshotLayer layer) {
  QPointer<state::StateContainer> held(&container);
  spectrum::EditMindmap& mindmap = container.notifier(spectrum::editMindmapProvider);
  const spectrum::EditMindmapState& state = mindmap.requireState();
  const ServerNode* working = state.nodeById(node.id);
  if (!working) {
    spectrum::showMindmapToast(container, context, QStringLiteral("已删除节点暂不支持继承快照"));
    co_return;
  }
  const Uuid id = node.id;
  SnapshotContentKey key{std::move(node), spectrumId, nodeDiffers};
  const SnapshotContent content =
      co_await app_state::awaitHolderValue(container, snapshotContentProvider(key));
  if (!held) co_return;
  spectrum::EditMindmap& again = held->notifier(spectrum::editMindmapProvider);
  const ServerNode* now = again.requireState().nodeById(id);
  if (!now) {
    spectrum::showMindmapToast(*held, context, QStringLiteral("已删除节点暂不支持继承快照"));
    co_return;
  }
  // Stored as a content commit: one undoable step, the node changed, a pending node still pending.
  again.commitNodeContent(inheritedNode(*now, content.layer(layer)), false);
}

QCoro::Task<void> restoreDeletedBranch(state::StateContainer& container, QPointer<QWidget> context,
                                       ServerNode node) {
  const node_sessions::RollbackState& rollback = container.read(node_sessions::rollbackProvider);
  const std::vector<ServerNode> history = rollback.previousNodes().value_or(std::vector<ServerNode>{});
  const spectrum::EditMindmapState state = container.notifier(spectrum::editMindmapProvider).requireState();
  const std::vector<ServerNode>& cloud = state.spectrum->nodes;
  auto holds = [&](const std::vector<ServerNode>& list) {
    return std::find_if(list.begin(), list.end(), [&](const ServerNode& n) { return n.id == node.id; });
  };
  const bool inHistory = holds(history) != history.end();
  if (!inHistory && holds(cloud) == cloud.end()) {
    spectrum::showMindmapToast(container, context, QStringLiteral("未找到该节点的快照数据"));
    co_return;
  }
  const std::vector<ServerNode>& source = inHistory ? history : cloud;
  const spectrum::IdList sourceRootOrder =
      inHistory ? rollback.previousRootOrder().value_or(spectrum::IdList{}) : state.spectrum->rootNodeOrder;
  const ServerNode root = *holds(source);
  spectrum::restoreBranchFromSnapshot(container, source, sourceRootOrder, root);
  spectrum::showMindmapToast(container, context, QStringLiteral("已恢复该节点分支"));
}

}  // namespace vorlen::workspace
