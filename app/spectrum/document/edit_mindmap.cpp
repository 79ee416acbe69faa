#include "spectrum/document/edit_mindmap.h"

#include <algorithm>

#include "frame/errors/app_error.h"
#include "frame/feature_holders/workspace_holders.h"
#include "spectrum/document/completion.h"
#include "spectrum/document/document_seams.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/flow_topology.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/node_content_commit.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/document/working_copy.h"
#include "spectrum_ops.h"

namespace vorlen::spectrum {

using state::StateError;

namespace {

const QString kNoHistory = QStringLiteral("History manager is not initialized");

QCoro::Task<void> afterLoad(state::Ref ref, qint64 spectrumId, NodeList nodes, IdSet serverNodeIds) {
  if (!ref.mounted()) co_return;
  std::shared_ptr<PendingMediaPort> media = ref.read(pendingMediaPortProvider);
  const ProblemIdMapping mapping = co_await media->restore(spectrumId);
  if (!ref.mounted()) co_return;
  if (!mapping.empty()) {
    ref.container().notifier(problemIdMappingProvider).set(mapping);
    media->setProblemIdMapping(mapping);
  }
  if (const std::optional<QString> notice = media->recoverDamaged(spectrumId, nodes, serverNodeIds))
    ref.container().notifier(mindmapCacheNoticeProvider).set(*notice);
  // A refused upload must not fail the document: its entries wait, and the sync that joins this run
  // hears the refusal and asks for the balance.
  try {
    co_await media->flushPending();
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("EditMindmap.afterLoad"),
                           errors::ErrorDisplayMode::silent);
  }
}

}  // namespace

void clearWorkspaceSelection(state::StateContainer& container) {
  container.notifier(workspaceSelectedNodeProvider).select(std::nullopt);
  container.notifier(feature_holders::workspaceRightPaneModeProvider).showEdit();
}

IdList currentPasteBoardIds(state::StateContainer& container, const EditMindmapState& state) {
  const auto* session = container.peek(editMindmapInitProvider);
  if (session && session->valueOrNull()) {
    if (std::optional<IdList> ids = pasteBoardIds(container)) return *ids;
  }
  return state.savedPasteBoardIds;
}

