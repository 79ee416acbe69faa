#pragma once
// The children of a node as the author sees them now, for the views beside the flow editor (the child
// rail's count, the flow checks' targets, the match-claim row and its picker): the working copy's node,
// else the index's, with its effective children. Watched, so that a child added in the sheet shows at
// once.
#include <QObject>
#include <optional>
#include <set>
#include <vector>

#include "frame/state/state.h"
#include "records.h"
#include "spectrum/document/sync_plan.h"

namespace vorlen::node_sessions {

extern const state::Family<Uuid, state::Holder<std::vector<ServerNode>>> childNodeCatalogProvider;
// The node itself as the working copy (else the index) has it; none once it cannot be resolved.
extern const state::Family<Uuid, state::Holder<std::optional<ServerNode>>> childCatalogNodeProvider;

// Which node's children a view asks about.
struct ChildCatalogScope {
  Uuid nodeId;
  bool operator==(const ChildCatalogScope&) const = default;
};

// What the flow editor's views ask of the children; every query reads the container's state now.
class ChildNodeCatalog {
 public:
  explicit ChildNodeCatalog(state::StateContainer& container) : container_(&container) {}
  // The edited node as the working copy (else the index) has it; none once it cannot be resolved.
  std::optional<ServerNode> editedNode(const ChildCatalogScope& scope) const;
  // The node's children (empty for a node without any, or gone).
  std::vector<ServerNode> childNodesOf(const ChildCatalogScope& scope) const;
  std::set<Uuid> childNodeIdSet(const ChildCatalogScope& scope) const;
  // The child of that id; none when it is not one of the node's children.
  std::optional<ServerNode> childEntry(const ChildCatalogScope& scope, const Uuid& childId) const;
  // The node's sync state in the working copy; none outside the author's editing of the loaded spectrum.
  std::optional<spectrum::NodeSyncVisualState> syncState(const ServerNode& node) const;
  // Tells `owner` through the subscription when the children (their titles included) change.
  state::Subscription* watch(const ChildCatalogScope& scope, QObject* owner) const;
  // Tells `owner` when the edited node itself changes or goes.
  state::Subscription* watchNode(const ChildCatalogScope& scope, QObject* owner) const;

 private:
  state::StateContainer* container_;
};

// The catalog over the container; null when there is none or it has been disposed.
std::optional<ChildNodeCatalog> readChildNodeCatalog(state::StateContainer* container);

}  // namespace vorlen::node_sessions
