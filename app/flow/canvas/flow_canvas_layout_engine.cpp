/*
 * Serves a layout from three kept stages, each built on the one before: the step order, the
 * stacked column and the column shifted to recent origins. layout() brings the first two up to
 * date through column(), then hands layoutCanvasColumn a callback into shifted(), which reads the
 * column just set; shifted() must therefore not run before column().
 */
#include "flow/canvas/flow_canvas_layout_engine.h"

namespace vorlen::flow_canvas {

namespace {

// A zoom plan tries a few origins; the base layout's stays among them.
constexpr size_t kKeptOrigins = 4;

}  // namespace

const FlowCanvasColumn& FlowCanvasLayoutEngine::column(const CanvasSegments& segments,
                                                       const CanvasEdges& edges,
                                                       const MeasuredSizes& measured, double cardWidth) {
  // Compares the shared pointers, not the contents: a list changed in place behind the same
  // pointer would keep its old order.
  const bool sameLists = stepsValid_ && segments == segments_ && edges == edges_;
  if (!sameLists) {
    segments_ = segments;
    edges_ = edges;
    steps_ = segments->empty() ? std::vector<FlowStepGroup>{} : orderCanvasSteps(*segments, *edges);
    stepsValid_ = true;
    ++orderings_;
  }
  if (!sameLists || !column_ || !measured.isSharedWith(measured_) || cardWidth != cardWidth_) {
    measured_ = measured;
    cardWidth_ = cardWidth;
    column_ = canvasColumn(
        std::make_shared<const FlowCanvasRail>(stackCanvasSteps(steps_, measured, *segments, cardWidth)));
    // These were shifted from the column just replaced.
    placed_.clear();
    ++stackings_;
  }
  return *column_;
}

ShiftedRail FlowCanvasLayoutEngine::shifted(const QPointF& origin) {
  for (auto it = placed_.begin(); it != placed_.end(); ++it) {
    // Exactly the same origin: QPointF's own comparison is fuzzy.
    if (it->origin.x() != origin.x() || it->origin.y() != origin.y()) continue;
    // Copied first because the erase invalidates the iterator. Moving a hit to the front makes the
    // eviction below drop the origin unused for longest.
    Placed found = *it;
    placed_.erase(it);
    placed_.push_front(found);
    return found.rail;
  }
  placed_.push_front({origin, shiftCanvasRail(*column_, origin)});
  if (placed_.size() > kKeptOrigins) placed_.pop_back();
  return placed_.front().rail;
}

FlowCanvasLayout FlowCanvasLayoutEngine::layout(const CanvasSegments& segments, const CanvasEdges& edges,
                                                const MeasuredSizes& measured,
                                                const FlowCanvasLayoutInputs& inputs) {
  const FlowCanvasColumn& stacked =
      column(segments, edges, measured, canvasCardWidth(inputs.presentation, inputs.viewportSize.width()));
  return layoutCanvasColumn(stacked, inputs, [this](const QPointF& origin) { return shifted(origin); });
}

}  // namespace vorlen::flow_canvas
