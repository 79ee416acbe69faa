/*
 * Pure geometry for the presentation canvas: how much of the viewport a canvas leaves bare, how
 * far it must grow to fill it, and which transform keeps the content centred. The fit combines
 * these, centring first, then measuring gaps under that transform and growing the canvas by them.
 * Gaps are in canvas units and transforms map canvas to viewport, so each conversion between the
 * two uses the scale. Nothing is kept between calls, and layouts are returned as changed copies.
 */
#include "flow/canvas/presentation_geometry.h"

#include <algorithm>
#include <cmath>

#include "flow/canvas/viewport_transforms.h"

namespace vorlen::flow_canvas {

// A canvas from 0 to 800 at scale 0.5 and shifted by 100 covers 100 to 500 of a viewport 1000
// wide. The left gap is 100 / 0.5 = 200 and the right gap 500 / 0.5 = 1000. Overhanging sides
// count as 0.
FlowCanvasGaps uncoveredCanvasGaps(const QRectF& canvasRect, const Matrix4d& transform,
                                   const QSizeF& viewport) {
  const double s = transform.scale();
  if (std::abs(s) < 1e-9) return {};
  const QRectF r = transform.mapRect(canvasRect);
  return {std::max(0.0, r.left()) / s, std::max(0.0, r.top()) / s,
          std::max(0.0, viewport.width() - r.right()) / s, std::max(0.0, viewport.height() - r.bottom()) / s};
}

FlowCanvasGaps canvasGapsOrPrevious(const QRectF& canvasRect, const Matrix4d& transform,
                                    const QSizeF& viewport, const std::optional<FlowCanvasGaps>& previous) {
  const FlowCanvasGaps gaps = uncoveredCanvasGaps(canvasRect, transform, viewport);
  // The earlier gaps stand in only when the canvas really covers the view, so growth made before
  // is not lost once it has done its work.
  if (gaps.isZero() && contentCoversViewport(canvasRect, transform, viewport))
    return previous.value_or(FlowCanvasGaps{});
  return gaps;
}

// Gaps of 200 and 1000 turn a canvas from 0 to 800 into one from -200 to 1800. With keepCanvasSize
// only the rectangle grows, while the canvas width and height stay and the minimum size is
// ignored.
FlowCanvasLayout growCanvasByGaps(const FlowCanvasLayout& layout, const FlowCanvasGaps& gaps,
                                  const std::optional<QSizeF>& minimumSize, bool keepCanvasSize) {
  const QRectF old = layout.canvasRect;
  QRectF grown(QPointF(old.left() - gaps.left, old.top() - gaps.top),
               QPointF(old.right() + gaps.right, old.bottom() + gaps.bottom));
  if (minimumSize && !keepCanvasSize) {
    // Widening keeps the left edge, so the extra room for the minimum size falls on the right and,
    // below, at the bottom.
    grown.setWidth(std::max(grown.width(), minimumSize->width()));
    grown.setHeight(std::max(grown.height(), minimumSize->height()));
  }
  FlowCanvasLayout out = layout;
  out.canvasRect = grown;
  if (!keepCanvasSize) {
    out.canvasWidth = std::max(out.canvasWidth, grown.right());
    out.canvasHeight = std::max(out.canvasHeight, grown.bottom());
  }
  out.extent = QRectF(0, 0, out.canvasWidth, out.canvasHeight);
  return out;
}

FlowCanvasLayout ensureCanvasCoversViewport(const FlowCanvasLayout& layout, const Matrix4d& transform,
                                            const QSizeF& viewport) {
  const double s = transform.scale();
  if (contentCoversViewport(layout.canvasRect, transform, viewport) || std::abs(s) < 1e-9) return layout;
  const FlowCanvasGaps gaps = uncoveredCanvasGaps(layout.canvasRect, transform, viewport);
  // Measured gaps are filled first. The size comparison below is for a canvas that fails the cover
  // check without a measurable gap, and growth under half a unit on both axes is ignored.
  if (!gaps.isZero()) return growCanvasByGaps(layout, gaps, std::nullopt, false);
  const double width = std::max(layout.canvasWidth, viewport.width() / s);
  const double height = std::max(layout.canvasHeight, viewport.height() / s);
  if (width - layout.canvasWidth < 0.5 && height - layout.canvasHeight < 0.5) return layout;
  FlowCanvasLayout out = layout;
  out.canvasWidth = width;
  out.canvasHeight = height;
  out.extent = QRectF(0, 0, width, height);
  const QRectF& r = layout.canvasRect;
  out.canvasRect =
      QRectF(QPointF(r.left(), r.top()), QPointF(std::max(r.right(), width), std::max(r.bottom(), height)));
  return out;
}

FlowPresentationFit fitPresentationLayout(const Matrix4d& current, const FlowCanvasLayout& layout,
                                          const QSet<QString>& segmentIds,
                                          const std::optional<QSizeF>& minimumSize, const QSizeF& viewport) {
  QRectF content = contentBoundsForSegments(segmentIds, layout);
  // None of the ids may have a place in the layout, and then its whole content is centred.
  if (content.isEmpty()) content = layout.contentBounds;
  const Matrix4d target = centerContentHorizontally(content, current, viewport);
  const FlowCanvasGaps gaps = canvasGapsOrPrevious(layout.canvasRect, target, viewport, std::nullopt);
  FlowCanvasLayout grown;
  // Zoomed in, the canvas keeps its width and height, and a second growth fills what the first
  // left bare. At or below full scale the minimum size applies as well.
  if (target.scale() > 1.001) {
    grown = growCanvasByGaps(layout, gaps, std::nullopt, true);
    if (!contentCoversViewport(grown.canvasRect, target, viewport))
      grown = growCanvasByGaps(grown, uncoveredCanvasGaps(grown.canvasRect, target, viewport), std::nullopt,
                               true);
  } else {
    grown = ensureCanvasCoversViewport(growCanvasByGaps(layout, gaps, minimumSize, false), target, viewport);
  }
  return {std::move(grown), target, gaps};
}

// For a viewport 1200 wide, a frame with widths 900 and 1000 gives 1000, and one with 1400 gives
// 1200. The height is always the viewport's.
QSizeF frozenFrameMinimumSize(bool zoomedIn, const std::optional<FlowPresentationFrame>& frame,
                              const QSizeF& viewport) {
  if (!zoomedIn || !frame) return viewport;
  return {std::min(viewport.width(), std::max(frame->viewportWidth, frame->canvasWidth)), viewport.height()};
}

// The origin moving right by 20 at scale 2 shifts the translation left by 40, so the cards stay
// where they were on screen.
Matrix4d panCompensatedTransform(const QPointF& delta, const Matrix4d& transform) {
  if (std::abs(delta.x()) < 0.001 && std::abs(delta.y()) < 0.001) return transform;
  const double s = transform.scale();
  return transform.withTranslation(transform.tx() - delta.x() * s, transform.ty() - delta.y() * s,
                                   transform.tz());
}

QString textForm(LectureWidthPhase phase) {
  switch (phase) {
    case LectureWidthPhase::idle:
      return QStringLiteral("LectureWidthPhase.idle");
    case LectureWidthPhase::live:
      return QStringLiteral("LectureWidthPhase.live");
    case LectureWidthPhase::settle:
      return QStringLiteral("LectureWidthPhase.settle");
  }
  return {};
}

// A width going from 800 to 850 is live during a lecture and settle outside one. A lecture whose
// width has stopped changing settles once, if the pass before was live. Without an earlier width
// nothing counts as changed, and differences up to 0.5 are ignored.
LectureWidthPhase lectureWidthPhaseOf(bool lectureLive, bool lectureSettling,
                                      const std::optional<double>& lastViewportWidth, bool wasLive,
                                      double viewportWidth) {
  const bool changed = lastViewportWidth && std::abs(viewportWidth - *lastViewportWidth) > 0.5;
  if (lectureLive && (changed || lectureSettling)) return LectureWidthPhase::live;
  if ((!lectureLive && changed) || (lectureLive && !lectureSettling && !changed && wasLive))
    return LectureWidthPhase::settle;
  return LectureWidthPhase::idle;
}

}  // namespace vorlen::flow_canvas
