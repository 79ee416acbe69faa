#pragma once
// A node as the solution-flow editor sees it: the open editor's current form when the node has a
// session, else what the draft scope chain or the index holds.
#include <optional>

#include "frame/state/state.h"
#include "node/sessions/draft_scope.h"

namespace vorlen::node_sessions {

// The session's node rebuilt from its editor (the node as the entry was made when that fails), else
// the draft scope chain's, else the index's; none when nothing holds it.
std::optional<ServerNode> lookupFlowEditorNode(state::StateContainer& container, const Uuid& nodeId,
                                               const PendingChildLinks* scope, const MindMapIndex* index);

}  // namespace vorlen::node_sessions
