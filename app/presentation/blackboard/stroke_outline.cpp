/*
 * Turns a list of pressure points into the polygon around a stroke of varying width.
 * streamlinedStrokeSamples smooths the points and gives each sample a direction, its distance from
 * the previous one and a running length. outlineFromSamples walks the samples, takes a radius from
 * the pressure and collects points on a left and a right side, with round fans at sharp turns. The
 * left side, end cap, reversed right side and start cap then form one ring. Directions point
 * backward, toward the previous sample, and the choice of sides depends on that.
 */
#include "presentation/blackboard/stroke_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorlen::blackboard {

namespace {

bool finite(const PressurePoint& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

double distance(const PressurePoint& a, const PressurePoint& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

double distanceSquared(const PressurePoint& a, const PressurePoint& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

QPointF toPoint(const PressurePoint& p) {
  return {p.x, p.y};
}

double pressureOf(const PressurePoint& p) {
  return p.pressure.value_or(0.5);
}

}  // namespace

// A quarter turn: a stroke moving right has the vector (-1, 0), which becomes (0, 1). Subtracting
// that offset gives the left side when y grows downward.
PressurePoint perp(const PressurePoint& v) {
  return {v.y, -v.x, v.pressure};
}

PressurePoint unit(const PressurePoint& v) {
  const double length = std::hypot(v.x, v.y);
  // A zero vector stays zero, since dividing by its length would give NaN.
  if (length == 0) return {0, 0, v.pressure};
  return {v.x / length, v.y / length, v.pressure};
}

double dot(const PressurePoint& a, const PressurePoint& b) {
  return a.x * b.x + a.y * b.y;
}

PressurePoint rotateAround(const PressurePoint& p, const PressurePoint& c, double angle) {
  const double s = std::sin(angle);
  const double co = std::cos(angle);
  const double px = p.x - c.x;
  const double py = p.y - c.y;
  return {c.x + px * co - py * s, c.y + px * s + py * co, p.pressure};
}

// A non-finite point is replaced by the other one. A pressure missing on one side is taken from
// the other side, and the result has none only if both lack it.
PressurePoint lerpPoints(const PressurePoint& a, const PressurePoint& b, double t) {
  if (!finite(a)) return b;
  if (!finite(b)) return a;
  const double pa = a.pressure.value_or(b.pressure.value_or(0));
  const double pb = b.pressure.value_or(a.pressure.value_or(0));
  std::optional<double> pressure;
  if (a.pressure || b.pressure) pressure = pa + (pb - pa) * t;
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, pressure};
}

std::vector<StrokeSample> streamlinedStrokeSamples(std::vector<PressurePoint> points,
                                                   const StrokeOptions& options) {
  if (points.empty()) return {};
  for (PressurePoint& p : points)
    if (!p.pressure) p.pressure = 0.5;
  // Two equal points are treated as a single one and go on to the one-point case below.
  if (points.size() == 2 && points[0] == points[1]) points.pop_back();
  // A plain line is split into quarters: x from 0 to 8 becomes 0, 2, 4, 6, 8.
  if (points.size() == 2) {
    const PressurePoint a = points[0];
    const PressurePoint b = points[1];
    points = {a};
    for (int j = 1; j <= 4; ++j) points.push_back(lerpPoints(a, b, j / 4.0));
  }
  // A lone point gets a neighbour one unit away on both axes, so that the stroke has a direction
  // and a length.
  if (points.size() == 1) points.push_back({points[0].x + 1, points[0].y + 1, points[0].pressure});

  const std::size_t n = points.size();
  // The share of the way a sample moves toward the next raw point: streamline 0.5 gives 0.575, and
  // 1 still gives 0.15, so samples keep following the input.
  const double pull = 0.15 + 0.85 * (1 - options.streamline);
  std::vector<StrokeSample> samples{{points[0], {1, 1, std::nullopt}, 0, 0}};
  double runningLength = 0;
  bool reachedMinimum = false;
  for (std::size_t i = 0; i < n; ++i) {
    const PressurePoint& previous = samples.back().point;
    // The last raw point is taken as it is, so the smoothed stroke ends where the input ended.
    const PressurePoint candidate = i == n - 1 ? points[i] : lerpPoints(previous, points[i], pull);
    if (candidate == previous) continue;
    const double d = distance(previous, candidate);
    runningLength += d;
    // Samples are held back until the running length reaches the stroke size, which keeps jitter
    // at the start out of the outline. The last point is exempt, so a short stroke still gets its
    // end.
    if (i < n - 1 && !reachedMinimum) {
      if (runningLength < options.size) continue;
      reachedMinimum = true;
    }
    const PressurePoint difference = previous - candidate;
    const PressurePoint vector =
        difference.x == 0 && difference.y == 0 ? PressurePoint{0, 0, difference.pressure} : unit(difference);
    samples.push_back({candidate, vector, d, runningLength});
  }
  // The first sample has no predecessor to point to, so it borrows the direction of the second.
  samples[0].vector = samples.size() > 1 ? samples[1].vector : PressurePoint{0, 0, std::nullopt};
  return samples;
}

// A longer step stands for a faster pen and lowers the pressure. With size 16 and previous 0.5, a
// distance of 4 gives about 0.517 and a distance of 16 gives 0.3625. The size must not be zero.
double simulatedPressure(double distance, double previous, double size) {
  const double sp = std::min(1.0, distance / size);
  const double rp = std::min(1.0, 1 - sp);
  return std::min(1.0, previous + (rp - previous) * sp * 0.275);
}

// A running average over at most ten samples from the start, with the last sample left out. Each
// step halves the weight of what came before, so the later ones count more. A single sample gives
// its own pressure.
double initialPressure(const std::vector<StrokeSample>& samples, const StrokeOptions& options) {
  if (samples.empty()) return 0.5;
  double acc = pressureOf(samples[0].point);
  const std::size_t count = std::min<std::size_t>(10, samples.size() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    const double p = options.simulatePressure ? simulatedPressure(samples[i].distance, acc, options.size)
                                              : pressureOf(samples[i].point);
    acc = (acc + p) / 2;
  }
  return acc;
}

// Pressure 0.5 gives half the size whatever the thinning, for example 8 for size 16.
double strokeRadius(double size, double pressure) {
  return size * (0.5 - (0.5 - pressure) * StrokeOptions::thinning);
}

std::vector<QPointF> outlineFromSamples(const std::vector<StrokeSample>& samples,
                                        const StrokeOptions& options) {
  const double size = options.size;
  if (samples.empty() || size <= 0) return {};
  constexpr double pi = std::numbers::pi;
  const std::size_t count = samples.size();
  const double total = samples.back().runningLength;
  // Squared, because it is compared with distanceSquared.
  const double minDistance = (size * 0.5) * (size * 0.5);
  // Compared with the dot product of two directions: size 16 gives 0.125, a turn of about 83
  // degrees or more. Thicker strokes thus get a corner at gentler turns.
  const double threshold = size / 128;
  double previousPressure = initialPressure(samples, options);
  double radius = strokeRadius(size, pressureOf(samples.back().point));
  std::optional<double> firstRadius;
  PressurePoint previousVector = samples[0].vector;
  PressurePoint pl = samples[0].point;
  PressurePoint pr = samples[0].point;
  bool previousCorner = false;
  std::vector<PressurePoint> left;
  std::vector<PressurePoint> right;

  for (std::size_t i = 0; i < count; ++i) {
    const StrokeSample& sample = samples[i];
    const PressurePoint& p = sample.point;
    const PressurePoint& v = sample.vector;
    const bool last = i == count - 1;
    // Samples within half a size of the end are skipped, since the end cap covers them; the last
    // sample and one right after a corner are kept.
    if (!last && !previousCorner && total - sample.runningLength < size / 2) continue;
    double pressure = pressureOf(p);
    if (options.simulatePressure) {
      pressure = simulatedPressure(sample.distance, previousPressure, size);
      previousPressure = pressure;
    }
    const double r = strokeRadius(size, pressure);
    if (!firstRadius) firstRadius = r;
    // The last sample is never skipped, so after the loop this holds the radius that the end cap
    // needs.
    radius = std::max(0.01, r);
    const PressurePoint next = last ? v : samples[i + 1].vector;
    const double nextDot = last ? 1.0 : dot(v, next);
    const double prevDot = dot(v, previousVector);
    const bool cornerHere = prevDot < threshold && !previousCorner;
    const bool cornerNext = nextDot < threshold;
    if (cornerHere || cornerNext) {
      const PressurePoint offset = perp(previousVector) * radius;
      // Both sides sweep half a turn around the corner point in opposite directions, which rounds
      // the join.
      for (double t = 0; t <= 1; t += 1.0 / 13) {
        left.push_back(rotateAround(p - offset, p, pi * t));
        right.push_back(rotateAround(p + offset, p, -pi * t));
      }
      // Turning by half a circle flips the point across p, so a lies at p minus the offset, the
      // left side of the next direction, and b on its right.
      const PressurePoint a = rotateAround(p + perp(next) * radius, p, -pi);
      const PressurePoint b = rotateAround(p - perp(next) * radius, p, pi);
      left.push_back(a);
      right.push_back(b);
      pl = b;
      pr = a;
      // The next sample still compares with the direction from before the turn; without this flag
      // it could draw the same corner again.
      if (cornerNext) previousCorner = true;
      continue;
    }
    if (last) {
      const PressurePoint offset = perp(v) * radius;
      left.push_back(p - offset);
      right.push_back(p + offset);
      previousCorner = false;
      continue;
    }
    // On a straight run the dot is 1 and v alone sets the offset; the sharper the bend, the more
    // the next direction counts.
    const PressurePoint offset = perp(lerpPoints(next, v, nextDot)) * radius;
    const PressurePoint tl = p - offset;
    // Past the first two samples, a side point is kept only if it lies more than half a size from
    // the last one kept, which thins out crowded points.
    if (i <= 1 || distanceSquared(pl, tl) > minDistance) {
      left.push_back(tl);
      pl = tl;
    }
    const PressurePoint tr = p + offset;
    if (i <= 1 || distanceSquared(pr, tr) > minDistance) {
      right.push_back(tr);
      pr = tr;
    }
    previousCorner = false;
    previousVector = v;
  }

  const PressurePoint first = samples[0].point;
  const PressurePoint end = count >= 2 ? samples.back().point : first + samples[0].vector;
  std::vector<QPointF> outline;
  if (count == 1) {
    const PressurePoint start = first + unit(perp(first - end)) * -(firstRadius.value_or(radius));
    for (double t = 1.0 / 13; t <= 1; t += 1.0 / 13)
      outline.push_back(toPoint(rotateAround(start, first, 2 * pi * t)));
    return outline;
  }
  // The 42 allows for the two caps, at most 29 and 13 points.
  outline.reserve(left.size() + right.size() + 42);
  for (const PressurePoint& p : left) outline.push_back(toPoint(p));
  // Negating the vector puts the start on the left side, where the left points end. One and a half
  // turns then finish on the right side, where the reversed right points take over.
  const PressurePoint capStart = end + perp(-samples.back().vector) * radius;
  for (double t = 1.0 / 29; t <= 1; t += 1.0 / 29)
    outline.push_back(toPoint(rotateAround(capStart, end, 3 * pi * t)));
  for (auto it = right.rbegin(); it != right.rend(); ++it) outline.push_back(toPoint(*it));
  // Half a turn from the first right point leads back to the left side and closes the ring.
  // right.front() exists because the last sample adds a point to both sides.
  for (double t = 1.0 / 13; t <= 1; t += 1.0 / 13)
    outline.push_back(toPoint(rotateAround(right.front(), first, pi * t)));
  return outline;
}

std::vector<QPointF> strokeOutlinePolygon(std::vector<PressurePoint> points, const StrokeOptions& options) {
  return outlineFromSamples(streamlinedStrokeSamples(std::move(points), options), options);
}

}  // namespace vorlen::blackboard
