/*
 * Turns pointer events into strokes on a BlackboardController in two ways that share one core.
 * BlackboardInputState hears events through a global route, claims a press with
 * claimBlackboardPointer and draws once beginClaimed is called; BlackboardListenerInput handles
 * the Qt events of its own widget and also paints the eraser ring. Both go through beginPointer,
 * appendPoint and endPointer, with active_ naming the one pointer that draws. New fields replace
 * the old ones whole, so a running stroke has to be settled when accepting is withdrawn.
 */
#include "presentation/blackboard/board_input.h"

#include <QEnterEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

#include "presentation/blackboard/ink_painter.h"
#include "presentation/blackboard/pointer_route.h"

namespace vorlen::blackboard {

namespace {

bool emptyRect(const std::optional<QRectF>& rect) {
  return !rect || rect->width() <= 0 || rect->height() <= 0;
}

}  // namespace

// Excluded places begin no stroke and end a running one. An empty content rect sets no limit,
// except on an inner layer with requireContentRect, where it shuts out the whole layer.
bool BoardInputCore::isExcludedAt(QPointF local) const {
  if (fields_.exclusionRect && fields_.exclusionRect->contains(local)) return true;
  if (fields_.kind == BlackboardLayerKind::inner && fields_.requireContentRect &&
      emptyRect(fields_.contentRect))
    return true;
  if (emptyRect(fields_.contentRect)) return false;
  // The outer layer's content rect lies on the lecture area, not on its scrolled board.
  const bool outer = fields_.kind == BlackboardLayerKind::outer;
  return !fields_.contentRect->contains(outer ? local : toBoard(local));
}

// Undoes what the ink painter applies when drawing: with an offset of (0, 300), a press at y 50 on
// the outer layer becomes board y 350. A transform that cannot be inverted leaves the point as it
// is.
QPointF BoardInputCore::toBoard(QPointF local) const {
  if (fields_.kind == BlackboardLayerKind::outer) return local + fields_.offset;
  if (fields_.contentTransform.isIdentity()) return local;
  bool invertible = false;
  const QTransform back = fields_.contentTransform.inverted(&invertible);
  return invertible ? back.map(local) : local;
}

BlackboardPoint BoardInputCore::boardPoint(QPointF local, double pressure) const {
  return {toBoard(local), pressure};
}

// Takes over active_ without ending a stroke that is already running, and needs a live controller.
void BoardInputCore::beginPointer(const BoardPointerEvent& event, QPointF local) {
  if (fields_.onPointerDown) fields_.onPointerDown(event.pointer);
  active_ = event.pointer;
  BlackboardController* controller = fields_.controller;
  if (event.kind == PointerDeviceKind::invertedStylus) {
    controller->beginTemporaryEraser();
    temporaryEraser_ = true;
  }
  controller->setDrawingLayer(true, fields_.kind);
  controller->beginStroke(fields_.kind, boardPoint(local, event.pressure));
}

bool BoardInputCore::endPointer(std::optional<qint64> pointer) {
  if (!active_ || (pointer && *pointer != *active_)) return false;
  BlackboardController* controller = fields_.controller;
  if (temporaryEraser_) {
    controller->endTemporaryEraser();
    temporaryEraser_ = false;
  }
  // Read after the temporary eraser has ended, so the tool in force from here on decides whether
  // endStroke is called.
  if (controller->tool() != BlackboardTool::eraser) controller->endStroke(fields_.kind);
  const qint64 ended = *active_;
  // Cleared before the release and onPointerUp, so a nested endPointer finds nothing active and
  // returns false. The id is copied first for the callback.
  active_.reset();
  releaseGlobalPointer();
  controller->setDrawingLayer(false, fields_.kind);
  if (fields_.onPointerUp) fields_.onPointerUp(ended);
  return true;
}

BlackboardInputState::BlackboardInputState(QWidget* box) : box_(box) {}

// endActivePointer does nothing once the controller is gone, so the claims and the process-wide
// pointer are given back separately. The route goes too, since its callback holds this object.
BlackboardInputState::~BlackboardInputState() {
  endActivePointer();
  dropClaimsOf(this);
  releaseActiveBlackboardPointer(this);
  if (route_) removeGlobalPointerRoute(route_);
}

void BlackboardInputState::start(BoardInputFields fields) {
  fields_ = std::move(fields);
  ensurePointerPacketHook();
  route_ = addGlobalPointerRoute([this](const BoardPointerEvent& event) { handlePointerEvent(event); });
}

void BlackboardInputState::update(BoardInputFields fields) {
  const bool stopsAccepting = fields_.accepting && !fields.accepting && active_;
  fields_ = std::move(fields);
  if (!stopsAccepting || !box_) return;
  // Ends the stroke from the event loop, not inside the update. The captured id leaves alone a
  // different pointer that has become active by then.
  QTimer::singleShot(0, box_, [this, pointer = *active_] {
    if (active_ == pointer) endActivePointer();
  });
}

void BlackboardInputState::releaseGlobalPointer() {
  releaseActiveBlackboardPointer(this);
}

void BlackboardInputState::endActivePointer() {
  if (active_ && fields_.controller) endPointer();
}

bool BlackboardInputState::boxHolds(QPointF local) const {
  // Edges included.
  return box_ && box_->width() > 0 && box_->height() > 0 && local.x() >= 0 && local.y() >= 0 &&
         local.x() <= box_->width() && local.y() <= box_->height();
}

void BlackboardInputState::handlePointerEvent(const BoardPointerEvent& event) {
  const auto global = activeBlackboardPointer();
  // The process-wide record and active_ must both name this pointer, so one held by another layer
  // is ignored here.
  const bool ownsPointer =
      global && global->pointer == event.pointer && global->state == this && active_ == event.pointer;
  // Releases come before the accepting and profile checks, so a stroke can still end after either
  // has changed.
  if (event.phase == PointerPhase::up || event.phase == PointerPhase::cancel) {
    if (ownsPointer) endPointer();
    return;
  }
  if (!fields_.accepting) {
    if (active_ == event.pointer) endPointer();
    return;
  }
  if (!profileDraws(fields_.effectiveProfile, event.kind) || !box_) return;
  const QPointF local = box_->mapFromGlobal(event.globalPosition);
  if (event.phase == PointerPhase::down) {
    if (!boxHolds(local) || isExcludedAt(local)) return;
    // A press only stakes a claim; the stroke starts when beginClaimed is called.
    claimBlackboardPointer(this, event, local);
    return;
  }
  if (!ownsPointer || event.phase != PointerPhase::move) return;
  // Outside the box the stroke waits for the pointer to come back.
  if (!boxHolds(local)) return;
  // Tested after the box: for an outer layer whose content rect matches an 800-wide box, x 820 is
  // excluded too, yet there the stroke waits instead of ending.
  if (isExcludedAt(local)) {
    endPointer();
    return;
  }
  fields_.controller->appendPoint(fields_.kind, boardPoint(local, event.pressure));
}

BlackboardListenerInput::BlackboardListenerInput(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_AcceptTouchEvents);
  // Tablet and mouse tracking deliver moves without a press, which handle needs to place the
  // eraser ring.
  setAttribute(Qt::WA_TabletTracking);
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
}

