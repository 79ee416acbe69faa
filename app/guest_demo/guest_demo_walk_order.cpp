/*
 * Answers which node or question a walk shows next by searching the snapshot's tree, without
 * keeping anything between calls. The searches first turn the node list into an index from id to
 * node and then follow child ids through it. The challenge and review picks share one
 * breadth-first search and differ in their visitor, the learn pick goes depth first, and the
 * directory lookup climbs from child to parent. Sets of ids already seen end the searches on trees
 * that loop.
 */
#include "guest_demo/guest_demo_walk_order.h"

#include <QHash>
#include <QSet>
#include <deque>
#include <functional>

#include "delta_json.h"

namespace vorlen {
namespace {

using TreeIndex = QHash<QString, const GuestDemoPublicTreeNode*>;

// The index holds pointers into snapshot.treeNodes, so it may be used only while the snapshot
// lives and its node list is unchanged.
TreeIndex indexTree(const GuestDemoPublicSnapshot& snapshot) {
  TreeIndex index;
  for (const auto& node : snapshot.treeNodes) index.insert(node.nodeId, &node);  // a later node wins
  return index;
}

bool isProblem(const TreeIndex& index, const QString& id) {
  // value() gives a null pointer for an id that is not in the index, so an unknown id counts as
  // not a problem.
  const auto* node = index.value(id);
  return node && node->kind == ServerNodeKind::problem;
}

// The visitor steers the search: returning an id ends it with that id, returning nothing goes on,
// and clearing expand keeps the node's children out of the queue. With roots a and b, and c below
// a, the order is a, b, c. Children cut off here can still be reached through another parent.
template <typename Visit>
std::optional<QString> breadthFirst(const GuestDemoPublicSnapshot& snapshot, const TreeIndex& index,
                                    Visit visit) {
  std::deque<QString> queue(snapshot.rootNodeIds.begin(), snapshot.rootNodeIds.end());
  QSet<QString> visited;
  while (!queue.empty()) {
    const QString id = queue.front();
    queue.pop_front();
    // Ids are marked when taken from the queue, not when added, so one id can wait there twice;
    // the second copy is dropped here.
    if (visited.contains(id)) continue;
    visited.insert(id);
    const auto* node = index.value(id);
    if (!node) continue;
    bool expand = true;
    if (auto found = visit(*node, expand)) return found;
    if (expand) queue.insert(queue.end(), node->childNodeIds.begin(), node->childNodeIds.end());
  }
  return std::nullopt;
}

// Reads the flow of the node's first question only. Repeated references are kept once, so x, y, x
// gives x, y, and references to anything but a problem in the tree are left out.
std::vector<QString> subProblemIds(const GuestDemoPublicSnapshot& snapshot, const TreeIndex& index,
                                   const QString& nodeId) {
  std::vector<QString> result;
  const auto* entry = guestDemoProblemEntryAt(snapshot, nodeId);
  if (!entry || !entry->answerFlow) return result;
  for (const auto& ref : entry->answerFlow->refs) {
    const QString id = ref.refedNodeId.text();
    if (isProblem(index, id) && std::find(result.begin(), result.end(), id) == result.end())
      result.push_back(id);
  }
  return result;
}

}  // namespace

// The index counts only entries of this node. With entries for A, B, A, index 1 of A is the third
// entry. An index out of range gives null, and the result points into the snapshot, so it must not
// outlive it.
const GuestDemoProblemEntry* guestDemoProblemEntryAt(const GuestDemoPublicSnapshot& snapshot,
                                                     const QString& nodeId, int questionIndex) {
  int count = 0;
  for (const auto& entry : snapshot.problems) {
    if (entry.nodeId != nodeId) continue;
    if (count == questionIndex) return &entry;
    ++count;
  }
  return nullptr;
}

bool hasMoreGuestDemoQuestions(const GuestDemoPublicSnapshot& snapshot, const QString& nodeId,
                               int questionIndex) {
  const auto count = std::count_if(snapshot.problems.begin(), snapshot.problems.end(),
                                   [&](const GuestDemoProblemEntry& e) { return e.nodeId == nodeId; });
  // With two questions, index 0 gives 1 < 2 and so true, while index 1 gives false. A node without
  // entries has none to follow.
  return questionIndex + 1 < count;
}

bool guestDemoTreeHasNode(const GuestDemoPublicSnapshot& snapshot, const QString& nodeId) {
  return std::any_of(snapshot.treeNodes.begin(), snapshot.treeNodes.end(),
                     [&](const GuestDemoPublicTreeNode& n) { return n.nodeId == nodeId; });
}

std::optional<QString> nextGuestDemoNode(const GuestDemoPublicSnapshot& snapshot, const GuestDemoIdSet& done,
                                         const GuestDemoIdSet& excluded) {
  const TreeIndex index = indexTree(snapshot);
  return breadthFirst(snapshot, index,
                      [&](const GuestDemoPublicTreeNode& node, bool& expand) -> std::optional<QString> {
                        // Nodes of other kinds are never the answer, but expand stays true, so the
                        // problems below them are still found.
                        if (node.kind != ServerNodeKind::problem) return std::nullopt;
                        // The done check comes before the excluded one: a problem in both sets
                        // cuts off its children, while one that is only excluded lets the search
                        // continue below it.
                        if (done.count(node.nodeId)) {
                          expand = false;
                          return std::nullopt;
                        }
                        if (excluded.count(node.nodeId)) return std::nullopt;
                        return node.nodeId;
                      });
}

std::vector<QString> guestDemoSubProblemIds(const GuestDemoPublicSnapshot& snapshot, const QString& nodeId) {
  return subProblemIds(snapshot, indexTree(snapshot), nodeId);
}

std::optional<QString> pickGuestDemoReviewRoot(const GuestDemoPublicSnapshot& snapshot,
                                               const GuestDemoIdSet& excluded) {
  const TreeIndex index = indexTree(snapshot);
  // Keeps the first plain problem while the search goes on for a composite one. With a plain p1
  // met before a composite p2 the result is p2; p1 is returned only if no composite turns up.
  std::optional<QString> fallback;
  auto composite = breadthFirst(snapshot, index,
                                [&](const GuestDemoPublicTreeNode& node, bool&) -> std::optional<QString> {
                                  if (node.kind != ServerNodeKind::problem || excluded.count(node.nodeId))
                                    return std::nullopt;
                                  // Composite means here that the first question's flow refers to
                                  // at least one problem. The check in
                                  // guestDemoFlowsReachSubProblems goes by child nodes instead.
                                  if (!subProblemIds(snapshot, index, node.nodeId).empty())
                                    return node.nodeId;
                                  if (!fallback) fallback = node.nodeId;
                                  return std::nullopt;
                                });
  return composite ? composite : fallback;
}

bool guestDemoFlowsReachSubProblems(const GuestDemoPublicSnapshot& snapshot) {
  const TreeIndex index = indexTree(snapshot);
  for (const auto& node : snapshot.treeNodes) {
    if (node.kind != ServerNodeKind::problem) continue;
    const bool composite = std::any_of(node.childNodeIds.begin(), node.childNodeIds.end(),
                                       [&](const QString& child) { return isProblem(index, child); });
    // A problem without problem children needs no flow, so a tree of plain problems passes.
    if (!composite) continue;
    const auto* entry = guestDemoProblemEntryAt(snapshot, node.nodeId);
    // A flow with no references fails just like a missing one, because it offers no way to the
    // children. A single reference to something else is enough to fail as well.
    if (!entry || !entry->answerFlow || entry->answerFlow->refs.empty()) return false;
    for (const auto& ref : entry->answerFlow->refs)
      if (!isProblem(index, ref.refedNodeId.text())) return false;
  }
  return true;
}

std::optional<QString> nextGuestDemoLearnNode(const GuestDemoPublicSnapshot& snapshot,
                                              const GuestDemoIdSet& done) {
  const TreeIndex index = indexTree(snapshot);
  // Shared by all roots, so a node that hangs below two of them is searched once and a loop ends.
  QSet<QString> visited;
  // The type is spelled out as std::function because the lambda calls itself by name, which auto
  // would not allow.
  std::function<std::optional<QString>(const QString&)> visit =
      [&](const QString& id) -> std::optional<QString> {
    if (visited.contains(id)) return std::nullopt;
    visited.insert(id);
    const auto* node = index.value(id);
    if (!node) return std::nullopt;
    // For a problem P with children c1 and c2 the answers over time are c1, c2 and then P. A done
    // node's children are still searched, unlike in the challenge walk.
    for (const QString& child : node->childNodeIds)
      if (auto found = visit(child)) return found;
    if (node->kind == ServerNodeKind::directory || node->kind == ServerNodeKind::section) return std::nullopt;
    if (done.count(id)) return std::nullopt;
    return id;
  };
  for (const QString& root : snapshot.rootNodeIds)
    if (auto found = visit(root)) return found;
  return std::nullopt;
}

std::optional<QString> pendingGuestDemoDirectory(const GuestDemoPublicSnapshot& snapshot,
                                                 const QString& nodeId, const GuestDemoIdSet& presented) {
  // Nodes know their children but not their parents, so the links are turned round once before the
  // climb.
  QHash<QString, QString> parentOf;
  for (const auto& node : snapshot.treeNodes)
    for (const QString& child : node.childNodeIds)
      if (!parentOf.contains(child)) parentOf.insert(child, node.nodeId);  // the first parent wins
  const TreeIndex index = indexTree(snapshot);
  // Starts with the node itself, so a chain of parents that leads back to it stops instead of
  // running for ever.
  QSet<QString> passed{nodeId};
  for (auto parent = parentOf.find(nodeId); parent != parentOf.end(); parent = parentOf.find(*parent)) {
    const QString id = *parent;
    if (passed.contains(id)) return std::nullopt;
    passed.insert(id);
    const auto* node = index.value(id);
    if (!node) return std::nullopt;
    // A directory already presented, or one without intro content, does not end the climb; the
    // next one up is tried. The start node itself is not examined.
    if (node->kind == ServerNodeKind::directory && !presented.count(id) && node->introBody &&
        richtext::deltaJsonHasContent(*node->introBody))
      return id;
  }
  return std::nullopt;
}

}  // namespace vorlen
