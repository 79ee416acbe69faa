// The model's undo and redo replays and the segment updates of the workspace, which wait while a replay
// patches the open fields.
#include <algorithm>

#include "field_card_removal.h"
#include "field_keys.h"
#include "history_replay.h"
#include "json_util.h"
#include "segment_updates.h"
#include "solution_flow_editor_model.h"

namespace vorlen::flow_editor {

namespace {

bool ledgerHolds(const SolutionFlow& flow, const Uuid& clueId) {
  if (!flow.propositionLedger) return false;
  return std::any_of(flow.propositionLedger->begin(), flow.propositionLedger->end(),
                     [&](const SolutionProposition& clue) { return clue.id == clueId; });
}

}  // namespace

void SolutionFlowEditorModel::undo() {
  if (replaying_) {
    ++queuedUndos_;
    return;
  }
  startReplay(Replay::undo);
}

void SolutionFlowEditorModel::redo() {
  if (replaying_) {
    ++queuedRedos_;
    return;
  }
  startReplay(Replay::redo);
}

bool SolutionFlowEditorModel::startReplay(Replay kind) {
  std::optional<FlowEditResult> result = kind == Replay::undo ? history_.undo(flow_) : history_.redo(flow_);
  if (!result) return false;
  forgetPendingInsertion(result->flow);
  if (highlightedClue_ && !ledgerHolds(result->flow, *highlightedClue_)) setHighlightedClueId(std::nullopt);
  replaying_ = true;
  const int replay = ++replayGeneration_;
  replayPatches_ = result->patches;
  // The patches and the finish run a frame apart, also when storing the flow fails, so that a mounted
  // editor never stays replaying. A replay settled before (by a leave) leaves them nothing to do.
  afterFrame([this, replay] {
    if (replay != replayGeneration_) return;
    patchOpenEditors(std::exchange(replayPatches_, {}));
    dropCardsOfMissingClues();
    afterFrame([this, replay] {
      if (replay == replayGeneration_) finishReplay();
    });
  });
  repairSelection(result->flow);
  setFlow(result->flow);
  bumpHistoryRevision();
  return true;
}

void SolutionFlowEditorModel::finishReplay() {
  replaying_ = false;
  flushPendingSegmentUpdates();
  drainQueuedReplays();
}

void SolutionFlowEditorModel::settleReplay() {
  if (!replaying_) return;
  // Its frames are not waited for: the open fields are patched now and what was typed meanwhile is
  // applied; requests queued behind it are dropped with the visit.
  ++replayGeneration_;
  patchOpenEditors(std::exchange(replayPatches_, {}));
  dropCardsOfMissingClues();
  queuedUndos_ = 0;
  queuedRedos_ = 0;
  replaying_ = false;
  flushPendingSegmentUpdates();
}

void SolutionFlowEditorModel::drainQueuedReplays() {
  // A queued request that finds its stack empty does not leave the others waiting for a later replay.
  while (!replaying_ && (queuedUndos_ > 0 || queuedRedos_ > 0)) {
    const Replay kind = queuedUndos_ > 0 ? Replay::undo : Replay::redo;
    --(kind == Replay::undo ? queuedUndos_ : queuedRedos_);
    // Runs after a frame, with no caller to hand a failure to: the page reports it.
    try {
      startReplay(kind);
    } catch (...) {
      host_.reportFailure(kind == Replay::undo ? QStringLiteral("SolutionFlowEditor.undo")
                                               : QStringLiteral("SolutionFlowEditor.redo"),
                          std::current_exception());
    }
  }
}

void SolutionFlowEditorModel::forgetPendingInsertion(const SolutionFlow& flow) {
  if (pendingInsertion_ && !ledgerHolds(flow, *pendingInsertion_)) pendingInsertion_.reset();
}

richtext::editor::RichTextController* SolutionFlowEditorModel::patchTarget(const QString& fieldKey) {
  richtext::editor::RichTextController* open = host_.openFieldController(fieldKey);
  if (open && !open->isDisposed()) return open;
  if (active_ && active_->fieldKey == fieldKey && active_->controller && !active_->controller->isDisposed())
    return active_->controller;
  return nullptr;
}

void SolutionFlowEditorModel::patchOpenEditors(const std::vector<PropositionEmbedPatch>& patches) {
  for (const PropositionEmbedPatch& patch : patches) {
    const auto [segmentId, fieldKind] = std::visit(
        [](const auto& p) {
          return std::pair{p.segmentId, p.fieldKind};
        },
        patch);
    const std::optional<QString> key = segmentFieldKeyForPatch(fieldKind, flow_, segmentId);
    if (!key) continue;
    richtext::editor::RichTextController* controller = patchTarget(*key);
    if (!controller) continue;
    if (const auto* insert = std::get_if<PropositionEmbedInsertPatch>(&patch)) {
      const Json* embed = richtext::member(insert->embedOperation, "insert");
      const std::optional<Uuid> clueId = embed ? embedPropositionId(*embed) : std::nullopt;
      // A field that took the restored text itself (the stem explanation) already shows the card.
      if (clueId &&
          controllerShowsRestoredEmbed(*controller, fieldTextForPatch(fieldKind, flow_, segmentId), *clueId))
        continue;
      insertEmbedFromPatch(*controller, *insert);
    } else {
      removeEmbedsFromPatch(*controller, std::get<PropositionEmbedRemovePatch>(patch).clueId);
    }
  }
}

void SolutionFlowEditorModel::dropCardsOfMissingClues() {
  for (richtext::editor::RichTextController* controller : host_.openFieldControllers()) {
    if (controller && !controller->isDisposed()) removeCardsOfMissingClues(*controller, flow_);
  }
}

void SolutionFlowEditorModel::onSegmentChanged(const SolutionSegment& segment) {
  if (!replaying_) {
    applySegmentUpdate(segment);
    return;
  }
  for (SolutionSegment& pending : pendingUpdates_) {
    if (pending.id == segment.id) {
      pending = segment;
      return;
    }
  }
  pendingUpdates_.push_back(segment);
}

void SolutionFlowEditorModel::applySegmentUpdate(const SolutionSegment& segment) {
  const SolutionSegment* old = segmentById(segment.id);
  if (!old) return;
  // Claims alone are a structure edit and can be undone; typing is the fields' own undo.
  if (isClaimsOnlyChange(old, segment)) recordSnapshot();
  const SolutionSegment before = *old;
  FlowRewriteResult result = rewriteFlowForSegmentUpdate(flow_, &before, segment);
  setFlow(result.flow);
  if (!result.orphanedClueIds.empty()) promptOrphanedClues(result.orphanedClueIds);
}

void SolutionFlowEditorModel::flushPendingSegmentUpdates() {
  if (pendingUpdates_.empty()) return;
  const std::vector<SolutionSegment> queued = std::exchange(pendingUpdates_, {});
  for (const SolutionSegment& update : queued) {
    const SolutionSegment* current = segmentById(update.id);
    if (!current) continue;
    applySegmentUpdate(mergeQueuedSegmentUpdate(*current, update));
  }
}

}  // namespace vorlen::flow_editor
