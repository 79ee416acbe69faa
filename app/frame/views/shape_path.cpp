/*
 * Builds a closed outline clockwise from the top edge, one line and one optional arc per corner.
 */
#include "frame/views/shape_path.h"

#include <algorithm>

namespace vorlen::views {

QPainterPath roundedPath(const QRectF& rect, const CornerRadii& radii) {
  // Half the shorter side is the largest radius at which neighbouring arcs cannot overlap: 30 on a
  // 100 by 40 rectangle becomes 20. The sides must not be negative, as std::clamp needs ordered
  // bounds.
  const double limit = std::min(rect.width(), rect.height()) / 2;
  auto r = [&](double v) { return std::clamp(v, 0.0, limit); };
  const double tl = r(radii.topLeft), tr = r(radii.topRight), br = r(radii.bottomRight),
               bl = r(radii.bottomLeft);
  QPainterPath path;
  path.moveTo(rect.left() + tl, rect.top());
  path.lineTo(rect.right() - tr, rect.top());
  if (tr > 0) path.arcTo(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr, 90, -90);
  path.lineTo(rect.right(), rect.bottom() - br);
  if (br > 0) path.arcTo(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br, 0, -90);
  path.lineTo(rect.left() + bl, rect.bottom());
  if (bl > 0) path.arcTo(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl, 270, -90);
  path.lineTo(rect.left(), rect.top() + tl);
  if (tl > 0) path.arcTo(rect.left(), rect.top(), 2 * tl, 2 * tl, 180, -90);
  path.closeSubpath();
  return path;
}

}  // namespace vorlen::views
