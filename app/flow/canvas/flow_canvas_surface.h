#pragma once
// The painted region of a flow canvas: grid, rail and cards under the viewport transform, painting only
// what meets the exposed rectangle (cards found by a binary search over the step bands), the drag that
// pans the tiled canvas vertically, wheel and touchpad scrolling, and taps on cards.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/helpers/matrix4d.h"

class QTouchEvent;

namespace vorlen::flow_canvas {

class SolutionFlowCanvas;

class FlowCanvasSurface : public QWidget {
  Q_OBJECT
 public:
  explicit FlowCanvasSurface(SolutionFlowCanvas* canvas);
  void placeSideOverlay(QWidget* overlay);
  // The cards the last paint drew, for tests of what meets the exposed rectangle.
  int cardsPainted() const { return cardsPainted_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Touch points reach the canvas's pointer handlers (a presentation canvas accepts touches); the side
  // overlay is placed again when it asks for new geometry.
  bool event(QEvent* event) override;

 private:
  void touch(QTouchEvent* event);
  void moveTo(const QPointF& at);
  void releaseAt(const QPointF& at);
  void startDrag();
  void endDrag();
  void tap(const QPointF& at);
  void positionOverlay();

  SolutionFlowCanvas* canvas_;
  QPointer<QWidget> overlay_;
  std::optional<QPointF> pressAt_;
  Matrix4d pressTransform_;
  bool dragging_ = false;
  // The touch point that drags.
  std::optional<int> touchDrag_;
  bool touchPinched_ = false;
  int cardsPainted_ = 0;
};

}  // namespace vorlen::flow_canvas
