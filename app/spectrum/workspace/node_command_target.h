#pragma once
// The node that the node commands act on: the target of the node menu sessions (a running menu
// action's, the menu's override, the shared target, else the workspace's selection).
#include <optional>

#include "frame/state/state.h"
#include "spectrum/workspace/node_actions.h"

namespace vorlen::workspace {

// None without a loaded document (asking would start loading one) or without a target.
std::optional<NodeTarget> resolveNodeCommandTarget(state::StateContainer& container);

// Runs `run` with the node as the override target of the node commands.
void withNodeCommandTarget(state::StateContainer& container, const NodeTarget& target,
                           const std::function<void()>& run);

}  // namespace vorlen::workspace
