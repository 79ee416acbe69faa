/*
 * Turns a stored pair of fractions into the tool panel's rectangle, and turns drags and size
 * changes back into fractions. x counts from the left margin and y upward from the bottom margin,
 * both as shares of the collapsed panel's travel. placePanel reports its lift over a bottom inset
 * separately and leaves the stored position alone. Placing and dragging limit the expanded panel
 * with the same height estimate, so the two agree on how far it may go.
 */
#include "presentation/blackboard/panel_placement.h"

#include <algorithm>

namespace vorlen::blackboard {

namespace {

// An axis without travel gives 0 instead of a division by zero.
double fractionOf(double pixels, double travel) {
  return travel > 0 ? std::clamp(pixels / travel, 0.0, 1.0) : 0.0;
}

// A sheet measured at 100 still counts as 480 here, while one of 600 counts as 600.
double expandedEstimate(const PanelPlacementInput& input) {
  const double recorded = input.expandedSize ? input.expandedSize->height() : 0;
  return recorded > 0 ? std::max(recorded, kAssumedExpandedHeight) : kAssumedExpandedHeight;
}

}  // namespace

QSizeF travelOf(QSizeF body, QSizeF panel) {
  return {std::max(0.0, body.width() - 2 * kPanelMargin - panel.width()),
          std::max(0.0, body.height() - 2 * kPanelMargin - panel.height())};
}

PanelPlacement placePanel(const PanelPlacementInput& input) {
  const double h = input.body.height();
  const double estimate = expandedEstimate(input);
  const double expandedWidth = input.expandedSize ? input.expandedSize->width() : input.collapsed.width();
  const QSizeF travel = travelOf(input.body, input.collapsed);
  const QSizeF expandedTravel = travelOf(input.body, {expandedWidth, estimate});
  double dx = input.position.x() * travel.width();
  double dy = input.position.y() * travel.height();
  // The fractions are shares of the collapsed travel, so their pixels can exceed what the larger
  // expanded panel may move.
  if (input.expanded) {
    dx = std::clamp(dx, 0.0, expandedTravel.width());
    dy = std::clamp(dy, 0.0, expandedTravel.height());
  }
  const double width = input.expanded ? expandedWidth : input.collapsed.width();
  double height = input.collapsed.height();
  if (input.expanded) {
    // The sheet's measured height, however short (the laser has no settings below it); the estimate
    // only until it is measured.
    const double recorded = input.expandedSize ? input.expandedSize->height() : 0;
    height = recorded > 0 ? recorded : estimate;
  }
  const double bottom = h - kPanelMargin - dy;
  const QRectF box(kPanelMargin + dx, bottom - height, width, height);

  double lift = 0;
  if (input.expanded && input.bottomInset > 0 && input.revealBar && width > 0 && height > 0) {
    const QRectF bar =
        QRectF(*input.revealBar).adjusted(-kPanelMargin, -kPanelMargin, kPanelMargin, kPanelMargin);
    if (box.intersects(bar)) {
      // Raises the bottom edge to the top of the inset: with h 800, bottom 788 and an inset of 300
      // the lift is 288.
      lift = std::max(0.0, bottom - (h - input.bottomInset));
      // A box that starts at or below the top margin is not lifted past it.
      if (box.top() - kPanelMargin >= 0) lift = std::min(lift, box.top() - kPanelMargin);
    }
  }
  // The room is for the content alone, so both paddings come off here and shownHeight adds them
  // back.
  const double room = std::max(0.0, bottom - lift - kPanelMargin - 2 * kPanelPadding);
  double finalBottom = bottom - lift;
  if (input.expanded && room == 0) finalBottom = std::max(finalBottom, estimate + kPanelMargin);
  double shownHeight = height;
  if (input.expanded) shownHeight = std::min(height, room + 2 * kPanelPadding);
  return {QRectF(box.left(), finalBottom - shownHeight, width, shownHeight), room, lift};
}

QPointF draggedPosition(const PanelPlacementInput& input, QPointF delta) {
  const QSizeF travel = travelOf(input.body, input.collapsed);
  QSizeF current = travel;
  if (input.expanded) {
    const double width = input.expandedSize ? input.expandedSize->width() : input.collapsed.width();
    current = travelOf(input.body, {width, expandedEstimate(input)});
  }
  const double px = std::clamp(input.position.x() * travel.width() + delta.x(), 0.0, current.width());
  // y is measured upward, so a downward drag is subtracted. The pixels are limited by the travel
  // of the panel as shown, then divided by the collapsed travel, the unit of the stored position.
  const double py = std::clamp(input.position.y() * travel.height() - delta.y(), 0.0, current.height());
  return {fractionOf(px, travel.width()), fractionOf(py, travel.height())};
}

QPointF normalizedPosition(QPointF position, QSizeF body, QSizeF collapsed, bool collapsedNow) {
  const QSizeF travel = travelOf(body, collapsed);
  const auto axis = [&](double fraction, double room) {
    if (room <= 0) return 0.0;
    if (collapsedNow && fraction >= kPinnedFraction) return 1.0;
    return std::clamp(fraction, 0.0, 1.0);
  };
  return {axis(position.x(), travel.width()), axis(position.y(), travel.height())};
}

QPointF carriedPosition(QPointF position, QSizeF body, QSizeF oldCollapsed, QSizeF newCollapsed) {
  const QSizeF before = travelOf(body, oldCollapsed);
  const QSizeF after = travelOf(body, newCollapsed);
  const auto axis = [](double fraction, double oldRoom, double newRoom) {
    // Tested before the room, so a pinned axis stays 1 even while the new size leaves it no
    // travel.
    if (fraction >= kPinnedFraction) return 1.0;
    if (newRoom <= 0) return 0.0;
    // In a body 1000 wide, going from width 220 to 210 changes the travel from 756 to 766, so 0.5
    // (378 pixels) becomes about 0.493.
    return std::clamp(fraction * oldRoom, 0.0, newRoom) / newRoom;
  };
  return {axis(position.x(), before.width(), after.width()),
          axis(position.y(), before.height(), after.height())};
}

}  // namespace vorlen::blackboard
