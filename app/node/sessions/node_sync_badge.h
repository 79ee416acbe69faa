#pragma once
// Whether a node is an unsaved draft, saved but not synced, or synced: the rule shared by the node
// cards, the node sheet and the lists, and the per-node holder behind the session gate of the editor
// route. While rollback mode is on every node counts as synced.
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/edit_mindmap_state.h"
#include "spectrum/document/sync_plan.h"

namespace vorlen::node_sessions {

struct NodeSyncInputs {
  std::vector<const ServerNode*> nodes;
  bool hasPendingDraft = false;
  bool pendingInDocument = false;
  bool savedLocally = true;
  bool inSyncWithRemote = true;
};
spectrum::NodeSyncStatus nodeSyncStatusOf(const NodeSyncInputs& inputs);

// The node's kind, title, body and questions (name, content id, update flag and content) as JSON text.
QString nodeSyncSignature(const ServerNode& node);
// Pending, unknown to the cloud copy, a question never uploaded, or changed with another signature
// than the cloud's. The working copy's node of that id stands in for the given one.
bool nodeDiffersFromRemote(const spectrum::EditMindmapState& state, const ServerNode& node);
// The visual state of one node of the working copy (the given node when the copy lacks it).
spectrum::NodeSyncVisualState nodeSyncVisualStateIn(const spectrum::EditMindmapState& state,
                                                    const ServerNode& node, bool hasPendingDraft);

// What the badge of the node depends on in the working copy; none without one.
std::optional<QString> nodeSyncChangeKey(const spectrum::EditMindmapState* state, const Uuid& nodeId);

struct NodeSyncBadgeKey {
  ServerNode node;
  // The same node: the id first, so that a family lookup rarely compares whole nodes.
  bool operator==(const NodeSyncBadgeKey& o) const;
};
// None outside an editing or errata route of the loaded spectrum and while the working copy has no
// value. Recomputed only when rollback mode, the node's pending draft or its change key change.
extern const state::Family<NodeSyncBadgeKey, state::Holder<std::optional<spectrum::NodeSyncVisualState>>>
    authorNodeSyncVisualStateProvider;
std::optional<spectrum::NodeSyncVisualState> watchAuthorNodeSyncVisualState(const state::Ref& ref,
                                                                            const ServerNode& node);

}  // namespace vorlen::node_sessions

// Keys of the same node hash alike: the family finds a badge by the node's id.
template <>
struct std::hash<vorlen::node_sessions::NodeSyncBadgeKey> {
  size_t operator()(const vorlen::node_sessions::NodeSyncBadgeKey& key) const noexcept {
    return std::hash<vorlen::Uuid>()(key.node.id);
  }
};
