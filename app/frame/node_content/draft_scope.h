#pragma once
// The draft scope of a node edit session: what the open editor holds beyond the node as it was
// opened. Scopes chain to the scope of the editor they were opened from.
#include <memory>
#include <optional>
#include <vector>

#include "records.h"
#include "spectrum/document/mind_map_index.h"

namespace vorlen::node_content {

using spectrum::MindMapIndex;

// A child node linked in an open editor but not saved yet.
struct PendingChildLink {
  ServerNode child;
  bool operator==(const PendingChildLink&) const = default;
};

struct PendingChildLinks {
  // Nothing creates these yet, so the list stays empty.
  std::vector<PendingChildLink> pendingChildLinkRecords;
  std::vector<SolutionFlow> pendingSolutionFlowDrafts;
  std::shared_ptr<PendingChildLinks> parent;

  bool holdsAnything() const {
    return !pendingChildLinkRecords.empty() || !pendingSolutionFlowDrafts.empty();
  }
};

// The records of the scope and of every scope above it, innermost first; a scope seen twice ends the
// walk, so a chain that loops cannot hang the lookup.
std::vector<PendingChildLink> pendingLinksOfChain(const PendingChildLinks* scope);

// The child node with this id among the records; none for an empty sequence.
std::optional<ServerNode> findNodeInPendingLinks(const std::vector<PendingChildLink>& records,
                                                 const Uuid& nodeId);

// The draft scope chain first, then the index's id map; none without an index or for an id it lacks.
std::optional<ServerNode> findNodeInScopeOrIndex(const PendingChildLinks* scope, const MindMapIndex* index,
                                                 const Uuid& nodeId);

}  // namespace vorlen::node_content
