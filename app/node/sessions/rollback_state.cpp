/*
 * Turns the sync summary of the edit session and the live editor state into two maps from node id
 * to diff status, then lays one over the other for painting. The notifier's build watches both
 * providers and computes the two layers and their merge. The toggles flip a member flag and
 * publish a copy of the state in which only the flags and the merge are new, since the layers do
 * not depend on the flags.
 */
#include "node/sessions/rollback_state.h"

#include <unordered_set>

#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/edit_session.h"

namespace vorlen::node_sessions {

QString textOf(NodeDiffStatus status) {
  static const char* const kNames[] = {"unchanged", "addedBright", "removedBright", "editedBright",
                                       "addedDark", "removedDark", "editedDark"};
  // The enum value is the index, so the names must stand in the order of the enumerators:
  // editedBright is 3 and gives "NodeDiffStatus.editedBright". A new status needs its name at the
  // same position.
  return QStringLiteral("NodeDiffStatus.") + QLatin1String(kNames[int(status)]);
}

NodeDiffStatus RollbackState::statusOf(const Uuid& id) const {
  const auto found = mergedDiff.find(id);
  return found == mergedDiff.end() ? NodeDiffStatus::unchanged : found->second;
}

namespace {
const EditSpectrum* editSpectrumOf(const RollbackState& s) {
  return s.session ? &s.session->editSpectrum : nullptr;
}
}  // namespace

const std::optional<std::vector<ServerNode>>& RollbackState::previousNodes() const {
  // Returned by reference, so the empty value must outlive the call; a plain local would dangle.
  static const std::optional<std::vector<ServerNode>> kNone;
  const EditSpectrum* e = editSpectrumOf(*this);
  return e ? e->previousNodes : kNone;
}

const std::optional<std::vector<Uuid>>& RollbackState::previousRootOrder() const {
  static const std::optional<std::vector<Uuid>> kNone;
  const EditSpectrum* e = editSpectrumOf(*this);
  return e ? e->previousRootOrder : kNone;
}

const SyncDiffSummary* RollbackState::syncDiff() const {
  const EditSpectrum* e = editSpectrumOf(*this);
  // The pointer reaches into the session's own data and must not be kept longer than the working
  // copy behind it.
  return e && e->syncDiff ? &*e->syncDiff : nullptr;
}

DiffStatuses rollbackSyncedDiffStatuses(const SyncDiffSummary* summary) {
  DiffStatuses out;
  if (!summary) return out;
  for (const Uuid& id : summary->addedNodeIds) out[id] = NodeDiffStatus::addedBright;
  for (const Uuid& id : summary->removedNodeIds) out[id] = NodeDiffStatus::removedBright;
  for (const Uuid& id : summary->editedNodeIds) out[id] = NodeDiffStatus::editedBright;
  return out;
}

DiffStatuses rollbackPreviousDiffStatuses(const spectrum::EditMindmapState* state) {
  DiffStatuses out;
  if (!state) return out;
  // Example: the cloud has A and B, the document has A and C, and both of its nodes are roots. B
  // is missing from the document and becomes removedDark, C is unknown to the cloud and becomes
  // addedDark, and A gets editedDark only when it is among the changed ids.
  const spectrum::MindmapDocument& d = *state->document;
  std::unordered_set<Uuid> cloud;
  for (const ServerNode& node : state->spectrum->nodes) cloud.insert(node.id);
  std::unordered_set<Uuid> children;
  std::unordered_set<Uuid> present;
  for (const spectrum::NodePtr& node : d.nodes) {
    present.insert(node->id);
    // Children are gathered from recycled nodes too, so a node whose parent was recycled still
    // counts as a child and is not taken for an orphan below.
    children.insert(node->childrenIds.begin(), node->childrenIds.end());
  }
  std::unordered_set<Uuid> removed(d.removedNodeIds.begin(), d.removedNodeIds.end());
  const std::unordered_set<Uuid> roots(d.rootNodeOrder.begin(), d.rootNodeOrder.end());
  for (const spectrum::NodePtr& node : d.nodes) {
    if (!removed.count(node->id) && !roots.count(node->id) && !children.count(node->id))
      removed.insert(node->id);
  }
  for (const Uuid& id : cloud) {
    if (!present.count(id)) removed.insert(id);
  }
  for (const Uuid& id : removed) out[id] = NodeDiffStatus::removedDark;
  for (const spectrum::NodePtr& node : d.nodes) {
    // Removal wins: a recycled node that the cloud never had stays removedDark instead of turning
    // into addedDark.
    if (removed.count(node->id)) continue;
    const bool unuploaded = std::any_of(node->problems.begin(), node->problems.end(),
                                        [](const Problem& p) { return !p.contentId; });
    if (!cloud.count(node->id) || unuploaded) {
      out[node->id] = NodeDiffStatus::addedDark;
    } else if (d.changedNodeIds.count(node->id)) {
      out[node->id] = NodeDiffStatus::editedDark;
    }
  }
  return out;
}

DiffStatuses mergeRollbackDiffStatuses(const DiffStatuses& synced, const DiffStatuses& current,
                                       bool showSynced, bool showCurrent) {
  DiffStatuses out;
  if (showSynced) out = synced;
  if (showCurrent) {
    // Assignment, not insert, lets the dark status replace the bright one: editedBright under
    // removedDark shows removedDark, and shows editedBright again once the dark layer is hidden.
    for (const auto& [id, status] : current) out[id] = status;
  }
  return out;
}

RollbackState Rollback::build(state::Ref ref) {
  const auto& session = ref.watch(spectrum::editMindmapInitProvider);
  const auto& editor = ref.watch(spectrum::editMindmapProvider);
  const spectrum::WorkingCopyPtr* copy = session.valueOrNull();
  RollbackState s;
  s.enabled = enabled_;
  s.showSyncedDiff = showSyncedDiff_;
  s.showCurrentDiff = showCurrentDiff_;
  // Must come before the synced layer is computed, because syncDiff() reads the session; without a
  // loaded copy that layer is empty.
  if (copy) s.session = *copy;
  s.syncedDiff = rollbackSyncedDiffStatuses(s.syncDiff());
  s.currentDiff = rollbackPreviousDiffStatuses(editor.valueOrNull());
  s.mergedDiff = mergeRollbackDiffStatuses(s.syncedDiff, s.currentDiff, s.showSyncedDiff, s.showCurrentDiff);
  return s;
}

void Rollback::publishFlags() {
  // Starting from the published state carries the session and both layers over, so a toggle does
  // not walk the document again.
  RollbackState next = state();
  next.enabled = enabled_;
  next.showSyncedDiff = showSyncedDiff_;
  next.showCurrentDiff = showCurrentDiff_;
  next.mergedDiff =
      mergeRollbackDiffStatuses(next.syncedDiff, next.currentDiff, showSyncedDiff_, showCurrentDiff_);
  setState(std::move(next));
}

void Rollback::toggleEnabled() {
  enabled_ = !enabled_;
  publishFlags();
}

void Rollback::toggleSyncedDiff() {
  showSyncedDiff_ = !showSyncedDiff_;
  publishFlags();
}

void Rollback::toggleCurrentDiff() {
  showCurrentDiff_ = !showCurrentDiff_;
  publishFlags();
}

const state::NotifierHolder<Rollback> rollbackProvider(QStringLiteral("rollbackProvider"));

const state::Holder<bool> rollbackEnabledProvider(QStringLiteral("rollbackEnabledProvider"),
                                                  [](state::Ref ref) {
                                                    return ref.watch(rollbackProvider).enabled;
                                                  });

}  // namespace vorlen::node_sessions
