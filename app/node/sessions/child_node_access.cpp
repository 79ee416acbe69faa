/*
 * Looks a node up by id, first among the pending links of the draft scope chain and then in the
 * index, and publishes that lookup as a replaceable shared object.
 */
#include "node/sessions/child_node_access.h"

namespace vorlen::node_sessions {

std::optional<ServerNode> ChildNodeAccess::findNode(state::StateContainer&, const PendingChildLinks* scope,
                                                    const MindMapIndex* index, const Uuid& nodeId) const {
  return findNodeInScopeOrIndex(scope, index, nodeId);
}

const state::Holder<std::shared_ptr<const ChildNodeAccess>> childNodeAccessProvider(
    QStringLiteral("childNodeAccessProvider"),
    [](state::Ref) { return std::make_shared<const ChildNodeAccess>(); });

}  // namespace vorlen::node_sessions
