/*
 * Flattens Qt's mouse, tablet and touch events into BoardPointerEvent records, and decides which
 * device kinds draw under a pointer profile. boardPointerEvents takes the phase from the event
 * type or, for touch, from the state of each point, and fills in key, kind and pressure through
 * the helpers above it. A mouse or tablet event gives at most one record, a touch event one for
 * each point that is not stationary. No state is kept between events.
 */
#include "presentation/blackboard/pointer_events.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <algorithm>
#include <cmath>

namespace vorlen::blackboard {

namespace {

// Packs device and point into one key: the device part is shifted up by 24 bits and the point id
// fills the low 24. A touch screen with systemId 3 and point id 2 gives (48 << 24) ^ 2 =
// 805306370. The added 1 keeps a mouse apart from another device with the same systemId. Without a
// device only the point id counts.
qint64 pointerKey(const QPointerEvent& event, const QEventPoint& point) {
  const QPointingDevice* device = event.pointingDevice();
  const qint64 deviceKey =
      device ? (device->systemId() * 16 + qint64(device->type() == QInputDevice::DeviceType::Mouse)) : 0;
  return (deviceKey << 24) ^ (qint64(point.id()) & 0xFFFFFF);
}

bool hasPressure(const QPointerEvent& event) {
  const QPointingDevice* device = event.pointingDevice();
  return device && device->type() != QInputDevice::DeviceType::Mouse &&
         device->capabilities().testFlag(QInputDevice::Capability::Pressure);
}

}  // namespace

double normalizedPressure(double reported) {
  // Written as a negation so that NaN, which fails the comparison, gives 0.5 just as zero and
  // negative values do.
  if (!(reported > 0)) return 0.5;
  return std::min(1.0, reported);
}

double normalizedPressure(const QPointerEvent& event, const QEventPoint& point) {
  return hasPressure(event) ? normalizedPressure(point.pressure()) : 0.5;
}

PointerDeviceKind deviceKindOf(const QPointerEvent& event) {
  const QPointingDevice* device = event.pointingDevice();
  if (!device) return PointerDeviceKind::unknown;
  switch (device->type()) {
    case QInputDevice::DeviceType::Mouse:
      return PointerDeviceKind::mouse;
    case QInputDevice::DeviceType::TouchScreen:
      return PointerDeviceKind::touch;
    case QInputDevice::DeviceType::TouchPad:
      return PointerDeviceKind::trackpad;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
      // Both ends of a pen share one device type; the pointer type tells the eraser apart.
      return device->pointerType() == QPointingDevice::PointerType::Eraser ? PointerDeviceKind::invertedStylus
                                                                           : PointerDeviceKind::stylus;
    default:
      return PointerDeviceKind::unknown;
  }
}

std::vector<BoardPointerEvent> boardPointerEvents(const QEvent& event) {
  std::vector<BoardPointerEvent> records;
  // Reads the first point without a check, so the cases below must rule out an empty points()
  // before calling it.
  const auto one = [&](const QPointerEvent& e, PointerPhase phase, bool pressed) {
    const QEventPoint& point = e.points().front();
    records.push_back({pointerKey(e, point), deviceKindOf(e), phase, point.globalPosition(),
                       normalizedPressure(e, point), pressed});
  };
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      const auto& e = static_cast<const QMouseEvent&>(event);
      // A touch or pen that Qt also delivers as a mouse would otherwise be recorded a second time
      // under another key.
      if (e.source() != Qt::MouseEventNotSynthesized || e.points().isEmpty()) break;
      // Only the first button starts a pointer and only the last one ends it.
      if (event.type() == QEvent::MouseButtonPress && e.buttons() != e.button()) break;
      // With left held, pressing right makes buttons() left and right together but button() right
      // alone, so that press is skipped; releasing right leaves left in buttons(), so that release
      // is skipped too.
      if (event.type() == QEvent::MouseButtonRelease && e.buttons() != Qt::NoButton) break;
      const PointerPhase phase = event.type() == QEvent::MouseButtonPress     ? PointerPhase::down
                                 : event.type() == QEvent::MouseButtonRelease ? PointerPhase::up
                                                                              : PointerPhase::move;
      one(e, phase, e.buttons() != Qt::NoButton);
      break;
    }
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: {
      const auto& e = static_cast<const QTabletEvent&>(event);
      if (e.points().isEmpty()) break;
      const PointerPhase phase = event.type() == QEvent::TabletPress     ? PointerPhase::down
                                 : event.type() == QEvent::TabletRelease ? PointerPhase::up
                                                                         : PointerPhase::move;
      // Pressure counts as contact too, so a pen that reports pressure but no button is pressed; a
      // hovering pen with neither gives a move with pressed false.
      one(e, phase, e.buttons() != Qt::NoButton || e.pressure() > 0);
      break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      const auto& e = static_cast<const QTouchEvent&>(event);
      for (const QEventPoint& point : e.points()) {
        PointerPhase phase = PointerPhase::move;
        // Tested before the point states, because a cancel ends all points of the event whatever
        // state each one reports.
        if (event.type() == QEvent::TouchCancel)
          phase = PointerPhase::cancel;
        else if (point.state() == QEventPoint::Pressed)
          phase = PointerPhase::down;
        else if (point.state() == QEventPoint::Released)
          phase = PointerPhase::up;
        else if (point.state() == QEventPoint::Stationary)
          continue;
        // pressed is true in touch records of every phase, up and cancel included, so a reader has
        // to look at the phase to see the end.
        records.push_back({pointerKey(e, point), deviceKindOf(e), phase, point.globalPosition(),
                           normalizedPressure(e, point), true});
      }
      break;
    }
    default:
      break;
  }
  return records;
}

bool isStylus(PointerDeviceKind kind) {
  return kind == PointerDeviceKind::stylus || kind == PointerDeviceKind::invertedStylus;
}

// Trackpads and unknown devices draw under no profile, and both ends of a stylus draw under all
// but disabled. Only desktopDrawing accepts the mouse and only fingerDrawExclusive accepts touch.
bool profileDraws(BlackboardPointerProfile profile, PointerDeviceKind kind) {
  switch (profile) {
    case BlackboardPointerProfile::desktopDrawing:
      return kind == PointerDeviceKind::mouse || isStylus(kind);
    case BlackboardPointerProfile::stylusDrawTouchPassthrough:
      return isStylus(kind);
    case BlackboardPointerProfile::fingerDrawExclusive:
      return kind == PointerDeviceKind::touch || isStylus(kind);
    case BlackboardPointerProfile::disabled:
      return false;
  }
  return false;
}

// With touchFirst the method picks the profile and the mode matters only when hidden, so a stylus
// may draw while browsing. Otherwise the method is ignored and only drawing mode takes input.
BlackboardPointerProfile presentationPointerProfile(BlackboardMode mode, BlackboardInputMethod method,
                                                    bool touchFirst) {
  if (mode == BlackboardMode::hidden) return BlackboardPointerProfile::disabled;
  if (touchFirst)
    return method == BlackboardInputMethod::fingerWrite
               ? BlackboardPointerProfile::fingerDrawExclusive
               : BlackboardPointerProfile::stylusDrawTouchPassthrough;
  return mode == BlackboardMode::drawing ? BlackboardPointerProfile::desktopDrawing
                                         : BlackboardPointerProfile::disabled;
}

}  // namespace vorlen::blackboard
