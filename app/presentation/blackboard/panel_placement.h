#pragma once
// Where the floating tool panel sits inside the body: its position is a pair of fractions of the
// travel the collapsed panel has between the margins, so the expanded panel, which travels less, keeps
// its place when it collapses again.
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <optional>

namespace vorlen::blackboard {

inline constexpr double kPanelMargin = 12;
inline const QSizeF kAssumedCollapsedSize{220, 56};
inline constexpr double kAssumedExpandedHeight = 480;
inline constexpr double kNarrowestCollapsedWidth = 210;
inline constexpr double kPinnedFraction = 0.999;
inline constexpr double kPanelPadding = 8;
inline constexpr double kExpandedMaxWidth = 260;

struct PanelPlacementInput {
  QSizeF body;
  QSizeF collapsed = kAssumedCollapsedSize;
  std::optional<QSizeF> expandedSize;
  bool expanded = false;
  QPointF position;
  double bottomInset = 0;
  std::optional<QRect> revealBar;  // body coordinates
};

struct PanelPlacement {
  QRectF rect;             // the panel's box in the body
  double contentRoom = 0;  // the most height the expanded content may take before it scrolls
  double lift = 0;
};

QSizeF travelOf(QSizeF body, QSizeF panel);
PanelPlacement placePanel(const PanelPlacementInput& input);
// The position after a drag by `delta` pixels.
QPointF draggedPosition(const PanelPlacementInput& input, QPointF delta);
// The position kept within 0..1 for a collapsed size (pinned fractions become 1 when collapsed).
QPointF normalizedPosition(QPointF position, QSizeF body, QSizeF collapsed, bool collapsedNow);
// The position when the collapsed size changes: an axis pinned to the far edge stays pinned, others keep
// their distance in pixels.
QPointF carriedPosition(QPointF position, QSizeF body, QSizeF oldCollapsed, QSizeF newCollapsed);

}  // namespace vorlen::blackboard
