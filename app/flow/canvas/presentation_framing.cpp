// The presentation framing of the canvas's layout pass: it keeps the picture calm while segments come
// and go, while the lecture width changes and while the presenter zooms. Three phases at fixed points of
// the pass: after the base layout, when the pass chooses its layout, and after that layout is applied.
#include "flow/canvas/presentation_framing.h"

#include <cmath>

#include "flow/canvas/presentation_zoom_plan.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/canvas/viewport_transforms.h"

namespace vorlen::flow_canvas {

namespace {

QSet<QString> idsOf(const std::vector<SolutionSegment>& segments) {
  QSet<QString> ids;
  ids.reserve(int(segments.size()));
  for (const SolutionSegment& segment : segments) ids.insert(segment.id.text());
  return ids;
}

double moved(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

bool widerOrTaller(const FlowCanvasLayout& a, const FlowCanvasLayout& b, double by) {
  return a.canvasRect.width() > b.canvasRect.width() + by ||
         a.canvasRect.height() > b.canvasRect.height() + by;
}

}  // namespace

// Raising frameGeneration makes a queued release of the frozen transform give up, since it
// compares the number it captured. Emptying the canvas also forgets that the presenter touched the
// view; the first segments after an empty canvas leave that flag alone.
void SolutionFlowCanvas::resetPresentationState(bool clearTouched) {
  state_.zoomGaps.reset();
  state_.settledLayout.reset();
  state_.liveLayout.reset();
  state_.targetScale.reset();
  state_.zoomLayout.reset();
  state_.frozenTransform.reset();
  state_.lastAutoPanCanvasSize.reset();
  ++state_.frameGeneration;
  if (clearTouched) state_.viewportTouched = false;
}

// The zoom layout and its frozen transform go together, because the third phase restores the
// transform only for the layout it belongs to.
void SolutionFlowCanvas::dropZoomLayout() {
  state_.zoomLayout.reset();
  state_.frozenTransform.reset();
  ++state_.frameGeneration;
}

// Keeps cards in place during a lecture width change. The first live pass captures a layout, later
// live passes hold it, and the pass that ends the change takes it over for its fit. It also resets
// the state when the flow becomes empty or gets its first segments.
void SolutionFlowCanvas::framingFirstPhase(const FlowCanvasLayout& B, FramingPass& f) {
  const int count = segmentCount();
  const std::vector<SolutionSegment>& segments = *inputs_.segments;
  if (count > 0) {
    if (f.live) {
      if (!state_.liveLayout) {
        // The settled layout is preferred to the base one because it is what the last full pass
        // showed.
        state_.liveLayout = state_.settledLayout ? *state_.settledLayout : B;
        dropZoomLayout();
      }
      f.held = state_.liveLayout;
    } else {
      // Copied before liveLayout is cleared below, so the pass after the live ones still sees the
      // held layout.
      f.held = state_.liveLayout;
      if (!f.held && f.widthSettled) f.held = state_.settledLayout ? *state_.settledLayout : B;
      state_.liveLayout.reset();
    }
    // A segment added since the capture has no place in the held layout. Dropping it means no fit
    // in this pass, and the next live pass captures afresh.
    if (f.held && !layoutPlacesAllSegments(f.held->placements(), segments)) {
      state_.liveLayout.reset();
      f.held.reset();
    }
  }

  if (count == 0) {
    // Kept so that only the pass in which the flow becomes empty queues the identity transform,
    // not each later empty pass.
    const int old = state_.lastSegmentCount;
    state_.lastSegmentCount = 0;
    state_.stickyFrame.reset();
    state_.lastRestoredTransform.reset();
    viewport_->interaction().pinnedVerticalOffset.reset();
    state_.fitScaleOverride.reset();
    state_.initialFitDone = false;
    state_.geometrySignature.clear();
    state_.flowEmptied = true;
    resetPresentationState(true);
    if (old != 0) {
      // The empty canvas shows at identity once the frame that emptied it is done.
      afterFrame([this] {
        // Segments may have come back, or the viewport lost its size, before this callback runs.
        const std::optional<QSizeF> size = state_.lastViewportSize;
        if (state_.lastSegmentCount != 0 || !size || !(size->width() > 0) || !(size->height() > 0)) return;
        viewport_->applyTransform(Matrix4d::identity(), *size, QRectF(QPointF(0, 0), *size));
      });
    }
  } else if (state_.lastSegmentCount == 0) {
    // The first segments after an empty canvas ask for a new initial fit, and no geometry of the
    // earlier flow is reused.
    state_.initialFitDone = false;
    state_.geometrySignature.clear();
    state_.stickyFrame.reset();
    resetPresentationState(false);
  }
  state_.lastSegmentCount = count;
}

// Chooses the layout to show, in this order: the fit of a held layout, the zoom layout, the cached
// settled layout, then the base layout or a newly computed one. On the way it settles the target
// scale and the gaps that a new layout needs, and it leaves the results in the framing pass for
// the third phase.
FlowCanvasLayout SolutionFlowCanvas::framingSecondPhase(const FlowCanvasLayout& B, const QSizeF& V,
                                                        FramingPass& f) {
  const int count = segmentCount();
  const std::vector<SolutionSegment>& segments = *inputs_.segments;
  const Matrix4d current = viewport_->transform();
  const bool live = f.live;
  const bool settled = f.widthSettled;

  if (f.held && (live || settled) && !f.held->contentBounds.isEmpty()) {
    f.fit = fitPresentationLayout(current, *f.held, idsOf(segments),
                                  frozenFrameMinimumSize(current.scale() > 1.001, state_.stickyFrame, V), V);
    state_.zoomGaps = f.fit->gaps;
  }
  if (settled || (!state_.fitScaleOverride && count > 0)) state_.fitScaleOverride = 1.0;
  // J is the lower bound for the scales clamped below.
  const double J = count > 0 ? fitScaleLimit(B.canvasRect, V) : 1.0;
  f.minimumScale = J;

  // R is the transform this pass reasons with. During a live width change it is centred already,
  // though the viewport itself is moved only in the third phase.
  Matrix4d R = current;
  if (live && count > 0) {
    const FlowCanvasLayout& shown = f.fit ? f.fit->layout : B;
    // Every segment placed: the whole layout's bounds, without a set of ids.
    const QRectF bounds = int(shown.placements().size()) == count
                              ? shown.contentBounds
                              : contentBoundsForSegments(idsOf(segments), shown);
    if (!bounds.isEmpty()) R = centerContentHorizontally(bounds, current, V);
  }

  const bool placed = state_.initialFitDone || state_.viewportTouched;
  if (count > 0 && placed) {
    // A frozen transform decides the scale while it lasts, since that is what the third phase will
    // put back.
    const double s = canvasScaleOf(state_.frozenTransform ? *state_.frozenTransform : R);
    f.currentScale = s;
    const bool zoomed = s > 1.001;
    // With J at 0.4, a scale of 0.3 becomes 0.4 and 0.7 stays. A scale that is not positive
    // becomes J, or 1 when J is not positive either.
    auto clamp = [J](double v) {
      if (v > 0) return J > 0 ? std::max(v, J) : v;
      return J > 0 ? J : 1.0;
    };
    const bool covers = contentCoversViewport(B.canvasRect, R, V);
    // No new target starts here: the view is close to full scale in a steady pass, zoomed in, or
    // already covered by the canvas. An existing target is dropped in the last two cases and
    // otherwise carried on.
    if ((s >= 0.95 && !live && !settled) || zoomed || covers) {
      if (state_.targetScale) {
        if (zoomed || covers) {
          state_.targetScale.reset();
          state_.zoomGaps.reset();
          state_.lastAutoPanCanvasSize.reset();
        } else if (settled || live) {
          f.passTarget = clamp(s);
          state_.targetScale = f.passTarget;
          if (!f.fit) state_.zoomGaps.reset();
        } else {
          // A steady pass uses the clamped scale for itself but leaves the stored target
          // unchanged.
          f.passTarget = clamp(s);
        }
      }
    } else {
      // Below the fit: the presenter's scale is kept unless it is far too small.
      const double t = (J <= s + 0.001 || s < 0.2) ? clamp(s) : s;
      // With J at 0.5, a scale of 0.3 is kept, 0.15 is raised to 0.5, and 0.8 is kept because it
      // is above the limit.
      f.passTarget = t;
      state_.targetScale = t;
      if ((settled || live) && !f.fit) state_.zoomGaps.reset();
    }
  }

  std::optional<FlowCanvasGaps> G;
  if (f.fit) {
    G = f.fit->gaps;
  } else if (!f.passTarget && !live) {
  } else if (f.passTarget && !(*f.passTarget > 0 && *f.passTarget <= f.currentScale + 0.001)) {
    // The target was raised above the current scale, as from 0.15 to 0.5, so gaps measured at the
    // old scale would not fit it and zero gaps are used.
    state_.zoomGaps.reset();
    G = FlowCanvasGaps{};
  } else {
    // A width change measures the gaps again and falls back on the stored ones when the canvas
    // covers the view. A steady pass reuses stored gaps, so the canvas does not change size from
    // pass to pass.
    if (settled || live) {
      G = canvasGapsOrPrevious(B.canvasRect, R, V, state_.zoomGaps);
    } else if (state_.zoomGaps) {
      G = state_.zoomGaps;
    } else {
      G = canvasGapsOrPrevious(B.canvasRect, R, V, std::nullopt);
    }
    state_.zoomGaps = G;
  }

  bool zoomed = false;
  // currentScale stays 0 until the view has been placed, and then zoomed stays false.
  if (f.currentScale > 0) {
    zoomed = f.currentScale > 1.001;
  } else if (count > 0 && placed) {
    zoomed = current.scale() > 1.001;
  }
  f.zoomed = zoomed;
  const QSizeF Mz = frozenFrameMinimumSize(zoomed, state_.stickyFrame, V);

  std::optional<FlowCanvasLayout> Z = state_.zoomLayout;
  bool restrictedZ = false;
  // A settling pass always drops the zoom layout. Any other pass drops it only when nothing is
  // frozen, the view is zoomed in, and the layout exceeds the base canvas by more than 8 in width
  // or height.
  if (Z && (settled || !state_.frozenTransform) && (settled || (zoomed && widerOrTaller(*Z, B, 8)))) {
    Z.reset();
    dropZoomLayout();
  }
  if (Z && count > 0 && int(Z->placements().size()) != count) {
    // Five placements for four segments means a removal, and the remaining cards keep their
    // places. Too few placements, or a segment without one, makes the zoom layout useless.
    if (int(Z->placements().size()) > count && layoutPlacesAllSegments(Z->placements(), segments)) {
      Z = restrictCanvasLayoutToSegments(*Z, segments);
      restrictedZ = true;
    } else {
      Z.reset();
      dropZoomLayout();
    }
  }

  // Only asked for without a fit or a zoom layout, so those passes skip its checks of every card.
  std::optional<FlowCanvasLayout> S = f.fit || Z ? std::nullopt : state_.settledLayout;
  bool restrictedS = false;
  const bool steady = !live && !settled && count > 0;
  if (S && steady && layoutPlacesAllSegments(S->placements(), segments) &&
      int(S->placements().size()) > count) {
    // Segments removed: the cached layout keeps every remaining card where it is.
    S = restrictCanvasLayoutToSegments(*S, segments);
    restrictedS = true;
  } else if (S) {
    // The cached layout is reused only in a steady pass, with every segment placed and the
    // measured card sizes unchanged. Zoomed in, it may exceed the base canvas by at most 1;
    // otherwise it must cover the viewport.
    bool keep = steady && layoutPlacesAllSegments(S->placements(), segments) &&
                layoutMatchesMeasuredSizes(S->placements(), state_.measuredSizes);
    if (keep && zoomed) {
      keep = S->canvasRect.width() <= B.canvasRect.width() + 1 &&
             S->canvasRect.height() <= B.canvasRect.height() + 1;
    } else if (keep) {
      keep = contentCoversViewport(S->canvasRect, R, V);
    }
    // Presentation bounds that have grown past the cached canvas by more than half a unit also
    // rule it out.
    if (keep && inputs_.presentationBounds && !inputs_.presentationBounds->isEmpty()) {
      const QRectF& bounds = *inputs_.presentationBounds;
      keep = S->canvasWidth >= bounds.right() - 0.5 && S->canvasHeight >= bounds.bottom() - 0.5 &&
             S->canvasRect.right() >= bounds.right() - 0.5 && S->canvasRect.bottom() >= bounds.bottom() - 0.5;
    }
    if (!keep) S.reset();
  }

  FlowCanvasLayout L;
  bool restricted = false;
  if (f.fit) {
    L = f.fit->layout;
    if (int(L.placements().size()) > count && layoutPlacesAllSegments(L.placements(), segments)) {
      L = restrictCanvasLayoutToSegments(L, segments);
      restricted = true;
    }
  } else if (Z) {
    L = *Z;
    restricted = restrictedZ;
    // Without a frozen transform the zoom layout is shown like any other, and the third phase goes
    // on to its usual corrections.
    f.zoomLayoutUsed = state_.frozenTransform.has_value();
  } else if (S) {
    L = *S;
    restricted = restrictedS;
  } else if (!f.passTarget && !live) {
    // With no target scale and no live width, the base layout serves as it is; only a zoomed view
    // needs another one, for its own minimum size.
    L = zoomed ? presentationLayout(Mz, std::nullopt, std::nullopt, std::nullopt) : B;
  } else {
    L = presentationLayout(Mz, G, 1.0, f.passTarget);
  }
  f.restricted = restricted;

  // A restricted layout is not cached, so the fuller one remains available for later passes.
  if (count > 0 && !restricted && int(L.placements().size()) == count) state_.settledLayout = L;
  // Taken once after the initial fit and then kept, until a change to or from an empty flow clears
  // it.
  if (B.frame && state_.initialFitDone && !state_.stickyFrame && count > 0) state_.stickyFrame = B.frame;
  return L;
}

// Brings the viewport into line with the layout just applied. A frozen transform comes first and
// rules out the live, origin and auto-pan corrections; the settling step comes last, so its
// transform is the one that stands.
void SolutionFlowCanvas::framingThirdPhase(const QSizeF& V, const FramingPass& f) {
  const int count = segmentCount();
  const FlowCanvasLayout& L = layout_;
  const QRectF C = L.canvasRect;
  const int pointers = int(viewport_->interaction().activePointers.size());

  if (!f.fit && f.zoomLayoutUsed && state_.frozenTransform) {
    const Matrix4d frozen = *state_.frozenTransform;
    viewport_->updateGeometry(V, C, C, L.contentBounds);
    if (!viewport_->transform().approximately(frozen)) viewport_->setTransformSilently(frozen);
    state_.anchorOrigin = L.origin;
    state_.lastAutoPanCanvasSize = L.canvasSize();
    reportViewport(frozen);
    // The frozen pair lasts for this frame only. The captured generation keeps this callback from
    // clearing a pair set after a reset.
    afterFrame([this, generation = state_.frameGeneration] {
      if (state_.frameGeneration != generation) return;
      state_.zoomLayout.reset();
      state_.frozenTransform.reset();
    });
  }

  if (f.live && count > 0 && !state_.frozenTransform) {
    const Matrix4d D =
        f.fit ? f.fit->target : centerContentHorizontally(L.contentBounds, viewport_->transform(), V);
    if (!viewport_->transform().approximately(D)) viewport_->setTransformSilently(D);
    // The silent change above serves this pass; the microtask applies the same transform properly
    // if something moved the view meanwhile, unless the live phase is over.
    inMicrotask([this, D, V, C] {
      if (state_.frozenTransform || !state_.lectureWasLive || viewport_->transform().approximately(D)) return;
      viewport_->applyTransform(D, V, C);
    });
  }

  if (!state_.frozenTransform && !f.live && !f.fit) {
    const QPointF o = L.origin;
    const std::optional<QPointF> a = state_.anchorOrigin;
    if (a && moved(o, *a) > 0.001 && (state_.viewportTouched || f.passTarget) && pointers <= 1 &&
        !state_.panCompensationPending) {
      // The origin moved under a view the presenter placed: keep the cards where they were on screen.
      const Matrix4d T = panCompensatedTransform(o - *a, viewport_->transform());
      if (T.approximately(viewport_->transform())) {
        state_.anchorOrigin = o;
      } else {
        // One compensation at a time: while it is pending, later passes neither queue another nor
        // move the anchor, so the shift is not counted twice.
        state_.panCompensationPending = true;
        const int generation = ++state_.panCompensationGeneration;
        inMicrotask([this, generation, T, o, V, C, bounds = L.contentBounds] {
          if (state_.panCompensationGeneration != generation) return;
          state_.panCompensationPending = false;
          if (!state_.frozenTransform && !viewport_->interaction().pinnedVerticalOffset)
            viewport_->applyTransform(centerContentHorizontally(bounds, T, V), V, C);
          // The anchor advances even when a frozen transform or a pinned offset kept the view
          // still, so this shift is not made up for later.
          state_.anchorOrigin = o;
        });
      }
    } else if (!a || (moved(o, *a) > 0.001 && pointers < 2 && !state_.frozenTransform &&
                      !state_.panCompensationPending)) {
      // No compensation is due, either because there was no anchor or because the presenter has
      // not placed the view, so the new origin is simply recorded.
      state_.anchorOrigin = o;
    }
  }

  if (state_.frozenTransform) {
    // Recording the size keeps the frozen frame's canvas from starting an auto-pan afterwards.
    state_.lastAutoPanCanvasSize = L.canvasSize();
  } else if (!f.live && f.passTarget && f.currentScale <= 1.001 && pointers < 2) {
    if (!contentCoversViewport(C, viewport_->transform(), V)) {
      if (!state_.suppressNextAutoPan) {
        // Only a canvas whose size differs from the last one handled is panned, so repeated passes
        // do not pull the view back from where the presenter moved it.
        if (!sizeWithinHalfPixel(L.canvasSize(), state_.lastAutoPanCanvasSize)) {
          if (viewport_->isAnimating()) {
            viewport_->afterAnimation([this, V, C] { autoPanStep(V, C); });
          } else {
            afterFrame([this, V, C] { autoPanStep(V, C); });
          }
        }
      } else {
        state_.suppressNextAutoPan = false;
        state_.lastAutoPanCanvasSize = L.canvasSize();
      }
    } else {
      state_.lastAutoPanCanvasSize = L.canvasSize();
    }
  }

  if (f.widthSettled && !f.live) {
    state_.lastAutoPanCanvasSize.reset();
    std::optional<Matrix4d> E;
    if (state_.initialFitDone && count > 0)
      E = f.fit ? f.fit->target : centerContentHorizontally(L.contentBounds, viewport_->transform(), V);
    if (E && !viewport_->transform().approximately(*E)) viewport_->setTransformSilently(*E);
    // Repeats the settling transform after the frame, when the flow may have been emptied or the
    // view moved. Before the initial fit there is nothing to centre, so the view is only clamped
    // again.
    afterFrame([this, E, V, C, bounds = L.contentBounds] {
      const int n = segmentCount();
      if (state_.initialFitDone && n > 0) {
        const Matrix4d P = E ? *E : centerContentHorizontally(bounds, viewport_->transform(), V);
        if (!viewport_->transform().approximately(P)) {
          viewport_->updateGeometry(V, C, C, bounds);
          viewport_->applyTransform(P, V, C);
        }
      } else if (n > 0) {
        viewport_->reclampTransform(V, C, bounds);
      }
      reportViewport(viewport_->transform());
    });
  }
}

// Runs after a frame or an animation, so it checks everything again: suppression, a size already
// handled, an active interaction or a second pointer each end it. An animation begun meanwhile
// makes it queue itself once more.
void SolutionFlowCanvas::autoPanStep(const QSizeF& V, const QRectF& C) {
  if (state_.suppressNextAutoPan) {
    state_.suppressNextAutoPan = false;
    state_.lastAutoPanCanvasSize = layout_.canvasSize();
    return;
  }
  if (sizeWithinHalfPixel(layout_.canvasSize(), state_.lastAutoPanCanvasSize) || state_.interactionActive ||
      viewport_->interaction().activePointers.size() >= 2)
    return;
  if (viewport_->isAnimating()) {
    viewport_->afterAnimation([this, V, C] { autoPanStep(V, C); });
    return;
  }
  const Matrix4d& current = viewport_->transform();
  viewport_->applyTransform(panToRevealRect(C, placeWithinViewport(C, current, V), V), V, C);
  state_.lastAutoPanCanvasSize = layout_.canvasSize();
}

// Takes segments, insets and the sticky frame from the canvas and the current pass; callers vary
// only the minimum size, gaps, fit override and scale.
FlowCanvasLayout SolutionFlowCanvas::presentationLayout(const QSizeF& minimumSize,
                                                        const std::optional<FlowCanvasGaps>& gaps,
                                                        const std::optional<double>& fitOverride,
                                                        const std::optional<double>& scale) const {
  FlowCanvasLayoutInputs in;
  in.presentation = true;
  in.extraInset = inputs_.extraInset;
  in.frozenFrame = passStickyFrame_;
  in.presentationBounds = inputs_.presentationBounds;
  in.minimumSize = minimumSize;
  in.viewportSize = passViewport_;
  in.outerInsets = gaps;
  in.fitScaleOverride = fitOverride;
  in.currentScale = scale;
  return engine_.layout(inputs_.segments, inputs_.edges, state_.measuredSizes, in);
}

void SolutionFlowCanvas::reportViewport(const Matrix4d& transform) {
  if (!inputs_.onViewportChanged) return;
  const Matrix4d kept = flow::viewportMatrixForProfile(transform, inputs_.viewportProfile);
  // Compared after the profile has reduced the matrix, so a change that the profile discards is
  // not reported.
  if (lastViewportReport_ == kept) return;
  // Stored before the call, so a callback that leads back here with the same matrix stops at the
  // check above.
  lastViewportReport_ = kept;
  inputs_.onViewportChanged(kept);
}

}  // namespace vorlen::flow_canvas
