#pragma once
// Where an issue's target lies in the working document: the question a problem-content id names, the
// node a flow scope names, else the node by id; and where a moderation marker points. Lookups never
// throw: a broken index finds nothing.
#include <QString>
#include <functional>
#include <optional>

#include "frame/values/moderation_locate.h"
#include "spectrum/document/content_refs.h"
#include "spectrum/document/edit_mindmap_state.h"

namespace vorlen::spectrum {

using values::ModerationIssueLocateTarget;

struct ResolvedLocateTarget {
  const ServerNode* node = nullptr;
  std::optional<int> problemIndex;
};
using NodeLookup = std::function<const ServerNode*(const Uuid&)>;
// By the problem-content id, then the flow scope, then the node id.
std::optional<ResolvedLocateTarget> resolveLocateTargetInIndex(const MindMapIndex& index,
                                                               const NodeLookup& lookup,
                                                               const NodeList& nodes,
                                                               const ModerationIssueLocateTarget& target);
std::optional<ResolvedLocateTarget> resolveLocateTarget(const EditMindmapState& state,
                                                        const ModerationIssueLocateTarget& target);

// The position clamped to the node's questions (0 without questions); none stays none.
std::optional<int> clampedProblemIndex(const ServerNode& node, std::optional<int> index);

// The plain text of a node's title, trimmed; "未命名节点" when empty.
QString nodeDisplayName(const ServerNode& node);

struct MarkerLocation {
  std::optional<Uuid> nodeId;
  std::optional<QString> nodeName;
  std::optional<int> problemIndex;
};
// A marker's node (by its node id, else by its problem-content id) with its name and question position.
MarkerLocation locateViolationMarker(const EditMindmapState& state, const ViolationMarker& marker);

}  // namespace vorlen::spectrum
