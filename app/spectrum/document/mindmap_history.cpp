#include "spectrum/document/mindmap_history.h"

#include <algorithm>
#include <unordered_set>

#include "frame/state/state_error.h"

namespace vorlen::spectrum {

MindmapHistory::MindmapHistory(std::vector<DocumentPtr> entries)
    : entries_(std::move(entries)), index_(entries_.empty() ? -1 : 0) {}

MindmapHistoryPosition MindmapHistory::position() const {
  MindmapHistoryPosition p;
  p.length = length();
  if (index_ >= 0 && index_ < length()) p.entry = entries_[size_t(index_)];
  p.canUndo = index_ > 0;
  p.canRedo = index_ < length() - 1;
  p.atStart = index_ <= 0;
  return p;
}

MindmapHistoryPosition MindmapHistory::push(const MindmapDocumentPatch& patch, const IdSet& protectedIds) {
  auto entry = std::make_shared<const MindmapDocument>(buildEntry(patch, protectedIds));
  if (patch.replaceCurrent && index_ >= 0) {
    entries_[size_t(index_)] = std::move(entry);
  } else {
    entries_.resize(size_t(index_ + 1));
    entries_.push_back(std::move(entry));
    index_ = length() - 1;
  }
  return position();
}

MindmapDocument MindmapHistory::buildEntry(const MindmapDocumentPatch& patch,
                                           const IdSet& protectedIds) const {
  static const MindmapDocument kEmpty;
  const MindmapDocument& e = (index_ >= 0 && index_ < length()) ? *entries_[size_t(index_)] : kEmpty;
  MindmapDocument next;
  next.changedNodeIds = patch.changedNodeIds ? *patch.changedNodeIds : e.changedNodeIds;
  next.pendingNodeIds = patch.pendingNodeIds ? *patch.pendingNodeIds : e.pendingNodeIds;
  next.nodes = patch.nodes ? *patch.nodes : e.nodes;
  const bool explicitOrder = patch.rootNodeOrder ? true : e.rootOrderExplicit;
  const IdList& candidates = patch.rootNodeOrder ? *patch.rootNodeOrder : e.rootNodeOrder;
  next.removedNodeIds = patch.removedNodeIds ? *patch.removedNodeIds : e.removedNodeIds;
  IdSet excluded = protectedIds;
  excluded.insert(next.removedNodeIds.begin(), next.removedNodeIds.end());
  next.rootNodeOrder =
      resolveRootOrder(next.nodes, candidates, !explicitOrder, excluded, next.removedNodeIds);
  next.rootOrderExplicit = explicitOrder || !next.rootNodeOrder.empty();
  next.problemContentNodeRefs =
      patch.problemContentNodeRefs ? *patch.problemContentNodeRefs : e.problemContentNodeRefs;
  next.removedProblemContentIds =
      patch.removedProblemContentIds ? *patch.removedProblemContentIds : e.removedProblemContentIds;
  next.solutionFlows = patch.solutionFlows ? *patch.solutionFlows : e.solutionFlows;
  next.detachedParents = e.detachedParents;
  if (patch.detachedParents) {
    for (const auto& [child, parent] : *patch.detachedParents) next.detachedParents[child] = parent;
  }
  return next;
}

MindmapHistoryPosition MindmapHistory::moveTo(int i) {
  if (!entries_.empty()) index_ = std::clamp(i, 0, length() - 1);
  return position();
}

MindmapHistoryPosition MindmapHistory::replaceStack(std::vector<DocumentPtr> entries, int i) {
  if (entries.empty()) throw state::StateError(QStringLiteral("History stack cannot be empty"));
  entries_ = std::move(entries);
  index_ = std::clamp(i, 0, length() - 1);
  return position();
}

IdList resolveRootOrder(const NodeList& nodes, const IdList& candidateRoots, bool allowFallback,
                        const IdSet& excludedIds, const IdList& removedIds) {
  const std::unordered_set<Uuid> removed(removedIds.begin(), removedIds.end());
  std::unordered_set<Uuid> known;
  known.reserve(nodes.size());
  for (const NodePtr& node : nodes) {
    if (!removed.count(node->id)) known.insert(node->id);
  }
  IdList result;
  std::unordered_set<Uuid> taken;
  for (const Uuid& id : candidateRoots) {
    if (known.count(id) && taken.insert(id).second) result.push_back(id);
  }
  if (!result.empty() || !allowFallback) return result;
  std::unordered_set<Uuid> listedAsChild;
  for (const NodePtr& node : nodes) {
    if (excludedIds.count(node->id)) continue;
    listedAsChild.insert(node->childrenIds.begin(), node->childrenIds.end());
  }
  for (const NodePtr& node : nodes) {
    if (excludedIds.count(node->id) || removed.count(node->id) || listedAsChild.count(node->id)) continue;
    if (taken.insert(node->id).second) result.push_back(node->id);
  }
  return result;
}

IdList resolveDocumentRootOrder(const MindmapDocument& document, const NodeList& nodes,
                                const IdSet& extraExcluded) {
  IdSet excluded = extraExcluded;
  excluded.insert(document.removedNodeIds.begin(), document.removedNodeIds.end());
  return resolveRootOrder(nodes, document.rootNodeOrder, !document.rootOrderExplicit, excluded,
                          document.removedNodeIds);
}

QString textOf(NodeHistoryCommitIntent intent) {
  switch (intent) {
    case NodeHistoryCommitIntent::stableContentSave:
      return QStringLiteral("NodeHistoryCommitIntent.stableContentSave");
    case NodeHistoryCommitIntent::pendingContentSave:
      return QStringLiteral("NodeHistoryCommitIntent.pendingContentSave");
    case NodeHistoryCommitIntent::pendingConfirm:
      return QStringLiteral("NodeHistoryCommitIntent.pendingConfirm");
  }
  return {};
}

NodeHistoryCommitIntent commitIntentOf(bool confirm, const IdSet& pendingIds, const Uuid& nodeId) {
  if (!pendingIds.count(nodeId)) return NodeHistoryCommitIntent::stableContentSave;
  return confirm ? NodeHistoryCommitIntent::pendingConfirm : NodeHistoryCommitIntent::pendingContentSave;
}

MindmapDocumentPatch withPendingNode(MindmapDocumentPatch patch, const MindmapDocument& document,
                                     const Uuid& nodeId) {
  IdSet pending = document.pendingNodeIds;
  pending.insert(nodeId);
  patch.pendingNodeIds = std::move(pending);
  return patch;
}

MindmapDocumentPatch withCommitIntent(NodeHistoryCommitIntent intent, const IdSet& pendingIds,
                                      bool structural, MindmapDocumentPatch patch, const Uuid& nodeId) {
  structural = structural || patch.rootNodeOrder || patch.removedNodeIds || patch.detachedParents;
  IdSet pending = pendingIds;
  if (intent == NodeHistoryCommitIntent::pendingConfirm) pending.erase(nodeId);
  patch.replaceCurrent = !structural && intent == NodeHistoryCommitIntent::pendingContentSave;
  patch.pendingNodeIds = std::move(pending);
  return patch;
}

}  // namespace vorlen::spectrum
