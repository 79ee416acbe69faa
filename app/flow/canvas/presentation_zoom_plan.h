#pragma once
// The zoom planner of a presentation canvas: from a requested scale and focal point to the transform,
// the layout it shows and whether that layout had to be laid out again. Zooming in keeps every card
// where it is (the canvas rect may only grow); zooming out below the fit lays the canvas out again with
// gaps so that it still covers the viewport. Pure, apart from the relayout the caller hands in.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

#include "flow/canvas/flow_canvas_layout.h"
#include "frame/helpers/matrix4d.h"

namespace vorlen::flow_canvas {

struct FlowZoomPlan {
  Matrix4d target;
  // Before the final clamp.
  Matrix4d zoomed;
  FlowCanvasLayout layout;
  bool reflowed = false;
  double scale = 1;
  FlowCanvasGaps gaps;
};

// Lays the flow out again at a scale with outer gaps.
using ZoomRelayout = std::function<FlowCanvasLayout(double scale, const FlowCanvasGaps& gaps)>;

struct ZoomPlanInputs {
  // The base layout at the requested scale.
  FlowCanvasLayout base;
  // The layout origin that the start transform belongs to (the base's when none).
  std::optional<QPointF> anchor;
  std::optional<double> fitScaleOverride;
  ZoomRelayout relayout;
  // The layout shown before the zoom.
  FlowCanvasLayout previous;
  Matrix4d start;
  double maximumScale = 2;
  double requestedScale = 1;
  QPointF focal;
  QSizeF viewport;
};

// None without a viewport area or when the clamped scale is (within 1e-4) the start's.
std::optional<FlowZoomPlan> planPresentationZoom(const ZoomPlanInputs& in);

// Whether going from one layout to another under the target needs a new layout pass: a canvas edge or
// size moved by more than 0.5, the origin by more than 0.001, or the old canvas no longer covers.
bool layoutChangedForZoom(const FlowCanvasLayout& from, const FlowCanvasLayout& to, bool reflowed,
                          const Matrix4d& target, const QSizeF& viewport);

// The content band clamp moves the transform vertically by less than 1.
bool contentBandSettled(const QRectF& bounds, const Matrix4d& transform, const QSizeF& viewport);

// The two sets of gaps side by side.
FlowCanvasGaps addGaps(const FlowCanvasGaps& a, const FlowCanvasGaps& b);

}  // namespace vorlen::flow_canvas
