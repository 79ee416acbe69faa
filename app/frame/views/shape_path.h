#pragma once
// Rounded rectangles with a radius per corner.
#include <QPainterPath>
#include <QRectF>

namespace vorlen::views {

struct CornerRadii {
  double topLeft = 0;
  double topRight = 0;
  double bottomRight = 0;
  double bottomLeft = 0;

  static CornerRadii all(double r) { return {r, r, r, r}; }
  bool operator==(const CornerRadii&) const = default;
};

QPainterPath roundedPath(const QRectF& rect, const CornerRadii& radii);

}  // namespace vorlen::views
