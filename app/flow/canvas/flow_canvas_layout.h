#pragma once
// The geometry of a solution flow on the canvas: segments grouped into steps (segments that share a
// step key), the steps ordered along the edges, the cards stacked in one column right of a vertical
// rail, and the canvas sized for the viewport and profile. Branches and merges do not spread sideways:
// the segments of a parallel step stack inside its band and the rail painter draws the fork and join.
// Pure functions of their inputs; lengths in logical pixels at scale 1, origin at the canvas's top-left,
// y downwards. No text is measured here: card heights come from the measured sizes (100 until measured).
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/editor/flow_viewport_profile.h"
#include "flow/model/id_index.h"
#include "records.h"

namespace vorlen::flow_canvas {

// The last reported card size by segment id text. Replaced, never changed, by the canvas.
using MeasuredSizes = QHash<QString, QSizeF>;

namespace layout_metrics {
inline constexpr double kRailX = 40;
inline constexpr double kCardX = 80;
inline constexpr double kUnmeasuredHeight = 100;
inline constexpr double kParallelGap = 16;
inline constexpr double kBandTail = 24;
inline constexpr double kStepGap = 48;
inline constexpr double kPresentationCardWidth = 480;
inline constexpr double kMaxTiledCardWidth = 720;
// The tiled card is the viewport less the card's left edge and this right margin.
inline constexpr double kTiledRightMargin = 40;
inline constexpr double kMargin = 40;
inline constexpr double kMinimumCanvas = 400;
}  // namespace layout_metrics

struct FlowCardPlacement {
  // The segment's index in the segments laid out, and its id.
  int segmentIndex = 0;
  Uuid segmentId;
  QPointF offset;
  QSizeF size;
  QRectF rect() const { return {offset, size}; }
  bool operator==(const FlowCardPlacement&) const = default;
};

struct FlowStepBand {
  QString stepKey;
  double top = 0;
  std::vector<Uuid> segmentIds;
  bool parallel = false;
  // Equal to end for a parallel step.
  std::optional<double> parallelEnd;
  // Where the step returns to the rail: 24 below its last card.
  double end = 0;
  bool operator==(const FlowStepBand&) const = default;
};

struct FlowCanvasRail {
  // In step order, within a step in segment-list order.
  flow::IdMap<FlowCardPlacement> placements;
  double railX = layout_metrics::kRailX;
  double railTop = 0;
  // Where a following step would start: the last band's end + 48.
  double railBottom = 0;
  std::vector<FlowStepBand> bands;
};

// The framing of a presentation canvas, kept while the presenter works so that cards do not jump.
struct FlowPresentationFrame {
  QPointF origin;
  double viewportWidth = 0;
  double canvasWidth = 0;
  double canvasHeight = 0;
  bool operator==(const FlowPresentationFrame&) const = default;
};

struct FlowCanvasGaps {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  // Each side below 0.001.
  bool isZero() const;
  bool operator==(const FlowCanvasGaps&) const = default;
};

struct FlowCanvasLayout {
  // Shared by copies of the layout: painters compare rails by identity.
  std::shared_ptr<const FlowCanvasRail> rail = std::make_shared<const FlowCanvasRail>();
  double canvasWidth = 0;
  double canvasHeight = 0;
  // The shift (m, l) added to every raw position.
  QPointF origin;
  // The cards' bounding box; for an empty flow a box centred in the canvas.
  QRectF contentBounds;
  // What the viewport treats as the content's extent, top-left at (0, 0).
  QRectF extent;
  // (0, 0, canvasWidth, canvasHeight) when computed; presentation zoom may grow it on any side.
  QRectF canvasRect;
  // Set only by a presentation layout that froze no frame.
  std::optional<FlowPresentationFrame> frame;

