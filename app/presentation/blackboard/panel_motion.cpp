/*
 * Shapes a sheet's entrance: an easing curve, an opacity derived from the scale, and an effect
 * that draws the source pixmap with both scale and opacity.
 */
#include "presentation/blackboard/panel_motion.h"

#include <QPainter>
#include <algorithm>

namespace vorlen::blackboard {

QEasingCurve panelEasing() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  // Starts at (0, 0) implicitly, rises steeply and flattens out towards the end.
  curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
  return curve;
}

double sheetOpacityFor(double scale) {
  // Gives 0 at the start scale, 0.5 halfway and 1 at full size.
  return std::clamp((scale - kSheetStartScale) / (1 - kSheetStartScale), 0.0, 1.0);
}

void SheetEntranceEffect::setScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  update();
}

void SheetEntranceEffect::draw(QPainter* painter) {
  QPoint offset;
  const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
  if (pixmap.isNull()) return;
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->setOpacity(painter->opacity() * sheetOpacityFor(scale_));
  painter->translate(offset);
  // Scales about the source's top-left corner, since the offset is applied first.
  painter->scale(scale_, scale_);
  painter->drawPixmap(0, 0, pixmap);
  painter->restore();
}

}  // namespace vorlen::blackboard
