#include "spectrum/document/recycle_bin.h"

#include <deque>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "client/api_client.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/views/error_message_view.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/document/save_service.h"
#include "spectrum_ops.h"

namespace vorlen::spectrum {

BranchUsage collectBranchUsage(const ServerNode& node, const EditMindmapState& state) {
  const MindMapIndex& index = state.index();
  const NodePtr top = index.nodePtrById(node.id);
  if (!top) return {};
  std::unordered_set<Uuid> visited;
  NodeList walk;
  std::deque<NodePtr> queue{top};
  while (!queue.empty()) {
    NodePtr next = queue.front();
    queue.pop_front();
    if (!visited.insert(next->id).second) continue;
    walk.push_back(next);
    for (const NodePtr& child : index.childrenOf(next->id)) queue.push_back(child);
  }
  BranchUsage usage{.node = top};
  for (const NodePtr& candidate : walk) {
    if (candidate->id == top->id) continue;
    const NodeList& parents = index.parentsOf(candidate->id);
    const bool heldOutside = std::any_of(parents.begin(), parents.end(),
                                         [&](const NodePtr& parent) { return !visited.count(parent->id); });
    if (!heldOutside) usage.unreferencedNodes.push_back(candidate);
  }
  usage.hasUnreferencedNodes = !usage.unreferencedNodes.empty();
  return usage;
}

std::vector<RecycleBinGroup> recycleBinGroupsOf(const EditMindmapState& state) {
  const IdList& removed = state.document->removedNodeIds;
  if (removed.empty()) return {};
  const NodeList nodes = state.nodesByIds(removed);
  if (nodes.empty()) return {};
  std::unordered_map<Uuid, NodePtr> byId;
  for (const NodePtr& node : nodes) byId.emplace(node->id, node);
  std::unordered_set<Uuid> inner;
  for (const NodePtr& node : nodes) {
    for (const Uuid& child : node->childrenIds) {
      if (byId.count(child)) inner.insert(child);
    }
  }
  std::unordered_set<Uuid> visited;
  std::vector<RecycleBinGroup> groups;
  // Iterative pre-order, so that a deep removed branch cannot exhaust the stack.
  auto collect = [&](const NodePtr& root) {
    RecycleBinGroup group{.root = root};
    std::vector<NodePtr> stack{root};
    while (!stack.empty()) {
      NodePtr n = stack.back();
      stack.pop_back();
      if (!visited.insert(n->id).second) continue;
      group.nodes.push_back(n);
      group.ids.insert(n->id);
      for (auto child = n->childrenIds.rbegin(); child != n->childrenIds.rend(); ++child) {
        const auto found = byId.find(*child);
        if (found != byId.end()) stack.push_back(found->second);
      }
    }
    return group;
  };
  for (const NodePtr& node : nodes) {
    if (inner.count(node->id) || visited.count(node->id)) continue;
    groups.push_back(collect(node));
  }
  for (const NodePtr& node : nodes) {
    if (visited.count(node->id)) continue;
    visited.insert(node->id);
    groups.push_back(RecycleBinGroup{.root = node, .nodes = {node}, .ids = {node->id}});
  }
  return groups;
}

IdList removedIdsAfterRestore(const EditMindmapState& state, const Uuid& nodeId) {
  IdSet ids{nodeId};
  for (const RecycleBinGroup& group : recycleBinGroupsOf(state)) {
    if (group.root->id == nodeId || group.ids.count(nodeId)) {
      ids = group.ids;
      break;
    }
  }
  IdList remaining;
  for (const Uuid& id : state.document->removedNodeIds) {
    if (!ids.count(id)) remaining.push_back(id);
  }
  return remaining;
}

void restoreRecycleBinGroup(state::StateContainer& container, const ServerNode& node) {
  EditMindmap& mindmap = container.notifier(editMindmapProvider);
  const Uuid id = node.id;
  mindmap.applyPatch([id](const EditMindmapState& state) -> std::optional<MindmapDocumentPatch> {
    return MindmapDocumentPatch{.removedNodeIds = removedIdsAfterRestore(state, id)};
  });
  container.notifier(pasteBoardProvider).addNodeId(id);
}

void applyDeletedNodeAnswer(EditMindmap& editMindmap, const EditSpectrum& answer) {
  if (!answer.spectrum) return;
  const Spectrum& s = *answer.spectrum;
  const std::vector<SolutionFlow> flows =
      s.problemPaths ? *s.problemPaths : s.solutionFlows.value_or(std::vector<SolutionFlow>{});
  const EditMindmapState current = editMindmap.requireState();
  auto document = std::make_shared<MindmapDocument>();
  document->nodes = shareNodes(s.nodes);
  document->removedNodeIds = answer.removedNodes;
  document->rootNodeOrder = s.rootNodeOrder;
  document->rootOrderExplicit = hasExplicitStructure(answer, s.rootNodeOrder);
  document->problemContentNodeRefs = answer.problemContentNodeRef;
  document->removedProblemContentIds = answer.removedProblemContentIds;
  document->detachedParents = current.document->detachedParents;
  document->solutionFlows = flows;
  auto spectrum = std::make_shared<const Spectrum>(withProblemPaths(s, flows));
  editMindmap.resetHistory({document}, true, spectrum, std::nullopt, answer.violationMarkers);
}

QCoro::Task<void> deleteNodeForeverFromEditor(state::StateContainer& container, ServerNode node,
                                              QPointer<QWidget> context) {
  QPointer<state::StateContainer> live(&container);
  std::shared_ptr<MindmapSaveService> service = container.read(mindmapSaveServiceProvider);
  EditMindmapState state = container.notifier(editMindmapProvider).requireState();
  // The server's answer replaces the staging library too: unsynced changes of it go up first.
  if (!state.syncedToCloud || container.notifier(editMindmapProvider).hasPasteBoardChanges()) {
    co_await service->sync(nullptr, true);
    if (!live) co_return;
    state = container.notifier(editMindmapProvider).requireState();
    // The server's answer would replace the document and drop what is still not synced.
    if (!state.syncedToCloud || container.notifier(editMindmapProvider).hasPasteBoardChanges()) {
      showMindmapToast(container, context, QStringLiteral("同步未完成，未执行永久删除"));
      co_return;
    }
  }
  if (!state.spectrumId()) {
    showMindmapToast(container, context, QStringLiteral("题谱信息缺失，无法删除节点"));
    co_return;
  }
  std::optional<qint64> editSpectrumId;
  if (const auto* init = container.peek(editMindmapInitProvider); init && init->valueOrNull()) {
    editSpectrumId = (*init->valueOrNull())->editSpectrum.id;
  }
  if (!editSpectrumId) {
    showMindmapToast(container, context, QStringLiteral("编辑题谱信息缺失，无法删除节点"));
    co_return;
  }
  const QString sessionId = container.read(editorSessionIdProvider);
  try {
    ApiClient& client = container.read(app_state::serverAccessProvider).requireClient();
    std::vector<Uuid> nodeIds(1, node.id);
    const EditSpectrum answer = co_await client.endpoints().node.deleteNodeForever(
        *editSpectrumId, std::move(nodeIds), sessionId, 100);
    if (!live) co_return;
    applyDeletedNodeAnswer(container.notifier(editMindmapProvider), answer);
    container.notifier(pasteBoardProvider).replaceNodes(answer.pastedNodes);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (live)
      showMindmapToast(*live, context, QStringLiteral("删除失败: ") + views::ErrorMessageView::textOf(error));
    std::rethrow_exception(error);
  }
  try {
    co_await service->saveLocal(true);
  } catch (...) {
    // The server holds the deletion; the next save writes the cache again.
  }
}

}  // namespace vorlen::spectrum
