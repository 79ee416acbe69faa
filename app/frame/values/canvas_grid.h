#pragma once
// Positions of the background grid lines of the solution-flow canvas along one axis. The grid moves with
// the pan, so the first line sits at the pan offset wrapped into one cell.
#include <cmath>
#include <ranges>

namespace vorlen::values {

inline constexpr double kCanvasGridSpacing = 40.0;

// The first line's position: the pan offset's non-negative remainder, 0 <= p < spacing (NaN stays NaN).
inline double canvasGridFirstLine(double panOffset) {
  double p = std::fmod(panOffset, kCanvasGridSpacing);
  if (p < 0) p += kCanvasGridSpacing;
  // A tiny negative remainder rounds up to the spacing itself; -0.0 becomes 0.
  if (p >= kCanvasGridSpacing) p = 0;
  return p + 0.0;
}

// p, p + 40, p + 80, ... while smaller than the extent; nothing for an extent that is not positive. Lazy:
// positions are computed as the caller walks them (an unbounded extent gives an endless sequence).
inline auto canvasGridLinePositions(double extent, double panOffset) {
  const double first = canvasGridFirstLine(panOffset);
  return std::views::iota(0LL) |
         std::views::transform([first](long long i) { return first + kCanvasGridSpacing * double(i); }) |
         std::views::take_while([extent](double position) { return position < extent; });
}

}  // namespace vorlen::values
