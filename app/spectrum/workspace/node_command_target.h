#pragma once
// The node that the node commands act on. A node menu pins the node it was opened for while it
// evaluates its entries and while an entry's command runs, after the menu has closed; otherwise the
// commands act on the workspace's selection.
#include <optional>

#include "frame/state/state.h"
#include "spectrum/workspace/node_actions.h"

namespace vorlen::workspace {

// While alive, node commands resolve to this target (nested pins restore the outer one).
class PinnedNodeTarget {
 public:
  explicit PinnedNodeTarget(std::optional<NodeTarget> target);
  ~PinnedNodeTarget();
  PinnedNodeTarget(const PinnedNodeTarget&) = delete;
  PinnedNodeTarget& operator=(const PinnedNodeTarget&) = delete;

  static const std::optional<NodeTarget>& current();

 private:
  std::optional<NodeTarget> previous_;
};

// A pinned target read again from the working document (a node that is gone gives none; the parent is
// the node's first parent in the index), else the selection as it is; none without a document.
std::optional<NodeTarget> resolveNodeCommandTarget(state::StateContainer& container);

}  // namespace vorlen::workspace
