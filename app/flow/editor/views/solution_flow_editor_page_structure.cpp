// The page's hooks for structure edits and the clue questions: the canvas's insert and delete, the
// header's issues button and history buttons, and the dialogs the model asks for.
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/model/flow_editor_utilities.h"
#include "flow/editor/views/flow_editor_dialogs.h"
#include "flow/editor/views/solution_flow_editor_page.h"
#include "flow/editor/views/solution_flow_issues_button.h"
#include "flow/editor/views/structure_history_buttons.h"
#include "flow/model/flow_save_check.h"
#include "frame/shell/guarded_action.h"

namespace vorlen::flow_editor {

// Reads the flow and the child ids once, when called, so the findings put into the header are
// those of that moment and a later change of either needs another call. The callbacks outlive this
// call; each one that needs the page holds it through a QPointer and does nothing once the page is
// gone.
void SolutionFlowEditorPage::wireStructureEdits(flow_canvas::SolutionFlowCanvasInputs& inputs) {
  const QPointer<SolutionFlowEditorPage> self(this);
  const SolutionFlow& flow = model_->flow();
  // Without a selected step there is nothing to insert next to, so the call is dropped. The
  // model's last argument is the reverse of `logical`: true here arrives as false there.
  inputs.onInsertStep = [self](const std::optional<Uuid>& selected, bool parallel, bool logical) {
    if (self && selected) self->model_->insertRelative(*selected, parallel, !logical);
  };
  inputs.onDeleteSegment = [self](const Uuid& segmentId) {
    if (self) self->deleteStep(segmentId);
  };
  // The inserted step is brought into view once, before the workspace's own focus target.
  inputs.revealSegmentKey = model_->insertedSegmentId();
  // Until the mark is cleared, each new set of inputs would carry the same key and ask for the
  // same reveal again.
  inputs.onRevealHandled = [self] {
    if (self) self->model_->clearInsertedSegmentMark();
  };

  flow_canvas::FlowCanvasHeaderInputs& header = inputs.header;
  header.onUndo = [self] {
    if (self) self->undoStructure();
  };
  header.onRedo = [self] {
    if (self) self->redoStructure();
  };
  header.historyButtons = [](const flow_canvas::FlowCanvasHeaderInputs& in) -> QWidget* {
    return new StructureHistoryButtons(
        {in.structureRevision.value_or(0), in.canUndo, in.canRedo, in.onUndo, in.onRedo});
  };

  const auto& children = launch_.services.childNodeIds;
  // No value and an empty set differ: without a value step targets go unchecked, while with an
  // empty set every step target is a finding.
  const flow::SolutionFlowCheck check =
      flow::SolutionFlowCheck::of(flow, children ? children() : std::nullopt);
  header.blockingIssues = collectBlockingIssues(check.report.warnings).issues;
  header.strayReferences = check.strayReferences;
  header.onStrayReferenceTapped = [self](const flow::StrayPropositionReference& stray) {
    if (self) self->model_->revealPropositionRef(clueReferenceFromStray(stray));
  };
  // One button for the page's life: it remembers whether must-fix findings were there before.
  header.issuesButton = [self](const flow_canvas::FlowCanvasHeaderInputs& in) -> QWidget* {
    if (!self) return nullptr;
    // The stray references become the strict issues and the blocking issues become the warnings,
    // so only the former can open the list by themselves.
    SolutionFlowIssuesInputs issues{.strictIssues = in.strayReferences,
                                    .warnings = in.blockingIssues,
                                    .legacyStructure = in.legacyStructure,
                                    .stemMigrationPending = in.stemMigrationPending,
                                    .onStrictIssueTap = in.onStrayReferenceTapped,
                                    .onWarningTap = in.onIssueTapped,
                                    .onMigrateStructure = in.onRepairStructure};
    // A button marked with the retired property is passed over and a new one is made; an unset
    // property reads as false. Reuse keeps the button's memory of its first automatic opening,
    // which a new button would start afresh.
    if (self->issuesButton_ && !self->issuesButton_->property(flow_canvas::kRetiredSlot).toBool()) {
      self->issuesButton_->setInputs(std::move(issues));
    } else {
      self->issuesButton_ = new SolutionFlowIssuesButton(std::move(issues));
    }
    return self->issuesButton_;
  };
}

// The captures live in the function object handed to `startAction`, not in the coroutine's frame,
// so that object must last until the task ends.
void SolutionFlowEditorPage::deleteStep(const Uuid& segmentId) {
  startAction(QStringLiteral("SolutionFlowEditor.deleteStep"),
              [self = QPointer(this), segmentId]() -> QCoro::Task<void> {
                if (self) co_await self->model_->deleteStep(segmentId);
              });
}

// The clue is captured by value because the caller's reference may end before the task does.
void SolutionFlowEditorPage::deleteProposition(const SolutionProposition& clue) {
  startAction(QStringLiteral("SolutionFlowEditor.deleteProposition"),
              [self = QPointer(this), clue]() -> QCoro::Task<void> {
                if (self) co_await self->model_->deleteProposition(clue);
              });
}

QCoro::Task<std::optional<bool>> SolutionFlowEditorPage::confirmStepDeletion(StepDeletionPrompt prompt) {
  return showStepDeletionDialog(this, std::move(prompt));
}

QCoro::Task<std::optional<PropositionDeleteDialogResult>> SolutionFlowEditorPage::confirmPropositionDeletion(
    PropositionDeletePrompt prompt) {
  return showPropositionDeleteDialog(this, std::move(prompt));
}

// The clue goes unused: the dialog is the same whichever clue lost its last embed.
QCoro::Task<std::optional<PropositionRemoveDialogChoice>> SolutionFlowEditorPage::askAboutLastEmbed(
    SolutionProposition) {
  return showLastEmbedDialog(this);
}

}  // namespace vorlen::flow_editor
