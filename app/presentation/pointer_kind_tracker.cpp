/*
 * Classifies pointer events by device through one event filter on the application, which stores
 * the latest kind and remembers which devices have pressed a button. Wheel events need more than
 * the device type, so the filter and the public wheel query share one rule that also consults this
 * memory. Without an installed filter the wheel query still works, but with nothing learnt.
 */
#include "presentation/pointer_kind_tracker.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWheelEvent>

namespace vorlen::presentation {

namespace {

class PointerKindFilter : public QObject {
 public:
  using QObject::QObject;
  PointerKind current = PointerKind::unknown;
  // Devices by their system id: true when mouse-like.
  QHash<qint64, bool> mouseLike;

 protected:
  // Only observes: the base implementation returns false, so the event goes on to its receiver.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TouchCancel:
        // The cast is valid only because every event type listed above is delivered as a
        // QPointerEvent subclass; a type added to the list must be one too.
        current = kindOf(static_cast<QPointerEvent*>(event));
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  PointerKind kindOf(QPointerEvent* event) {
    const QPointingDevice* device = event->pointingDevice();
    if (!device) return PointerKind::unknown;
    switch (device->type()) {
      case QInputDevice::DeviceType::TouchPad:
        return PointerKind::touchpad;
      case QInputDevice::DeviceType::TouchScreen:
        return PointerKind::touch;
      default:
        break;
    }
    // Touchpads and touch screens have already returned above, so a press reported by them never
    // marks a device as mouse-like.
    if (event->type() == QEvent::MouseButtonPress) mouseLike.insert(device->systemId(), true);
    if (event->type() == QEvent::Wheel) return wheelKind(*static_cast<QWheelEvent*>(event), *this);
    return PointerKind::mouse;
  }

 public:
  // The tests run from firm to weak evidence: device type, scroll phase, an earlier press, then
  // the angle. The press must come before the angle, since a mouse with a fine wheel may send 30,
  // which the last test would call a touchpad; 120 or -240 passes as a mouse.
  static PointerKind wheelKind(const QWheelEvent& event, const PointerKindFilter& filter) {
    const QPointingDevice* device = event.pointingDevice();
    if (device && device->type() == QInputDevice::DeviceType::TouchPad) return PointerKind::touchpad;
    if (event.phase() != Qt::NoScrollPhase) return PointerKind::touchpad;
    if (device && filter.mouseLike.value(device->systemId(), false)) return PointerKind::mouse;
    // A wheel turns in notches of 120; a touchpad scrolls by pixels.
    return event.angleDelta().y() % 120 == 0 && event.angleDelta().x() % 120 == 0 ? PointerKind::mouse
                                                                                  : PointerKind::touchpad;
  }
};

// The application owns the filter as its parent; the QPointer turns null when the filter is
// destroyed, so no dangling pointer stays behind.
QPointer<PointerKindFilter>& filter() {
  static QPointer<PointerKindFilter> instance;
  return instance;
}

}  // namespace

void installPointerKindTracker() {
  // Without an application object nothing is installed and nothing is remembered, so a later call
  // can still succeed.
  if (filter() || !QCoreApplication::instance()) return;
  auto* installed = new PointerKindFilter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(installed);
  filter() = installed;
}

bool pointerKindTrackerInstalled() {
  return bool(filter());
}

PointerKind currentPointerKind() {
  return filter() ? filter()->current : PointerKind::unknown;
}

PointerKind wheelPointerKind(const QWheelEvent& event) {
  static const PointerKindFilter none;
  return PointerKindFilter::wheelKind(event, filter() ? *filter() : none);
}

}  // namespace vorlen::presentation
