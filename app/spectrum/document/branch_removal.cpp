/*
 * Works out which nodes a deletion takes and builds the patch for it, without changing the state
 * it is given. planBranchRemoval walks the branch with subtreeOf, sets aside what is still held
 * from outside, and cuts the one link or root place; patchFromRemovalPlan turns that into a patch.
 * deleteBranchPatch uses this path for a node with at most one parent and otherwise only cuts the
 * link. Nodes are shared pointers, so a node whose children change is copied first and the
 * document keeps its own.
 */
#include "spectrum/document/branch_removal.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "spectrum/document/content_refs.h"

namespace vorlen::spectrum {

namespace {

bool sameLink(const ProblemContentNodeRef& a, const ProblemContentNodeRef& b) {
  return a.refParentId == b.refParentId && a.refedNodeId == b.refedNodeId;
}

}  // namespace

BranchDeleteBlockers findBranchDeleteBlockers(const ServerNode& node, const ServerNode& parent,
                                              const std::vector<ProblemContentNodeRef>& references) {
  BranchDeleteBlockers out;
  IdSet parentContents;
  for (const Problem& problem : parent.problems) {
    if (const auto id = problemContentIdOf(problem)) parentContents.insert(*id);
  }
  if (!parentContents.empty()) {
    for (const ProblemContentNodeRef& ref : references) {
      // Recorded references count only if they start from a problem of this parent; dirty ones are
      // ignored here and in the live list below.
      if (parentContents.count(ref.refParentId) && ref.refedNodeId == node.id && !ref.dirty) {
        out.storedReferences.push_back(ref);
      }
    }
  }
  for (const ProblemContentNodeRef& ref : extractProblemContentNodeRefs(parent)) {
    if (ref.refedNodeId == node.id && !ref.dirty) out.liveReferences.push_back(ref);
  }
  out.blocked = !out.storedReferences.empty() || !out.liveReferences.empty();
  return out;
}

std::vector<ProblemContentNodeRef> blockingReferences(const BranchDeleteBlockers& blockers) {
  std::vector<ProblemContentNodeRef> out;
  for (const auto* list : {&blockers.storedReferences, &blockers.liveReferences}) {
    for (const ProblemContentNodeRef& ref : *list) {
      // The stored list is read first, so when a link is in both lists its stored record is the
      // one returned.
      if (std::none_of(out.begin(), out.end(), [&](const auto& o) { return sameLink(o, ref); }))
        out.push_back(ref);
    }
  }
  return out;
}

MindMapIndex subtreeOf(const MindMapIndex& index, const ServerNode& node) {
  NodeList taken;
  std::unordered_set<Uuid> seen;
  std::deque<NodePtr> queue;
  if (NodePtr start = index.nodePtrById(node.id)) {
    queue.push_back(start);
    seen.insert(node.id);
  }
  while (!queue.empty()) {
    NodePtr current = queue.front();
    queue.pop_front();
    taken.push_back(current);
    for (const NodePtr& child : index.childrenOf(current->id)) {
      // A node reached by two paths is taken once, and a cycle ends here.
      if (seen.insert(child->id).second) queue.push_back(child);
    }
  }
  for (NodePtr& n : taken) {
    // Nodes whose children were all reached are reused as they are; the others get a trimmed copy,
    // so children [b, x] with x never reached become [b].
    if (std::all_of(n->childrenIds.begin(), n->childrenIds.end(),
                    [&](const Uuid& c) { return seen.count(c); })) {
      continue;
    }
    ServerNode copy = *n;
    std::erase_if(copy.childrenIds, [&](const Uuid& c) { return !seen.count(c); });
    n = shareNode(std::move(copy));
  }
  return MindMapIndex::build(taken, {node.id}, true);
}

NodeList orderNodesRootsFirst(const NodeList& nodes, const IdList& roots) {
  NodeList out;
  std::unordered_set<Uuid> placed;
  for (const Uuid& root : roots) {
    for (const NodePtr& n : nodes) {
      // Follows the order of roots, not of nodes: nodes [a, b, c] with roots [c, a] give [c, a,
      // b]. A root without a node is skipped and a repeated one is placed once.
      if (n->id == root && placed.insert(root).second) {
        out.push_back(n);
        break;
      }
    }
  }
  for (const NodePtr& n : nodes) {
    if (!placed.count(n->id)) out.push_back(n);
  }
  return out;
}

NodeList unlinkChild(const NodeList& nodes, const Uuid& parentId, const Uuid& childId) {
  NodeList out = nodes;
  for (NodePtr& n : out) {
    if (n->id != parentId) continue;
    ServerNode copy = *n;
    // Removes the first matching entry only; a missing child leaves the list as it was.
    const auto it = std::find(copy.childrenIds.begin(), copy.childrenIds.end(), childId);
    if (it != copy.childrenIds.end()) copy.childrenIds.erase(it);
    n = shareNode(std::move(copy));
    break;
  }
  return out;
}

std::optional<BranchRemovalPlan> planBranchRemoval(const EditMindmapState& state, const IdSet& protectedIds,
                                                   const ServerNode& node, const ServerNode* parent) {
  const MindMapIndex& index = state.index();
  const MindMapIndex sub = subtreeOf(index, node);
  std::unordered_set<Uuid> branch;
  for (const NodePtr& n : sub.nodes()) branch.insert(n->id);

  std::unordered_set<Uuid> kept;
  // Keeps the node and all that hangs below it within the branch, since whatever a kept node leads
  // to must stay reachable.
  auto keep = [&](const Uuid& id) {
    std::vector<Uuid> stack{id};
    while (!stack.empty()) {
      const Uuid current = stack.back();
      stack.pop_back();
      if (!kept.insert(current).second) continue;
      for (const NodePtr& child : sub.childrenOf(current)) stack.push_back(child->id);
    }
  };
  for (const NodePtr& m : sub.nodes()) {
    for (const NodePtr& p : index.parentsOf(m->id)) {
      // The link about to be cut does not count as an outside hold. With P over N, N over A and B,
      // B over C, and Q also over B, deleting N under P keeps B and C and leaves N and A as
      // exclusive.
      const bool ownLink = m->id == node.id && parent && p->id == parent->id;
      if (!ownLink && !branch.count(p->id)) {
        keep(m->id);
        break;
      }
    }
  }
  BranchRemovalPlan plan;
  for (const NodePtr& m : sub.nodes()) {
    // Taken from the full index because the nodes in sub may be copies with trimmed children.
    if (!kept.count(m->id)) plan.exclusiveNodes.push_back(index.nodePtrById(m->id));
  }
  if (plan.exclusiveNodes.empty()) return std::nullopt;

  const MindmapDocument& document = *state.document;
  NodeList nodes = document.nodes;
  IdList roots = resolveDocumentRootOrder(document, nodes, protectedIds);
  // Any of these three means there is no link to cut, so the node gives up its place among the
  // roots instead.
  const bool noParent = !parent || parent->id == node.id || index.parentsOf(node.id).empty();
  if (noParent) {
    plan.rootsChanged = true;
    std::erase(roots, node.id);
  } else {
    plan.detachedParents[node.id] = parent->id;
    nodes = unlinkChild(nodes, parent->id, node.id);
  }
  // The exclusive nodes are still in nodes at this point: the plan cuts the link, and listing them
  // as removed is left to the caller.
  plan.rootNodeOrder = resolveRootOrder(nodes, roots, false, {}, {});
  plan.nodes = orderNodesRootsFirst(nodes, plan.rootNodeOrder);
  return plan;
}

MindmapDocumentPatch patchFromRemovalPlan(const IdMap& detachedParents, const BranchRemovalPlan& plan,
                                          const std::optional<IdList>& removedIds) {
  MindmapDocumentPatch patch;
  patch.nodes = plan.nodes;
  // Left unset when a parent link was cut, so the patch carries a root order only if the roots
  // changed.
  if (plan.rootsChanged) patch.rootNodeOrder = plan.rootNodeOrder;
  patch.removedNodeIds = removedIds;
  patch.detachedParents = detachedParents;
  return patch;
}

BranchDeletion deleteBranchPatch(const EditMindmapState& state, const IdSet& protectedIds,
                                 const BranchDeleteOptions& options, const ServerNode& node,
                                 bool inPasteBoard, bool atMostOneParent, const ServerNode* parent) {
  BranchDeletion out;
  out.addToPasteBoard = options.moveToPasteBoard && !inPasteBoard;
  const MindmapDocument& document = *state.document;
  if (atMostOneParent) {
    const std::optional<BranchRemovalPlan> plan = planBranchRemoval(state, protectedIds, node, parent);
    if (!plan) {
      // Without a plan there is no step, so the node must not join the staging library either.
      out.addToPasteBoard = false;
      return out;
    }
    std::optional<IdList> removed;
    // A branch whose root is already in the staging library is not recycled; removed then stays
    // unset, which differs from an empty list.
    if (options.moveToRecycleBin && !inPasteBoard) {
      removed = document.removedNodeIds;
      for (const NodePtr& n : plan->exclusiveNodes) {
        if (!containsId(*removed, n->id)) removed->push_back(n->id);
      }
    }
    out.patch = patchFromRemovalPlan(plan->detachedParents, *plan, removed);
    return out;
  }
  // The node has other parents, so no plan is made and nothing goes to the removed ids, even if
  // the recycle option is set.
  NodeList nodes = document.nodes;
  IdList roots = resolveDocumentRootOrder(document, nodes, protectedIds);
  MindmapDocumentPatch patch;
  if (!parent) {
    std::erase(roots, node.id);
    patch.rootNodeOrder = roots;
  } else {
    nodes = unlinkChild(nodes, parent->id, node.id);
    patch.detachedParents = IdMap{{node.id, parent->id}};
  }
  // The roots order the nodes here in both cases, though the patch names them only when the root
  // place was given up.
  patch.nodes = orderNodesRootsFirst(nodes, roots);
  out.patch = std::move(patch);
  return out;
}

}  // namespace vorlen::spectrum
