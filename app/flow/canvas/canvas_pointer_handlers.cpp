// The canvas's raw pointer handlers and its scroll handling. Pointers down are tracked only in the
// presentation profile, where two of them pinch; the scroll handling serves both profiles: a tiled canvas
// scrolls, a presentation canvas pans on a trackpad and zooms on a mouse wheel.
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "flow/canvas/flow_canvas_surface.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/canvas/viewport_transforms.h"
#include "presentation/pointer_kind_tracker.h"

namespace vorlen::flow_canvas {

namespace {

// Needs at least two entries and measures between the two that went down earliest; a third pointer
// does not change the distance.
double pointerDistance(const std::vector<std::pair<int, QPointF>>& pointers) {
  const QPointF d = pointers[0].second - pointers[1].second;
  return std::hypot(d.x(), d.y());
}

}  // namespace

// Takes the present spacing, transform and anchor as the base from which pointerMove derives its
// scale, so it must run whenever the measured pair changes. A frozen transform stands in for the
// controller's, and the anchor comes from the zoom layout, then the anchor origin, then the plain
// layout.
void SolutionFlowCanvas::restartPinch() {
  const auto& pointers = viewport_->interaction().activePointers;
  state_.pinchStartDistance = pointerDistance(pointers);
  state_.pinchStartTransform = state_.frozenTransform ? *state_.frozenTransform : viewport_->transform();
  if (state_.zoomLayout) {
    state_.pinchStartAnchor = state_.zoomLayout->origin;
  } else if (state_.anchorOrigin) {
    state_.pinchStartAnchor = state_.anchorOrigin;
  } else {
    state_.pinchStartAnchor = layout_.origin;
  }
}

void SolutionFlowCanvas::pointerDown(int id, const QPointF& at) {
  if (!presentation()) return;
  auto& pointers = viewport_->interaction().activePointers;
  // An id that goes down twice is kept once, moved to the end, so the list stays in order of going
  // down.
  std::erase_if(pointers, [id](const auto& entry) { return entry.first == id; });
  pointers.emplace_back(id, at);
  if (pointers.size() < 2) return;
  viewport_->interaction().pinnedVerticalOffset.reset();
  markViewportTouched();
  viewport_->stopAnimation();
  restartPinch();
}

void SolutionFlowCanvas::pointerMove(int id, const QPointF& at) {
  if (!presentation()) return;
  auto& pointers = viewport_->interaction().activePointers;
  const auto found =
      std::find_if(pointers.begin(), pointers.end(), [id](const auto& entry) { return entry.first == id; });
  if (found == pointers.end()) return;
  found->second = at;
  // Dividing by a start distance of zero, from two pointers down on one spot, would give no usable
  // scale.
  if (pointers.size() < 2 || !state_.pinchStartDistance || *state_.pinchStartDistance == 0 ||
      !state_.pinchStartTransform)
    return;
  // Derived from the start of the pinch, not from the last move, so rounding does not build up: a
  // start scale of 0.8 with the spacing going from 100 to 150 gives 1.2.
  const double scale =
      state_.pinchStartTransform->scale() * pointerDistance(pointers) / *state_.pinchStartDistance;
  if (std::abs(scale - currentCanvasScale()) < 0.001) return;
  QPointF focal;
  // The focal point is the mean of all pointers down, though the distance uses two of them.
  for (const auto& [pointer, position] : pointers) focal += position;
  focal /= double(pointers.size());
  viewport_->stopAnimation();
  zoomPresentationTo(scale, focal, state_.pinchStartTransform, state_.pinchStartAnchor);
}

void SolutionFlowCanvas::pointerUp(int id) {
  if (!presentation()) return;
  auto& pointers = viewport_->interaction().activePointers;
  const size_t before = pointers.size();
  std::erase_if(pointers, [id](const auto& entry) { return entry.first == id; });
  // An id that was not tracked ends nothing and reports nothing.
  if (pointers.size() == before) return;
  // The measured pair may now be another one; against the old start distance the scale would jump.
  if (pointers.size() >= 2) {
    restartPinch();
    return;
  }
  state_.pinchStartDistance.reset();
  state_.pinchStartTransform.reset();
  state_.pinchStartAnchor.reset();
  // The controller's listener corrects nothing while two pointers are down, so the clamp is made
  // up for here once the pinch ends.
  if (before >= 2 && !viewport_->isAnimating() && !state_.frozenTransform && hasLayout_ &&
      state_.lastViewportSize) {
    viewport_->clampAfterPan(*state_.lastViewportSize, layout_.contentBounds, layout_.canvasRect);
    state_.lastAutoPanCanvasSize = layout_.canvasSize();
  }
  reportViewport(state_.frozenTransform ? *state_.frozenTransform : viewport_->transform());
}

void SolutionFlowCanvas::pointersCancelled() {
  // A copy, because pointerUp erases from the list being walked.
  const auto pointers = viewport_->interaction().activePointers;
  for (const auto& [id, at] : pointers) pointerUp(id);
}

bool SolutionFlowCanvas::handleScrollEvent(const QWheelEvent& event, const QPointF& at) {
  const bool presenting = presentation();
  const presentation::PointerKind kind = presentation::wheelPointerKind(event);
  const bool touchpad = kind == presentation::PointerKind::touchpad;
  const QPoint pixels = event.pixelDelta();
  // The sign is turned so that a positive y moves on down the canvas: a wheel notch of -120
  // becomes 120, which the controller subtracts from the vertical translation.
  const QPointF delta = touchpad && !pixels.isNull()
                            ? QPointF(-pixels.x(), -pixels.y())
                            : QPointF(-event.angleDelta().x(), -event.angleDelta().y());
  if ((!presenting && delta.y() == 0) || (presenting && delta.isNull())) return false;
  if (!hasLayout_) return true;
  CanvasViewportController& viewport = *viewport_;
  const FlowCanvasLayout& layout = layout_;
  const QSizeF V = presenting ? passViewport_ : QSizeF(surface_->size());
  // Scrolling is swallowed during a pinch, which would otherwise compete with it for the
  // transform.
  if (presenting && viewport.interaction().activePointers.size() >= 2) return true;
  const PointerDeviceKind device = touchpad ? PointerDeviceKind::trackpad : PointerDeviceKind::mouse;
  if (!presenting) {
    if (viewport.handlePointerScroll(delta, V, layout.canvasRect, at, device, 1, 1)) {
      markViewportTouched();
      return true;
    }
  } else if (touchpad) {
    if (viewport.handlePointerScroll(delta, V, layout.canvasRect, at, device, passMinimumScale_,
                                     viewport_metrics::kPresentationMaxScale, layout.contentBounds)) {
      markViewportTouched();
      viewport.clampAfterPan(V, layout.contentBounds, layout.canvasRect);
      return true;
    }
  } else {
    const double k = wheelZoomFactor(delta.y());
    if (std::abs(k - 1) >= 1e-4) {
      markViewportTouched();
      viewport.stopAnimation();
      zoomPresentationTo(currentCanvasScale() * k, at);
      reportViewport(state_.frozenTransform ? *state_.frozenTransform : viewport.transform());
      return true;
    }
  }
  // Unused: the enclosing scroll view moves instead, when the host asks for it.
  if (!inputs_.forwardUnusedWheel || delta.y() == 0) return true;
  for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(up)) {
      QScrollBar* bar = scroll->verticalScrollBar();
      // The bar keeps the sum within its own range; the event counts as handled even when the bar
      // is at its end.
      bar->setValue(bar->value() + int(std::lround(delta.y())));
      return true;
    }
  }
  return true;
}

}  // namespace vorlen::flow_canvas
