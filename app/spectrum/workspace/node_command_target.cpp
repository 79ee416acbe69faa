#include "spectrum/workspace/node_command_target.h"

#include "spectrum/document/edit_mindmap.h"
#include "spectrum/workspace/workspace_commands.h"

namespace vorlen::workspace {

namespace {

std::optional<NodeTarget>& pinned() {
  static std::optional<NodeTarget> target;
  return target;
}

}  // namespace

PinnedNodeTarget::PinnedNodeTarget(std::optional<NodeTarget> target) : previous_(pinned()) {
  pinned() = std::move(target);
}

PinnedNodeTarget::~PinnedNodeTarget() {
  pinned() = previous_;
}

const std::optional<NodeTarget>& PinnedNodeTarget::current() {
  return pinned();
}

std::optional<NodeTarget> resolveNodeCommandTarget(state::StateContainer& container) {
  const std::optional<spectrum::EditMindmapState> state = loadedEditorState(container);
  if (!state) return std::nullopt;
  if (const std::optional<NodeTarget>& target = pinned()) {
    if (!state->nodeById(target->nodeId)) return std::nullopt;
    const spectrum::NodeList& parents = state->index().parentsOf(target->nodeId);
    if (parents.empty()) return NodeTarget{target->nodeId, std::nullopt};
    // The occurrence that was clicked, while it still hangs there; else its first parent.
    for (const spectrum::NodePtr& parent : parents) {
      if (target->parentId && parent->id == *target->parentId) return *target;
    }
    return NodeTarget{target->nodeId, parents.front()->id};
  }
  const auto* selected = container.peek(spectrum::workspaceSelectedNodeProvider);
  if (!selected || !*selected) return std::nullopt;
  return NodeTarget{(*selected)->nodeId, (*selected)->parentId};
}

}  // namespace vorlen::workspace
