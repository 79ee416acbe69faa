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
    }
  });
}

}  // namespace vorlen::media
