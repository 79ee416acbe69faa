#pragma once
// The viewport of one flow canvas: the transform with its listeners and every operation that moves it
// (fit, centre, reveal, clamp, scroll, apply, the 280 ms animation). Profiles: tiled keeps scale 1 and
// no horizontal offset and scrolls vertically; presentation zooms between the canvas's fit limit and 2
// and keeps the content centred with a band of it on screen. The controller's own writes are "applied";
// any other writer of the transform (a drag) is corrected by its listener.
#include <QHash>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/canvas/viewport_animation.h"
#include "flow/editor/flow_viewport_profile.h"
#include "frame/helpers/matrix4d.h"

namespace vorlen::flow_canvas {

enum class PointerDeviceKind { mouse, trackpad, touch, unknown };

// A value that tells its listeners of every change; listeners read the value when told. Watchers only
// follow what is shown (ink over the cards): they are told of overwrites as well.
class TransformNotifier {
 public:
  using ListenerId = int;
  const Matrix4d& value() const { return value_; }
  // Tells listeners and watchers unless the value is the same.
  void setValue(const Matrix4d& value);
  // Overwrites the value without telling the listeners; the watchers are told.
  void overwrite(const Matrix4d& value);
  ListenerId addListener(std::function<void()> listener);
  ListenerId addWatcher(std::function<void()> watcher);
  void removeListener(ListenerId id);

 private:
  struct Entry {
    ListenerId id;
    bool watcher;
    std::shared_ptr<std::function<void()>> call;
  };
  void tell(bool listenersToo);
  ListenerId add(std::function<void()> call, bool watcher);

  Matrix4d value_;
  std::vector<Entry> listeners_;
  ListenerId nextId_ = 1;
};

// The cells that the canvas view shares with its controller.
struct ViewportInteraction {
  // The transform when a drag began.
  std::optional<Matrix4d> interactionStartTransform;
  // A vertical offset that clamping keeps.
  std::optional<double> pinnedVerticalOffset;
  // Pointers down on the canvas by id, in the order in which they went down.
  std::vector<std::pair<int, QPointF>> activePointers;
};

class CanvasViewportController {
 public:
  explicit CanvasViewportController(flow::FlowViewportProfile profile,
                                    std::unique_ptr<ViewportAnimationDriver> driver = nullptr);
  ~CanvasViewportController();
  CanvasViewportController(const CanvasViewportController&) = delete;
  CanvasViewportController& operator=(const CanvasViewportController&) = delete;

  flow::FlowViewportProfile profile() const { return profile_; }
  void setProfile(flow::FlowViewportProfile profile);
  double maximumScale() const;

  TransformNotifier& notifier() { return notifier_; }
  const Matrix4d& transform() const { return notifier_.value(); }
  ViewportInteraction& interaction() { return interaction_; }
  const std::optional<Matrix4d>& lastApplied() const { return lastApplied_; }
  const std::optional<QSizeF>& viewportSize() const { return viewport_; }
  const std::optional<QRectF>& canvasRect() const { return canvasRect_; }

  static bool transformsEqual(const Matrix4d& a, const Matrix4d& b, double tolerance = 0.001) {
    return a.approximately(b, tolerance);
  }

  // Records the geometry; nothing moves. The clamp rect defaults to the canvas rect.
  void updateGeometry(const QSizeF& viewport, const QRectF& canvas,
                      const std::optional<QRectF>& clampRect = {},
                      const std::optional<QRectF>& contentBounds = {});
  // Whether it ran: not while an offset is pinned or without a viewport.
  bool fitToContent(const QSizeF& viewport, const QRectF& canvas, const QRectF& content,
                    bool topAligned = false, const std::optional<QRectF>& clampCanvas = {},
                    bool animate = false);
  void centerOnRect(const QSizeF& viewport, const QRectF& canvas, const QRectF& target,
                    const QMarginsF& insets = {}, bool animate = false);
  void revealRect(const QSizeF& viewport, const QRectF& canvas, const QRectF& target,
                  const QMarginsF& insets = {}, bool animate = false);
  // Stops the animation (running what waits for it) and applies the transform unclamped.
  void applyTransform(const Matrix4d& transform, const QSizeF& viewport, const QRectF& canvas);
  // Overwrites the current transform without telling the listeners.
  void setTransformSilently(const Matrix4d& transform);
  void reclampTransform(const QSizeF& viewport, const QRectF& canvas,
                        const std::optional<QRectF>& contentBounds = {},
                        const std::optional<Matrix4d>& start = {});
  void clampAfterPan(const QSizeF& viewport, const QRectF& contentBounds, const QRectF& canvas);
  void stopAnimation(bool runPending = true);
  bool isAnimating() const { return driver_->isAnimating(); }
  // Now when nothing animates, else when the animation ends.
  void afterAnimation(std::function<void()> callback);
  // Whether the transform changed. A tiled canvas scrolls; a presentation canvas pans on a trackpad (a
  // mouse wheel there zooms, elsewhere).
  bool handlePointerScroll(const QPointF& delta, const QSizeF& viewport, const QRectF& canvas,
                           const QPointF& focal, PointerDeviceKind kind, double minimumScale,
                           double maximumScale, const std::optional<QRectF>& contentBounds = {});
  bool scrollVertically(double dy, const QSizeF& viewport, const QRectF& canvas);

  // The profile's clamp of a transform against the recorded geometry.
  Matrix4d clampTransform(const Matrix4d& transform, const QSizeF& viewport, const QRectF& canvas,
                          const std::optional<Matrix4d>& start = {}) const;

  ViewportAnimationDriver& driver() { return *driver_; }

 private:
  void record(const QSizeF& viewport, const QRectF& canvas);
  void apply(const Matrix4d& transform);
  void onTransformChanged();
  void onTick();
  void moveToClamped(const Matrix4d& target, const QSizeF& viewport, const QRectF& canvas, bool animate,
                     const std::optional<Matrix4d>& start = {});
  void moveTo(const Matrix4d& target, const QSizeF& viewport, const QRectF& canvas, bool animate);
  // Animated, a move to somewhere else animates; otherwise the target is applied at once.
  void settleAt(const Matrix4d& target, bool animate);
  void animateTo(const Matrix4d& target);
  void runWaiting();
  bool hasContentBounds() const;

  flow::FlowViewportProfile profile_;
  TransformNotifier notifier_;
  TransformNotifier::ListenerId listener_ = 0;
  std::unique_ptr<ViewportAnimationDriver> driver_;
  std::optional<Matrix4d> animationStart_;
  std::optional<Matrix4d> animationEnd_;
  std::vector<std::function<void()>> waiting_;
  bool endListener_ = false;
  std::optional<QSizeF> viewport_;
  std::optional<QRectF> canvasRect_;
  std::optional<QRectF> clampRect_;
  std::optional<QRectF> contentBounds_;
  std::optional<Matrix4d> lastApplied_;
  bool applying_ = false;
  ViewportInteraction interaction_;
};

}  // namespace vorlen::flow_canvas
