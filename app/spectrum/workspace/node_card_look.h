#pragma once
// How a node's card looks from its states: the diff fill of a rollback compare, the faded ghost, and
// which ring goes around it. Every place that draws a node card asks here, so that the tree, the
// labels and the lists agree.
#include <QColor>
#include <optional>

#include "node/sessions/rollback_state.h"

namespace vorlen::workspace {

using node_sessions::NodeDiffStatus;

// None for `unchanged`.
std::optional<QColor> diffColourOf(NodeDiffStatus status);

enum class NodeCardRing { none, destructive, selected };

struct NodeCardLookInput {
  NodeDiffStatus diffStatus = NodeDiffStatus::unchanged;
  bool ghost = false;
  bool destructive = false;
  bool selected = false;
  // A caller's own border colour: it takes the destructive ring's place.
  bool hasOutlineColour = false;
};

// A ghost is faded and never ringed; a caller's border leaves only the selection ring.
NodeCardRing nodeCardRingOf(const NodeCardLookInput& input);
inline constexpr double kGhostOpacity = 0.6;
// Black text on a light fill, white on a dark one.
QColor contentColourOnFill(const QColor& fill);

}  // namespace vorlen::workspace
