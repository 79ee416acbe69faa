#pragma once
// The changes of the tree's shape that delete nothing: a new root, child or parent, an existing node
// placed at a position, and a node moved among its siblings (a node's content: node_content_commit.h).
// Each builds the patch of one history step from the current state. Positions are 1-based; position
// p is list index p - 1, clamped.
#include <optional>

#include "spectrum/document/edit_mindmap_state.h"

namespace vorlen::spectrum {

// The first node with the node's id replaced by it, else the node appended.
NodeList upsertNodeById(const NodeList& nodes, const NodePtr& node);
// The id removed where it was first, then inserted at the index clamped to 0 ... length.
IdList insertIdAt(IdList ids, const Uuid& id, int index);
// The parent's children with the child moved (or added) to the clamped index; unchanged without the
// parent.
NodeList insertChildAt(const NodeList& nodes, const Uuid& parentId, const Uuid& childId, int index);

// True when the parent is the node or lies below it (a walk through the index's children).
bool createsCycle(const ServerNode& node, const ServerNode& parent, const MindMapIndex& index);

// Why a placement is refused: the node under itself, or a cycle or duplicate child. None: allowed.
enum class PlacementRefusal { selfParent, cycleOrDuplicate };
std::optional<PlacementRefusal> checkPlacement(const ServerNode& node, const MindMapIndex& index,
                                               const ServerNode* parent);
// "不可以让节点指向自身" or "存在循环引用或重复子节点"; shown under the title "非法操作".
QString placementRefusalText(PlacementRefusal refusal);

// protectedIds are the staging library's ids and the recycled ids of the state before the change.
MindmapDocumentPatch insertRootNodePatch(const EditMindmapState& state, const IdSet& protectedIds,
                                         const ServerNode& node, int position);
MindmapDocumentPatch insertChildNodePatch(const EditMindmapState& state, const IdSet& protectedIds,
                                          int position, const ServerNode& node, const Uuid& parentId);
// The new node takes the target's place among the roots; the target goes below it.
MindmapDocumentPatch insertParentNodePatch(const EditMindmapState& state, const IdSet& protectedIds,
                                           const ServerNode& node, const Uuid& targetId,
                                           const MindMapEdge& targetEdge);
// The node under the parent (other parents keep their links) or among the roots; checkPlacement first.
MindmapDocumentPatch placeNodePatch(const EditMindmapState& state, const IdSet& protectedIds,
                                    const std::optional<Uuid>& parentId, const ServerNode& node,
                                    int position);

// Where a node stands for the change-order picker: its 0-based index (negative when unknown), the
// parent whose children hold it (none: the roots) and the number of siblings with it.
struct SiblingPosition {
  int index = -2;
  std::optional<Uuid> containerId;
  int count = 0;
  bool movable() const { return count > 1 && index >= 0; }
};
SiblingPosition siblingPositionOf(const EditMindmapState& state, const ServerNode& node,
                                  const ServerNode* parent);
// The move to the 0-based position; none when it is out of range, the current one, or not possible.
std::optional<MindmapDocumentPatch> moveAmongSiblingsPatch(const EditMindmapState& state,
                                                           const IdSet& protectedIds, const ServerNode& node,
                                                           const SiblingPosition& position, int target);

}  // namespace vorlen::spectrum
