#pragma once
// The node access of the child-node pickers and panels of the node and solution-flow editors.
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "node/sessions/draft_scope.h"

namespace vorlen::node_sessions {

class ChildNodeAccess {
 public:
  virtual ~ChildNodeAccess() = default;

  // The node with this id: from the draft scope chain, else from the index; none when neither holds
  // it or no index is given. The container is the caller's and is not used by this lookup.
  virtual std::optional<ServerNode> findNode(state::StateContainer& container, const PendingChildLinks* scope,
                                             const MindMapIndex* index, const Uuid& nodeId) const;
};

// The access the pickers read; the workspace installs its own in the author's editing scopes.
extern const state::Holder<std::shared_ptr<const ChildNodeAccess>> childNodeAccessProvider;

}  // namespace vorlen::node_sessions
