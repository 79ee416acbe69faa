// The model's step structure edits: insertion, a parallel segment, deletion after the confirmation.
#include <QPointer>

#include "flow/model/flow_graph.h"
#include "flow/model/flow_steps.h"
#include "solution_flow_editor_model.h"

namespace vorlen::flow_editor {

void SolutionFlowEditorModel::insertRelative(const Uuid& segmentId, bool parallel, bool narrative) {
  const SolutionSegment* segment = segmentById(segmentId);
  if (!segment) return;
  const QString stepKey = flow::segmentStepKey(*segment);
  // Must come before the patch is applied: the snapshot has to hold the structure undo returns to.
  recordSnapshot();
  if (parallel) {
    if (std::optional<FlowGraphPatch> patch =
            addParallelStep(flow_.edges, segmentId, narrative, flow_.segments, uuids_))
      applyFlowGraphPatch(*patch);
    return;
  }
  applyFlowGraphPatch(insertNextStepAfter(flow_.edges, narrative, flow_.segments, stepKey, uuids_));
}

// Replaces just the segments and edges; the ledger and the rest of the flow are carried over. The
// flow is set before the selection because the focused segment may exist only in the new one.
void SolutionFlowEditorModel::applyFlowGraphPatch(const FlowGraphPatch& patch) {
  trace_.reset();
  SolutionFlow next = flow_;
  next.segments = patch.segments;
  next.edges = patch.edges;
  setFlow(next);
  selectSegment(patch.focusSegmentId);
  if (inserted_ != patch.focusSegmentId) {
    inserted_ = patch.focusSegmentId;
    emit insertedSegmentChanged();
  }
}

// The id is taken by value because the coroutine outlives the call while the dialog is open. The
// plan made here serves only the prompt; applyStepDeletion checks and plans again.
QCoro::Task<void> SolutionFlowEditorModel::deleteStep(Uuid segmentId) {
  if (const std::optional<StepDeletionRefusal> refusal = stepDeletionRefusal(flow_, segmentId)) {
    if (const std::optional<QString> text = refusalToastText(*refusal))
      host_.showToast(QString::fromUtf8(step_texts::kDeleteRefusedTitle), *text);
    co_return;
  }
  const std::optional<StepDeletionPlan> plan = planStepDeletion(flow_.edges, segmentId, flow_.segments);
  if (!plan) co_return;
  const StepDeletionPrompt prompt = stepDeletionPrompt(*plan, flow::buildStepLabels(flow_));
  const QPointer<SolutionFlowEditorModel> self(this);
  const std::optional<bool> answer = co_await host_.confirmStepDeletion(prompt);
  // A dismissed dialog gives no value and counts as a refusal, like false.
  if (!self || !self->mounted_ || answer != true) co_return;
  self->applyStepDeletion(segmentId);
}

bool SolutionFlowEditorModel::applyStepDeletion(const Uuid& segmentId) {
  if (!mounted_ || stepDeletionRefusal(flow_, segmentId)) return false;
  // Planned on the flow as it is now: what changed while the dialog was open stays.
  const std::optional<StepDeletionPlan> plan = planStepDeletion(flow_.edges, segmentId, flow_.segments);
  if (!plan) return false;
  std::vector<SolutionProposition> ledger =
      flow_.propositionLedger.value_or(std::vector<SolutionProposition>());
  // Clues lose their link to the deleted segment but stay in the ledger, even with no link left.
  for (SolutionProposition& clue : ledger) std::erase(clue.linkedSegmentIds, segmentId);
  SolutionFlow next = flow_;
  next.propositionLedger = std::move(ledger);
  next.edges = plan->newEdges;
  next.segments = plan->remainingSegments;
  // Moves the selection off the segment before the flow without it is set.
  if (selected_ == segmentId) setSelected(plan->fallbackSelection);
  // Taken after the last check, so a refused deletion adds no undo step, and before setFlow, so it
  // holds the old structure.
  recordSnapshot();
  setFlow(next);
  return true;
}

}  // namespace vorlen::flow_editor
