// The canvas's layout pass and its geometry sync: from the inputs and the view's state to the layout,
// the viewport's first fit, restore, focus, reveal and clamps, and the reports to the host. Moves of the
// viewport never happen inside the pass: a restore after a reset key change runs in a microtask,
// everything else after the frame.
#include <algorithm>

#include "flow/canvas/presentation_framing.h"
#include "flow/canvas/presentation_geometry.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/canvas/viewport_transforms.h"

namespace vorlen::flow_canvas {

using flow::FlowFocusViewportMode;

// The order of the sections matters: the width phase decides which state is dropped, the base
// layout feeds the framing, the framing chooses layout_, and restore, focus, reveal and geometry
// sync read that layout. An earlier section also blocks later ones: an applied restore holds back
// focus and reveal, and any of the three holds back the first fit.
void SolutionFlowCanvas::runPass(const QSizeF& V) {
  inPass_ = true;
  ++passes_;
  const bool presenting = presentation();
  const double W = V.width();
  const int count = segmentCount();

  // Width and lecture phase.
  state_.lastViewportSize = V;
  // Compares with the width and live flag of the previous pass, so both are overwritten only after
  // this.
  const LectureWidthPhase phase =
      presenting ? lectureWidthPhaseOf(inputs_.lectureLive, inputs_.lectureSettling, state_.lastViewportWidth,
                                       state_.lectureWasLive, W)
                 : LectureWidthPhase::idle;
  const bool live = phase == LectureWidthPhase::live;
  // A tiled view's first pass has no earlier width and counts as unchanged. Going from 800 to
  // 800.4 is no change, from 800 to 801 is one.
  const bool widthSettled = presenting
                                ? phase == LectureWidthPhase::settle
                                : state_.lastViewportWidth && std::abs(W - *state_.lastViewportWidth) > 0.5;
  state_.lectureWasLive = live;
  // While this flag is set, initialMatrix is not taken as a restore candidate: it was stored for
  // another width.
  if (presenting && (live || widthSettled)) state_.widthChangeActive = true;
  if (widthSettled) {
    if (!presenting) {
      // A tiled view starts over at a new width: with fit and touch forgotten, syncGeometry may
      // run the first fit again. A presentation keeps both flags, and if the user has moved it,
      // its last restored transform too.
      state_.lastRestoredTransform.reset();
      state_.initialFitDone = false;
      state_.viewportTouched = false;
      state_.widthChangeActive = true;
    } else if (!state_.viewportTouched) {
      state_.lastRestoredTransform.reset();
    }
    if (inputs_.onCanvasWidthChanged) inputs_.onCanvasWidthChanged();
  }
  state_.lastViewportWidth = W;

  // Base layout.
  passViewport_ = V;
  // Keeps the frame this pass's base layout is computed with, since a reset key change below
  // clears the one in the state.
  passStickyFrame_ = state_.stickyFrame;
  FlowCanvasLayoutInputs in;
  in.presentation = presenting;
  in.extraInset = inputs_.extraInset;
  if (presenting) in.frozenFrame = state_.stickyFrame;
  in.presentationBounds = inputs_.presentationBounds;
  in.minimumSize = V;
  in.viewportSize = V;
  const FlowCanvasLayout base = engine_.layout(inputs_.segments, inputs_.edges, state_.measuredSizes, in);
  if (presenting) passBase_ = base;
  // One record travels through the three framing phases: the first sees the base layout, the
  // second returns the layout to show, the third runs once the viewport knows the new geometry.
  FramingPass framing{.live = live, .widthSettled = widthSettled};
  if (presenting) framingFirstPhase(base, framing);

  // Reset key and restore candidate.
  const bool resetKeyChanged = inputs_.viewportResetKey && inputs_.viewportResetKey != state_.lastResetKey;
  // Drops what belonged to the flow shown before. The fit and touch flags wait until further down,
  // when it is known whether a stored transform takes over. An absent key is no change, so the
  // last key stays remembered.
  if (resetKeyChanged) {
    state_.lastResetKey = inputs_.viewportResetKey;
    state_.lastRestoredTransform.reset();
    state_.targetScale.reset();
    state_.zoomGaps.reset();
    viewport_->interaction().pinnedVerticalOffset.reset();
    state_.widthChangeActive = false;
    state_.flowEmptied = false;
    state_.suppressNextAutoPan = false;
    if (presenting) state_.stickyFrame.reset();
  }
  // With no stored matrix there is nothing to hold back, and a matrix that arrives later is not
  // blocked by this width change.
  if (!inputs_.initialMatrix) state_.widthChangeActive = false;
  std::optional<Matrix4d> restoreCandidate;
  if (!state_.widthChangeActive && (!presenting || (count > 0 && !state_.flowEmptied)))
    restoreCandidate = inputs_.initialMatrix;

  // The layout of the pass: the presentation framing chooses it; tiled shows the base layout.
  layout_ = presenting ? framingSecondPhase(base, V, framing) : base;
  passMinimumScale_ = presenting ? framing.minimumScale : 1;
  hasLayout_ = true;
  const FlowCanvasLayout& L = layout_;
  // A copy, like the other values the queued moves capture: they run later, when another pass may
  // have replaced layout_.
  const QRectF C = L.canvasRect;
  if (presenting) {
    viewport_->updateGeometry(V, C, C, L.contentBounds);
  } else {
    viewport_->updateGeometry(V, C);
  }
  if (presenting) framingThirdPhase(V, framing);

  // Without a transform to restore, the flow starts afresh, and the cleared signature makes
  // syncGeometry act even if counts and sizes equal the old ones. With one, the view counts as
  // touched, so that no first fit overrides it.
  if (resetKeyChanged) {
    if (!restoreCandidate) {
      state_.initialFitDone = false;
      state_.viewportTouched = false;
      state_.geometrySignature.clear();
      if (presenting) state_.stickyFrame.reset();
    } else {
      state_.viewportTouched = true;
    }
  }

  // Restore of a stored transform.
  const std::optional<Matrix4d> restore = !presenting && widthSettled ? std::nullopt : restoreCandidate;
  // With trusted layout sizes, focus and reveal stand back until the first fit is done;
  // runFirstFit then asks for a new layout to serve them.
  const bool waitForFirstFit = inputs_.trustLayoutSizes && !restore && !state_.initialFitDone;
  bool restoreApplied = false;
  // A restore for another content origin (a view coming back to a flow it showed before) waits until
  // every card has its size, then keeps the cards where they were under it.
  if (resetKeyChanged || count == 0) state_.waitingRestore.reset();
  if (resetKeyChanged && restore && presenting && inputs_.initialOrigin)
    state_.waitingRestore = WaitingRestore{flow::viewportMatrixForProfile(*restore, inputs_.viewportProfile),
                                           *inputs_.initialOrigin};
  if (state_.waitingRestore && count > 0) {
    // Looks up the placed ids themselves, since the number of sizes alone does not tell whose they
    // are.
    const bool measured =
        std::all_of(L.placements().begin(), L.placements().end(),
                    [this](const auto& entry) { return state_.measuredSizes.contains(entry.first); });
    if (measured && !viewport_->isAnimating()) {
      const WaitingRestore waiting = *state_.waitingRestore;
      state_.waitingRestore.reset();
      state_.lastRestoredTransform = waiting.transform;
      state_.initialFitDone = true;
      state_.viewportTouched = true;
      // A focus segment that comes without a request key must not pull the view away from the
      // restored position.
      state_.restoreHoldsFocus = inputs_.focusSegmentKey && !inputs_.focusRequestKey;
      // The origin is this pass's: no compensation of an older pass may follow.
      state_.anchorOrigin = L.origin;
      state_.panCompensationPending = false;
      ++state_.panCompensationGeneration;
      // Stored under origin (100, 40) and now at (160, 40), the cards lie 60 further right on the
      // canvas; the difference (60, 0) lets the transform make up for it.
      const Matrix4d T = panCompensatedTransform(L.origin - waiting.origin, waiting.transform);
      inMicrotask([this, T, V, C] {
        viewport_->applyTransform(T, V, C);
        // The framing lays the canvas out again for the restored scale.
        requestPass();
      });
    }
    // Set while still waiting for sizes too, so that no focus, reveal or fit moves the view before
    // the restore does.
    restoreApplied = true;
  } else if (restore && !viewport_->isAnimating()) {
    const Matrix4d T = flow::viewportMatrixForProfile(*restore, inputs_.viewportProfile);
    const bool changed = !state_.lastRestoredTransform || !state_.lastRestoredTransform->approximately(T);
    // Once the view has left the last restored transform, a different initialMatrix alone no
    // longer moves it; a reset key change still does.
    const bool movedAway = state_.viewportTouched && state_.lastRestoredTransform &&
                           !viewport_->transform().approximately(*state_.lastRestoredTransform);
    // A restore passed over during an animation is not lost: the key change cleared
    // lastRestoredTransform, so a later pass with the same matrix sees it as changed and applies
    // it.
    if ((resetKeyChanged || changed) && (!movedAway || resetKeyChanged)) {
      state_.lastRestoredTransform = T;
      state_.initialFitDone = true;
      state_.viewportTouched = true;
      state_.restoreHoldsFocus = inputs_.focusSegmentKey && !inputs_.focusRequestKey;
      auto applying = [this, T, V, C] { viewport_->applyTransform(T, V, C); };
      if (resetKeyChanged) {
        inMicrotask(std::move(applying));
      } else {
        afterFrame(std::move(applying));
      }
      restoreApplied = true;
    }
  }
  // An explicit request outranks the restored position.
  if (inputs_.focusRequestKey) state_.restoreHoldsFocus = false;

  // Reports to the host.
  if (inputs_.onLayoutMetrics) {
    const QSizeF canvasSize = L.canvasSize();
    if (!(state_.reportedExtent == L.extent && state_.reportedContentBounds == L.contentBounds &&
          state_.reportedCanvasSize == canvasSize)) {
      // Recorded before the callback runs, so that another pass in the same frame does not queue
      // the same report twice.
      state_.reportedExtent = L.extent;
      state_.reportedContentBounds = L.contentBounds;
      state_.reportedCanvasSize = canvasSize;
      afterFrame([this, extent = L.extent, bounds = L.contentBounds, canvasSize] {
        // Checked again because the inputs may have been replaced by the time the frame is over.
        if (inputs_.onLayoutMetrics) inputs_.onLayoutMetrics(extent, bounds, canvasSize);
      });
    }
  }
  // Told at once, unlike the metrics, so the host knows the origin before the viewport moves
  // queued here run.
  if (inputs_.onContentOriginChanged && state_.reportedOrigin != L.origin) {
    state_.reportedOrigin = L.origin;
    inputs_.onContentOriginChanged(L.origin);
  }

  // Focus request.
  bool focusApplied = false;
  // A pending reveal wins over focus, and the focus is dropped rather than kept for afterwards.
  const bool allowed = inputs_.focusEnabled && !state_.pendingRevealSegment;
  if (!allowed) state_.pendingFocusSegment.reset();
  const std::optional<Uuid> pendingFocus = state_.pendingFocusSegment;
  const bool present = inputs_.focusSegmentKey && hasSegment(*inputs_.focusSegmentKey);
  if (segmentsShrank_ || !present) state_.pendingFocusSegment.reset();
  // The pending segment must still be the one the inputs name; a request left from an earlier
  // focus segment does nothing.
  if (allowed && present && !segmentsShrank_ && pendingFocus == inputs_.focusSegmentKey && !waitForFirstFit &&
      !state_.restoreHoldsFocus) {
    const FocusTarget target = focusTargetRect(inputs_.trustLayoutSizes, L.placements(), state_.measuredSizes,
                                               inputs_.focusSegmentKey, inputs_.focusMode);
    // One late size moves the cards below it: a card stacked at the unmeasured 100 that turns out
    // 180 high pushes them down by 80, and the focus would land beside its target.
    const bool allMeasured = state_.measuredSizes.size() >= count || count == 0;
    if (target.rect && target.ready && allMeasured && !restoreApplied) {
      // Cleared only when the move is queued; a target that is not ready stays pending for a later
      // pass.
      state_.pendingFocusSegment.reset();
      const QRectF rect = *target.rect;
      const bool reveal = inputs_.focusMode == FlowFocusViewportMode::preserveScale;
      const bool relayout = framing.passTarget.has_value();
      if (relayout) state_.lastAutoPanCanvasSize.reset();
      afterFrame([this, V, C, rect, reveal, relayout] {
        if (reveal) {
          viewport_->revealRect(V, C, rect, viewport_metrics::kRevealInsets, true);
        } else {
          viewport_->centerOnRect(V, C, rect, {}, true);
        }
        if (!relayout) return;
        // The animation may end after the canvas is gone, so its callback holds a guarded pointer.
        QPointer<SolutionFlowCanvas> self(this);
        viewport_->afterAnimation([self] {
          if (self) self->relayoutWithSameSizes();
        });
      });
      focusApplied = true;
    }
  }

  // Reveal request.
  bool revealApplied = false;
  if (const std::optional<Uuid> revealing = state_.pendingRevealSegment) {
    const FocusTarget target = focusTargetRect(inputs_.trustLayoutSizes, L.placements(), state_.measuredSizes,
                                               revealing, FlowFocusViewportMode::centerPreserveScale);
    // The segment is no longer in the flow: the request is reported as handled so that the host
    // does not wait for it. One that exists but has no placement yet stays pending.
    if (!target.rect && !hasSegment(*revealing)) {
      state_.pendingRevealSegment.reset();
      afterFrame([this] {
        if (inputs_.onRevealHandled) inputs_.onRevealHandled();
      });
    } else if (target.rect && target.ready && !restoreApplied && !waitForFirstFit &&
               !state_.interactionActive && viewport_->interaction().activePointers.size() <= 1) {
      // Reached only with no interaction active and at most one pointer down; until then the
      // request stays pending.
      state_.pendingRevealSegment.reset();
      const QRectF rect = *target.rect;
      afterFrame([this, V, C, rect] {
        viewport_->centerOnRect(V, C, rect, viewport_metrics::kRevealInsets, true);
        QPointer<SolutionFlowCanvas> self(this);
        viewport_->afterAnimation([self] {
          if (!self) return;
          self->state_.lastAutoPanCanvasSize.reset();
          // Reported when the animation has ended, not when it starts.
          if (self->inputs_.onRevealHandled) self->inputs_.onRevealHandled();
          self->relayoutWithSameSizes();
        });
      });
      revealApplied = true;
    }
  }

  // Geometry sync.
  const bool holdFit = ((focusApplied || revealApplied) && !waitForFirstFit) || restoreApplied ||
                       restoreCandidate || segmentsShrank_;
  // Shrinking segments set all four flags, so syncGeometry then records the signature and moves
  // nothing. A restore candidate or a live lecture allows a clamp but no fit.
  const bool clampOnly = (!restoreCandidate && !live) ? segmentsShrank_ : true;
  // A restored position stands as stored, even where a clamp would shift it.
  const bool skipClamp = (restoreApplied || state_.lastRestoredTransform) ? true : segmentsShrank_;
  const bool noFit = (presenting && (widthSettled || live)) ? true : segmentsShrank_;
  syncGeometry(L.contentBounds, C, V, restoreCandidate, base.frame ? base.frame : L.frame, holdFit, noFit,
               clampOnly, skipClamp);

  announceZoomActions(V);
  state_.lastSegmentCount = count;
  reportCardSizes();
  updatePainters();
  emit repaintRequested();
  inPass_ = false;
}

// Measures the placed cards at their placed width and feeds new sizes to the next pass. This
// settles by itself: a card stacked at 100 that measures 180 is restacked at 180, measures 180
// again and reports nothing.
void SolutionFlowCanvas::reportCardSizes() {
  // Every card was measured for these inputs, this theme and this width: nothing to ask again.
  const auto& placements = layout_.placements();
  // One width stands for all cards, since a column is stacked with a single card width.
  const CardSweep sweep{.segments = inputs_.segments.get(),
                        .theme = &theme(),
                        .width = placements.empty() ? 0 : placements.begin()->second.size.width(),
                        .epoch = cardEpoch_};
  if (swept_ && *swept_ == sweep) return;
  for (const auto& [id, placement] : placements) {
    const double width = placement.size.width();
    const QSizeF size(width, cards_->heightFor(cardContext(placement), width));
    const auto last = reported_.constFind(id);
    if (last != reported_.constEnd() && *last == size) continue;
    reported_.insert(id, size);
    reportCardSize(placement.segmentId, size);
  }
  // A layout that leaves cards out (segments being removed) has not seen them all.
  if (int(placements.size()) == segmentCount()) {
    swept_ = sweep;
  } else {
    swept_.reset();
  }
}

void SolutionFlowCanvas::reportCardSize(const Uuid& id, const QSizeF& size) {
  // The map may already hold the size although reported_ does not; asking for a pass would then
  // change nothing.
  const auto known = state_.measuredSizes.constFind(id.text());
  if (known != state_.measuredSizes.constEnd() && *known == size) return;
  afterFrame([this, id, size] {
    // A value: whoever holds the map from before keeps it as it was (the insert copies it then).
    state_.measuredSizes.insert(id.text(), size);
    // The insert has detached the map from the engine's copy, which makes the engine stack the
    // column anew.
    requestPass();
  });
}

// Chooses between the first fit, a clamp and leaving the view alone, at most once per signature.
void SolutionFlowCanvas::syncGeometry(const QRectF& content, const QRectF& canvasRect, const QSizeF& V,
                                      const std::optional<Matrix4d>& restore,
                                      const std::optional<FlowPresentationFrame>& frame, bool holdFit,
                                      bool noFit, bool clampOnly, bool skipClamp) {
  const int count = segmentCount();
  // Three segments, two edges, no inset, a viewport of 800 by 600 and three sizes give
  // "3/2/0.0/800x600/3". The last part counts sizes without their values, so a card that merely
  // grows triggers neither fit nor clamp.
  const QString signature = QStringLiteral("%1/%2/%3/%4x%5/%6")
                                .arg(count)
                                .arg(inputs_.edges->size())
                                .arg(QString::number(inputs_.extraInset, 'f', 1))
                                .arg(QString::number(V.width(), 'f', 0), QString::number(V.height(), 'f', 0))
                                .arg(state_.measuredSizes.size());
  if (signature == state_.geometrySignature) return;
  // Recorded even if the fit is then held back: the choice comes up again when the signature
  // changes or is cleared.
  state_.geometrySignature = signature;
  if (holdFit || clampOnly) {
    if (clampOnly && !skipClamp) scheduleCanvasClamp(V, canvasRect);
    return;
  }
  // With trusted sizes the first fit waits for as many sizes as segments; otherwise it also
  // accepts unmeasured heights.
  const bool ready = !(inputs_.trustLayoutSizes && state_.measuredSizes.size() < count);
  const bool hasRestore = restore.has_value();
  if (!hasRestore && !state_.viewportTouched && !state_.initialFitDone && ready && count > 0) {
    afterFrame([this, V, canvasRect, content, frame] { runFirstFit(V, canvasRect, content, false, frame); });
    return;
  }
  // The user moved the view before any fit: that view now counts as fitted, and requests that
  // waited for the fit get their layout.
  if (state_.viewportTouched && !state_.initialFitDone && !hasRestore) {
    state_.initialFitDone = true;
    if (state_.pendingFocusSegment || state_.pendingRevealSegment)
      afterFrame([this] { relayoutWithSameSizes(); });
  }
  // A view not yet fitted, touched or restored has no position worth clamping, and an untouched
  // presentation is left as it is.
  if ((!state_.initialFitDone && !state_.viewportTouched && !hasRestore) || noFit ||
      (presentation() && !state_.viewportTouched && !hasRestore))
    return;
  scheduleCanvasClamp(V, canvasRect);
}

void SolutionFlowCanvas::runFirstFit(const QSizeF& V, const QRectF& canvasRect, const QRectF& content,
                                     bool hasRestore, const std::optional<FlowPresentationFrame>& frame) {
  // The user may have moved the view between the scheduling and this call; then it is clamped, not
  // fitted over.
  if (state_.viewportTouched) {
    state_.initialFitDone = true;
    viewport_->reclampTransform(V, canvasRect);
  } else if (viewport_->fitToContent(V, canvasRect, content, true, canvasRect)) {
    // Set only on success, so a fit that fails can be tried again at the next signature.
    state_.initialFitDone = true;
    state_.fitScaleOverride = 1.0;
    // From now on runPass lays the presentation out with this frame frozen, which keeps later
    // passes from reframing the cards.
    if (presentation() && segmentCount() > 0 && frame) state_.stickyFrame = frame;
  }
  if (!hasRestore && (state_.pendingFocusSegment || state_.pendingRevealSegment))
    afterFrame([this] { relayoutWithSameSizes(); });
}

void SolutionFlowCanvas::scheduleCanvasClamp(const QSizeF& V, const QRectF& canvasRect) {
  // Good for one clamp: the flag is used up here and the skipped clamp is not made up for.
  if (state_.skipNextClamp) {
    state_.skipNextClamp = false;
    return;
  }
  afterFrame([this, V, canvasRect] {
    viewport_->reclampTransform(V, canvasRect);
    // Read after the clamp, which may have shifted the view: pinned at -120 and clamped to -100,
    // it goes back to -120 vertically and keeps the clamped horizontal position.
    const std::optional<double> pinned = viewport_->interaction().pinnedVerticalOffset;
    const Matrix4d& current = viewport_->transform();
    if (pinned && std::abs(current.ty() - *pinned) > 0.01)
      viewport_->notifier().setValue(current.withTranslation(current.tx(), *pinned));
  });
}

}  // namespace vorlen::flow_canvas
