// Zooming a presentation canvas: the zoom actions handed to the host, the zoom entry that every wheel,
// pinch and action goes through, and the fit back to scale 1. A zoom that keeps the canvas geometry
// lands at once; one that changes it leaves its layout and transform for the next pass.
#include <cmath>

#include "flow/canvas/presentation_geometry.h"
#include "flow/canvas/presentation_zoom_plan.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/canvas/viewport_transforms.h"

namespace vorlen::flow_canvas {

namespace {
constexpr double kZoomStep = 1.2;
}

FlowZoomActions SolutionFlowCanvas::zoomActions() {
  // The host keeps the returned actions, so they hold a guarded pointer and do nothing once the
  // canvas is gone.
  QPointer<SolutionFlowCanvas> self(this);
  auto step = [self](double factor, bool absolute) {
    // Before the first known viewport size there is no centre to zoom about, and the action is
    // dropped.
    if (!self || !self->state_.lastViewportSize) return;
    self->markViewportTouched();
    self->viewport_->stopAnimation();
    const QSizeF V = *self->state_.lastViewportSize;
    // An absolute factor is itself the wanted scale; a relative one multiplies the scale in
    // effect, so a step in at 1.5 asks for 1.8.
    const double scale = absolute ? factor : self->currentCanvasScale() * factor;
    self->zoomPresentationTo(scale, QPointF(V.width() / 2, V.height() / 2));
  };
  return {[step] { step(kZoomStep, false); }, [step] { step(1 / kZoomStep, false); },
          [step] { step(1.0, true); },
          [self] {
            if (self) self->resetPresentationView();
          }};
}

// A frozen transform counts before the viewport's own, because it is the newer of the two until
// its pass has run. Two quick steps in from 1.0 thus reach 1.44 instead of asking for 1.2 twice.
double SolutionFlowCanvas::currentCanvasScale() const {
  return canvasScaleOf(state_.frozenTransform ? *state_.frozenTransform : viewport_->transform());
}

void SolutionFlowCanvas::announceZoomActions(const QSizeF& V) {
  if (!presentation() || !inputs_.onZoomControls) return;
  // The host gets the actions again only when this text changes. Sizes are rounded to whole units,
  // so a width going from 800.2 to 800.4 causes no call.
  const QString signature =
      QStringLiteral("%1x%2/%3/%4/%5")
          .arg(QString::number(V.width(), 'f', 0), QString::number(V.height(), 'f', 0))
          .arg(segmentCount())
          .arg(QString::number(passMinimumScale_, 'f', 3))
          .arg(inputs_.lectureSettling ? QStringLiteral("true") : QStringLiteral("false"));
  if (signature == state_.zoomControlsSignature) return;
  // Stored before the deferred call, so that further passes with the same signature do not queue
  // another one.
  state_.zoomControlsSignature = signature;
  afterFrame([this] {
    if (inputs_.onZoomControls) inputs_.onZoomControls(zoomActions());
  });
}

// False means that no zoom took place. A request that the planner turns down has by then already
// cancelled a pending pan compensation.
bool SolutionFlowCanvas::zoomPresentationTo(double scale, const QPointF& focal,
                                            const std::optional<Matrix4d>& startTransform,
                                            const std::optional<QPointF>& startAnchor) {
  if (!presentation() || segmentCount() == 0 || inputs_.lectureSettling || !hasLayout_) return false;
  const QSizeF V = passViewport_;
  if (!(V.width() > 0) || !(V.height() > 0)) return false;
  state_.panCompensationPending = false;
  ++state_.panCompensationGeneration;

  // The pass's base layout serves when the minimum size is the viewport: a zoom step then costs no layout.
  const QSizeF minimum = frozenFrameMinimumSize(scale > 1.001, passStickyFrame_, V);
  const FlowCanvasLayout Lb =
      sizeWithinHalfPixel(minimum, V) && passBase_ ? *passBase_ : presentationLayout(minimum, {}, {}, {});
  const Matrix4d S = startTransform
                         ? *startTransform
                         : (state_.frozenTransform ? *state_.frozenTransform : viewport_->transform());
  // The layout has to belong to the same state as the start transform: the waiting zoom layout
  // goes with a frozen transform, the settled one with the viewport's own. Without either, the
  // last laid-out one serves.
  const std::optional<FlowCanvasLayout>& cached =
      state_.frozenTransform ? state_.zoomLayout : state_.settledLayout;
  const FlowCanvasLayout& Lp = cached ? *cached : layout_;
  std::optional<QPointF> A = startAnchor;
  // The anchor may stay empty when no origin was recorded; the planner then takes the base's
  // origin, which means no shift.
  if (!A) A = cached ? std::optional(cached->origin) : state_.anchorOrigin;

  ZoomPlanInputs in{.base = Lb,
                    .anchor = A,
                    .fitScaleOverride = state_.fitScaleOverride,
                    .relayout =
                        [this, V](double at, const FlowCanvasGaps& gaps) {
                          // The minimum size follows the scale that the planner hands in, since
                          // that one is clamped and may differ from the requested scale.
                          return presentationLayout(frozenFrameMinimumSize(at > 1.001, passStickyFrame_, V),
                                                    gaps, state_.fitScaleOverride, at);
                        },
                    .previous = Lp,
                    .start = S,
                    .maximumScale = viewport_metrics::kPresentationMaxScale,
                    .requestedScale = scale,
                    .focal = focal,
                    .viewport = V};
  const std::optional<FlowZoomPlan> plan = planPresentationZoom(in);
  if (!plan) return false;

  // Only resetPresentationView pins the vertical offset here; a zoom that goes through releases it
  // again.
  viewport_->interaction().pinnedVerticalOffset.reset();
  if (plan->reflowed) {
    state_.zoomGaps = plan->gaps;
    state_.targetScale = plan->scale;
  } else if (state_.fitScaleOverride && plan->scale > *state_.fitScaleOverride + 0.001) {
    // The stored gaps were measured for a smaller scale and no longer apply above the override.
    // With an override of 1.0 that holds for 1.2 but not for 1.0005, where they are kept.
    state_.zoomGaps.reset();
    state_.targetScale.reset();
  }
  const FlowCanvasLayout& from = state_.settledLayout ? *state_.settledLayout : layout_;
  const FlowCanvasLayout& K = plan->layout;
  // A frozen transform means that an earlier plan still waits for its pass, so this plan has to
  // take the same way even if its own geometry matches.
  if (!state_.frozenTransform && !layoutChangedForZoom(from, K, plan->reflowed, plan->target, V)) {
    Matrix4d T = plan->target;
    // The old canvas has just been found to cover the target, and K differs from it by 0.5 at
    // most; this catches what that tolerance leaves open.
    if (!contentCoversViewport(K.canvasRect, T, V)) {
      const Matrix4d shifted = A ? panCompensatedTransform(K.origin - *A, S) : S;
      std::optional<Matrix4d> start;
      if (!contentBandSettled(K.contentBounds, shifted, V)) start = shifted;
      T = clampPanToContent(K.contentBounds, T, K.canvasRect, V, start);
    }
    // Centring comes after the clamp, so the content ends up centred whatever the clamp did
    // sideways.
    T = centerContentHorizontally(K.contentBounds, T, V);
    state_.suppressNextAutoPan = true;
    viewport_->updateGeometry(V, K.canvasRect, K.canvasRect, K.contentBounds);
    viewport_->applyTransform(T, V, K.canvasRect);
    state_.zoomLayout.reset();
    state_.frozenTransform.reset();
    ++state_.frameGeneration;
    // Must name the origin that the applied transform belongs to, because a later zoom without a
    // cached layout measures its shift from here.
    state_.anchorOrigin = K.origin;
    state_.lastAutoPanCanvasSize = K.canvasSize();
    return true;
  }
  // The geometry changes: the next pass shows the plan's layout under its transform.
  state_.zoomLayout = K;
  state_.frozenTransform = plan->target;
  ++state_.frameGeneration;
  ++state_.zoomRebuildTick;
  requestPass();
  return true;
}

// Does not go through the planner: it lays the flow out anew at the viewport size, centres it at
// scale 1 and keeps only the vertical offset. The override of 1.0 set here makes later zooms lay
// out again only below 0.999.
void SolutionFlowCanvas::resetPresentationView() {
  if (!presentation() || segmentCount() == 0 || !state_.lastViewportSize) return;
  const QSizeF V = *state_.lastViewportSize;
  markViewportTouched();
  viewport_->stopAnimation();
  state_.panCompensationPending = false;
  ++state_.panCompensationGeneration;
  const double y0 = (state_.frozenTransform ? *state_.frozenTransform : viewport_->transform()).ty();
  state_.fitScaleOverride = 1.0;
  state_.suppressNextAutoPan = true;
  state_.skipNextClamp = true;
  state_.pendingFocusSegment.reset();
  state_.pendingRevealSegment.reset();
  state_.restoreHoldsFocus = true;

  FlowCanvasLayoutInputs in;
  in.presentation = true;
  in.extraInset = inputs_.extraInset;
  in.frozenFrame = state_.stickyFrame;
  in.presentationBounds = inputs_.presentationBounds;
  in.minimumSize = V;
  in.viewportSize = V;
  FlowCanvasLayout Lf = engine_.layout(inputs_.segments, inputs_.edges, state_.measuredSizes, in);
  const QRectF& bounds = Lf.contentBounds;
  // Maps the middle of the content to the middle of the viewport: with a width of 1000 and content
  // from 100 to 500, the offset is 500 - 300 = 200.
  const Matrix4d T0 = Matrix4d::scaled(1, V.width() / 2 - (bounds.left() + bounds.right()) / 2, y0);
  FlowCanvasGaps gaps;
  bool reflowed = false;
  if (!contentCoversViewport(Lf.canvasRect, T0, V)) {
    // Measured before the layout is replaced by the grown one, which would show no gaps any more.
    gaps = uncoveredCanvasGaps(Lf.canvasRect, T0, V);
    Lf = ensureCanvasCoversViewport(Lf, T0, V);
    reflowed = true;
  }
  const Matrix4d T = clampPanToContent(Lf.contentBounds, T0, Lf.canvasRect, V, T0);
  // The vertical position stays where the fit put it until the presenter drags.
  viewport_->interaction().pinnedVerticalOffset = T.ty();
  state_.targetScale = 1.0;
  state_.zoomGaps = gaps;
  state_.initialFitDone = true;
  // Without a settled layout there is nothing to compare with, and the fit lands at once.
  if (state_.settledLayout && layoutChangedForZoom(*state_.settledLayout, Lf, reflowed, T, V)) {
    state_.zoomLayout = Lf;
    state_.frozenTransform = T;
    ++state_.frameGeneration;
    ++state_.zoomRebuildTick;
    requestPass();
    return;
  }
  viewport_->updateGeometry(V, Lf.canvasRect, Lf.canvasRect, Lf.contentBounds);
  viewport_->applyTransform(T, V, Lf.canvasRect);
  state_.zoomLayout.reset();
  state_.frozenTransform.reset();
  ++state_.frameGeneration;
  state_.anchorOrigin = Lf.origin;
  state_.lastAutoPanCanvasSize = Lf.canvasSize();
  // A zoom that lands at once leaves the settled layout alone; here the flow was laid out anew, so
  // the result takes its place.
  state_.settledLayout = Lf;
  // The viewport already shows the fit, but the last pass still holds another canvas rect; one
  // more pass brings it into line.
  if (hasLayout_ && !(Lf.canvasRect == layout_.canvasRect)) requestPass();
}

}  // namespace vorlen::flow_canvas
