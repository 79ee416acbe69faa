/*
 * Derives the save and sync flags of the working document from its state, without changing
 * anything. nodeSyncPlanOf unpacks the state for computeNodeSyncPlan, which combines the flags
 * with a scan of the nodes by hasUnsyncedProblem.
 */
#include "spectrum/document/sync_plan.h"

namespace vorlen::spectrum {

bool hasUnsyncedProblem(const ServerNode& node) {
  // Problems on these two kinds are ignored, and a node without problems needs no sync either.
  if (node.kind == ServerNodeKind::section || node.kind == ServerNodeKind::directory) return false;
  for (const Problem& problem : node.problems) {
    if (!problem.contentId || problem.needUpdate) return true;
  }
  return false;
}

NodeSyncStatus computeNodeSyncPlan(const IdSet& changedNodeIds, bool hasUnsavedChanges,
                                   bool hasPendingNodeDrafts, bool savedLocally, const NodeList& nodes,
                                   bool pasteBoardChanged, bool syncedToCloud, const IdSet& pendingNodeIds) {
  bool someNeedsContentSync = false;
  for (const NodePtr& node : nodes) {
    if (hasUnsyncedProblem(*node)) {
      someNeedsContentSync = true;
      break;
    }
  }
  const bool dirty = !pendingNodeIds.empty();
  // The paste board counts only towards the local save; it is not part of inSyncInput below.
  const bool savedLocallyInput = savedLocally && !hasUnsavedChanges && !hasPendingNodeDrafts &&
                                 pendingNodeIds.empty() && !pasteBoardChanged;
  const bool inSyncInput =
      syncedToCloud && !hasUnsavedChanges && !hasPendingNodeDrafts && pendingNodeIds.empty();
  NodeSyncStatus status;
  status.hasPendingDraft = hasPendingNodeDrafts;
  status.needsLocalSave = !savedLocallyInput || hasPendingNodeDrafts || dirty;
  status.needsRemoteSync = !inSyncInput || someNeedsContentSync || dirty;
  // Drafts and pending nodes outrank the sync state. With savedLocally true, syncedToCloud false
  // and nothing else open, needsLocalSave is false, needsRemoteSync is true and the state is
  // savedNotSynced.
  status.visualState = (hasPendingNodeDrafts || dirty) ? NodeSyncVisualState::unsavedDraft
                       : status.needsRemoteSync        ? NodeSyncVisualState::savedNotSynced
                                                       : NodeSyncVisualState::synced;
  (void)changedNodeIds;  // the unsynced ids feed the per-node states, not the plan's flags
  return status;
}

NodeSyncStatus nodeSyncPlanOf(const EditMindmapState& state, bool hasPendingNodeDrafts,
                              bool pasteBoardChanged) {
  const MindmapDocument& d = *state.document;
  return computeNodeSyncPlan(d.changedNodeIds, state.hasUnsavedChanges, hasPendingNodeDrafts,
                             state.savedLocally, d.nodes, pasteBoardChanged, state.syncedToCloud,
                             d.pendingNodeIds);
}

bool nodeListsDiffer(const IdList& a, const IdList& b) {
  // Order counts, so [A, B] and [B, A] differ.
  return a != b;
}

}  // namespace vorlen::spectrum
