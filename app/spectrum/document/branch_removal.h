#pragma once
// Deleting a branch: the node and what lies below it leave the tree through the parent it was reached
// by (or the roots). Nothing is destroyed: the branch's own nodes may go to the recycle bin, its root
// to the staging library, and nodes also reachable through another parent stay in the tree.
#include <optional>
#include <vector>

#include "spectrum/document/edit_mindmap_state.h"

namespace vorlen::spectrum {

struct BranchDeleteOptions {
  bool moveToPasteBoard = true;
  bool moveToRecycleBin = false;
  bool operator==(const BranchDeleteOptions&) const = default;
};

struct BranchDeleteBlockers {
  bool blocked = false;
  // Recorded references from the parent's questions to the node.
  std::vector<ProblemContentNodeRef> storedReferences;
  // References found now in the parent's question contents and answers.
  std::vector<ProblemContentNodeRef> liveReferences;
};

struct BranchRemovalPlan {
  NodeList nodes;           // roots first
  NodeList exclusiveNodes;  // the branch's nodes that belong to it alone
  IdList rootNodeOrder;
  bool rootsChanged = false;  // the branch root left the roots instead of a parent
  IdMap detachedParents;      // branch root to parent; empty when it left the roots
};

BranchDeleteBlockers findBranchDeleteBlockers(const ServerNode& node, const ServerNode& parent,
                                              const std::vector<ProblemContentNodeRef>& references);
// The stored references, then the live ones, each (refParentId, refedNodeId) once.
std::vector<ProblemContentNodeRef> blockingReferences(const BranchDeleteBlockers& blockers);

// The index of the branch below the node (breadth first, links out of it dropped), the node its only root.
MindMapIndex subtreeOf(const MindMapIndex& index, const ServerNode& node);
NodeList orderNodesRootsFirst(const NodeList& nodes, const IdList& roots);
NodeList unlinkChild(const NodeList& nodes, const Uuid& parentId, const Uuid& childId);

// None when every node of the branch is also reachable from outside it.
std::optional<BranchRemovalPlan> planBranchRemoval(const EditMindmapState& state, const IdSet& protectedIds,
                                                   const ServerNode& node, const ServerNode* parent);
MindmapDocumentPatch patchFromRemovalPlan(const IdMap& detachedParents, const BranchRemovalPlan& plan,
                                          const std::optional<IdList>& removedIds);

struct BranchDeletion {
  // None: nothing could be recycled or moved ("没有可回收的节点"); nothing is recorded.
  std::optional<MindmapDocumentPatch> patch;
  // The branch root joins the staging library after the step.
  bool addToPasteBoard = false;
};
// A node with several parents only loses its link to the given parent (or its root place).
BranchDeletion deleteBranchPatch(const EditMindmapState& state, const IdSet& protectedIds,
                                 const BranchDeleteOptions& options, const ServerNode& node,
                                 bool inPasteBoard, bool atMostOneParent, const ServerNode* parent);

}  // namespace vorlen::spectrum