QCoro::Task<EditMindmapState> EditMindmap::build(state::Ref ref) {
  IdMap detachedParents;
  if (std::optional<EditMindmapState> previous = current())
    detachedParents = previous->document->detachedParents;

  WorkingCopyPtr copy;
  {
    const auto& session = ref.watch(editMindmapInitProvider);
    if (session.hasError()) std::rethrow_exception(session.error());
    if (!session.isLoading() && session.valueOrNull()) copy = *session.valueOrNull();
  }
  if (!copy) {
    // The session's next value rebuilds this holder; this build only waits to end.
    auto rebuilt = std::make_shared<Completion>();
    ref.onDispose([rebuilt] { rebuilt->finish(); });
    co_await rebuilt->wait();
    throw StateError(QStringLiteral("The working document was rebuilt"));
  }
  const EditSpectrum& loaded = copy->editSpectrum;
  if (!loaded.spectrum) throw StateError(QStringLiteral("The loaded edit copy has no spectrum"));
  const Spectrum& loadedSpectrum = *loaded.spectrum;
  const EditSpectrum* baseline = copy->remoteBaseline ? &*copy->remoteBaseline : nullptr;
  const Spectrum& baselineSpectrum = baseline && baseline->spectrum ? *baseline->spectrum : loadedSpectrum;

  NodeList nodes = shareNodes(loadedSpectrum.nodes);
  const bool differs = baseline && !sameEditSpectrumContent(loaded, *baseline);

  auto document = std::make_shared<MindmapDocument>();
  document->solutionFlows = reconcileProblemFlows(flowsOf(loadedSpectrum), nodes);
  document->pendingNodeIds = copy->pendingNodeIds;
  if (differs) {
    document->changedNodeIds =
        changedNodeIdsSince(shareNodes(baselineSpectrum.nodes), baselineSpectrum.rootNodeOrder, nodes,
                            loadedSpectrum.rootNodeOrder);
  }
  document->nodes = std::move(nodes);
  document->removedNodeIds = loaded.removedNodes;
  document->rootNodeOrder = loadedSpectrum.rootNodeOrder;
  document->rootOrderExplicit = hasExplicitStructure(loaded, loadedSpectrum.rootNodeOrder);
  document->problemContentNodeRefs = loaded.problemContentNodeRef;
  document->removedProblemContentIds = loaded.removedProblemContentIds;
  document->detachedParents = std::move(detachedParents);

  // The loaded spectrum with the baseline's nodes and flows, copied once: a baseline of the same content
  // gives what the loaded copy holds already.
  Spectrum stateSpectrum = differs
                               ? loadedSpectrum.copyWith({.nodes = baselineSpectrum.nodes,
                                                          .rootNodeOrder = baselineSpectrum.rootNodeOrder})
                               : loadedSpectrum;
  if (differs || !stateSpectrum.problemPaths || stateSpectrum.solutionFlows) {
    stateSpectrum.problemPaths = flowsOf(baselineSpectrum);
    stateSpectrum.solutionFlows.reset();
  }

  EditMindmapState next;
  next.document = document;
  next.spectrum = std::make_shared<const Spectrum>(std::move(stateSpectrum));
  next.violationMarkers = loaded.violationMarkers;
  next.syncedToCloud = !differs;
  next.baselineSynced = !differs;
  next.savedPasteBoardIds = loaded.pastedNodes;

  if (loadedSpectrum.id) {
    IdSet serverNodeIds;
    if (baseline)
      for (const ServerNode& node : baselineSpectrum.nodes) serverNodeIds.insert(node.id);
    co_await afterLoad(ref, *loadedSpectrum.id, document->nodes, std::move(serverNodeIds));
  }
  if (!ref.mounted()) throw StateError(QStringLiteral("The working document was rebuilt"));
  history_ = MindmapHistory({document});
  shelfRemovals_.clear();
  co_return next;
}

std::optional<EditMindmapState> EditMindmap::current() const {
  if (!mounted()) return std::nullopt;
  try {
    const auto& value = state();
    if (const EditMindmapState* s = value.valueOrNull()) return *s;
  } catch (const StateError&) {
  }
  return std::nullopt;
}

const EditMindmapState& EditMindmap::requireState() const {
  const auto& value = state();
  if (const EditMindmapState* s = value.valueOrNull()) return *s;
  if (value.hasError()) std::rethrow_exception(value.error());
  throw StateError(QStringLiteral("题谱尚未加载完成"));
}

void EditMindmap::replaceState(EditMindmapState next) {
  setState(state::AsyncValue<EditMindmapState>::data(std::move(next)));
}

state::StateContainer* EditMindmap::container() const {
  try {
    return &ref().container();
  } catch (const StateError&) {
    return nullptr;
  }
}

MindmapHistory& EditMindmap::requireHistory() {
  if (!history_) throw StateError(kNoHistory);
  return *history_;
}

IdSet EditMindmap::protectedNodeIds() const {
  const EditMindmapState& s = requireState();
  IdSet ids;
  if (state::StateContainer* c = container()) {
    const IdList board = currentPasteBoardIds(*c, s);
    ids.insert(board.begin(), board.end());
  } else {
    ids.insert(s.savedPasteBoardIds.begin(), s.savedPasteBoardIds.end());
  }
  ids.insert(s.document->removedNodeIds.begin(), s.document->removedNodeIds.end());
  return ids;
}

bool EditMindmap::applyPatch(const PatchBuilder& builder) {
  const EditMindmapState s = requireState();
  std::optional<MindmapDocumentPatch> patch = builder(s);
  if (!patch) return false;
  MindmapHistory& history = requireHistory();
  const MindmapHistoryPosition position = history.push(*patch, protectedNodeIds());
  applyHistoryPosition(position);
  clearSelectionIfNodeGone();
  return true;
}

