/*
 * Carries the node commands' target by id: one function reads it from the menu sessions, the other
 * looks the ids up again in the loaded document and sets the result as the override around a call.
 */
#include "spectrum/workspace/node_command_target.h"

#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/node_action_target.h"
#include "spectrum/document/node_menu_sessions.h"
#include "spectrum/workspace/workspace_commands.h"

namespace vorlen::workspace {

std::optional<NodeTarget> resolveNodeCommandTarget(state::StateContainer& container) {
  if (!loadedEditorState(container)) return std::nullopt;
  const std::optional<spectrum::NodeActionTarget> target = spectrum::contextMenuTargetNode(container);
  if (!target) return std::nullopt;
  return NodeTarget{target->node.id, target->parent ? std::optional<Uuid>(target->parent->id) : std::nullopt};
}

void withNodeCommandTarget(state::StateContainer& container, const NodeTarget& target,
                           const std::function<void()>& run) {
  const std::optional<spectrum::EditMindmapState> state = loadedEditorState(container);
  const ServerNode* node = state ? state->nodeById(target.nodeId) : nullptr;
  std::optional<spectrum::NodeActionTarget> pinned;
  // A node no longer in the document leaves pinned empty, yet run is still passed on; a missing
  // parent drops only the parent.
  if (node) {
    const ServerNode* parent = target.parentId ? state->nodeById(*target.parentId) : nullptr;
    pinned = spectrum::NodeActionTarget{*node, parent ? std::optional<ServerNode>(*parent) : std::nullopt};
  }
  spectrum::nodeMenuSessions().withMenuTargetOverride(pinned, [&] { run(); });
}

}  // namespace vorlen::workspace
