#pragma once
// Which kind of device the current pointer event comes from, for the views that treat a mouse wheel
// and a touchpad scroll apart (a wheel zooms a presentation canvas, a touchpad pans it). One event filter
// per process notes, for every pointer event, whether its device is mouse-like; a device that pressed a
// button is mouse-like from then on.
#include <QPointingDevice>

class QWheelEvent;

namespace vorlen::presentation {

enum class PointerKind { mouse, touchpad, touch, unknown };

// Installs the filter on the application the first time; later calls do nothing.
void installPointerKindTracker();
bool pointerKindTrackerInstalled();

// The kind of the pointer event being delivered now (unknown outside one).
PointerKind currentPointerKind();
// The kind behind a wheel event: its device's type, a scroll phase (only touchpads have one) or what the
// tracker learnt of that device.
PointerKind wheelPointerKind(const QWheelEvent& event);

}  // namespace vorlen::presentation
