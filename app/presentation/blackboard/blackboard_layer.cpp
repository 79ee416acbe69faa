/*
 * Covers a surface with a transparent widget that paints one layer's strokes and owns the input
 * view feeding the controller. Each config change goes through rebuild(), which keeps at most one
 * of two views: the listener widget, or the passthrough state for the stylus-draw,
 * touch-passthrough profile. The controller's `changed` signal triggers the repaint, so input and
 * painting meet only in the controller. The profile is frozen from the first pointer down to the
 * last pointer up, so the view is not swapped in mid-stroke.
 */
#include "presentation/blackboard/blackboard_layer.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

#include "presentation/blackboard/board_input.h"
#include "presentation/blackboard/pointer_route.h"

namespace vorlen::blackboard {

namespace {

bool nonEmpty(const std::optional<QRectF>& rect) {
  return rect && rect->width() > 0 && rect->height() > 0;
}

}  // namespace

BlackboardLayer::BlackboardLayer(BlackboardController* controller, BlackboardLayerKind kind, QWidget* surface)
    : QWidget(surface), controller_(controller), kind_(kind) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  connect(controller, &BlackboardController::changed, this, qOverload<>(&QWidget::update));
  surface->installEventFilter(this);
  // The geometry must be set before rebuild(), which gives it to a new listener.
  fillSurface();
  rebuild();
}

// Withdraws the rects that rebuild() and refreshExclusionRect() published. The listener pointer is
// null when the surface has deleted it already, and deleting null does nothing.
BlackboardLayer::~BlackboardLayer() {
  if (kind_ == BlackboardLayerKind::inner) setInnerBoardRect(std::nullopt);
  if (passthrough_ && kind_ == BlackboardLayerKind::outer) setBlackboardExclusionRect(nullptr, std::nullopt);
  passthrough_.reset();
  delete listener_.data();
}

BlackboardListenerInput* BlackboardLayer::listenerInput() const {
  return listener_;
}

void BlackboardLayer::setConfig(BlackboardLayerConfig config) {
  config_ = std::move(config);
  rebuild();
}

BlackboardPointerProfile BlackboardLayer::effectiveProfile() const {
  const BlackboardPointerProfile profile = heldProfile_.value_or(config_.profile);
  return config_.interactive ? profile : BlackboardPointerProfile::disabled;
}

// Ignores `interactive`: switching that flag keeps the kind of input view and only turns the
// effective profile to disabled.
bool BlackboardLayer::usesPassthrough() const {
  return heldProfile_.value_or(config_.profile) == BlackboardPointerProfile::stylusDrawTouchPassthrough;
}

void BlackboardLayer::rebuild() {
  if (kind_ == BlackboardLayerKind::inner)
    setInnerBoardRect(nonEmpty(config_.contentRect) ? config_.contentRect : std::nullopt);

  BoardInputFields fields;
  fields.controller = controller_;
  fields.kind = kind_;
  fields.effectiveProfile = effectiveProfile();
  fields.exclusionRect = kind_ == BlackboardLayerKind::outer ? config_.exclusionRect : std::nullopt;
  fields.contentRect = config_.contentRect;
  fields.requireContentRect = config_.requireContentRect;
  fields.offset = kind_ == BlackboardLayerKind::outer ? config_.offset : QPointF();
  if (kind_ != BlackboardLayerKind::outer) fields.contentTransform = config_.contentTransform;
  fields.accepting = config_.interactive && config_.visible;
  fields.onStylusDetected = config_.onStylusDetected;
  fields.onPointerSignal = config_.onPointerSignal;
  // The first pointer down fixes the profile. With pointers 1 and 2 down, lifting 1 keeps it held
  // and lifting 2 releases it.
  fields.onPointerDown = [this](qint64 pointer) {
    downPointers_.insert(pointer);
    if (!heldProfile_) heldProfile_ = config_.profile;
  };
  fields.onPointerUp = [this](qint64 pointer) {
    downPointers_.erase(pointer);
    if (!downPointers_.empty() || !heldProfile_) return;
    heldProfile_.reset();
    // A profile changed during the stroke takes effect now; not from inside the ending input view.
    QTimer::singleShot(0, this, [this] {
      // A new press may have begun before this runs; its held profile then postpones the rebuild
      // to its own end.
      if (!heldProfile_) rebuild();
    });
  };

  // An inner board that requires a content rect but has none, or an empty one, gets neither view;
  // its strokes are still painted.
  const bool noInput =
      kind_ == BlackboardLayerKind::inner && config_.requireContentRect && !nonEmpty(config_.contentRect);
  if (noInput || usesPassthrough()) {
    delete listener_.data();
    listener_ = nullptr;
  }
  if (noInput || !usesPassthrough()) {
    if (passthrough_ && kind_ == BlackboardLayerKind::outer)
      setBlackboardExclusionRect(nullptr, std::nullopt);
    passthrough_.reset();
  }
  if (noInput) {
    update();
    return;
  }

  if (usesPassthrough()) {
    if (!passthrough_) {
      passthrough_ = std::make_unique<BlackboardInputState>(this);
      passthrough_->start(std::move(fields));
    } else {
      passthrough_->update(std::move(fields));
    }
    // Runs after the current event, so refreshExclusionRect() checks again that the passthrough
    // still exists and the layer has a size.
    if (kind_ == BlackboardLayerKind::outer) QTimer::singleShot(0, this, [this] { refreshExclusionRect(); });
    update();
    return;
  }

  if (!listener_) {
    // A sibling above the layer, not its child: the layer is transparent for mouse events, and Qt
    // applies that to child widgets too.
    listener_ = new BlackboardListenerInput(parentWidget());
    listener_->setGeometry(geometry());
    listener_->show();
  }
  listener_->raise();
  listener_->setAttribute(Qt::WA_TransparentForMouseEvents, !config_.interactive);
  const QRegion region = listenerMask();
  // Qt takes an empty mask as no mask, which would let the listener catch everything. One pixel
  // outside the widget leaves it nothing to hit.
  if (region == QRegion(listener_->rect()))
    listener_->clearMask();
  else
    listener_->setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
  listener_->setFields(std::move(fields));
  update();
}

