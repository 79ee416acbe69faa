#pragma once
// The layout engine a canvas view keeps for its life. A pass lays the flow out several times (the base,
// the presentation framing, zoom plans), mostly on the same flow and sizes: the engine keeps the step
// order while the segment and edge lists are the same objects, the stacked column while the order, the
// measured sizes and the card width are, and the last columns moved to an origin, so that a layout
// costs in proportion to what changed.
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "flow/canvas/flow_canvas_layout.h"

namespace vorlen::flow_canvas {

using CanvasSegments = std::shared_ptr<const std::vector<SolutionSegment>>;
using CanvasEdges = std::shared_ptr<const std::vector<SolutionSegmentEdge>>;

class FlowCanvasLayoutEngine {
 public:
  // The same as layoutFlowCanvas on the lists (which must not be null).
  FlowCanvasLayout layout(const CanvasSegments& segments, const CanvasEdges& edges,
                          const MeasuredSizes& measured, const FlowCanvasLayoutInputs& inputs);
  // How many times the steps were ordered and the column stacked, for tests and benchmarks.
  int orderings() const { return orderings_; }
  int stackings() const { return stackings_; }

 private:
  const FlowCanvasColumn& column(const CanvasSegments& segments, const CanvasEdges& edges,
                                 const MeasuredSizes& measured, double cardWidth);
  ShiftedRail shifted(const QPointF& origin);

  // Held so that the lists' addresses stay theirs while they key the order.
  CanvasSegments segments_;
  CanvasEdges edges_;
  std::vector<FlowStepGroup> steps_;
  bool stepsValid_ = false;
  // Shares the measured sizes it was stacked from: a change of the canvas's map detaches it.
  MeasuredSizes measured_;
  double cardWidth_ = -1;
  std::optional<FlowCanvasColumn> column_;
  struct Placed {
    QPointF origin;
    ShiftedRail rail;
  };
  // The column at its last origins, newest first.
  std::deque<Placed> placed_;
  int orderings_ = 0;
  int stackings_ = 0;
};

}  // namespace vorlen::flow_canvas
