#pragma once
// The layout operations of presentation zoom: the gaps that a transform leaves uncovered, growing the
// canvas by them so that a zoomed view never shows an uncovered edge, the fit of a set of segments, and
// the width phase of a live lecture. Pure functions, in canvas units.
#include <QSet>
#include <QString>
#include <optional>

#include "flow/canvas/flow_canvas_layout.h"
#include "frame/helpers/matrix4d.h"

namespace vorlen::flow_canvas {

// The parts of the viewport that the mapped rect leaves uncovered on each side, in canvas units; zero
// for a scale of (about) 0.
FlowCanvasGaps uncoveredCanvasGaps(const QRectF& canvasRect, const Matrix4d& transform,
                                   const QSizeF& viewport);
// The previous gaps (zero without) when the rect covers the viewport; the uncovered gaps otherwise.
FlowCanvasGaps canvasGapsOrPrevious(const QRectF& canvasRect, const Matrix4d& transform,
                                    const QSizeF& viewport, const std::optional<FlowCanvasGaps>& previous);
// The canvas rect moved out by the gaps; unless keepCanvasSize, raised to the minimum size and the
// canvas grown to hold it. The extent follows the canvas size.
FlowCanvasLayout growCanvasByGaps(const FlowCanvasLayout& layout, const FlowCanvasGaps& gaps,
                                  const std::optional<QSizeF>& minimumSize, bool keepCanvasSize);
// The layout grown just enough that its canvas covers the viewport at the transform.
FlowCanvasLayout ensureCanvasCoversViewport(const FlowCanvasLayout& layout, const Matrix4d& transform,
                                            const QSizeF& viewport);

struct FlowPresentationFit {
  FlowCanvasLayout layout;
  Matrix4d target;
  FlowCanvasGaps gaps;
};
// The segments' content centred horizontally at the current scale and vertical offset, the canvas grown
// so that it covers the viewport there.
FlowPresentationFit fitPresentationLayout(const Matrix4d& current, const FlowCanvasLayout& layout,
                                          const QSet<QString>& segmentIds,
                                          const std::optional<QSizeF>& minimumSize, const QSizeF& viewport);
// Zoomed in with a frame: the viewport width bounded by the frame's widths; else the viewport.
QSizeF frozenFrameMinimumSize(bool zoomedIn, const std::optional<FlowPresentationFrame>& frame,
                              const QSizeF& viewport);
// The transform moved against an origin shift (delta × scale), so the cards stay where they were seen.
Matrix4d panCompensatedTransform(const QPointF& delta, const Matrix4d& transform);

enum class LectureWidthPhase { idle, live, settle };
// "LectureWidthPhase.settle".
QString textForm(LectureWidthPhase phase);
// live while a live lecture's width moves or settles; settle once a width change ends.
LectureWidthPhase lectureWidthPhaseOf(bool lectureLive, bool lectureSettling,
                                      const std::optional<double>& lastViewportWidth, bool wasLive,
                                      double viewportWidth);

}  // namespace vorlen::flow_canvas