BlackboardListenerInput::~BlackboardListenerInput() {
  endActivePointer();
  if (listenedController_) listenedController_->removeStylusDownListener(stylusListener_);
}

void BlackboardListenerInput::setFields(BoardInputFields fields) {
  if (fields.controller != listenedController_) {
    // Runs while fields_ still holds the former controller, so the stroke ends on the one that
    // began it.
    endActivePointer();
    if (listenedController_) {
      listenedController_->removeStylusDownListener(stylusListener_);
      disconnect(listenedController_, nullptr, this, nullptr);
    }
    listenedController_ = fields.controller;
    if (fields.controller) {
      stylusListener_ = fields.controller->addStylusDownListener([this] { endActivePointer(); });
      connect(fields.controller, &BlackboardController::changed, this, qOverload<>(&QWidget::update));
    }
  }
  const bool stopsAccepting = fields_.accepting && !fields.accepting && active_;
  fields_ = std::move(fields);
  update();
  if (stopsAccepting)
    QTimer::singleShot(0, this, [this, pointer = *active_] {
      if (active_ == pointer) endActivePointer();
    });
}

void BlackboardListenerInput::endActivePointer(std::optional<qint64> pointer) {
  if (!fields_.controller) return;  // the controller went first
  if (endPointer(pointer)) update();
}

