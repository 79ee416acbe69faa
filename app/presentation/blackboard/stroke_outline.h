/*
 * Declares the steps that turn pressure points into a closed polygon, linked by their types. Raw
 * points become StrokeSample entries, which carry a direction and lengths beside the point, and
 * those samples with the same options become a list of QPointF. PressurePoint serves as both
 * position and vector, so the helpers work on one type.
 */
#pragma once
// The outline of a freehand ink stroke: a closed polygon whose width follows the pressure (or, without
// one, the drawing speed), with round ends and rounded sharp corners.
#include <QPointF>
#include <optional>
#include <vector>

#include "frame/values/blackboard_stroke_style.h"

namespace vorlen::blackboard {

// Arithmetic acts on x and y alone. A sum or difference keeps the left operand's pressure and
// takes the right one's if the left has none: {1, 2, 0.5} + {3, 4, 0.9} is {4, 6, 0.5}, so
// swapping operands can change the pressure.
struct PressurePoint {
  double x = 0;
  double y = 0;
  std::optional<double> pressure;

  // Coordinates compare exactly, without a tolerance, and a missing pressure equals only another
  // missing one.
  bool operator==(const PressurePoint& other) const {
    return x == other.x && y == other.y && pressure == other.pressure;
  }
  PressurePoint operator+(const PressurePoint& o) const {
    return {x + o.x, y + o.y, pressure ? pressure : o.pressure};
  }
  PressurePoint operator-(const PressurePoint& o) const {
    return {x - o.x, y - o.y, pressure ? pressure : o.pressure};
  }
  PressurePoint operator-() const { return {-x, -y, pressure}; }
  PressurePoint operator*(double f) const { return {x * f, y * f, pressure}; }
};

PressurePoint perp(const PressurePoint& v);
PressurePoint unit(const PressurePoint& v);
double dot(const PressurePoint& a, const PressurePoint& b);
PressurePoint rotateAround(const PressurePoint& p, const PressurePoint& c, double angle);
PressurePoint lerpPoints(const PressurePoint& a, const PressurePoint& b, double t);

struct StrokeSample {
  PressurePoint point;
  PressurePoint vector;  // unit vector back to the previous sample
  double distance = 0;
  double runningLength = 0;
};

using StrokeOptions = values::BlackboardStrokeStyle;

std::vector<StrokeSample> streamlinedStrokeSamples(std::vector<PressurePoint> points,
                                                   const StrokeOptions& options);
double initialPressure(const std::vector<StrokeSample>& samples, const StrokeOptions& options);
double simulatedPressure(double distance, double previous, double size);
double strokeRadius(double size, double pressure);
std::vector<QPointF> outlineFromSamples(const std::vector<StrokeSample>& samples,
                                        const StrokeOptions& options);
std::vector<QPointF> strokeOutlinePolygon(std::vector<PressurePoint> points, const StrokeOptions& options);

}  // namespace vorlen::blackboard
