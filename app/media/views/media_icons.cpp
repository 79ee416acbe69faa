#include "media/views/media_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "frame/views/icons.h"

namespace vorlen::media {

QPixmap mediaIconPixmap(MediaIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  return views::drawLineIcon(size, color, devicePixelRatio, [icon](QPainter& p, qreal s) {
    const auto exclamation = [&p, s](qreal top, qreal bottom) {
      p.drawLine(QPointF(s * 0.5, s * top), QPointF(s * 0.5, s * bottom));
      p.drawPoint(QPointF(s * 0.5, s * (bottom + 0.14)));
    };
    switch (icon) {
      case MediaIcon::video: {
        p.drawRoundedRect(QRectF(s * 0.1, s * 0.28, s * 0.56, s * 0.44), s * 0.08, s * 0.08);
        QPainterPath lens;
        lens.moveTo(s * 0.66, s * 0.44);
        lens.lineTo(s * 0.9, s * 0.3);
        lens.lineTo(s * 0.9, s * 0.7);
        lens.lineTo(s * 0.66, s * 0.56);
        p.drawPath(lens);
        break;
      }
      case MediaIcon::error:
        p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
        exclamation(0.3, 0.52);
        break;
      case MediaIcon::alert: {
        QPainterPath triangle;
        triangle.moveTo(s * 0.5, s * 0.12);
        triangle.lineTo(s * 0.9, s * 0.84);
        triangle.lineTo(s * 0.1, s * 0.84);
        triangle.closeSubpath();
        p.drawPath(triangle);
        exclamation(0.38, 0.56);
        break;
      }
      case MediaIcon::waiting:
        p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.28));
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.66, s * 0.6));
        break;
      case MediaIcon::image: {
        p.drawRoundedRect(QRectF(s * 0.12, s * 0.18, s * 0.76, s * 0.64), s * 0.08, s * 0.08);
        p.drawEllipse(QRectF(s * 0.28, s * 0.3, s * 0.14, s * 0.14));
        QPainterPath hills;
        hills.moveTo(s * 0.14, s * 0.74);
        hills.lineTo(s * 0.4, s * 0.5);
        hills.lineTo(s * 0.56, s * 0.64);
        hills.lineTo(s * 0.68, s * 0.54);
        hills.lineTo(s * 0.86, s * 0.72);
        p.drawPath(hills);
        break;
      }
      case MediaIcon::resize: {
        p.drawLine(QPointF(s * 0.22, s * 0.78), QPointF(s * 0.78, s * 0.22));
        p.drawPolyline(QPolygonF(
            {QPointF(s * 0.52, s * 0.22), QPointF(s * 0.78, s * 0.22), QPointF(s * 0.78, s * 0.48)}));
        p.drawPolyline(QPolygonF(
            {QPointF(s * 0.22, s * 0.52), QPointF(s * 0.22, s * 0.78), QPointF(s * 0.48, s * 0.78)}));
        break;
      }
      case MediaIcon::copy:
        p.drawRoundedRect(QRectF(s * 0.34, s * 0.34, s * 0.5, s * 0.52), s * 0.06, s * 0.06);
        p.drawPolyline(
            QPolygonF({QPointF(s * 0.24, s * 0.68), QPointF(s * 0.16, s * 0.68), QPointF(s * 0.16, s * 0.14),
                       QPointF(s * 0.62, s * 0.14), QPointF(s * 0.62, s * 0.24)}));
        break;
      case MediaIcon::save:
        p.drawLine(QPointF(s * 0.5, s * 0.14), QPointF(s * 0.5, s * 0.62));
        p.drawPolyline(QPolygonF(
            {QPointF(s * 0.32, s * 0.44), QPointF(s * 0.5, s * 0.62), QPointF(s * 0.68, s * 0.44)}));
        p.drawPolyline(QPolygonF({QPointF(s * 0.14, s * 0.62), QPointF(s * 0.14, s * 0.84),
                                  QPointF(s * 0.86, s * 0.84), QPointF(s * 0.86, s * 0.62)}));
        break;
      case MediaIcon::zoom:
        p.drawEllipse(QRectF(s * 0.14, s * 0.14, s * 0.5, s * 0.5));
        p.drawLine(QPointF(s * 0.57, s * 0.57), QPointF(s * 0.86, s * 0.86));
        p.drawLine(QPointF(s * 0.39, s * 0.28), QPointF(s * 0.39, s * 0.5));
        p.drawLine(QPointF(s * 0.28, s * 0.39), QPointF(s * 0.5, s * 0.39));
        break;
    }
  });
}

}  // namespace vorlen::media
