#pragma once
// The draft scope of a node edit session: what the open editor holds beyond the node as it was
// opened. Scopes chain to the scope of the editor they were opened from.
#include <memory>
#include <optional>
#include <vector>

#include "records.h"
#include "spectrum/document/mind_map_index.h"

namespace vorlen::node_sessions {

using spectrum::MindMapIndex;

// A child node linked in an open editor but not saved yet.
struct PendingChildLink {
  ServerNode child;
  bool operator==(const PendingChildLink&) const = default;
};

struct PendingChildLinks {
  // Nothing creates these, so the list stays empty; the save service and the panels read it.
  std::vector<PendingChildLink> pendingChildLinkRecords;
  // At most one flow per scope after every write of the draft bridge.
  std::vector<SolutionFlow> pendingSolutionFlowDrafts;
  std::shared_ptr<PendingChildLinks> parent;
  // Nodes handed over when the scope was made; lookups by id search them.
  std::vector<ServerNode> baseNodes;

  static std::shared_ptr<PendingChildLinks> create(std::vector<ServerNode> baseNodes = {},
                                                   std::shared_ptr<PendingChildLinks> parent = nullptr);

  // Copies taken now: later writes do not show in them.
  std::vector<SolutionFlow> flowsView() const { return pendingSolutionFlowDrafts; }
  std::vector<PendingChildLink> draftsView() const { return pendingChildLinkRecords; }
  bool hasPending() const { return !pendingChildLinkRecords.empty() || !pendingSolutionFlowDrafts.empty(); }
  // The flow drafts replaced in place, so every holder of the scope sees them.
  void replaceFlowDrafts(const std::vector<SolutionFlow>& flows);
  // Takes over a staged child's scope: its drafts appended, its flows merged in by scope (its flow wins
  // unless it has fewer segments).
  void absorb(const PendingChildLinks& other);
};

// The first base node with this id along the chain from the scope up; none when no scope has it.
std::optional<ServerNode> findBaseNodeInChain(const PendingChildLinks* scope, const Uuid& nodeId);

// The records of the scope and of every scope above it, innermost first; a scope seen twice ends the
// walk, so a chain that loops cannot hang the lookup.
std::vector<PendingChildLink> pendingLinksOfChain(const PendingChildLinks* scope);

// The child node with this id among the records; none for an empty sequence.
std::optional<ServerNode> findNodeInPendingLinks(const std::vector<PendingChildLink>& records,
                                                 const Uuid& nodeId);

// The draft scope chain first, then the index's id map; none without an index or for an id it lacks.
std::optional<ServerNode> findNodeInScopeOrIndex(const PendingChildLinks* scope, const MindMapIndex* index,
                                                 const Uuid& nodeId);

}  // namespace vorlen::node_sessions
