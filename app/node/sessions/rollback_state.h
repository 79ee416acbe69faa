#pragma once
// Rollback mode ("回溯"): the compare of the working copy with the version before the last sync and
// with the cloud copy. The bright layer ("回溯→同步") is what the last sync changed as the server
// reported it, the dark layer ("同步→当前") is what the working copy has that the cloud has not; the
// merged map is what the mind map paints. The three switches live in the notifier, so they survive
// every rebuild of the state (each load of the edit session and each change of the working copy).
#include <optional>
#include <unordered_map>
#include <vector>

#include "frame/state/state.h"
#include "spectrum/document/edit_mindmap_state.h"
#include "spectrum/document/working_copy.h"

namespace vorlen::node_sessions {

enum class NodeDiffStatus {
  unchanged,
  addedBright,
  removedBright,
  editedBright,
  addedDark,
  removedDark,
  editedDark
};
QString textOf(NodeDiffStatus status);

using DiffStatuses = std::unordered_map<Uuid, NodeDiffStatus>;

struct RollbackState {
  bool enabled = false;
  bool showSyncedDiff = true;
  bool showCurrentDiff = true;
  // The edit session the history version and the sync summary come from (none while it loads).
  spectrum::WorkingCopyPtr session;
  DiffStatuses mergedDiff;
  DiffStatuses syncedDiff;
  DiffStatuses currentDiff;

  // Absent from the merged map: unchanged.
  NodeDiffStatus statusOf(const Uuid& id) const;
  // The session's previousNodes, previousRootOrder and syncDiff; none without a session.
  const std::optional<std::vector<ServerNode>>& previousNodes() const;
  const std::optional<std::vector<Uuid>>& previousRootOrder() const;
  const SyncDiffSummary* syncDiff() const;
  bool operator==(const RollbackState&) const = default;
};

// Added, then removed, then edited ids, a later list overwriting an earlier one; empty without one.
DiffStatuses rollbackSyncedDiffStatuses(const SyncDiffSummary* summary);
// Recycled nodes, orphans and cloud nodes the document lost are removed; a node the cloud lacks, or one
// with a question that was never uploaded, is added; any other changed node is edited.
DiffStatuses rollbackPreviousDiffStatuses(const spectrum::EditMindmapState* state);
// The bright layer, then the dark one over it, each when shown.
DiffStatuses mergeRollbackDiffStatuses(const DiffStatuses& synced, const DiffStatuses& current,
                                       bool showSynced, bool showCurrent);

class Rollback : public state::Notifier<RollbackState> {
 public:
  RollbackState build(state::Ref ref) override;
  void toggleEnabled();
  void toggleSyncedDiff();
  void toggleCurrentDiff();

 private:
  void publishFlags();
  bool enabled_ = false;
  bool showSyncedDiff_ = true;
  bool showCurrentDiff_ = true;
};
extern const state::NotifierHolder<Rollback> rollbackProvider;

// Only whether rollback mode is on, for the many watchers that need nothing else.
extern const state::Holder<bool> rollbackEnabledProvider;

}  // namespace vorlen::node_sessions
