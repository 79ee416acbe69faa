/*
 * Gives the blackboard's enums their printable names and builds strokes whose point lists are
 * const and shared between copies.
 */
#include "presentation/blackboard/blackboard_model.h"

#include <cmath>

namespace vorlen::blackboard {

namespace {

QString named(const char* enumeration, const char* member) {
  return QStringLiteral("%1.%2").arg(QLatin1String(enumeration), QLatin1String(member));
}

}  // namespace

QString toString(BlackboardLayerKind kind) {
  // Indexed by the enum's value, here and in the functions below, so names must follow the order
  // of declaration: preserveScroll is 1 and gives "BlackboardMode.preserveScroll".
  static const char* names[] = {"outer", "inner", "mindmap"};
  return named("BlackboardLayerKind", names[int(kind)]);
}

QString toString(BlackboardTool tool) {
  static const char* names[] = {"pen", "eraser", "laser"};
  return named("BlackboardTool", names[int(tool)]);
}

QString toString(BlackboardMode mode) {
  static const char* names[] = {"drawing", "preserveScroll", "hidden"};
  return named("BlackboardMode", names[int(mode)]);
}

QString toString(BlackboardInputMethod method) {
  static const char* names[] = {"penFingerSplit", "fingerWrite"};
  return named("BlackboardInputMethod", names[int(method)]);
}

QString toString(BlackboardPointerProfile profile) {
  static const char* names[] = {"desktopDrawing", "stylusDrawTouchPassthrough", "fingerDrawExclusive",
                                "disabled"};
  return named("BlackboardPointerProfile", names[int(profile)]);
}

BlackboardStroke::BlackboardStroke(int id, BlackboardPoints points, QColor color, double width, bool isLaser)
    : id_(id),
      points_(std::make_shared<const BlackboardPoints>(std::move(points))),
      color_(color),
      width_(width),
      isLaser_(isLaser) {}

// 0.5 is also the default of a point without pressure. A reading of 0.505 still counts as none,
// 0.52 as real; a stroke without points gives false.
bool BlackboardStroke::hasPressure() const {
  for (const BlackboardPoint& point : *points_)
    if (std::abs(point.pressure - 0.5) > 0.01) return true;
  return false;
}

// Keeps the id and look but always makes a new list, even for equal points, so painters take the
// result for a changed stroke.
BlackboardStroke BlackboardStroke::withPoints(BlackboardPoints points) const {
  return {id_, std::move(points), color_, width_, isLaser_};
}

}  // namespace vorlen::blackboard
