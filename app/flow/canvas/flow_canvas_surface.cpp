#include "flow/canvas/flow_canvas_surface.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "flow/canvas/flow_canvas_style.h"
#include "flow/canvas/segment_card_painter.h"
#include "flow/canvas/segment_card_texts.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/canvas/viewport_transforms.h"
#include "frame/theme/theme_scope.h"
#include "presentation/pointer_kind_tracker.h"

namespace vorlen::flow_canvas {

namespace {

QTransform painterTransform(const Matrix4d& m) {
  return QTransform(m.m[0], 0, 0, m.m[5], m.tx(), m.ty());
}

}  // namespace

FlowCanvasSurface::FlowCanvasSurface(SolutionFlowCanvas* canvas) : QWidget(canvas), canvas_(canvas) {
  setObjectName(QStringLiteral("solution-flow-canvas-surface"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
  setFocusPolicy(Qt::ClickFocus);
  connect(canvas, &SolutionFlowCanvas::repaintRequested, this, qOverload<>(&QWidget::update));
}

void FlowCanvasSurface::placeSideOverlay(QWidget* overlay) {
  if (overlay_ == overlay) return;
  overlay_ = overlay;
  overlay->setParent(this);
  overlay->show();
  overlay->raise();
  positionOverlay();
}

void FlowCanvasSurface::positionOverlay() {
  if (!overlay_) return;
  const QSize size = overlay_->sizeHint().boundedTo(this->size());
  overlay_->setGeometry(QRect(QPoint(width() - style::kSideOverlayInset - size.width(),
                                     height() - style::kSideOverlayInset - size.height()),
                              size));
}

bool FlowCanvasSurface::event(QEvent* event) {
  // The side overlay asks for new geometry when it opens or closes.
  if (event->type() == QEvent::LayoutRequest) positionOverlay();
  return QWidget::event(event);
}

void FlowCanvasSurface::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  positionOverlay();
  canvas_->runPass(QSizeF(size()));
}

void FlowCanvasSurface::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  p.fillRect(event->rect(), theme.colors.background);
  cardsPainted_ = 0;
  if (!canvas_->hasLayout_) return;
  const Matrix4d& transform = canvas_->viewport_->transform();
  p.setTransform(painterTransform(transform));
  const QRectF exposed = transform.scale() == 0
                             ? QRectF()
                             : QRectF(transform.unmap(QPointF(event->rect().topLeft())),
                                      transform.unmap(QPointF(event->rect().bottomRight() + QPoint(1, 1))));
  if (!canvas_->presentation() || canvas_->segmentCount() > 0) canvas_->grid_.paint(p, exposed);
  canvas_->rail_.paint(p, exposed);

  // The cards meeting the exposed rectangle, in segment-list order (later cards above earlier ones).
  const FlowCanvasLayout& layout = canvas_->layout_;
  const auto& bands = layout.rail->bands;
  const auto [first, last] = bandsMeeting(bands, exposed.top(), exposed.bottom());
  std::vector<const FlowCardPlacement*> visible;
  for (size_t i = first; i < last; ++i) {
    for (const Uuid& id : bands[i].segmentIds) {
      const FlowCardPlacement* placement = layout.placements().find(id);
      if (placement && placement->rect().intersects(exposed)) visible.push_back(placement);
    }
  }
  std::sort(visible.begin(), visible.end(), [](const FlowCardPlacement* a, const FlowCardPlacement* b) {
    return a->segmentIndex < b->segmentIndex;
  });
  for (const FlowCardPlacement* placement : visible) {
    canvas_->cards_->paint(p, canvas_->cardContext(*placement), placement->rect());
    ++cardsPainted_;
  }
}

void FlowCanvasSurface::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  pressAt_ = event->position();
  dragging_ = false;
  event->accept();
}

void FlowCanvasSurface::mouseMoveEvent(QMouseEvent* event) {
  if (!pressAt_) return;
  const QPointF at = event->position();
  if (!dragging_) {
    if ((at - *pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    startDrag();
  }
  CanvasViewportController& viewport = *canvas_->viewport_;
  if (viewport.interaction().activePointers.size() >= 2) return;
  const Matrix4d& current = viewport.transform();
  // The viewer pans along the vertical axis only; the controller's listener clamps the move.
  viewport.notifier().setValue(
      current.withTranslation(current.tx(), current.ty() + (at.y() - pressAt_->y())));
  pressAt_ = at;
  const FlowCanvasLayout& layout = canvas_->layout_;
  const QSizeF V(size());
  viewport.reclampTransform(V, layout.canvasRect,
                            canvas_->presentation() ? std::optional(layout.contentBounds) : std::nullopt,
                            viewport.interaction().interactionStartTransform);
}

void FlowCanvasSurface::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressAt_) return;
  const QPointF at = event->position();
  pressAt_.reset();
  if (dragging_) {
    endDrag();
  } else {
    tap(at);
  }
}

