#pragma once
// Sizes and colour roles of the flow canvas, declared once by role; colours come from the theme.
#include <QColor>
#include <QMarginsF>

namespace vorlen::flow_canvas::style {

// The column canvas of the previews (read-only bodies in widgets).
inline constexpr int kCardGap = 12;
inline constexpr int kCardPadding = 10;
inline constexpr double kCardRadius = 14;

// The rail and its connectors.
inline constexpr double kRailWidth = 4;
inline constexpr double kConnectorWidth = 2.5;
inline constexpr double kHighlightedConnectorWidth = 3;
inline constexpr double kConnectorOpacity = 0.40;
inline constexpr double kFadedConnectorOpacity = 0.15;
inline constexpr double kJunctionDotRadius = 4;
inline constexpr double kForkOffset = 24;
inline constexpr double kJoinOffset = 16;
inline constexpr double kCornerRadius = 10;
// The background grid: the border colour at 15 %, 1 px lines.
inline constexpr double kGridOpacity = 0.15;
inline constexpr double kGridLineWidth = 1;

// A side overlay keeps this far from the canvas's right and bottom edges.
inline constexpr int kSideOverlayInset = 16;

// The step header above an editable canvas.
inline constexpr int kHeaderPaddingX = 12;
inline constexpr int kHeaderPaddingY = 8;
inline constexpr int kHeaderHintSize = 11;
inline constexpr int kHeaderHintLines = 4;
inline constexpr int kHeaderTitleWeight = 600;

inline QColor withOpacity(QColor colour, double opacity) {
  colour.setAlphaF(float(colour.alphaF() * opacity));
  return colour;
}

}  // namespace vorlen::flow_canvas::style