bool EditMindmap::applyPatchTakingOffShelf(const PatchBuilder& builder, const IdList& shelfIds) {
  state::StateContainer* c = container();
  const std::optional<IdList> board = c ? pasteBoardIds(*c) : std::nullopt;
  ShelfRemoval removal;
  if (board) {
    for (const Uuid& id : shelfIds) {
      const auto at = std::find(board->begin(), board->end(), id);
      if (at != board->end()) removal.ids.emplace_back(id, int(at - board->begin()));
    }
  }
  for (const auto& [id, index] : removal.ids) removeFromPasteBoardIfPresent(*c, id);
  bool applied = false;
  try {
    applied = applyPatch(builder);
  } catch (...) {
    if (c && board) c->notifier(pasteBoardProvider).replaceNodes(*board);
    throw;
  }
  if (!applied) {
    if (c && !removal.ids.empty()) c->notifier(pasteBoardProvider).replaceNodes(*board);
    return false;
  }
  if (!removal.ids.empty()) {
    const MindmapHistory& history = requireHistory();
    removal.entry = history.entries()[size_t(history.index())];
    std::erase_if(shelfRemovals_, [](const ShelfRemoval& r) { return r.entry.expired(); });
    shelfRemovals_.push_back(std::move(removal));
  }
  return true;
}

const EditMindmap::ShelfRemoval* EditMindmap::shelfRemovalOf(const DocumentPtr& entry) const {
  for (const ShelfRemoval& removal : shelfRemovals_) {
    if (removal.entry.lock() == entry) return &removal;
  }
  return nullptr;
}

void EditMindmap::moveShelfAlong(int from, int to) {
  state::StateContainer* c = container();
  if (!c || shelfRemovals_.empty() || !pasteBoardIds(*c)) return;
  const std::vector<DocumentPtr>& entries = requireHistory().entries();
  PasteBoard& board = c->notifier(pasteBoardProvider);
  // Undone steps give their ids back in reverse order; redone ones take them off again.
  for (int k = from; k > to; --k) {
    const ShelfRemoval* removal = shelfRemovalOf(entries[size_t(k)]);
    if (!removal) continue;
    for (auto it = removal->ids.rbegin(); it != removal->ids.rend(); ++it)
      board.insertNodeIdAt(it->first, it->second);
  }
  for (int k = from + 1; k <= to; ++k) {
    if (const ShelfRemoval* removal = shelfRemovalOf(entries[size_t(k)])) {
      for (const auto& [id, index] : removal->ids) board.removeNode(id);
    }
  }
}

void EditMindmap::undo() {
  MindmapHistory& history = requireHistory();
  if (history.index() > 0) jumpToHistory(history.index() - 1);
}

void EditMindmap::redo() {
  MindmapHistory& history = requireHistory();
  if (history.index() < history.length() - 1) jumpToHistory(history.index() + 1);
}

void EditMindmap::jumpToHistory(int index) {
  MindmapHistory& history = requireHistory();
  const int from = history.index();
  const int to = std::clamp(index, 0, history.length() - 1);
  moveShelfAlong(from, to);
  applyHistoryPosition(history.moveTo(index));
  clearSelectionIfNodeGone(true);
}

void EditMindmap::resetHistory(std::vector<DocumentPtr> entries, bool baselineSynced,
                               std::optional<SpectrumPtr> spectrum, std::optional<bool> isSyncing,
                               std::optional<std::vector<ViolationMarker>> markers, int index) {
  MindmapHistory& history = requireHistory();
  shelfRemovals_.clear();
  applyHistoryPosition(history.replaceStack(std::move(entries), index), std::move(spectrum), isSyncing,
                       baselineSynced, std::move(markers));
  clearSelectionIfNodeGone();
}