// The holes where the layer takes no hits.
QRegion BlackboardLayer::listenerMask() const {
  QRegion region(listener_->rect());
  if (kind_ == BlackboardLayerKind::outer) {
    // toAlignedRect() rounds outward, so a hole from x = 10.4 to 30.4 spans 10 to 31 and no partly
    // covered pixel draws.
    if (config_.exclusionRect) region -= config_.exclusionRect->toAlignedRect();
    for (const QRectF& rect : config_.extraExclusionRects) region -= rect.toAlignedRect();
  }
  if (kind_ == BlackboardLayerKind::inner && nonEmpty(config_.contentRect))
    region &= config_.contentTransform.mapRect(*config_.contentRect).toAlignedRect();
  return region;
}

void BlackboardLayer::setContentTransform(const QTransform& transform) {
  if (kind_ == BlackboardLayerKind::outer || config_.contentTransform == transform) return;
  // Stored in the config as well, so a later rebuild() passes on the same transform.
  config_.contentTransform = transform;
  if (passthrough_) passthrough_->setContentTransform(transform);
  if (listener_) {
    listener_->setContentTransform(transform);
    if (kind_ == BlackboardLayerKind::inner && nonEmpty(config_.contentRect)) {
      const QRegion region = listenerMask();
      listener_->setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
    }
  }
  update();
}

void BlackboardLayer::refreshExclusionRect() {
  if (!passthrough_ || kind_ != BlackboardLayerKind::outer || width() <= 0 || height() <= 0) return;
  setBlackboardExclusionRect(this, config_.exclusionRect);
}

void BlackboardLayer::fillSurface() {
  setGeometry(parentWidget()->rect());
  if (listener_) listener_->setGeometry(geometry());
  // The listener is raised last so that it ends up above the layer.
  raise();
  if (listener_) listener_->raise();
}

bool BlackboardLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    fillSurface();
    // The listener's mask is cut from its own rect, so a new size needs a new mask.
    if (listener_) rebuild();
    if (passthrough_) QTimer::singleShot(0, this, [this] { refreshExclusionRect(); });
  }
  return QWidget::eventFilter(watched, event);
}

void BlackboardLayer::paintEvent(QPaintEvent*) {
  if (!config_.visible) return;
  QPainter painter(this);
  const bool outer = kind_ == BlackboardLayerKind::outer;
  const InkFrame frame{size(), outer ? config_.offset : QPointF(), outer ? config_.clipHeight : std::nullopt,
                       nonEmpty(config_.contentRect) ? config_.contentRect : std::nullopt,
                       outer ? QTransform() : config_.contentTransform};
  // The last argument tells the painter whether a stroke is in progress on this layer.
  painter_.paint(painter, frame, controller_->strokesOf(kind_), controller_->activeStrokeLayer() == kind_);
}

}  // namespace vorlen::blackboard
