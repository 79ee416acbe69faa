/*
 * Shows the author's clue ledger over the flow editor's canvas and keeps it in step with the
 * model. A binding object owned by the overlay listens to the model's two change signals and to
 * the canvas's resizes, and hands over fresh inputs when the compared part of the flow has
 * changed. Those inputs also carry the callbacks through which creating, editing and deleting a
 * clue reach the model. One shared handle ties the overlay, its inputs and the page's handle
 * together, so it is made first.
 */
#include "flow/canvas/clues/editor_clue_overlay.h"

#include <QEvent>
#include <QPointer>

#include "flow/canvas/clues/editor_clue_dialogs.h"
#include "flow/canvas/clues/proposition_highlight_overlay.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/model/solution_flow_editor_model.h"
#include "flow/editor/views/clue_overlay_handle.h"
#include "frame/shell/guarded_action.h"

namespace vorlen::flow_clues {

namespace {

// What the overlay shows of the flow; a keystroke in a field changes none of it.
struct OverlayShape {
  // A flow without a ledger is stored as an empty list, so going from no ledger to an empty one is
  // no change.
  std::vector<SolutionProposition> ledger;
  // Kept in flow order: adding, removing or reordering segments counts as a change, editing inside
  // one does not.
  std::vector<Uuid> segmentIds;
  std::optional<Uuid> focus;
  int panelHeight = 0;
  // refresh() rests on this comparison, so anything new the overlay shows of the flow needs a
  // member here, or its changes would not bring a refresh.
  bool operator==(const OverlayShape&) const = default;
};

class EditorOverlayBinding : public QObject {
 public:
  EditorOverlayBinding(flow_editor::SolutionFlowEditorModel& model, flow_canvas::SolutionFlowCanvas& canvas,
                       PropositionHighlightOverlay* overlay,
                       std::shared_ptr<PropositionHighlightOverlayHandle> handle)
      : QObject(overlay), model_(&model), canvas_(&canvas), overlay_(overlay), handle_(std::move(handle)) {
    // Taken before the signals are connected. The first inputs() must be set by whoever builds the
    // binding, because refresh() does nothing until the shape differs from this one.
    shape_ = shape();
    connect(model_, &flow_editor::SolutionFlowEditorModel::flowChanged, this, &EditorOverlayBinding::refresh);
    connect(model_, &flow_editor::SolutionFlowEditorModel::highlightedClueChanged, this,
            &EditorOverlayBinding::refresh);
    canvas.installEventFilter(this);
  }

  PropositionHighlightOverlayInputs inputs() const {
    PropositionHighlightOverlayInputs in;
    in.traceController = &model_->trace();
    in.flow = model_->flow();
    in.propositions = in.flow.propositionLedger.value_or(std::vector<SolutionProposition>{});
    in.mode = PropositionHighlightOverlayMode::author;
    in.onDelete = deleteAction();
    in.handle = handle_;
    in.focusPropositionId = model_->highlightedClueId();
    in.maxPanelHeight = panelHeight();
    // The ledger input makes an unplaced draft; a row's edit opens the content dialog.
    QPointer<flow_editor::SolutionFlowEditorModel> model = model_;
    // Captures a guarded pointer instead of this, so a call that comes after the model is gone
    // does nothing.
    in.onCreate = [model](const richtext::Delta& title) {
      if (model && model->isMounted()) model->addLedgerProposition(title);
    };
    in.onEdit = [model, overlay = overlay_](const SolutionProposition& clue) {
      if (model && model->isMounted() && overlay) startPropositionContentEdit(overlay, *model, clue);
    };
    return in;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt updates the geometry before it sends the resize, so height() already gives the new value
    // here. Returning false lets the canvas handle the event as well.
    if (watched == canvas_ && event->type() == QEvent::Resize) refresh();
    return false;
  }

 private:
  // Asks (the model decides whether and what) and deletes; the question's answer may come after the page.
  ClueAction deleteAction() const {
    return [model = model_, overlay = overlay_](const SolutionProposition& clue) {
      if (!model || !overlay) return;
      shell::startGuarded(QStringLiteral("SolutionFlowEditor.deleteProposition"), overlay,
                          [model, clue]() -> QCoro::Task<void> {
                            // The clue is held by value because the task may still be waiting for
                            // an answer when the caller's reference has ended; the model is
                            // checked again for the same reason.
                            if (model) co_await model->deleteProposition(clue);
                          });
    };
  }

  int panelHeight() const { return editorClueOverlayHeight(canvas_ ? canvas_->height() : 0); }

  OverlayShape shape() const {
    OverlayShape s;
    const SolutionFlow& flow = model_->flow();
    s.ledger = flow.propositionLedger.value_or(std::vector<SolutionProposition>{});
    for (const auto& segment : flow.segments) s.segmentIds.push_back(segment.id);
    s.focus = model_->highlightedClueId();
    s.panelHeight = panelHeight();
    return s;
  }

  void refresh() {
    if (!model_ || !overlay_) return;
    OverlayShape next = shape();
    if (next == shape_) return;
    // Stored before setInputs(), so a refresh set off by that call finds equal shapes and stops.
    shape_ = std::move(next);
    overlay_->setInputs(inputs());
  }

  QPointer<flow_editor::SolutionFlowEditorModel> model_;
  // A plain widget pointer: the filter sees the canvas while it is being destroyed.
  QPointer<QWidget> canvas_;
  QPointer<PropositionHighlightOverlay> overlay_;
  std::shared_ptr<PropositionHighlightOverlayHandle> handle_;
  OverlayShape shape_;
};

}  // namespace

QWidget* mountEditorClueOverlay(flow_editor::SolutionFlowEditorModel& model,
                                flow_canvas::SolutionFlowCanvas& canvas,
                                flow_editor::PropositionHighlightOverlayHandle& pageHandle) {
  auto handle = std::make_shared<PropositionHighlightOverlayHandle>();
  // Starts with the handle alone, since the binding needs an existing overlay before it can make
  // the full inputs.
  auto* overlay = new PropositionHighlightOverlay(PropositionHighlightOverlayInputs{.handle = handle});
  overlay->setObjectName(QStringLiteral("flow-editor-clue-overlay"));
  auto* binding = new EditorOverlayBinding(model, canvas, overlay, handle);
  overlay->setInputs(binding->inputs());
  new TraceCanvasFollower(&canvas, &model.trace());
  // The lambda shares ownership of the handle, which therefore lives at least as long as the
  // page's handle keeps the lambda.
  pageHandle.attach(
      [handle](const std::optional<Uuid>& clueId) { return handle->revealProposition(clueId); });
  return overlay;
}

}  // namespace vorlen::flow_clues
