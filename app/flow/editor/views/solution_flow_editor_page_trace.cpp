// The page's side of the clue trace: the highlighted ledger clue follows the traced occurrence and
// clears itself after 2 seconds; a trace whose clue left the ledger (deleted, undone) ends after the
// frame, once at a time.
#include <QTimer>

#include "flow/editor/views/solution_flow_editor_page.h"
#include "flow/editor/views/solution_flow_editor_page_style.h"
#include "frame/phase/frame_phase.h"
#include "richtext/embed_views/scoped_flow_preview_state.h"

namespace vorlen::flow_editor {

void SolutionFlowEditorPage::watchTrace() {
  clueHighlightTimer_ = new QTimer(this);
  clueHighlightTimer_->setSingleShot(true);
  clueHighlightTimer_->setInterval(page_style::kClueHighlightMs);
  connect(model_, &SolutionFlowEditorModel::highlightedClueChanged, this, [this] {
    if (model_->highlightedClueId()) {
      clueHighlightTimer_->setProperty("clue", model_->highlightedClueId()->text());
      clueHighlightTimer_->start();
    } else {
      clueHighlightTimer_->stop();
    }
  });
  connect(clueHighlightTimer_, &QTimer::timeout, this, [this] {
    const auto& shown = model_->highlightedClueId();
    // A newer highlight restarted the timer; only the one it was started for goes.
    if (model_->isMounted() && shown && shown->text() == clueHighlightTimer_->property("clue").toString())
      model_->setHighlightedClueId(std::nullopt);
  });
  connect(&model_->trace(), &flow::PropositionTraceController::changed, this,
          &SolutionFlowEditorPage::followTrace);
  connect(model_, &SolutionFlowEditorModel::flowChanged, this,
          &SolutionFlowEditorPage::endTraceOfRemovedClue);
}

void SolutionFlowEditorPage::followTrace() {
  if (!model_->isMounted()) return;
  const flow::PropositionTraceController& trace = model_->trace();
  const auto& occurrences = trace.occurrences();
  const int cursor = trace.cursor();
  std::optional<Uuid> host;
  if (cursor >= 0 && cursor < int(occurrences.size()) &&
      occurrences[size_t(cursor)].source == flow::OccurrenceSource::ledger)
    host = occurrences[size_t(cursor)].hostClueId;
  model_->setHighlightedClueId(host);
  endTraceOfRemovedClue();
}

void SolutionFlowEditorPage::endTraceOfRemovedClue() {
  if (traceResetPending_ || !model_->isMounted() ||
      !richtext::traceFollowsRemovedClue(model_->trace(), model_->flow()))
    return;
  traceResetPending_ = true;
  frame::addPostFrameCallback([self = QPointer(this)] {
    if (!self) return;
    self->traceResetPending_ = false;
    if (self->model_->isMounted() &&
        richtext::traceFollowsRemovedClue(self->model_->trace(), self->model_->flow()))
      self->model_->trace().reset();
  });
}

}  // namespace vorlen::flow_editor
