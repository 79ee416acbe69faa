/*
 * Describes box shapes as plain values and paints them. The two builders fill in defaults for what
 * the caller leaves out, and paintDecoration draws the fill first and the border over it, leaving
 * the painter's state as it found it.
 */
#include "frame/views/decorations.h"

#include "frame/views/views_style.h"

namespace vorlen::views {

ShapeDecoration outlinedBoxDecoration(const theme::AppTheme& theme, const QColor& border,
                                      std::optional<QColor> fill, std::optional<CornerRadii> radii,
                                      std::optional<double> borderWidth) {
  return {fill.value_or(QColor(Qt::transparent)), border, borderWidth.value_or(theme.borderWidth),
          radii.value_or(CornerRadii::all(style::kDecorationRadius))};
}

ShapeDecoration roundedCornerBox(const QColor& fill, std::optional<CornerRadii> radii) {
  return {fill, std::nullopt, 0, radii.value_or(CornerRadii::all(style::kDecorationRadius))};
}

void paintDecoration(QPainter& painter, const QRectF& rect, const ShapeDecoration& decoration) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(roundedPath(rect, decoration.radii), decoration.fill);
  if (decoration.border && decoration.borderWidth > 0) {
    // Inside the edge: the stroke's centre line runs half a width in.
    const double half = decoration.borderWidth / 2;
    // The radii shrink with the inset so that the outer edge of the stroke follows the fill: with
    // a border of 2 and a radius of 10, the path lies 1 inside with radius 9. Radii below half the
    // width become 0.
    CornerRadii inner = decoration.radii;
    for (double* r : {&inner.topLeft, &inner.topRight, &inner.bottomRight, &inner.bottomLeft}) {
      *r = std::max(0.0, *r - half);
    }
    painter.setPen(QPen(*decoration.border, decoration.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedPath(rect.adjusted(half, half, -half, -half), inner));
  }
  painter.restore();
}

}  // namespace vorlen::views
