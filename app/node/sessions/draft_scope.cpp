/*
 * Keeps pending child links and flow drafts in scopes linked to their parents, and finds nodes
 * through that chain. Searches begin at the given scope and move outward, so the nearest match
 * wins over one further out. A scope can also take over another's records and drafts, which leaves
 * the other unchanged.
 */
#include "node/sessions/draft_scope.h"

#include <unordered_set>

#include "frame/values/pending_links_ops.h"
#include "spectrum/document/problem_keys.h"

namespace vorlen::node_sessions {

// Editors write back flows through the shared list operations.
static_assert(values::DraftScopeLists<PendingChildLinks>);

std::shared_ptr<PendingChildLinks> PendingChildLinks::create(std::vector<ServerNode> baseNodes,
                                                             std::shared_ptr<PendingChildLinks> parent) {
  auto scope = std::make_shared<PendingChildLinks>();
  scope->baseNodes = std::move(baseNodes);
  scope->parent = std::move(parent);
  return scope;
}

void PendingChildLinks::replaceFlowDrafts(const std::vector<SolutionFlow>& flows) {
  values::replaceListContents(*this, flows);
}

void PendingChildLinks::absorb(const PendingChildLinks& other) {
  // Absorbing itself would insert a vector's own range into that vector, which is undefined
  // behaviour.
  if (&other == this) return;
  // Records are appended without removing duplicates; in a lookup by child id, the records already
  // here come first and win.
  pendingChildLinkRecords.insert(pendingChildLinkRecords.end(), other.pendingChildLinkRecords.begin(),
                                 other.pendingChildLinkRecords.end());
  // Without incoming drafts the flow list is left alone instead of being rewritten.
  if (!other.pendingSolutionFlowDrafts.empty()) {
    replaceFlowDrafts(
        spectrum::mergeSolutionFlowsByScope(pendingSolutionFlowDrafts, other.pendingSolutionFlowDrafts));
  }
}

std::optional<ServerNode> findBaseNodeInChain(const PendingChildLinks* scope, const Uuid& nodeId) {
  std::unordered_set<const PendingChildLinks*> seen;
  // The set ends the walk when a scope turns up twice, so a loop among parents cannot hang it. A
  // null scope skips the loop and finds nothing.
  for (const PendingChildLinks* s = scope; s && seen.insert(s).second; s = s->parent.get()) {
    for (const ServerNode& node : s->baseNodes) {
      if (node.id.text() == nodeId.text()) return node;
    }
  }
  return std::nullopt;
}

std::vector<PendingChildLink> pendingLinksOfChain(const PendingChildLinks* scope) {
  std::vector<PendingChildLink> out;
  std::unordered_set<const PendingChildLinks*> seen;
  for (const PendingChildLinks* s = scope; s && seen.insert(s).second; s = s->parent.get()) {
    // The records of inner scopes precede those of their parents, and findNodeInPendingLinks
    // relies on this order to return the innermost child.
    out.insert(out.end(), s->pendingChildLinkRecords.begin(), s->pendingChildLinkRecords.end());
  }
  return out;
}

std::optional<ServerNode> findNodeInPendingLinks(const std::vector<PendingChildLink>& records,
                                                 const Uuid& nodeId) {
  for (const PendingChildLink& record : records) {
    if (record.child.id == nodeId) return record.child;
  }
  return std::nullopt;
}

std::optional<ServerNode> findNodeInScopeOrIndex(const PendingChildLinks* scope, const MindMapIndex* index,
                                                 const Uuid& nodeId) {
  // Pending records win over the index, so a linked child is found with its draft values. The
  // scopes' base nodes are not searched here; findBaseNodeInChain does that.
  if (auto pending = findNodeInPendingLinks(pendingLinksOfChain(scope), nodeId)) return pending;
  if (!index) return std::nullopt;
  if (const ServerNode* node = index->nodeById(nodeId)) return *node;
  return std::nullopt;
}

}  // namespace vorlen::node_sessions