  const flow::IdMap<FlowCardPlacement>& placements() const { return rail->placements; }
  QSizeF canvasSize() const { return {canvasWidth, canvasHeight}; }
};

struct FlowStepGroup {
  QString stepKey;
  // Indexes into the segments, in list order.
  std::vector<int> segments;
};

struct FlowCanvasLayoutInputs {
  // The presentation profile (cards 480 wide, centred canvas); else tiled.
  bool presentation = false;
  double extraInset = 0;
  std::optional<FlowPresentationFrame> frozenFrame;
  std::optional<QRectF> presentationBounds;
  std::optional<QSizeF> minimumSize;
  std::optional<FlowCanvasGaps> outerInsets;
  std::optional<double> fitScaleOverride;
  std::optional<double> currentScale;
  QSizeF viewportSize;
};

// The steps in display order. Keys keep the order in which they are first met; with edges the step
// graph orders them by longest path from its single root (keys it does not reach, on a cycle or cut
// off, all take the level after the deepest); with no root or several roots by first appearance.
// Edges to unknown segments, within one step or repeated between two steps count once or not at all.
std::vector<FlowStepGroup> orderCanvasSteps(const std::vector<SolutionSegment>& segments,
                                            const std::vector<SolutionSegmentEdge>& edges);

// The raw column: cards at x 80, 16 apart within a step, 72 between steps; unshifted.
FlowCanvasRail stackCanvasSteps(const std::vector<SolutionSegmentEdge>& edges, const MeasuredSizes& measured,
                                const std::vector<SolutionSegment>& segments, double cardWidth);
// The same for steps already ordered.
FlowCanvasRail stackCanvasSteps(const std::vector<FlowStepGroup>& steps, const MeasuredSizes& measured,
                                const std::vector<SolutionSegment>& segments, double cardWidth);

// A raw column with the bounding box of its cards, which the canvas sizes depend on.
struct FlowCanvasColumn {
  std::shared_ptr<const FlowCanvasRail> rail;
  bool hasCards = false;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};
FlowCanvasColumn canvasColumn(std::shared_ptr<const FlowCanvasRail> stacked);

// A column moved to its origin on the canvas, with its cards' bounding box.
struct ShiftedRail {
  std::shared_ptr<const FlowCanvasRail> rail;
  QRectF contentBounds;
};
ShiftedRail shiftCanvasRail(const FlowCanvasColumn& column, const QPointF& origin);

// The card width of a profile: 480 in presentation, else the viewport width less 120, at most 720 and
// never below 0 (previews can be narrower than 120 px).
double canvasCardWidth(bool presentation, double viewportWidth);

FlowCanvasLayout layoutFlowCanvas(const std::vector<SolutionSegment>& segments,
                                  const std::vector<SolutionSegmentEdge>& edges,
                                  const MeasuredSizes& measured, const FlowCanvasLayoutInputs& inputs);
// The layout of a column already stacked; `shifted` moves the column to the layout's origin.
FlowCanvasLayout layoutCanvasColumn(const FlowCanvasColumn& column, const FlowCanvasLayoutInputs& inputs,
                                    const std::function<ShiftedRail(const QPointF&)>& shifted);

// The bounding box of the placements; the canvas rectangle when there are none.
QRectF placementBounds(const flow::IdMap<FlowCardPlacement>& placements, double canvasWidth,
                       double canvasHeight);

// A layout keeping only the given segments; nothing moves, a band left with one segment is no longer
// parallel, the rail spans the kept bands. An empty set, or one naming exactly the placed segments,
// keeps the layout.
FlowCanvasLayout restrictCanvasLayout(const FlowCanvasLayout& layout, const QSet<QString>& segmentIds);
FlowCanvasLayout restrictCanvasLayoutToSegments(const FlowCanvasLayout& layout,
                                                const std::vector<SolutionSegment>& segments);
bool layoutPlacesAllSegments(const flow::IdMap<FlowCardPlacement>& placements,
                             const std::vector<SolutionSegment>& segments);
// The content bounds of those segments (of the whole layout for an empty set or one as large as the
// placements).
QRectF contentBoundsForSegments(const QSet<QString>& segmentIds, const FlowCanvasLayout& layout);

// Two sizes (or offsets) within 0.5 on each axis; false against none.
bool sizeWithinHalfPixel(const QSizeF& a, const std::optional<QSizeF>& b);
// False as soon as a placed card's recorded size differs from its placement by more than 0.5.
bool layoutMatchesMeasuredSizes(const flow::IdMap<FlowCardPlacement>& placements,
                                const MeasuredSizes& measured);

struct FocusTarget {
  std::optional<QRectF> rect;
  // The card's measured size matches its placement (or the request need not wait for it).
  bool ready = false;
};
// The card's rectangle for a focus request. `immediate` (the canvas trusts its layout sizes) counts only
// for a fit-centre request: then the card need not be measured.
FocusTarget focusTargetRect(bool immediate, const flow::IdMap<FlowCardPlacement>& placements,
                            const MeasuredSizes& measured, const std::optional<Uuid>& segmentId,
                            flow::FlowFocusViewportMode mode);

}  // namespace vorlen::flow_canvas
