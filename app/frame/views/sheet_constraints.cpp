/*
 * Turns a screen or window size and a sheet's side into limits; only the one dimension that
 * matters for that side is set, the others keep their defaults.
 */
#include "frame/views/sheet_constraints.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vorlen::views {

namespace {
constexpr double kWideFactor = 0.72;
constexpr double kNarrowFactor = 0.88;
constexpr double kWideFrom = 600;
constexpr double kSideMin = 280;
constexpr double kSideMax = 420;
constexpr double kEdgeHeightShare = 0.8;
}  // namespace

SheetConstraints modalSheetConstraints(QSizeF screen, SheetSide side) {
  SheetConstraints constraints;
  if (side == SheetSide::top || side == SheetSide::bottom) {
    constraints.maxHeight = kEdgeHeightShare * screen.height();
    return constraints;
  }
  const double w = screen.width();
  const double factor = (std::isnan(w) || w >= kWideFrom) ? kWideFactor : kNarrowFactor;
  double width = w * factor;
  width = std::min(width, kSideMax);
  width = std::max(width, kSideMin);
  // The screen cap comes last so that it beats the minimum: a width of 250 gives 220, is raised to
  // 280, then cut back to 250.
  width = std::min(width, w);
  constraints.maxWidth = width;
  return constraints;
}

SheetConstraints modalSheetConstraints(const QWidget* context, SheetSide side) {
  return modalSheetConstraints(QSizeF(context->window()->size()), side);
}

}  // namespace vorlen::views
