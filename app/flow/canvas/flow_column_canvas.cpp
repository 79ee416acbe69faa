/*
 * Wraps one SolutionFlowCanvas so that it fills the widget, and turns the options into that
 * canvas's inputs. The constructor does the whole translation once; after that the host hears of
 * changes through the callbacks handed on here. Offsets pass in and out with their vertical part
 * alone.
 */
#include "flow/canvas/flow_column_canvas.h"

#include <QVBoxLayout>

#include "flow/canvas/read_only_flow_inputs.h"
#include "flow/canvas/solution_flow_canvas.h"

namespace vorlen::flow_canvas {

FlowColumnCanvas::FlowColumnCanvas(const SolutionFlow& flow, flow::PropositionTraceController* trace,
                                   FlowCanvasOptions options, QWidget* parent)
    : QWidget(parent) {
  SolutionFlowCanvasInputs inputs = readOnlyFlowInputs(flow, trace, std::move(options.onNodeReference));
  // The horizontal part is dropped: a start of (30, -120) becomes (0, -120).
  if (options.startTransform) inputs.initialMatrix = Matrix4d::translation(0, options.startTransform->dy());
  if (options.onContentSize) {
    // The callback is captured by value because options ends with the constructor, while the
    // canvas may report later.
    inputs.onLayoutMetrics = [report = options.onContentSize](const QRectF&, const QRectF& bounds,
                                                              const QSizeF&) { report(bounds); };
  }
  if (options.onTransform) {
    inputs.onViewportChanged = [report = options.onTransform](const Matrix4d& m) {
      report(QTransform::fromTranslate(0, m.ty()));
    };
  }
  inputs.onCanvasWidthChanged = options.onClearTransform;
  inputs.stemDocument = options.stemDocument;
  inputs.viewportResetKey = options.viewportKey;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  canvas_ = new SolutionFlowCanvas(std::move(inputs));
  layout->addWidget(canvas_);
}

QRectF FlowColumnCanvas::contentBounds() const {
  return canvas_->layout().contentBounds;
}

QTransform FlowColumnCanvas::transform() const {
  return QTransform::fromTranslate(0, canvas_->viewport().transform().ty());
}

}  // namespace vorlen::flow_canvas
