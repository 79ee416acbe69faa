// The model's clue deletion: the confirmation, the jump to a place it lists, and the last-embed
// questions after an edit left clues without any card.
#include <QPointer>

#include "clue_delete_prompt.h"
#include "clue_removal.h"
#include "flow/model/clue_reference_kinds.h"
#include "flow_editor_utilities.h"
#include "frame/phase/frame_phase.h"
#include "history_replay.h"
#include "solution_flow_editor_model.h"

namespace vorlen::flow_editor {

QCoro::Task<void> SolutionFlowEditorModel::deleteProposition(SolutionProposition clue) {
  const QPointer<SolutionFlowEditorModel> self(this);
  if (hasNonLinkReferences(flow_, clue.id)) {
    const PropositionDeletePrompt prompt = propositionDeletePrompt(flow_, clue);
    const std::optional<PropositionDeleteDialogResult> answer =
        co_await host_.confirmPropositionDeletion(prompt);
    if (!self || !self->mounted_ || !answer) co_return;
    if (answer->kind == PropositionDeleteDialogResult::Kind::locate) {
      if (answer->ref) self->revealPropositionRef(*answer->ref);
      co_return;
    }
    if (answer->kind != PropositionDeleteDialogResult::Kind::confirm) co_return;
  }
  self->applyPropositionDeletion(clue.id);
}

bool SolutionFlowEditorModel::applyPropositionDeletion(const Uuid& clueId) {
  if (!mounted_) return false;
  // The clue may have left the ledger while a question was open: then there is nothing to delete.
  std::optional<PropositionDeleteEntry> entry = capturePropositionDelete(flow_, clueId);
  if (!entry) return false;
  // The open fields lose the clue's cards at once, as a redo of the deletion takes them out: a card left
  // in a field would be written back with the next keystroke.
  FlowEditResult removal = removePropositionWithPatches(flow_, clueId);
  history_.push(*entry);
  bumpHistoryRevision();
  forgetPendingInsertion(removal.flow);
  if (highlightedClue_ == clueId) setHighlightedClueId(std::nullopt);
  setFlow(removal.flow);
  patchOpenEditors(removal.patches);
  // Also fields whose text lost the card before (its last card deleted by hand): their own undo would
  // bring it back.
  dropCardsOfMissingClues();
  return true;
}

void SolutionFlowEditorModel::revealPropositionRef(const flow::PropositionRef& ref) {
  if (!mounted_) return;
  if (ref.field == flow::PropositionRefFieldKind::ledgerContent) {
    setHighlightedClueId(ref.hostPropId);
    host_.revealLedgerClue(ref.hostPropId);
    return;
  }
  host_.focusLocation(ref.segId, flow::fieldPathOf(ref.field), premiseEvidenceLocatorKey(ref));
}

void SolutionFlowEditorModel::promptOrphanedClues(const std::vector<Uuid>& clueIds) {
  std::vector<Uuid> fresh;
  for (const Uuid& id : clueIds) {
    if (prompted_.contains(id.text())) continue;
    prompted_.insert(id.text());
    fresh.push_back(id);
  }
  if (fresh.empty()) return;
  afterFrame([this, fresh] { askAboutOrphans(fresh); });
}

QCoro::Task<void> SolutionFlowEditorModel::askAboutOrphans(std::vector<Uuid> clueIds) {
  const QPointer<SolutionFlowEditorModel> self(this);
  try {
    auto asking = resolveOrphanedPropositions(std::move(clueIds));
    co_await std::move(asking);
  } catch (...) {
    // With the model gone, so is the page that would show it.
    if (self)
      self->host_.reportFailure(QStringLiteral("SolutionFlowEditor.resolveOrphanedPropositions"),
                                std::current_exception());
  }
}

void SolutionFlowEditorModel::releasePrompted(const std::vector<Uuid>& clueIds) {
  for (const Uuid& id : clueIds) prompted_.remove(id.text());
}

QCoro::Task<void> SolutionFlowEditorModel::resolveOrphanedPropositions(std::vector<Uuid> clueIds) {
  const QPointer<SolutionFlowEditorModel> self(this);
  try {
    for (const Uuid& id : clueIds) {
      if (!self || !self->mounted_) break;
      const SolutionProposition* clue = nullptr;
      if (self->flow_.propositionLedger) {
        for (const SolutionProposition& each : *self->flow_.propositionLedger) {
          if (each.id == id) clue = &each;
        }
      }
      // Deleted meanwhile: nothing to ask about.
      if (!clue) continue;
      const SolutionProposition asked = *clue;
      const std::optional<PropositionRemoveDialogChoice> choice =
          co_await self->host_.askAboutLastEmbed(asked);
      if (!self || !self->mounted_) break;
      if (choice == PropositionRemoveDialogChoice::deleteLedger) self->applyPropositionDeletion(id);
    }
  } catch (...) {
    if (self) self->releasePrompted(clueIds);
    throw;
  }
  if (self) self->releasePrompted(clueIds);
}

}  // namespace vorlen::flow_editor
