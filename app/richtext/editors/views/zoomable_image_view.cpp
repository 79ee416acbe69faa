/*
 * Shows an image in a graphics scene, with the view's transform as the only record of the zoom.
 * Wheel, pinch and native zoom gestures all end in zoomBy, which clamps the scale and keeps the
 * point under the pointer in place. The limits depend on the viewport, so a resize either fits the
 * image again or clamps the user's zoom, as userZoomed_ decides.
 */
#include "zoomable_image_view.h"

#include <QGestureEvent>
#include <QGraphicsPixmapItem>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "editor_views_style.h"
#include "frame/theme/theme_scope.h"

namespace vorlen::richtext::editors {

ZoomableImageView::ZoomableImageView(const QImage& image, QWidget* parent)
    : QGraphicsView(parent), imageSize_(image.size()) {
  setObjectName(QStringLiteral("zoomable-image"));
  setScene(new QGraphicsScene(this));
  item_ = scene()->addPixmap(QPixmap::fromImage(image));
  item_->setTransformationMode(Qt::SmoothTransformation);
  scene()->setSceneRect(item_->boundingRect());
  setFrameShape(QFrame::NoFrame);
  setRenderHint(QPainter::SmoothPixmapTransform);
  setDragMode(QGraphicsView::ScrollHandDrag);
  // zoomBy does its own anchoring; the view's would shift the image a second time.
  setTransformationAnchor(QGraphicsView::NoAnchor);
  // Hidden bars still hold the scroll position, which dragging and zoomBy rely on.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAlignment(Qt::AlignCenter);
  viewport()->grabGesture(Qt::PinchGesture);
  applyTheme();
  applyZoom(containedZoom());
}

double ZoomableImageView::zoom() const {
  // The scale is uniform and never rotated, so one matrix entry gives the zoom.
  return transform().m11();
}

double ZoomableImageView::containedZoom() const {
  if (imageSize_.isEmpty()) return 1;
  const QSize area = viewport()->size();
  const double fit =
      std::min(double(area.width()) / imageSize_.width(), double(area.height()) / imageSize_.height());
  // A 2000 by 1000 image in a 500 by 400 viewport gets 0.25, while one of 100 by 100 stays at 1
  // and is not enlarged. A viewport without area would give 0, which falls back to 1.
  return fit > 0 ? std::min(1.0, fit) : 1.0;
}

double ZoomableImageView::minimumZoom() const {
  return containedZoom();
}

double ZoomableImageView::maximumZoom() const {
  return containedZoom() * style::kZoomMaxFactor;
}

void ZoomableImageView::applyZoom(double zoom) {
  setTransform(QTransform::fromScale(zoom, zoom));
}

void ZoomableImageView::zoomBy(double factor, QPointF anchor) {
  // Written as a negation so that NaN is turned away too, along with zero, negative and infinite
  // factors.
  if (!(factor > 0) || !std::isfinite(factor)) return;
  const double target = std::clamp(zoom() * factor, minimumZoom(), maximumZoom());
  if (target == zoom()) return;
  // Must be read before the transform changes, while the anchor still maps to the old scene point.
  const QPointF scenePoint = mapToScene(anchor.toPoint());
  applyZoom(target);
  // Zooming back out to the minimum makes the image follow resizes again.
  userZoomed_ = target != minimumZoom();
  // Bring the scene point back under the anchor.
  const QPointF moved = mapFromScene(scenePoint) - anchor;
  // If the point moved from 100 to 130, scrolling on by 30 brings it back. The bars stop at their
  // ends, so near an edge the point may still shift.
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(moved.x())));
  verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(moved.y())));
}

void ZoomableImageView::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  if (!userZoomed_) {
    applyZoom(containedZoom());
  } else {
    applyZoom(std::clamp(zoom(), minimumZoom(), maximumZoom()));
  }
}

void ZoomableImageView::wheelEvent(QWheelEvent* event) {
  const double steps = event->angleDelta().y() / 120.0;
  // A purely horizontal scroll is left for the parent.
  if (steps == 0) return event->ignore();
  // An angle delta of 120 is one usual wheel notch. The power makes notches compound, so that one
  // up and one down cancel out within the limits, and part notches scale smoothly.
  zoomBy(std::pow(style::kZoomWheelStep, steps), event->position());
  event->accept();
}

bool ZoomableImageView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Gesture) {
    auto* gestures = static_cast<QGestureEvent*>(event);
    if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
      // scaleFactor is the change since the last step, which suits multiplying onto the current
      // zoom; the centre comes in screen coordinates and has to be mapped.
      if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
        zoomBy(pinch->scaleFactor(), viewport()->mapFromGlobal(pinch->centerPoint().toPoint()));
      gestures->accept(pinch);
    }
    return true;
  }
  if (event->type() == QEvent::NativeGesture) {
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    if (gesture->gestureType() == Qt::ZoomNativeGesture) {
      // The value is an increment: 0.1 zooms by 1.1.
      zoomBy(1 + gesture->value(), gesture->position());
      return true;
    }
  }
  return QGraphicsView::viewportEvent(event);
}

void ZoomableImageView::changeEvent(QEvent* event) {
  QGraphicsView::changeEvent(event);
  // A view built without a parent finds its place in the theme only when a layout adopts it, so a
  // new parent counts as a theme change.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyTheme();
}

void ZoomableImageView::applyTheme() {
  setBackgroundBrush(theme::ThemeScope::themeOf(this).colors.background);
}

}  // namespace vorlen::richtext::editors
