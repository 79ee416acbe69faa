/*
 * Defines the easing curves, builds the ink style from them and writes a style as a map. The map
 * carries no easing curves.
 */
#include "frame/values/blackboard_stroke_style.h"

namespace vorlen::values {

double linearStrokeEasing(double t) {
  return t;
}

double easeOutQuadStrokeEasing(double t) {
  // Rises fastest at the start: 0.5 gives 0.75.
  return t * (2 - t);
}

double easeOutCubicStrokeEasing(double t) {
  // For 0.5, u is -0.5 and the result 0.875.
  const double u = t - 1;
  return u * u * u + 1;
}

BlackboardStrokeStyle BlackboardStrokeStyle::forInk(double width, bool simulatePressure) {
  return {.size = width,
          .simulatePressure = simulatePressure,
          .start = {.easing = &easeOutQuadStrokeEasing},
          .end = {.easing = &easeOutCubicStrokeEasing}};
}

QVariantMap BlackboardStrokeStyle::toMap() const {
  QVariantMap map;
  // An exact comparison, so only a width of exactly 16 omits the key.
  if (size != defaultSize) map.insert(QStringLiteral("s"), size);
  map.insert(QStringLiteral("t"), thinning);
  map.insert(QStringLiteral("sl"), streamline);
  if (!simulatePressure) map.insert(QStringLiteral("sp"), simulatePressure);
  return map;
}

}  // namespace vorlen::values
