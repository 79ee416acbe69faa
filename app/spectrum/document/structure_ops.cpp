/*
 * Builds the patches for edits of the tree's shape, and the list operations they rest on. Each
 * patch function works on a copy of the document's node list, derives the root order where the
 * edit touches it and returns a patch, so the state passed in stays as it was. Insertions end in
 * finishInsertion, which marks the touched nodes as changed and the new one as pending; a move
 * among siblings marks changes only. The patch functions do not test for cycles, so checkPlacement
 * belongs before a placement, and siblingPositionOf supplies the position that
 * moveAmongSiblingsPatch expects.
 */
#include "spectrum/document/structure_ops.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "spectrum/document/content_refs.h"

namespace vorlen::spectrum {

namespace {

// The document's references with those of the node derived again.
std::vector<ProblemContentNodeRef> refreshedRefs(const MindmapDocument& document, const ServerNode& node) {
  return refreshProblemContentNodeRefs(document.problemContentNodeRefs, node);
}

// An inserted node: it and the nodes it touches are changed, its references derived, and it waits for
// confirmation.
MindmapDocumentPatch finishInsertion(MindmapDocumentPatch patch, const MindmapDocument& document,
                                     const ServerNode& inserted, std::initializer_list<Uuid> touched) {
  // Starts from the document's own set, so nodes changed by earlier steps stay marked along with
  // the new ones.
  IdSet changed = document.changedNodeIds;
  changed.insert(inserted.id);
  changed.insert(touched.begin(), touched.end());
  patch.changedNodeIds = std::move(changed);
  patch.problemContentNodeRefs = refreshedRefs(document, inserted);
  return withPendingNode(std::move(patch), document, inserted.id);
}

// Removes every occurrence, unlike insertIdAt, which takes out only the first; a list without the
// id comes back unchanged.
IdList withoutId(IdList ids, const Uuid& id) {
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
  return ids;
}

}  // namespace

NodeList upsertNodeById(const NodeList& nodes, const NodePtr& node) {
  NodeList out = nodes;
  for (NodePtr& existing : out) {
    if (existing->id == node->id) {
      // Swaps the pointer and leaves the old node object alone, and the node keeps its place in
      // the list.
      existing = node;
      return out;
    }
  }
  out.push_back(node);
  return out;
}

IdList insertIdAt(IdList ids, const Uuid& id, int index) {
  const auto it = std::find(ids.begin(), ids.end(), id);
  if (it != ids.end()) ids.erase(it);
  // Clamped after the removal, so the index is the final one: moving A to 2 in [A, B, C] leaves
  // [B, C] and then gives [B, C, A]. An index of 9 on that two-entry list also becomes 2, and a
  // negative one becomes 0.
  index = std::clamp(index, 0, int(ids.size()));
  ids.insert(ids.begin() + index, id);
  return ids;
}

NodeList insertChildAt(const NodeList& nodes, const Uuid& parentId, const Uuid& childId, int index) {
  NodeList out = nodes;
  for (NodePtr& node : out) {
    if (node->id != parentId) continue;
    // The parent is copied before its children change, because the state's node list may share the
    // same node object.
    ServerNode parent = *node;
    parent.childrenIds = insertIdAt(parent.childrenIds, childId, index);
    node = shareNode(std::move(parent));
    break;
  }
  return out;
}

// Breadth-first walk down from the node. With A above B above C, placing A under C finds C in the
// walk and returns true.
bool createsCycle(const ServerNode& node, const ServerNode& parent, const MindMapIndex& index) {
  std::unordered_set<Uuid> seen{node.id};
  std::deque<Uuid> queue{node.id};
  while (!queue.empty()) {
    const Uuid id = queue.front();
    queue.pop_front();
    if (id == parent.id) return true;
    for (const NodePtr& child : index.childrenOf(id)) {
      // Each id is queued once, so the walk ends even when a child has several parents or the
      // links already form a loop.
      if (seen.insert(child->id).second) queue.push_back(child->id);
    }
  }
  return false;
}

std::optional<PlacementRefusal> checkPlacement(const ServerNode& node, const MindMapIndex& index,
                                               const ServerNode* parent) {
  // No parent means a place among the roots, which cannot close a loop.
  if (!parent) return std::nullopt;
  // Tested first, since createsCycle is also true for the node itself and would give the other
  // refusal.
  if (parent->id == node.id) return PlacementRefusal::selfParent;
  if (containsId(parent->childrenIds, node.id) || createsCycle(node, *parent, index)) {
    return PlacementRefusal::cycleOrDuplicate;
  }
  return std::nullopt;
}

QString placementRefusalText(PlacementRefusal refusal) {
  return refusal == PlacementRefusal::selfParent ? QStringLiteral("不可以让节点指向自身")
                                                 : QStringLiteral("存在循环引用或重复子节点");
}

MindmapDocumentPatch insertRootNodePatch(const EditMindmapState& state, const IdSet& protectedIds,
                                         const ServerNode& node, int position) {
  const MindmapDocument& document = *state.document;
  MindmapDocumentPatch patch;
  NodeList nodes = document.nodes;
  // Appended without a search for the id, so the node must be new to the document.
  nodes.push_back(shareNode(node));
  const IdList roots = resolveDocumentRootOrder(document, nodes, protectedIds);
  // If the resolved order already lists the new node, insertIdAt takes it out before placing it,
  // so the id is not doubled.
  patch.rootNodeOrder = insertIdAt(roots, node.id, position - 1);
  patch.nodes = std::move(nodes);
  return finishInsertion(std::move(patch), document, node, {});
}

MindmapDocumentPatch insertChildNodePatch(const EditMindmapState& state, const IdSet& protectedIds,
                                          int position, const ServerNode& node, const Uuid& parentId) {
  const MindmapDocument& document = *state.document;
  MindmapDocumentPatch patch;
  // The parent must already be in the document: insertChildAt changes nothing without it, while
  // the id is still taken out of the roots below.
  NodeList nodes =
      insertChildAt(upsertNodeById(document.nodes, shareNode(node)), parentId, node.id, position - 1);
  patch.rootNodeOrder = withoutId(resolveDocumentRootOrder(document, nodes, protectedIds), node.id);
  patch.nodes = std::move(nodes);
  return finishInsertion(std::move(patch), document, node, {parentId});
}

MindmapDocumentPatch insertParentNodePatch(const EditMindmapState& state, const IdSet& protectedIds,
                                           const ServerNode& node, const Uuid& targetId,
                                           const MindMapEdge& targetEdge) {
  const MindmapDocument& document = *state.document;
  ServerNode parent = node;
  // Replaces whatever children the passed node had; the target becomes its only child.
  parent.childrenIds = {targetId};
  NodeList nodes = document.nodes;
  nodes.push_back(shareNode(parent));
  IdList roots = resolveDocumentRootOrder(document, nodes, protectedIds);
  const auto at = std::find(roots.begin(), roots.end(), targetId);
  // With roots [A, T, B] and target T the index is 1, and the new node N gives [A, N, B]. When the
  // resolved order no longer lists the target, the 1-based order of its edge is used instead.
  const int i = at != roots.end() ? int(at - roots.begin()) : targetEdge.order - 1;
  MindmapDocumentPatch patch;
  patch.rootNodeOrder = insertIdAt(withoutId(roots, targetId), node.id, i);
  patch.nodes = std::move(nodes);
  return finishInsertion(std::move(patch), document, parent, {targetId});
}

MindmapDocumentPatch placeNodePatch(const EditMindmapState& state, const IdSet& protectedIds,
                                    const std::optional<Uuid>& parentId, const ServerNode& node,
                                    int position) {
  const MindmapDocument& document = *state.document;
  NodeList nodes = upsertNodeById(document.nodes, shareNode(node));
  const IdList roots = resolveDocumentRootOrder(document, nodes, protectedIds);
  MindmapDocumentPatch patch;
  if (!parentId) {
    patch.rootNodeOrder = insertIdAt(roots, node.id, position - 1);
  } else {
    // Only this parent's list is edited, so links from other parents remain.
    nodes = insertChildAt(nodes, *parentId, node.id, position - 1);
    patch.rootNodeOrder = withoutId(roots, node.id);
  }
  patch.nodes = std::move(nodes);
  return withPendingNode(std::move(patch), document, node.id);
}

SiblingPosition siblingPositionOf(const EditMindmapState& state, const ServerNode& cardNode,
                                  const ServerNode* cardParent) {
  // The card may hold an older copy, so the state's node is looked up by id, with the card's copy
  // as the fallback.
  const ServerNode& node = *nodeByIdOr(state, cardNode.id, &cardNode);
  const MindMapIndex& index = state.index();
  const IdList& roots = state.document->rootNodeOrder;
  auto inRoots = [&]() -> std::optional<SiblingPosition> {
    const auto it = std::find(roots.begin(), roots.end(), node.id);
    if (it == roots.end()) return std::nullopt;
    return SiblingPosition{int(it - roots.begin()), std::nullopt, int(roots.size())};
  };
  auto under = [&](const ServerNode& parent) -> std::optional<SiblingPosition> {
    const auto& children = parent.childrenIds;
    const auto it = std::find(children.begin(), children.end(), node.id);
    if (it == children.end()) return std::nullopt;
    return SiblingPosition{int(it - children.begin()), parent.id, int(children.size())};
  };
  auto soleParent = [&]() -> std::optional<SiblingPosition> {
    const NodeList& parents = index.parentsOf(node.id);
    // With several parents there is no single answer, so the lookup gives none rather than picking
    // one.
    if (parents.size() != 1) return std::nullopt;
    return under(*parents.front());
  };
  // The card's parent is preferred because a node can hang under several; without one, the roots
  // are searched before the sole parent. If nothing matches, the default index of -2 makes the
  // position not movable.
  if (cardParent) {
    const ServerNode& parent = *nodeByIdOr(state, cardParent->id, cardParent);
    if (auto p = under(parent)) return *p;
    if (auto p = soleParent()) return *p;
    if (auto p = inRoots()) return *p;
    return SiblingPosition{};
  }
  if (auto p = inRoots()) return *p;
  if (auto p = soleParent()) return *p;
  return SiblingPosition{};
}

std::optional<MindmapDocumentPatch> moveAmongSiblingsPatch(const EditMindmapState& state,
                                                           const IdSet& protectedIds, const ServerNode& node,
                                                           const SiblingPosition& position, int target) {
  // The target is 0-based here, unlike the insert positions: with 3 siblings and index 0, only 1
  // and 2 are accepted.
  if (!position.movable() || target == position.index || target < 0 || target >= position.count) {
    return std::nullopt;
  }
  const MindmapDocument& document = *state.document;
  NodeList nodes = document.nodes;
  MindmapDocumentPatch patch;
  IdSet changed = document.changedNodeIds;
  changed.insert(node.id);
  if (!position.containerId) {
    patch.rootNodeOrder =
        insertIdAt(resolveDocumentRootOrder(document, nodes, protectedIds), node.id, target);
  } else {
    const auto parent = std::find_if(nodes.begin(), nodes.end(),
                                     [&](const NodePtr& n) { return n->id == *position.containerId; });
    // The position may be older than the state. Without this test insertChildAt would add the node
    // to a parent that no longer holds it.
    if (parent == nodes.end() || !containsId((*parent)->childrenIds, node.id)) return std::nullopt;
    nodes = insertChildAt(nodes, *position.containerId, node.id, target);
    changed.insert(*position.containerId);
  }
  patch.nodes = std::move(nodes);
  patch.changedNodeIds = std::move(changed);
  return patch;
}

}  // namespace vorlen::spectrum