void FlowCanvasSurface::startDrag() {
  dragging_ = true;
  CanvasViewportController& viewport = *canvas_->viewport_;
  viewport.interaction().interactionStartTransform = viewport.transform();
  canvas_->clearPinnedOffset();
  canvas_->markViewportTouched();
  canvas_->state_.interactionActive = true;
  viewport.stopAnimation();
  canvas_->requestPass();
}

void FlowCanvasSurface::endDrag() {
  dragging_ = false;
  CanvasViewportController& viewport = *canvas_->viewport_;
  canvas_->state_.interactionActive = false;
  const FlowCanvasLayout& layout = canvas_->layout_;
  viewport.clampAfterPan(QSizeF(size()), layout.contentBounds, layout.canvasRect);
  viewport.interaction().interactionStartTransform.reset();
  canvas_->requestPass();
}

void FlowCanvasSurface::tap(const QPointF& at) {
  const SolutionFlowCanvasInputs& inputs = canvas_->inputs_;
  const std::optional<Uuid> id = canvas_->segmentAt(at);
  if (!id) return;
  const std::optional<QString> key = canvas_->keyAt(at);
  // The match-claim chip carries the host's own taps, also on a read-only canvas.
  if (key && *key == matchClaimChipKey(*id)) {
    const FlowCardPlacement& placement = *canvas_->layout_.placements().find(*id);
    const SolutionSegment& segment = (*inputs.segments)[size_t(placement.segmentIndex)];
    if (!segment.matchClaims.empty()) {
      const MatchClaimTarget target =
          resolveMatchClaimTarget(segment.matchClaims.front(), inputs.childNodeCatalog);
      if (target.usesNodeToken && inputs.cardBodyAuxCallback) {
        inputs.cardBodyAuxCallback(target.token);
        return;
      }
      if (target.resolvedNode && inputs.cardBodyCallback) {
        inputs.cardBodyCallback(*target.resolvedNode);
        return;
      }
    }
  }
  if (inputs.readOnly) return;
  if (key && *key == segmentCardDeleteKey(*id)) {
    if (inputs.onDeleteSegment) inputs.onDeleteSegment(*id);
    return;
  }
  if (inputs.onSelectSegment) inputs.onSelectSegment(*id);
}

void FlowCanvasSurface::wheelEvent(QWheelEvent* event) {
  const bool presenting = canvas_->presentation();
  const presentation::PointerKind kind = presentation::wheelPointerKind(*event);
  const bool touchpad = kind == presentation::PointerKind::touchpad;
  const QPoint pixels = event->pixelDelta();
  const QPointF delta = touchpad && !pixels.isNull()
                            ? QPointF(-pixels.x(), -pixels.y())
                            : QPointF(-event->angleDelta().x(), -event->angleDelta().y());
  if ((!presenting && delta.y() == 0) || (presenting && delta.isNull())) {
    event->ignore();
    return;
  }
  event->accept();
  if (!canvas_->hasLayout_) return;
  CanvasViewportController& viewport = *canvas_->viewport_;
  const FlowCanvasLayout& layout = canvas_->layout_;
  const QSizeF V(size());
  if (presenting && viewport.interaction().activePointers.size() >= 2) return;
  const PointerDeviceKind device = touchpad ? PointerDeviceKind::trackpad : PointerDeviceKind::mouse;
  if (!presenting) {
    if (viewport.handlePointerScroll(delta, V, layout.canvasRect, event->position(), device, 1, 1)) {
      canvas_->markViewportTouched();
      return;
    }
  } else if (touchpad) {
    if (viewport.handlePointerScroll(delta, V, layout.canvasRect, event->position(), device,
                                     fitScaleLimit(layout.canvasRect, V),
                                     viewport_metrics::kPresentationMaxScale, layout.contentBounds)) {
      canvas_->markViewportTouched();
      viewport.clampAfterPan(V, layout.contentBounds, layout.canvasRect);
      return;
    }
  }
  // Unused: the enclosing scroll view moves instead, when the host asks for it.
  if (!canvas_->inputs_.forwardUnusedWheel || delta.y() == 0) return;
  for (QWidget* up = canvas_->parentWidget(); up; up = up->parentWidget()) {
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(up)) {
      QScrollBar* bar = scroll->verticalScrollBar();
      bar->setValue(bar->value() + int(std::lround(delta.y())));
      return;
    }
  }
}

}  // namespace vorlen::flow_canvas
