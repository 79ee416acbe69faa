#pragma once
// Mouse, tablet and touch events as the blackboard sees them: one record per pointer with its device
// kind, phase, global position and pressure.
#include <QPointF>
#include <vector>

#include "presentation/blackboard/blackboard_model.h"

class QEvent;
class QPointerEvent;
class QEventPoint;

namespace vorlen::blackboard {

enum class PointerDeviceKind { mouse, touch, stylus, invertedStylus, trackpad, unknown };
enum class PointerPhase { down, move, up, cancel };

struct BoardPointerEvent {
  qint64 pointer = 0;
  PointerDeviceKind kind = PointerDeviceKind::unknown;
  PointerPhase phase = PointerPhase::move;
  QPointF globalPosition;
  double pressure = 0.5;
  bool pressed = false;  // a move with a button or contact down
};

PointerDeviceKind deviceKindOf(const QPointerEvent& event);
// The reported pressure clamped to 0..1; 0.5 when the device reports none (a mouse's 1.0 measures nothing).
double normalizedPressure(const QPointerEvent& event, const QEventPoint& point);
double normalizedPressure(double reported);
// The pointer records of a mouse, tablet or touch event; none for other events and for mouse events Qt
// made up from another device.
std::vector<BoardPointerEvent> boardPointerEvents(const QEvent& event);

bool isStylus(PointerDeviceKind kind);
bool profileDraws(BlackboardPointerProfile profile, PointerDeviceKind kind);

// The profile of the presentation's content views and side panel.
BlackboardPointerProfile presentationPointerProfile(BlackboardMode mode, BlackboardInputMethod method,
                                                    bool touchFirst);

}  // namespace vorlen::blackboard
