#pragma once
// The look of a blackboard pen stroke. Easing curves are plain function pointers, so two styles are equal
// only when they use the very same curve; the shape factors and the completion flag are the same in
// every style and take no part in equality.
#include <QVariantMap>

namespace vorlen::values {

using StrokeEasing = double (*)(double);

// The easing of strokes that set none: the input unchanged.
double linearStrokeEasing(double t);
// The ends of ink strokes: t·(2 − t) at the start, (t − 1)³ + 1 at the end.
double easeOutQuadStrokeEasing(double t);
double easeOutCubicStrokeEasing(double t);

struct StrokeEndTaper final {
  static constexpr bool cap = true;
  static constexpr bool taper = false;
  StrokeEasing easing = &linearStrokeEasing;

  bool operator==(const StrokeEndTaper&) const = default;
};

struct BlackboardStrokeStyle final {
  static constexpr double thinning = 0.6;
  static constexpr double smoothing = 0.5;
  static constexpr double streamline = 0.4;
  static constexpr bool last = true;
  // The size the outline options assume when none is given; toMap leaves it out.
  static constexpr double defaultSize = 16;

  double size = 0;
  StrokeEasing easing = &linearStrokeEasing;
  bool simulatePressure = false;
  StrokeEndTaper start;
  StrokeEndTaper end;

  bool operator==(const BlackboardStrokeStyle&) const = default;

  // The style of one painted ink stroke of the given width.
  static BlackboardStrokeStyle forInk(double width, bool simulatePressure);
  // "s" (left out at the default size), "t", "sl", and "sp" (left out when true).
  QVariantMap toMap() const;
};

}  // namespace vorlen::values
