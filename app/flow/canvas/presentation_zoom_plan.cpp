/*
 * Turns a requested scale into a plan: the transform, the layout shown under it and the gaps
 * around it. A run clamps the scale, moves the start transform to the base's origin, zooms and
 * centres, then lays the flow out again up to three times until the canvas covers the viewport.
 * Each of these attempts measures its gaps against the base canvas, so they replace the earlier
 * ones and do not add up. Every plan leaves through the same last step, which clamps the pan and,
 * when zoomed in, may extend the canvas rect.
 */
#include "flow/canvas/presentation_zoom_plan.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "flow/canvas/presentation_geometry.h"
#include "flow/canvas/viewport_transforms.h"

namespace vorlen::flow_canvas {

namespace {

double distance(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Compares edges and not sizes, so that a pure shift counts: 0 to 100 against 1 to 101 has the
// same width but has moved at a tolerance of 0.5.
bool edgesMoved(const QRectF& a, const QRectF& b, double tolerance) {
  return std::abs(a.left() - b.left()) > tolerance || std::abs(a.top() - b.top()) > tolerance ||
         std::abs(a.right() - b.right()) > tolerance || std::abs(a.bottom() - b.bottom()) > tolerance;
}

QSet<QString> placedIds(const FlowCanvasLayout& layout) {
  QSet<QString> ids;
  for (const auto& [id, placement] : layout.placements()) ids.insert(placement.segmentId.text());
  return ids;
}

// The state one planning run shares among its steps.
class Planner {
 public:
  explicit Planner(const ZoomPlanInputs& in) : in_(in) {}

  std::optional<FlowZoomPlan> run() {
    const QSizeF& V = in_.viewport;
    if (!(V.width() > 0) || !(V.height() > 0)) return std::nullopt;
    const FlowCanvasLayout& Lb = in_.base;
    const QRectF C0 = Lb.canvasRect;
    const double m = fitScaleLimit(C0, V);
    // The lower bound is capped because std::clamp needs it to be no greater than the upper one: a
    // fit limit of 2.5 under a maximum of 2 gives exactly 2.
    t_ = std::clamp(in_.requestedScale, std::min(m, in_.maximumScale), in_.maximumScale);
    const double s0 = canvasScaleOf(in_.start);
    // Also ends a request beyond a bound already reached: from 2 with a maximum of 2, asking for 3
    // clamps to 2 and changes nothing. A start scale near 0 is refused because it is the divisor
    // below.
    if (std::abs(t_ - s0) < 1e-4 || std::abs(s0) < 1e-9) return std::nullopt;
    anchor_ = in_.anchor.value_or(Lb.origin);
    Matrix4d startShifted = in_.start;
    // The start transform was made for the anchor's origin. A base origin 30 further right at
    // scale 2 moves it 60 to the left, so the cards stay in place on screen.
    if (distance(Lb.origin, anchor_) > 0.001)
      startShifted = panCompensatedTransform(Lb.origin - anchor_, in_.start);

    // Only the height of the focal point matters, since the content is centred horizontally right
    // afterwards.
    const QPointF focal(V.width() / 2, in_.focal.y());
    Matrix4d Z = zoomAboutPoint(startShifted, focal, t_ / s0, m, in_.maximumScale);
    Z = centerContentHorizontally(Lb.contentBounds, Z, V);
    const FlowCanvasGaps G = uncoveredCanvasGaps(C0, Z, V);

    // New layouts are for zooming out below the fit. With an override of 0.8 the limit is 0.799,
    // so 0.79 may reflow and 0.7995 may not.
    mayReflow_ = t_ <= 1.001 && (!in_.fitScaleOverride || t_ < *in_.fitScaleOverride - 0.001);
    FlowCanvasLayout K = Lb;
    FlowCanvasGaps gaps;
    bool reflowed = false;
    if (mayReflow_ && !(G.isZero() && contentCoversViewport(C0, Z, V))) {
      K = in_.relayout(t_, G);
      // The gaps can shift the layout's origin; the transform moves against that shift to keep the
      // cards where they were seen.
      Z = panCompensatedTransform(K.origin - Lb.origin, Z);
      gaps = G;
      reflowed = true;
    }
    const Matrix4d Z1 = centerContentHorizontally(K.contentBounds, Z, V);
    if (contentCoversViewport(K.canvasRect, Z1, V)) return grow(Z1, K, reflowed, gaps);

    Matrix4d Z2 = placeWithinViewport(K.canvasRect, Z1, V);
    // The vertical offset from before the placement is put back, so the focal height chosen by the
    // zoom survives.
    Z2 = keepVertical(centerContentHorizontally(K.contentBounds, Z2, V), Z1);
    if (mayReflow_ && !contentCoversViewport(K.canvasRect, Z2, V)) {
      const FlowCanvasGaps G2 = uncoveredCanvasGaps(C0, Z2, V);
      if (!G2.isZero()) {
        K = in_.relayout(t_, G2);
        Z2 = keepVertical(
            centerContentHorizontally(K.contentBounds, panCompensatedTransform(K.origin - Lb.origin, Z2), V),
            Z1);
        gaps = G2;
        reflowed = true;
      }
    }
    // Z3 is only a trial of the final clamp, to learn whether the canvas would still cover there.
    // Z2 is what goes on, because finish clamps it itself.
    const Matrix4d Z3 = clampZoomPan(Z2, K).first;
    if (mayReflow_ && !contentCoversViewport(K.canvasRect, Z3, V)) {
      const FlowCanvasGaps G3 = uncoveredCanvasGaps(C0, Z3, V);
      if (G3.isZero()) return grow(Z2, K, reflowed, gaps);
      K = in_.relayout(t_, G3);
      Z2 = keepVertical(
          centerContentHorizontally(K.contentBounds, panCompensatedTransform(K.origin - Lb.origin, Z2), V),
          Z1);
      gaps = G3;
      reflowed = true;
    }
    return grow(Z2, K, reflowed, gaps);
  }

 private:
  static Matrix4d keepVertical(const Matrix4d& transform, const Matrix4d& from) {
    return transform.withTranslation(transform.tx(), from.ty(), transform.tz());
  }

  // The clamped pan, and whether the band was already settled under the start transform.
  std::pair<Matrix4d, bool> clampZoomPan(const Matrix4d& Z, const FlowCanvasLayout& K) const {
    // The same number of cards as before: the same segments, whose bounds the previous layout knows.
    const QRectF before = K.placements().size() == in_.previous.placements().size()
                              ? in_.previous.contentBounds
                              : contentBoundsForSegments(placedIds(K), in_.previous);
    // Judged by the bounds and the transform from before the zoom, so it tells whether the view
    // was at rest when the zoom began.
    const bool settled = contentBandSettled(before, in_.start, in_.viewport);
    std::optional<Matrix4d> start;
    if (!settled) start = panCompensatedTransform(K.origin - anchor_, in_.start);
    return {clampPanToContent(K.contentBounds, Z, K.canvasRect, in_.viewport, start), settled};
  }

  // A band that was at rest must not come to lie unsettled, so in that case a second clamp runs
  // without a start. Centring is last, and the unclamped transform is kept in the plan as well.
  FlowZoomPlan finish(const Matrix4d& Z, const FlowCanvasLayout& K, bool reflowed,
                      const FlowCanvasGaps& gaps) const {
    auto [T, settled] = clampZoomPan(Z, K);
    if (settled && !contentBandSettled(K.contentBounds, T, in_.viewport))
      T = clampPanToContent(K.contentBounds, T, K.canvasRect, in_.viewport);
    return {centerContentHorizontally(K.contentBounds, T, in_.viewport), Z, K, reflowed, t_, gaps};
  }

  FlowZoomPlan grow(const Matrix4d& Z, const FlowCanvasLayout& K, bool reflowed,
                    const FlowCanvasGaps& gaps) const {
    FlowZoomPlan plan = finish(Z, K, reflowed, gaps);
    // At or below 1.001 an uncovered edge is left as it is here; gaps at those scales come from a
    // relayout.
    if (contentCoversViewport(K.canvasRect, plan.target, in_.viewport) || t_ <= 1.001) return plan;
    const FlowCanvasGaps Gx = uncoveredCanvasGaps(K.canvasRect, plan.target, in_.viewport);
    if (Gx.isZero()) return plan;
    // Zoomed in: the cards stay, only the canvas rect grows under the viewport's edges.
    FlowCanvasLayout grown = growCanvasByGaps(K, Gx, std::nullopt, true);
    if (grown.canvasRect == K.canvasRect) return plan;
    plan.layout = std::move(grown);
    // Set although no card was laid out again, because zoomPresentationTo stores the gaps and the
    // scale only for a reflowed plan.
    plan.reflowed = true;
    // Added up, since the new gaps were measured against a canvas that already holds the earlier
    // ones: 20 and 15 on the left make 35.
    plan.gaps = addGaps(plan.gaps, Gx);
    return plan;
  }

  // Held by reference, so a planner must not outlive its inputs; planPresentationZoom creates and
  // runs it in one expression.
  const ZoomPlanInputs& in_;
  double t_ = 1;
  QPointF anchor_;
  bool mayReflow_ = false;
};

}  // namespace

FlowCanvasGaps addGaps(const FlowCanvasGaps& a, const FlowCanvasGaps& b) {
  return {a.left + b.left, a.top + b.top, a.right + b.right, a.bottom + b.bottom};
}

std::optional<FlowZoomPlan> planPresentationZoom(const ZoomPlanInputs& in) {
  return Planner(in).run();
}

bool layoutChangedForZoom(const FlowCanvasLayout& from, const FlowCanvasLayout& to, bool reflowed,
                          const Matrix4d& target, const QSizeF& viewport) {
  Q_UNUSED(reflowed);
  if (edgesMoved(from.canvasRect, to.canvasRect, 0.5)) return true;
  // An unchanged canvas is not enough: at a smaller scale the same rect may no longer reach the
  // viewport's edges.
  if (!contentCoversViewport(from.canvasRect, target, viewport)) return true;
  if (distance(from.origin, to.origin) > 0.001) return true;
  return std::abs(from.canvasWidth - to.canvasWidth) > 0.5 ||
         std::abs(from.canvasHeight - to.canvasHeight) > 0.5;
}

bool contentBandSettled(const QRectF& bounds, const Matrix4d& transform, const QSizeF& viewport) {
  return std::abs(contentBandClamp(bounds, transform, viewport).ty() - transform.ty()) < 1;
}

}  // namespace vorlen::flow_canvas