bool BlackboardListenerInput::showsEraserRing() const {
  return fields_.controller && fields_.controller->tool() == BlackboardTool::eraser && hover_ &&
         fields_.accepting && width() > 0 && height() > 0;
}

double BlackboardListenerInput::eraserRingRadius() const {
  const double radius = fields_.controller ? fields_.controller->eraserRadius() : 0.0;
  if (fields_.kind == BlackboardLayerKind::outer) return radius;
  // The determinant is the area scale, so its root is the length scale: at a uniform zoom of 2 it
  // is 4, and a radius of 10 becomes 20.
  return radius * std::sqrt(std::abs(fields_.contentTransform.determinant()));
}

void BlackboardListenerInput::setContentTransform(const QTransform& transform) {
  if (fields_.contentTransform == transform) return;
  fields_.contentTransform = transform;
  if (showsEraserRing()) update();
}

// Kept in global coordinates and mapped only when painting, so the ring is placed by where the
// widget is at that time.
void BlackboardListenerInput::setHover(std::optional<QPointF> global) {
  if (hover_ == global) return;
  hover_ = global;
  update();
}

bool BlackboardListenerInput::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
      setHover(static_cast<QEnterEvent*>(event)->globalPosition());
      return true;
    case QEvent::Leave:
      setHover(std::nullopt);
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      // The layer is opaque: what lands on it stays here, drawing or not.
      for (const BoardPointerEvent& record : boardPointerEvents(*event)) handle(record);
      // Qt would follow an ignored tablet event with a mouse event, and an ignored TouchBegin with
      // no further updates.
      event->accept();
      return true;
    case QEvent::Wheel:
      if (fields_.onPointerSignal && fields_.onPointerSignal(*static_cast<QWheelEvent*>(event))) return true;
      event->ignore();
      return false;
    default:
      return QWidget::event(event);
  }
}

void BlackboardListenerInput::handle(const BoardPointerEvent& event) {
  if (!fields_.controller) return;
  const QPointF local = mapFromGlobal(event.globalPosition);
  switch (event.phase) {
    case PointerPhase::down: {
      if (!fields_.accepting || !profileDraws(fields_.effectiveProfile, event.kind) || isExcludedAt(local))
        return;
      const bool stylusInterrupts =
          fields_.effectiveProfile == BlackboardPointerProfile::fingerDrawExclusive && isStylus(event.kind);
      if (active_ && !stylusInterrupts) return;
      if (stylusInterrupts) {
        // Has to precede beginPointer, which overwrites active_: setFields registered
        // endActivePointer as the stylus-down listener, to close a finger's stroke first.
        fields_.controller->notifyStylusDown();
        if (fields_.onStylusDetected) fields_.onStylusDetected();
      }
      beginPointer(event, local);
      update();
      return;
    }
    case PointerPhase::move:
      // Moves of a pointer that is not drawing serve the ring only; touch does not move it here.
      if (!event.pressed || active_ != event.pointer) {
        if (event.kind == PointerDeviceKind::mouse || isStylus(event.kind)) setHover(event.globalPosition);
        if (!fields_.accepting && active_ == event.pointer) endActivePointer();
        return;
      }
      if (!fields_.accepting) {
        endActivePointer();
        return;
      }
      setHover(event.globalPosition);
      // There is no box test as in handlePointerEvent, so a drag past the widget's edge keeps
      // adding points unless the place is excluded.
      if (isExcludedAt(local))
        endActivePointer();
      else
        fields_.controller->appendPoint(fields_.kind, boardPoint(local, event.pressure));
      return;
    case PointerPhase::up:
    case PointerPhase::cancel:
      endActivePointer(event.pointer);
      return;
  }
}

void BlackboardListenerInput::paintEvent(QPaintEvent*) {
  if (!showsEraserRing()) return;
  QPainter painter(this);
  paintEraserRing(painter, mapFromGlobal(*hover_), eraserRingRadius(), active_.has_value());
}

}  // namespace vorlen::blackboard
