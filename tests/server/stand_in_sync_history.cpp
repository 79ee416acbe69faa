/*
 * Compares two versions of a spectrum's nodes and packs the older one together with the ids added,
 * edited and removed. Both versions are first reduced to an index of their nodes outside the
 * recycle bin, and two passes over the original lists then fill the diff in list order.
 */
#include "stand_in_sync_history.h"

#include <unordered_map>
#include <unordered_set>

#include "runtime/json.h"

namespace vorlen::standin {

namespace {

// The pointers refer into the given vector, which must stay unchanged while the map is used. Of
// nodes sharing an id, emplace keeps the first.
std::unordered_map<Uuid, const ServerNode*> liveNodes(const std::vector<ServerNode>& nodes,
                                                      const std::vector<Uuid>& removed) {
  const std::unordered_set<Uuid> recycled(removed.begin(), removed.end());
  std::unordered_map<Uuid, const ServerNode*> live;
  for (const ServerNode& node : nodes) {
    if (!recycled.count(node.id)) live.emplace(node.id, &node);
  }
  return live;
}

}  // namespace

SyncHistory syncHistoryOf(const std::vector<ServerNode>& before, const std::vector<Uuid>& removedBefore,
                          const std::vector<Uuid>& rootOrderBefore,
                          const std::vector<SolutionFlow>& flowsBefore, const std::vector<ServerNode>& after,
                          const std::vector<Uuid>& removedAfter) {
  SyncHistory history{.previousNodes = before,
                      .previousRootOrder = rootOrderBefore,
                      .previousSolutionFlows = flowsBefore,
                      .syncDiff = {}};
  const auto old = liveNodes(before, removedBefore);
  const auto now = liveNodes(after, removedAfter);
  for (const ServerNode& node : after) {
    const auto mine = now.find(node.id);
    // Passes over recycled nodes and, by comparing addresses, later duplicates of an id, so no id
    // is reported twice.
    if (mine == now.end() || mine->second != &node) continue;
    const auto was = old.find(node.id);
    // A node restored from the recycle bin also counts as added, since the old index left it out.
    if (was == old.end()) {
      history.syncDiff.addedNodeIds.push_back(node.id);
    } else if (was->second->toJson() != node.toJson()) {
      history.syncDiff.editedNodeIds.push_back(node.id);
    }
  }
  for (const ServerNode& node : before) {
    const auto was = old.find(node.id);
    if (was != old.end() && was->second == &node && !now.count(node.id))
      history.syncDiff.removedNodeIds.push_back(node.id);
  }
  return history;
}

}  // namespace vorlen::standin
