/*
 * Works out where a canvas's transform should go and writes it. An operation records the geometry,
 * computes a target and hands it to apply, either at once or through the ticks of the animation
 * driver. apply raises applying_ around the write so that the controller's own listener lets it
 * pass, while a write by anyone else goes through onTransformChanged and is corrected.
 * lastApplied_ links the two paths: it serves as the start of a pan when no drag start is set.
 * Until a viewport and a canvas have been recorded, outside writes stay uncorrected.
 */
#include "flow/canvas/canvas_viewport_controller.h"

#include <algorithm>
#include <cmath>

#include "flow/canvas/viewport_transforms.h"

namespace vorlen::flow_canvas {

using flow::FlowViewportProfile;
using namespace viewport_metrics;

namespace {

double centreX(const QRectF& r) {
  return (r.left() + r.right()) / 2;
}
double centreY(const QRectF& r) {
  return (r.top() + r.bottom()) / 2;
}

// The move along one axis that an edge rule or centring asks for: a span wider than the area keeps no
// gap inside it; a narrower one is centred.
double centringMove(double start, double end, double extent, double areaStart, double areaLength) {
  // With the area 0 to 100, a span of 20 to 180 moves by -20 to close the gap at its start, and
  // one of 10 to 30 moves by 30 to put its centre on 50.
  if (extent > areaLength) {
    if (start > areaStart) return areaStart - start;
    if (end < areaStart + areaLength) return areaStart + areaLength - end;
    return 0;
  }
  return areaStart + areaLength / 2 - (start + end) / 2;
}

// The smallest move along one axis that brings [start, end] into the area.
double smallestMove(double start, double end, double areaStart, double areaLength) {
  const double areaEnd = areaStart + areaLength;
  if (end - start > areaLength) {
    if (start > areaStart) return areaStart - start;
    if (end < areaEnd) return areaEnd - end;
    return 0;
  }
  // In an area of 0 to 100, a span of 90 to 120 moves by -20, and one that already lies inside
  // moves by 0.
  if (start < areaStart) return areaStart - start;
  if (end > areaEnd) return areaEnd - end;
  return 0;
}

struct Area {
  double left, top, width, height;
};
// Insets wider than the viewport would give a negative size, so width and height are held to at
// least 1: 300 wide with insets of 200 and 150 gives 1, not -50.
Area availableArea(const QSizeF& viewport, const QMarginsF& insets) {
  return {insets.left(), insets.top(), std::max(viewport.width() - insets.left() - insets.right(), 1.0),
          std::max(viewport.height() - insets.top() - insets.bottom(), 1.0)};
}

}  // namespace

void TransformNotifier::setValue(const Matrix4d& value) {
  if (value == value_) return;
  value_ = value;
  tell(true);
}

void TransformNotifier::overwrite(const Matrix4d& value) {
  if (value == value_) return;
  value_ = value;
  tell(false);
}

void TransformNotifier::tell(bool listenersToo) {
  // A listener may add or remove listeners, or set the value again; each one still present is told.
  const auto listeners = listeners_;
  // The copied entries share their functions with the list, so one that removes itself while
  // running is not destroyed under its own call. One added meanwhile is not in the copy and waits
  // for the next change.
  for (const Entry& entry : listeners) {
    if (!listenersToo && !entry.watcher) continue;
    const bool present = std::any_of(listeners_.begin(), listeners_.end(),
                                     [&](const Entry& other) { return other.id == entry.id; });
    if (present) (*entry.call)();
  }
}

TransformNotifier::ListenerId TransformNotifier::add(std::function<void()> call, bool watcher) {
  const ListenerId id = nextId_++;
  listeners_.push_back({id, watcher, std::make_shared<std::function<void()>>(std::move(call))});
  return id;
}

TransformNotifier::ListenerId TransformNotifier::addListener(std::function<void()> listener) {
  return add(std::move(listener), false);
}

TransformNotifier::ListenerId TransformNotifier::addWatcher(std::function<void()> watcher) {
  return add(std::move(watcher), true);
}

void TransformNotifier::removeListener(ListenerId id) {
  std::erase_if(listeners_, [&](const Entry& entry) { return entry.id == id; });
}

CanvasViewportController::CanvasViewportController(FlowViewportProfile profile,
                                                   std::unique_ptr<ViewportAnimationDriver> driver)
    : profile_(profile), driver_(driver ? std::move(driver) : makeTimedAnimationDriver(kAnimationMs)) {
  // Registered before anyone else can reach the notifier, so this listener is told first and the
  // ones after it read the corrected value.
  listener_ = notifier_.addListener([this] { onTransformChanged(); });
  driver_->onTick = [this] { onTick(); };
  driver_->onStatus = [this](ViewportAnimationDriver::Status status) {
    // Does nothing unless afterAnimation has raised the flag. The flag goes down before the
    // callbacks run, so a callback may queue another and raise it again.
    if (status == ViewportAnimationDriver::Status::forward || !endListener_) return;
    endListener_ = false;
    runWaiting();
  };
}

CanvasViewportController::~CanvasViewportController() {
  notifier_.removeListener(listener_);
  driver_->onTick = nullptr;
  driver_->onStatus = nullptr;
}

void CanvasViewportController::setProfile(FlowViewportProfile profile) {
  profile_ = profile;
}

double CanvasViewportController::maximumScale() const {
  return profile_ == FlowViewportProfile::presentationFree ? kPresentationMaxScale : kTiledMaxScale;
}

bool CanvasViewportController::hasContentBounds() const {
  return contentBounds_ && !isUnusableRect(*contentBounds_);
}

void CanvasViewportController::record(const QSizeF& viewport, const QRectF& canvas) {
  viewport_ = viewport;
  canvasRect_ = canvas;
}

void CanvasViewportController::apply(const Matrix4d& transform) {
  applying_ = true;
  notifier_.setValue(transform);
  applying_ = false;
  // Set after the listeners were told, so while they run it still holds the earlier transform. It
  // is set even when the value did not change.
  lastApplied_ = transform;
}

// For a presentation, the canvas is first brought back into view and the content band is then
// applied to that result. A clamp rect recorded by updateGeometry takes precedence over the canvas
// passed in, and unusable content bounds count as absent.
Matrix4d CanvasViewportController::clampTransform(const Matrix4d& transform, const QSizeF& viewport,
                                                  const QRectF& canvas,
                                                  const std::optional<Matrix4d>& start) const {
  if (profile_ == FlowViewportProfile::tiled) return verticalClampTiled(canvas, transform, viewport);
  Matrix4d out = panToRevealRect(clampRect_.value_or(canvas), transform, viewport);
  if (hasContentBounds()) out = contentBandClamp(*contentBounds_, out, viewport, start);
  return out;
}

void CanvasViewportController::onTransformChanged() {
  if (applying_ || interaction_.activePointers.size() >= 2 || !viewport_ || !canvasRect_) return;
  const Matrix4d current = notifier_.value();
  const QSizeF& viewport = *viewport_;
  Matrix4d corrected;
  if (profile_ == FlowViewportProfile::tiled || !hasContentBounds()) {
    corrected = clampTransform(current, viewport, *canvasRect_);
  } else {
    const QRectF& bounds = *contentBounds_;
    const QRectF clamp = clampRect_.value_or(*canvasRect_);
    // A change of scale of 1e-4 or more counts as a zoom and is not measured against a start
    // transform; going from 1 to 1.00005 still counts as a pan.
    const bool zoomed = !lastApplied_ || std::abs(current.scale() - lastApplied_->scale()) >= 1e-4;
    if (zoomed) {
      corrected = panToRevealRect(clamp, current, viewport);
    } else {
      const Matrix4d start = interaction_.interactionStartTransform.value_or(*lastApplied_);
      corrected = clampPanToContent(bounds, current, clamp, viewport, start);
    }
    // Centring may shift the canvas off a part of the viewport, so coverage is tested afterwards
    // and restored if lost.
    corrected = centerContentHorizontally(bounds, corrected, viewport);
    if (!contentCoversViewport(clamp, corrected, viewport))
      corrected = panToRevealRect(clamp, corrected, viewport);
  }
  if (transformsEqual(current, corrected)) {
    lastApplied_ = current;
    return;
  }
  if (interaction_.pinnedVerticalOffset)
    corrected = corrected.withTranslation(corrected.tx(), *interaction_.pinnedVerticalOffset);
  apply(corrected);
}

// Leaving out the clamp rect resets it to the canvas, while leaving out the content bounds keeps
// the earlier ones. If nothing has been applied yet, the current transform is taken as the last
// applied, so that a first drag has a start.
void CanvasViewportController::updateGeometry(const QSizeF& viewport, const QRectF& canvas,
                                              const std::optional<QRectF>& clampRect,
                                              const std::optional<QRectF>& contentBounds) {
  record(viewport, canvas);
  clampRect_ = clampRect.value_or(canvas);
  if (contentBounds) contentBounds_ = contentBounds;
  if (!lastApplied_) lastApplied_ = notifier_.value();
}

bool CanvasViewportController::fitToContent(const QSizeF& viewport, const QRectF& canvas,
                                            const QRectF& content, bool topAligned,
                                            const std::optional<QRectF>& clampCanvas, bool animate) {
  if (interaction_.pinnedVerticalOffset || isEmptyViewport(viewport)) return false;
  Matrix4d target;
  if (profile_ == FlowViewportProfile::presentationFree) {
    // The larger ratio fills the viewport instead of showing the whole canvas: 800 by 600 over a
    // canvas of 1600 by 800 gives 0.5 and 0.75, so the scale is 0.75 before the limits and the
    // canvas becomes 1200 wide.
    const double fill = std::max(viewport.width() / std::max(canvas.width(), 1.0),
                                 viewport.height() / std::max(canvas.height(), 1.0));
    const double s = std::clamp(fill, fitScaleLimit(canvas, viewport), maximumScale());
    // Puts the content's centre on the viewport's: with scale 0.75, a centre at x 1000 and a
    // viewport 800 wide, the offset is 400 - 750 = -350.
    target = Matrix4d::scaled(s, viewport.width() / 2 - s * centreX(content),
                              viewport.height() / 2 - s * centreY(content));
    target = placeWithinViewport(canvas, target, viewport, content);
  } else {
    target = Matrix4d::translation(0, topAligned ? 0 : viewport.height() / 2 - centreY(content));
  }
  moveToClamped(target, viewport, clampCanvas.value_or(canvas), animate);
  return true;
}

// The presentation branch measures the target as it appears on screen and keeps the scale; its
// move goes out unclamped. The tiled branch changes just the vertical offset and is clamped, so a
// target near an end of the canvas may stay off-centre.
void CanvasViewportController::centerOnRect(const QSizeF& viewport, const QRectF& canvas,
                                            const QRectF& target, const QMarginsF& insets, bool animate) {
  if (interaction_.pinnedVerticalOffset || isEmptyViewport(viewport)) return;
  const Area area = availableArea(viewport, insets);
  const Matrix4d current = notifier_.value();
  if (profile_ == FlowViewportProfile::presentationFree) {
    const double s = current.scale();
    const QRectF r = current.mapRect(target);
    const double dx = centringMove(r.left(), r.right(), target.width() * s, area.left, area.width);
    const double dy = centringMove(r.top(), r.bottom(), target.height() * s, area.top, area.height);
    if (dx != 0 || dy != 0) moveTo(current.shifted(dx, dy), viewport, canvas, animate);
    return;
  }
  double ty = current.ty();
  if (target.height() > area.height) {
    if (target.top() + ty < area.top) {
      ty = area.top - target.top();
    } else if (target.bottom() + ty > area.top + area.height) {
      ty = area.top + area.height - target.bottom();
    }
  } else {
    ty = area.top + area.height / 2 - centreY(target);
  }
  moveToClamped(Matrix4d::translation(0, ty), viewport, canvas, animate);
}

// Unlike in centerOnRect, the vertical move is the smallest that brings the target into the area;
// horizontally a presentation still centres. A target already in place causes no write and leaves
// a running animation alone.
void CanvasViewportController::revealRect(const QSizeF& viewport, const QRectF& canvas, const QRectF& target,
                                          const QMarginsF& insets, bool animate) {
  if (interaction_.pinnedVerticalOffset || isEmptyViewport(viewport)) return;
  const Area area = availableArea(viewport, insets);
  const Matrix4d current = notifier_.value();
  if (profile_ == FlowViewportProfile::presentationFree) {
    const double s = current.scale();
    const QRectF r = current.mapRect(target);
    const double dx = centringMove(r.left(), r.right(), target.width() * s, area.left, area.width);
    const double dy = smallestMove(r.top(), r.bottom(), area.top, area.height);
    if (dx != 0 || dy != 0) moveTo(current.shifted(dx, dy), viewport, canvas, animate);
    return;
  }
  const QRectF r = target.translated(0, current.ty());
  const double dy = smallestMove(r.top(), r.bottom(), area.top, area.height);
  if (dy != 0) moveToClamped(Matrix4d::translation(0, current.ty() + dy), viewport, canvas, animate);
}

void CanvasViewportController::moveToClamped(const Matrix4d& target, const QSizeF& viewport,
                                             const QRectF& canvas, bool animate,
                                             const std::optional<Matrix4d>& start) {
  record(viewport, canvas);
  Matrix4d clamped = clampTransform(target, viewport, canvas, start);
  if (interaction_.pinnedVerticalOffset)
    clamped = clamped.withTranslation(clamped.tx(), *interaction_.pinnedVerticalOffset);
  settleAt(clamped, animate);
}

void CanvasViewportController::moveTo(const Matrix4d& target, const QSizeF& viewport, const QRectF& canvas,
                                      bool animate) {
  record(viewport, canvas);
  settleAt(target, animate);
}

void CanvasViewportController::settleAt(const Matrix4d& target, bool animate) {
  if (!animate) {
    // A later tick would otherwise overwrite the target.
    stopAnimation();
    apply(target);
  } else if (!transformsEqual(target, notifier_.value())) {
    animateTo(target);
  } else {
    apply(target);
  }
}

void CanvasViewportController::animateTo(const Matrix4d& target) {
  // Starting from the value shown now lets a move that interrupts another carry on without a jump.
  animationStart_ = notifier_.value();
  animationEnd_ = target;
  endListener_ = false;
  // Callbacks waiting for the replaced animation run now and do not wait for the new one.
  runWaiting();
  driver_->stop();
  driver_->reset();
  driver_->forward();
}

void CanvasViewportController::onTick() {
  if (!animationStart_ || !animationEnd_) return;
  static const QEasingCurve curve = viewportAnimationCurve();
  const double progress = std::clamp(driver_->value(), 0.0, 1.0);
  // The end lands exactly where it was asked to.
  const double t = progress >= 1 ? 1.0 : curve.valueForProgress(progress);
  const Matrix4d& from = *animationStart_;
  const Matrix4d& to = *animationEnd_;
  if (profile_ == FlowViewportProfile::presentationFree) {
    Matrix4d step;
    // Scale and translation advance in the same proportion: halfway from scale 1 and x 0 to scale
    // 2 and x -400, the step is 1.5 and -200.
    for (size_t i = 0; i < 16; ++i) step.m[i] = from.m[i] + (to.m[i] - from.m[i]) * t;
    apply(step);
  } else {
    apply(Matrix4d::translation(0, from.ty() + (to.ty() - from.ty()) * t));
  }
}

void CanvasViewportController::runWaiting() {
  std::vector<std::function<void()>> callbacks;
  // Swapped out first, so a callback that queues another adds to a fresh list and not to the one
  // being walked.
  callbacks.swap(waiting_);
  for (const auto& callback : callbacks) callback();
}

void CanvasViewportController::stopAnimation(bool runPending) {
  const bool running = driver_->isAnimating();
  if (running) {
    driver_->stop();
    animationStart_.reset();
    animationEnd_.reset();
  }
  endListener_ = false;
  if (runPending) {
    runWaiting();
  } else {
    waiting_.clear();
  }
  if (running) driver_->reset();
}

void CanvasViewportController::afterAnimation(std::function<void()> callback) {
  // With nothing running the callback is called before this returns, so the caller must be ready
  // for it.
  if (!driver_->isAnimating()) {
    callback();
    return;
  }
  waiting_.push_back(std::move(callback));
  endListener_ = true;
}

void CanvasViewportController::applyTransform(const Matrix4d& transform, const QSizeF& viewport,
                                              const QRectF& canvas) {
  record(viewport, canvas);
  // Waiting callbacks run here: they find the new geometry but still the old transform.
  stopAnimation();
  apply(transform);
}

void CanvasViewportController::setTransformSilently(const Matrix4d& transform) {
  notifier_.overwrite(transform);
  // The controller's listener is not told, so the reference for the next pan is moved along here.
  lastApplied_ = transform;
}

// Brings the current transform within the rules for the geometry passed in. Centring uses the
// bounds given in this call, not the stored ones, and a difference within the tolerance writes
// nothing.
void CanvasViewportController::reclampTransform(const QSizeF& viewport, const QRectF& canvas,
                                                const std::optional<QRectF>& contentBounds,
                                                const std::optional<Matrix4d>& start) {
  record(viewport, canvas);
  const bool presentation = profile_ == FlowViewportProfile::presentationFree;
  if (presentation && contentBounds) contentBounds_ = contentBounds;
  const Matrix4d current = notifier_.value();
  Matrix4d clamped = clampTransform(current, viewport, canvas, start);
  if (presentation && contentBounds && !isUnusableRect(*contentBounds))
    clamped = centerContentHorizontally(*contentBounds, clamped, viewport);
  if (!transformsEqual(current, clamped)) apply(clamped);
}

void CanvasViewportController::clampAfterPan(const QSizeF& viewport, const QRectF& contentBounds,
                                             const QRectF& canvas) {
  record(viewport, canvas);
  contentBounds_ = contentBounds;
  const Matrix4d current = notifier_.value();
  if (profile_ == FlowViewportProfile::presentationFree) {
    // The pan is measured from the drag's start if there is one, else from the last applied
    // transform, else from the current one, which stands for no movement.
    const Matrix4d start = interaction_.interactionStartTransform ? *interaction_.interactionStartTransform
                                                                  : lastApplied_.value_or(current);
    apply(contentBandClamp(contentBounds, panToRevealRect(clampRect_.value_or(canvas), current, viewport),
                           viewport, start));
  } else {
    apply(clampTransform(current, viewport, canvas));
  }
}

// False means nothing moved, which lets handleScrollEvent offer the wheel to an enclosing scroll
// view. The focal point and the scale limits are not read, and on a presentation canvas the
// horizontal part of the delta moves nothing.
bool CanvasViewportController::handlePointerScroll(const QPointF& delta, const QSizeF& viewport,
                                                   const QRectF& canvas, const QPointF& focal,
                                                   PointerDeviceKind kind, double minimumScale,
                                                   double maximumScale,
                                                   const std::optional<QRectF>& contentBounds) {
  Q_UNUSED(focal);
  Q_UNUSED(minimumScale);
  Q_UNUSED(maximumScale);
  if ((delta.x() == 0 && delta.y() == 0) || isEmptyViewport(viewport)) return false;
  record(viewport, canvas);
  if (contentBounds) contentBounds_ = contentBounds;
  if (profile_ == FlowViewportProfile::tiled) {
    if (delta.y() == 0) return false;
    return scrollVertically(delta.y(), viewport, canvas);
  }
  // A mouse wheel over a presentation canvas zooms; that belongs to the zoom handlers.
  if (kind != PointerDeviceKind::trackpad) return false;
  const Matrix4d current = notifier_.value();
  Matrix4d moved =
      clampTransform(current.withTranslation(current.tx(), current.ty() - delta.y()), viewport, canvas);
  if (hasContentBounds()) moved = centerContentHorizontally(*contentBounds_, moved, viewport);
  if (transformsEqual(current, moved)) return false;
  // Stopped only once the clamp has left a move to make, so a scroll at the limit leaves an
  // animation running.
  stopAnimation();
  apply(moved);
  return true;
}

bool CanvasViewportController::scrollVertically(double dy, const QSizeF& viewport, const QRectF& canvas) {
  if (dy == 0 || isEmptyViewport(viewport)) return false;
  record(viewport, canvas);
  const double ty = notifier_.value().ty();
  // Scrolling by 40 from -100 asks for -140; if the clamp allows -120, the canvas moves by 20 and
  // the next scroll the same way returns false.
  const Matrix4d moved = clampTransform(Matrix4d::translation(0, ty - dy), viewport, canvas);
  if (std::abs(moved.ty() - ty) < 0.01) return false;
  stopAnimation();
  apply(moved);
  return true;
}

}  // namespace vorlen::flow_canvas
