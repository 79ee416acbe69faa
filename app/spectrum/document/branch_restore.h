#pragma once
// Putting a deleted branch back from an older version of the spectrum (the history version before the
// last sync, or the cloud copy): its nodes return with their child links, the root under its old parent
// or among the roots at its old position, out of the recycle bin and the staging library, in one step.
#include "frame/state/state.h"
#include "spectrum/document/edit_mindmap_state.h"
#include "spectrum/document/mindmap_document.h"

namespace vorlen::spectrum {

// The root id and every id reachable from it through childrenIds, depth first (the last child first);
// an id without a node is listed but not entered, and a cycle ends at a visited id.
IdList collectBranchIds(const Uuid& rootId, const std::unordered_map<Uuid, const ServerNode*>& byId);

// None when the source has no node for the root. Nodes the working document still has keep their
// working version; only their links inside the branch are set again.
std::optional<MindmapDocumentPatch> restoreBranchPatch(const EditMindmapState& state,
                                                       const std::vector<ServerNode>& source,
                                                       const IdList& sourceRootOrder, const ServerNode& root,
                                                       const IdSet& pasteBoardIds);

// Takes the branch's nodes off the staging library, then records the patch. Fails as applyPatch does
// when the history is not ready.
void restoreBranchFromSnapshot(state::StateContainer& container, const std::vector<ServerNode>& source,
                               const IdList& sourceRootOrder, const ServerNode& root);

}  // namespace vorlen::spectrum