void EditMindmap::applyHistoryPosition(const MindmapHistoryPosition& position,
                                       std::optional<SpectrumPtr> spectrum, std::optional<bool> isSyncing,
                                       std::optional<bool> baselineSynced,
                                       std::optional<std::vector<ViolationMarker>> markers) {
  EditMindmapState next = requireState();
  if (baselineSynced) next.baselineSynced = *baselineSynced;
  if (spectrum) next.spectrum = *spectrum;
  if (isSyncing) next.isSyncing = *isSyncing;
  if (markers) next.violationMarkers = std::move(*markers);
  next.document = position.entry;
  next.canUndo = position.canUndo;
  next.canRedo = position.canRedo;
  next.historyLength = position.length;
  next.savedLocally = position.atStart;
  next.hasUnsavedChanges = !position.atStart;
  next.syncedToCloud = position.atStart && next.baselineSynced;
  replaceState(std::move(next));
}

void EditMindmap::clearSelectionIfNodeGone(bool historyMove) {
  state::StateContainer* c = container();
  const std::optional<EditMindmapState> s = current();
  if (!c || !s) return;
  const auto* selection = c->peek(workspaceSelectedNodeProvider);
  if (!selection || !*selection) return;
  // The pane's editor of the node stays in view, locked, until a redo or undo brings the node back.
  if (const auto* kept = historyMove ? c->peek(feature_holders::workspacePaneEditorsProvider) : nullptr;
      kept && std::find(kept->begin(), kept->end(), (*selection)->nodeId) != kept->end())
    return;
  const IdSet reachable = reachableNodeIds(s->document->nodes, currentPasteBoardIds(*c, *s),
                                           s->document->removedNodeIds, s->document->rootNodeOrder);
  if (!reachable.count((*selection)->nodeId)) clearWorkspaceSelection(*c);
}

void EditMindmap::markSavedLocally() {
  std::optional<EditMindmapState> s = current();
  if (!s) return;
  s->hasUnsavedChanges = false;
  s->savedLocally = true;
  if (state::StateContainer* c = container()) {
    if (std::optional<IdList> ids = pasteBoardIds(*c)) s->savedPasteBoardIds = *ids;
  }
  replaceState(std::move(*s));
}

void EditMindmap::markUnsaved() {
  std::optional<EditMindmapState> s = current();
  if (!s) return;
  s->hasUnsavedChanges = true;
  s->savedLocally = false;
  s->syncedToCloud = false;
  replaceState(std::move(*s));
}

bool EditMindmap::hasPasteBoardChanges() const {
  const std::optional<EditMindmapState> s = current();
  state::StateContainer* c = container();
  if (!s || !c) return false;
  const std::optional<IdList> ids = pasteBoardIds(*c);
  return ids && *ids != s->savedPasteBoardIds;
}

bool EditMindmap::hasPendingNodeDrafts() const {
  state::StateContainer* c = container();
  if (!current() || !c) return false;
  for (const SessionDraft& session : c->read(nodeDraftSessionsProvider)->openSessions()) {
    if (session.hasPendingDraft) return true;
  }
  return false;
}

void EditMindmap::insertRootNode(const ServerNode& node, int position) {
  const IdSet protectedIds = protectedNodeIds();
  applyPatch([&](const EditMindmapState& s) { return insertRootNodePatch(s, protectedIds, node, position); });
}

void EditMindmap::insertChildNode(int position, const ServerNode& node, const Uuid& parentId) {
  const IdSet protectedIds = protectedNodeIds();
  applyPatch([&](const EditMindmapState& s) {
    return insertChildNodePatch(s, protectedIds, position, node, parentId);
  });
}

void EditMindmap::insertParentNode(const ServerNode& node, const Uuid& targetId,
                                   const MindMapEdge& targetEdge) {
  const IdSet protectedIds = protectedNodeIds();
  applyPatch([&](const EditMindmapState& s) {
    return insertParentNodePatch(s, protectedIds, node, targetId, targetEdge);
  });
}

