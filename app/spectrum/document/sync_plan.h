#pragma once
// The one computation of what the working document needs: an unconfirmed draft, a local save, a sync.
// The save and sync bar, the save and sync commands and their enabled tests share it.
#include "spectrum/document/edit_mindmap_state.h"

namespace vorlen::spectrum {

enum class NodeSyncVisualState { synced, savedNotSynced, unsavedDraft };

struct NodeSyncStatus {
  bool hasPendingDraft = false;
  bool needsLocalSave = false;
  bool needsRemoteSync = false;
  NodeSyncVisualState visualState = NodeSyncVisualState::synced;
  bool operator==(const NodeSyncStatus&) const = default;
};

// A question node with a question that has no contentId or needs an update.
bool hasUnsyncedProblem(const ServerNode& node);

NodeSyncStatus computeNodeSyncPlan(const IdSet& changedNodeIds, bool hasUnsavedChanges,
                                   bool hasPendingNodeDrafts, bool savedLocally, const NodeList& nodes,
                                   bool pasteBoardChanged, bool syncedToCloud, const IdSet& pendingNodeIds);
NodeSyncStatus nodeSyncPlanOf(const EditMindmapState& state, bool hasPendingNodeDrafts,
                              bool pasteBoardChanged = false);

// The lists differ in length or in an id at some position.
bool nodeListsDiffer(const IdList& a, const IdList& b);

}  // namespace vorlen::spectrum
