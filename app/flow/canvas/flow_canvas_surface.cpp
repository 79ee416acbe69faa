#include "flow/canvas/flow_canvas_surface.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>

#include "flow/canvas/flow_canvas_style.h"
#include "flow/canvas/segment_card_painter.h"
#include "flow/canvas/segment_card_texts.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/canvas/viewport_transforms.h"
#include "frame/theme/theme_scope.h"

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
  moveTo(event->position());
}

void FlowCanvasSurface::moveTo(const QPointF& at) {
  if (!pressAt_) return;
  if (!dragging_) {
    if ((at - *pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    startDrag();
  }
  CanvasViewportController& viewport = *canvas_->viewport_;
  if (viewport.interaction().activePointers.size() >= 2) {
    // A pinch owns the view; the drag goes on from here once it ends.
    pressAt_ = at;
    return;
  }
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
  if (event->button() != Qt::LeftButton) return;
  releaseAt(event->position());
}

void FlowCanvasSurface::releaseAt(const QPointF& at) {
  if (!pressAt_) return;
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
  // A read-only card hands a tap on its text's node reference to it.
  if (inputs.readOnly) {
    canvas_->tapEmbedAt(at);
    return;
  }
  if (key && *key == segmentCardDeleteKey(*id)) {
    if (inputs.onDeleteSegment) inputs.onDeleteSegment(*id);
    return;
  }
  if (inputs.onSelectSegment) inputs.onSelectSegment(*id);
}

void FlowCanvasSurface::wheelEvent(QWheelEvent* event) {
  if (canvas_->handleScrollEvent(*event, event->position())) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool FlowCanvasSurface::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      touch(static_cast<QTouchEvent*>(event));
      return true;
    case QEvent::TouchCancel:
      canvas_->pointersCancelled();
      touchDrag_.reset();
      touchPinched_ = false;
      if (dragging_) endDrag();
      pressAt_.reset();
      return true;
    case QEvent::LayoutRequest:
      // The side overlay asks for new geometry when it opens or closes.
      positionOverlay();
      return QWidget::event(event);
    default:
      return QWidget::event(event);
  }
}

void FlowCanvasSurface::touch(QTouchEvent* event) {
  event->accept();
  for (const QEventPoint& point : event->points()) {
    switch (point.state()) {
      case QEventPoint::Pressed:
        canvas_->pointerDown(point.id(), point.position());
        break;
      case QEventPoint::Updated:
        canvas_->pointerMove(point.id(), point.position());
        break;
      case QEventPoint::Released:
        canvas_->pointerUp(point.id());
        break;
      default:
        break;
    }
  }
  // One finger drags and taps as the mouse does; the drag stands still while a second one is down, and
  // a sequence that pinched ends without a tap.
  if (event->points().size() >= 2) touchPinched_ = true;
  const auto& points = event->points();
  const QEventPoint* first = nullptr;
  for (const QEventPoint& point : points) {
    if (!touchDrag_ || point.id() == *touchDrag_) {
      first = &point;
      break;
    }
  }
  if (!first) return;
  if (first->state() == QEventPoint::Pressed && !touchDrag_) {
    if (event->type() == QEvent::TouchBegin) touchPinched_ = event->points().size() >= 2;
    touchDrag_ = first->id();
    pressAt_ = first->position();
    dragging_ = false;
  } else if (first->state() == QEventPoint::Updated) {
    moveTo(first->position());
  } else if (first->state() == QEventPoint::Released) {
    touchDrag_.reset();
    if (touchPinched_ && !dragging_) pressAt_.reset();
    releaseAt(first->position());
  }
  if (event->type() == QEvent::TouchEnd) touchPinched_ = false;
}

}  // namespace vorlen::flow_canvas