std::optional<PlacementRefusal> EditMindmap::placeNode(const std::optional<Uuid>& parentId,
                                                       const ServerNode& node, int position,
                                                       const QPointer<QWidget>& context) {
  const EditMindmapState& s = requireState();
  const ServerNode* parent = parentId ? s.nodeById(*parentId) : nullptr;
  std::optional<PlacementRefusal> refusal;
  if (parentId && !parent) {
    refusal = PlacementRefusal::cycleOrDuplicate;
  } else {
    refusal = checkPlacement(node, s.index(), parent);
  }
  if (refusal) {
    if (state::StateContainer* c = container()) {
      showMindmapToast(*c, context, QStringLiteral("非法操作"), placementRefusalText(*refusal));
    }
    return refusal;
  }
  // The node is no longer protected once it leaves the staging library with this step.
  IdSet protectedIds = protectedNodeIds();
  protectedIds.erase(node.id);
  applyPatchTakingOffShelf(
      [&](const EditMindmapState& st) { return placeNodePatch(st, protectedIds, parentId, node, position); },
      {node.id});
  return std::nullopt;
}

bool EditMindmap::deleteBranch(const BranchDeleteOptions& options, const ServerNode& node,
                               const std::optional<Uuid>& parentId) {
  const EditMindmapState s = requireState();
  state::StateContainer* c = container();
  const std::optional<IdList> board = c ? pasteBoardIds(*c) : std::nullopt;
  const bool inPasteBoard = board && containsId(*board, node.id);
  const bool atMostOneParent = s.index().parentsOf(node.id).size() < 2;
  const ServerNode* parent = parentId ? s.nodeById(*parentId) : nullptr;
  const IdSet protectedIds = protectedNodeIds();
  const BranchDeletion deletion =
      deleteBranchPatch(s, protectedIds, options, node, inPasteBoard, atMostOneParent, parent);
  if (!deletion.patch) return false;
  applyPatch([&](const EditMindmapState&) { return deletion.patch; });
  if (deletion.addToPasteBoard && c) {
    try {
      c->notifier(pasteBoardProvider).addNode(node);
    } catch (const StateError&) {
    }
  }
  return true;
}

bool EditMindmap::moveAmongSiblings(const ServerNode& node, const std::optional<Uuid>& cardParentId,
                                    int target) {
  const EditMindmapState s = requireState();
  const ServerNode* parent = cardParentId ? s.nodeById(*cardParentId) : nullptr;
  const SiblingPosition position = siblingPositionOf(s, node, parent);
  const IdSet protectedIds = protectedNodeIds();
  return applyPatch([&](const EditMindmapState& st) {
    return moveAmongSiblingsPatch(st, protectedIds, node, position, target);
  });
}

void EditMindmap::commitNodeContent(const ServerNode& node, bool confirmPending,
                                    const std::vector<SolutionFlow>& flows) {
  ProblemIdMapping mapping;
  if (state::StateContainer* c = container(); c && !flows.empty())
    mapping = c->read(problemIdMappingProvider);
  applyPatch([&](const EditMindmapState& s) {
    return commitNodeContentPatch(s, node, confirmPending, flows, mapping);
  });
}

void EditMindmap::replaceNode(const ServerNode& node, const std::optional<std::vector<SolutionFlow>>& flows) {
  applyPatch([&](const EditMindmapState& s) { return replaceNodePatch(s, node, flows); });
}

void EditMindmap::restoreNodeFromSnapshot(const ServerNode& snapshot) {
  applyPatch([&](const EditMindmapState& s) { return restoreNodeFromSnapshotPatch(s, snapshot); });
}

bool EditMindmap::applyFlowDrafts(const std::vector<SolutionFlow>& flows, const Uuid& nodeId) {
  if (!applyPatch([&](const EditMindmapState& s) { return applyFlowDraftsPatch(s, flows, nodeId); }))
    return false;
  markNodeEdited(nodeId);
  return true;
}

const state::AsyncNotifierHolder<EditMindmap> editMindmapProvider(QStringLiteral("editMindmapProvider"));

}  // namespace vorlen::spectrum
