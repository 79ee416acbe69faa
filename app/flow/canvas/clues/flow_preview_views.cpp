/*
 * Supplies the flow preview with its canvas and clue overlay through two factory functions that
 * share one guarded trace controller. Each call turns its request into new inputs and returns a
 * widget made without a parent, for the caller to place. The overlay comes inside a layer that
 * holds it in the bottom-right corner and masks itself to the overlay's rectangle.
 */
#include "flow/canvas/clues/flow_preview_views.h"

#include <QEvent>

#include "flow/canvas/clues/clue_panels_style.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/model/flow_graph.h"
#include "flow/model/flow_steps.h"

namespace vorlen::flow_clues {

ClueOverlayLayer::ClueOverlayLayer(PropositionHighlightOverlayInputs inputs, QWidget* parent)
    : QWidget(parent), overlay_(new PropositionHighlightOverlay(std::move(inputs), this)) {
  setObjectName(QStringLiteral("clue-overlay-layer"));
  place();
}

bool ClueOverlayLayer::event(QEvent* event) {
  // The overlay asks for new geometry when it opens or closes.
  if (event->type() == QEvent::LayoutRequest) place();
  return QWidget::event(event);
}

void ClueOverlayLayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

// Anchors by the bottom-right corner, so the overlay grows up and to the left. In a layer of 600
// by 400, with a hint of 300 by 200 and an inset of, say, 16, it lands at x 284, y 184.
void ClueOverlayLayer::place() {
  const QSize size = overlay_->sizeHint().boundedTo(this->size());
  const QRect at(QPoint(width() - style::kSideOverlayInset - size.width(),
                        height() - style::kSideOverlayInset - size.height()),
                 size);
  // For an empty size the mask is a single pixel, because Qt takes an empty region as no mask, and
  // the whole layer would then catch the clicks.
  overlay_->setGeometry(at);
  // Clicks elsewhere reach the canvas under the layer.
  setMask(size.isEmpty() ? QRegion(0, 0, 1, 1) : QRegion(at));
}

flow::FlowPreviewViews flowPreviewViews(flow::PropositionTraceController* trace) {
  // The factories may be called long after this function returns; once the controller is destroyed
  // they pass on null.
  QPointer<flow::PropositionTraceController> traced(trace);
  flow::FlowPreviewViews views;
  views.canvas = [traced](const flow::FlowCanvasRequest& request) -> QWidget* {
    flow_canvas::SolutionFlowCanvasInputs inputs;
    SolutionFlow flow = request.flow;
    // The request's edges go in before the labels and degrees are worked out, so the tags on the
    // cards agree with the lines drawn.
    flow.edges = request.edges;
    inputs.setFlow(flow);
    // The step labels and the graph tags of each card, as the editor's canvas has them.
    for (const auto& [id, label] : flow::buildStepLabels(flow)) inputs.stepLabels.insert(id, label);
    const flow::FlowGraphMaps graph = flow::buildFlowGraphMaps(flow.segments, flow.edges);
    for (const auto& [id, degree] : graph.inDegree) inputs.inDegrees.insert(id, degree);
    for (const auto& [id, degree] : graph.outDegree) inputs.outDegrees.insert(id, degree);
    inputs.readOnly = true;
    inputs.viewportProfile = request.viewportProfile;
    inputs.traceController = traced;
    // Segment, key and mode are set together or not at all; without a request the canvas inputs
    // keep their defaults.
    if (request.focus.request) {
      inputs.focusSegmentKey = request.focus.request->segmentId;
      inputs.focusRequestKey = request.focus.request->key;
      inputs.focusMode = request.focusMode;
    }
    inputs.cardBodyCallback = request.onChildNodeTapped;
    return new flow_canvas::SolutionFlowCanvas(std::move(inputs));
  };
  views.overlay = [traced](const flow::ClueOverlayRequest& request) -> QWidget* {
    PropositionHighlightOverlayInputs inputs;
    inputs.traceController = traced;
    inputs.propositions = request.clues;
    inputs.flow = request.flow;
    inputs.mode = request.readOnly ? PropositionHighlightOverlayMode::readonly
                                   : PropositionHighlightOverlayMode::author;
    inputs.inset = request.anchorOffset;
    return new ClueOverlayLayer(std::move(inputs));
  };
  return views;
}

}  // namespace vorlen::flow_clues
