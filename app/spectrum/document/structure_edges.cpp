/*
 * Decides how the mind map marks structure that differs from the synced state or has come loose
 * from the tree. Edges are judged by comparing the child's place under its parent in the displayed
 * and the synced index, and branchLineStyleFor() turns that verdict and the child's kind into a
 * paint. Node surfaces are judged separately, from id sets gathered over the whole document.
 * Nothing here changes the document or the indexes.
 */
#include "spectrum/document/structure_edges.h"

#include <algorithm>

namespace vorlen::spectrum {

namespace {

// The child's 0-based place among the parent's children in the index, or none.
std::optional<size_t> positionUnder(const MindMapIndex& index, const Uuid& parentId, const Uuid& childId) {
  const ServerNode* parent = index.nodeById(parentId);
  if (!parent) return std::nullopt;
  const auto& children = parent->childrenIds;
  const auto it = std::find(children.begin(), children.end(), childId);
  if (it == children.end()) return std::nullopt;
  return size_t(it - children.begin());
}

}  // namespace

DocumentStructureSets DocumentStructureSets::of(const MindmapDocument& document) {
  DocumentStructureSets sets;
  for (const NodePtr& node : document.nodes) {
    sets.nodeIds.insert(node->id);
    sets.childIds.insert(node->childrenIds.begin(), node->childrenIds.end());
  }
  sets.rootIds.insert(document.rootNodeOrder.begin(), document.rootNodeOrder.end());
  sets.removedIds.insert(document.removedNodeIds.begin(), document.removedNodeIds.end());
  return sets;
}

// Place counts as well as parentage: if the synced children are [A, B] and X is inserted in front,
// A moves from 0 to 1 and B from 1 to 2, so all three edges are notSynced. An edge that isn't
// displayed, or any edge during a rollback, counts as synced and gets no mark.
StructureEdgeVisualState structureEdgeVisualState(const StructureEdgeSyncContext& context,
                                                  const Uuid& childId, const Uuid& parentId) {
  if (context.rollback || !context.displayed) return StructureEdgeVisualState::synced;
  const std::optional<size_t> shown = positionUnder(*context.displayed, parentId, childId);
  if (!shown) return StructureEdgeVisualState::synced;
  if (context.pendingNodeIds.count(childId)) return StructureEdgeVisualState::notSynced;
  if (!context.synced || !context.synced->contains(parentId)) return StructureEdgeVisualState::notSynced;
  // shown holds a value here, so a child the synced parent doesn't list yields none and compares
  // unequal.
  if (context.synced->contains(childId) && positionUnder(*context.synced, parentId, childId) == shown) {
    return StructureEdgeVisualState::synced;
  }
  return StructureEdgeVisualState::notSynced;
}

StructureDraftEdgeAppearance structureDraftEdgeAppearance(const StructureDraftEdgeContext&, const Uuid&,
                                                          const Uuid&) {
  return StructureDraftEdgeAppearance::none;
}

StructureDraftNodeSurfaceAppearance structureDraftSurfaceOf(const StructureDraftEdgeContext& context,
                                                            const Uuid& nodeId) {
  using A = StructureDraftNodeSurfaceAppearance;
  // Building the sets walks every node, so a caller asking about many nodes should pass them in
  // context.sets. The local copy must outlive the pointer to it, hence its declaration out here.
  DocumentStructureSets built;
  const DocumentStructureSets* sets = context.sets;
  if (!sets && context.document) {
    built = DocumentStructureSets::of(*context.document);
    sets = &built;
  }
  if (!sets) return A::none;
  if (sets->removedIds.count(nodeId)) return A::destructiveStructural;
  const bool root = sets->rootIds.count(nodeId) != 0;
  // A node of the document that is neither a root nor anyone's child is cut off from the tree.
  if (sets->nodeIds.count(nodeId) && !root && !sets->childIds.count(nodeId)) return A::destructiveStructural;
  // The displayed index can differ from the document, so a non-root node must also be listed by a
  // displayed parent.
  if (context.displayed && context.displayed->contains(nodeId) && !root) {
    bool listed = false;
    for (const NodePtr& parent : context.displayed->parentsOf(nodeId)) {
      const auto& children = parent->childrenIds;
      listed = listed || std::find(children.begin(), children.end(), nodeId) != children.end();
    }
    if (!listed) return A::destructiveStructural;
  }
  return A::none;
}

std::optional<BranchLinePaint> branchLineStyleFor(const StructureEdgeSyncContext& sync,
                                                  const StructureDraftEdgeContext& draft,
                                                  const ServerNode& parent, const ServerNode& child) {
  if (structureDraftEdgeAppearance(draft, child.id, parent.id) ==
      StructureDraftEdgeAppearance::pendingRemovalAfterSave) {
    return BranchLinePaint{BranchLineColour::destructive, MindmapBranchLineStyle::solid, 2};
  }
  std::optional<BranchLinePaint> base;
  if (child.kind == ServerNodeKind::section) {
    base = BranchLinePaint{BranchLineColour::lectureLine, MindmapBranchLineStyle::solid, 1.5};
  }
  // A synced edge keeps its base: lectureLine, solid, 1.5 for a section, none for other kinds.
  // Unsynced, the section keeps its colour and width but turns dashed, while others get
  // defaultLine, dashed, 2.
  if (structureEdgeVisualState(sync, child.id, parent.id) != StructureEdgeVisualState::notSynced) return base;
  if (!base) return BranchLinePaint{BranchLineColour::defaultLine, MindmapBranchLineStyle::dashed, 2};
  return BranchLinePaint{base->colour, MindmapBranchLineStyle::dashed, 1.5};
}

}  // namespace vorlen::spectrum
