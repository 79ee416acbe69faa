#pragma once
// One snapshot of the editable document of a spectrum, and the patch that describes a change of it.
// Documents are never changed in place: a change builds the next snapshot (mindmap_history.h).
#include <optional>
#include <vector>

#include "spectrum/document/node_types.h"

namespace vorlen::spectrum {

struct MindmapDocument {
  // Every node, detached ones (staging library, recycle bin) included.
  NodeList nodes;
  // The recycle bin; saved and synced as the edit copy's removedNodes.
  IdList removedNodeIds;
  IdList rootNodeOrder;
  // The root order is authoritative; when false, roots may be inferred from the node list.
  bool rootOrderExplicit = false;
  // Nodes changed since the remote baseline.
  IdSet changedNodeIds;
  // Nodes inserted as structure drafts that await confirmation.
  IdSet pendingNodeIds;
  std::vector<ProblemContentNodeRef> problemContentNodeRefs;
  IdList removedProblemContentIds;
  // Branch root id to the parent it was detached from by a delete.
  IdMap detachedParents;
  std::vector<SolutionFlow> solutionFlows;

  // The first node with this id (a scan), or null.
  const ServerNode* nodeById(const Uuid& id) const;
};

// One change: every field that is given replaces the current entry's value; detachedParents entries
// are added to the current map.
struct MindmapDocumentPatch {
  std::optional<NodeList> nodes;
  // Giving one makes the root order explicit.
  std::optional<IdList> rootNodeOrder;
  std::optional<IdList> removedNodeIds;
  std::optional<IdSet> changedNodeIds;
  std::optional<IdSet> pendingNodeIds;
  std::optional<std::vector<ProblemContentNodeRef>> problemContentNodeRefs;
  std::optional<IdList> removedProblemContentIds;
  std::optional<IdMap> detachedParents;
  std::optional<std::vector<SolutionFlow>> solutionFlows;
  // Overwrite the current entry instead of adding a step.
  bool replaceCurrent = false;
};

// The node as compared for drafts and changes: tags sorted, title and body in their normalised forms.
ServerNode normalizeNodeForDraftCompare(const ServerNode& node);

// Nodes added, removed or changed (by their normalised JSON) against the baseline; with a different
// root order, every id of both orders as well.
IdSet changedNodeIdsSince(const NodeList& baselineNodes, const IdList& baselineRootOrder,
                          const NodeList& nodes, const IdList& rootNodeOrder);

// A non-empty root order, or any staged or recycled node, makes the structure explicit.
bool hasExplicitStructure(const EditSpectrum& editSpectrum, const IdList& rootNodeOrder);

}  // namespace vorlen::spectrum
