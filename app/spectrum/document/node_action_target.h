#pragma once
// The node that the node commands act on. A context menu, the command palette and the keys share one
// target; the menu sessions decide who may set and clear it (node_menu_sessions.h), and a running menu
// action keeps its own copy so that the menu closing or another tap cannot change it meanwhile.
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/node_types.h"

namespace vorlen::spectrum {

struct NodeActionTarget {
  ServerNode node;
  // The tree parent the node is shown under; none for a root occurrence.
  std::optional<ServerNode> parent;
  bool operator==(const NodeActionTarget&) const = default;
};

class NodeActionTargetNotifier : public state::Notifier<std::optional<NodeActionTarget>> {
 public:
  std::optional<NodeActionTarget> build(state::Ref) override { return std::nullopt; }
  void set(std::optional<NodeActionTarget> target) { setState(std::move(target)); }
};
// Lives as long as its container.
extern const state::NotifierHolder<NodeActionTargetNotifier> contextMenuTargetNodeProvider;

// Sets the target unless a menu action is running.
void openNodeContextMenu(state::StateContainer& container, const ServerNode& node,
                         const std::optional<ServerNode>& parent);

// The target of a node command: the running menu action's, else the menu's override, else the shared
// target (each read again from the working document: a node that is gone gives none, the parent becomes
// the node's first parent), else the workspace selection as it is; none without any.
std::optional<NodeActionTarget> contextMenuTargetNode(state::StateContainer& container);

}  // namespace vorlen::spectrum
