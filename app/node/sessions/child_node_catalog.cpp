/*
 * Derives a node and its children from the edited document and the live index, and serves them to
 * views by reading or subscription. Two provider families keyed by node id do the deriving; both
 * watch the two sources and prefer the document's node to the index's. The catalog keeps no
 * results of its own: its methods go through the container, and once that is disposed they answer
 * with nothing.
 */
#include "node/sessions/child_node_catalog.h"

#include "node/sessions/edit_mindmap.h"
#include "node/sessions/live_children.h"
#include "node/sessions/node_sync_badge.h"

namespace vorlen::node_sessions {

const state::Family<Uuid, state::Holder<std::vector<ServerNode>>> childNodeCatalogProvider(
    QStringLiteral("childNodeCatalogProvider"), [](state::Ref ref, const Uuid& nodeId) {
      // Both sources are watched before either is searched, so a node found in the index at first
      // switches to the document's version as soon as the document has one.
      const IndexPtr index = watchLiveMindMapIndex(ref, nullptr);
      const auto& document = ref.watch(editMindmapDocumentProvider);
      const ServerNode* node = document ? document->nodeById(nodeId) : nullptr;
      if (!node && index) node = index->nodeById(nodeId);
      if (!node) return std::vector<ServerNode>{};
      // The index takes part even when the node came from the document; the document adds its
      // spectrum id, or none when no document is loaded.
      return effectiveChildNodes(nullptr, index.get(), *node, ref,
                                 document ? document->spectrumId() : std::nullopt);
    });

const state::Family<Uuid, state::Holder<std::optional<ServerNode>>> childCatalogNodeProvider(
    QStringLiteral("childCatalogNodeProvider"),
    [](state::Ref ref, const Uuid& nodeId) -> std::optional<ServerNode> {
      const IndexPtr index = watchLiveMindMapIndex(ref, nullptr);
      const auto& document = ref.watch(editMindmapDocumentProvider);
      if (document)
        if (const ServerNode* node = document->nodeById(nodeId)) return *node;
      if (index)
        if (const ServerNode* node = index->nodeById(nodeId)) return *node;
      return std::nullopt;
    });

std::optional<ServerNode> ChildNodeCatalog::editedNode(const ChildCatalogScope& scope) const {
  if (container_->isDisposed()) return std::nullopt;
  return container_->read(childCatalogNodeProvider(scope.nodeId));
}

std::vector<ServerNode> ChildNodeCatalog::childNodesOf(const ChildCatalogScope& scope) const {
  if (container_->isDisposed()) return {};
  return container_->read(childNodeCatalogProvider(scope.nodeId));
}

std::set<Uuid> ChildNodeCatalog::childNodeIdSet(const ChildCatalogScope& scope) const {
  std::set<Uuid> ids;
  // The set merges repeated ids, so its size can be smaller than the length of the child list.
  for (const ServerNode& child : childNodesOf(scope)) ids.insert(child.id);
  return ids;
}

std::optional<ServerNode> ChildNodeCatalog::childEntry(const ChildCatalogScope& scope,
                                                       const Uuid& childId) const {
  for (const ServerNode& child : childNodesOf(scope))
    if (child.id == childId) return child;
  return std::nullopt;
}

std::optional<spectrum::NodeSyncVisualState> ChildNodeCatalog::syncState(const ServerNode& node) const {
  if (container_->isDisposed()) return std::nullopt;
  return container_->read(authorNodeSyncVisualStateProvider(NodeSyncBadgeKey{node}));
}

state::Subscription* ChildNodeCatalog::watch(const ChildCatalogScope& scope, QObject* owner) const {
  // A disposed container gives no subscription, so callers must be ready for null.
  if (container_->isDisposed()) return nullptr;
  return container_->watch(childNodeCatalogProvider(scope.nodeId), owner);
}

state::Subscription* ChildNodeCatalog::watchNode(const ChildCatalogScope& scope, QObject* owner) const {
  if (container_->isDisposed()) return nullptr;
  return container_->watch(childCatalogNodeProvider(scope.nodeId), owner);
}

std::optional<ChildNodeCatalog> readChildNodeCatalog(state::StateContainer* container) {
  if (!container || container->isDisposed()) return std::nullopt;
  // The catalog holds a plain pointer, so the container object must outlive it; the methods' own
  // checks cover disposal after this point.
  return ChildNodeCatalog(*container);
}

}  // namespace vorlen::node_sessions
