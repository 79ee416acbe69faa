#include "frame/views/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace vorlen::views {

QPixmap drawLineIcon(int size, const QColor& color, qreal devicePixelRatio,
                     const std::function<void(QPainter& p, qreal s)>& draw) {
  QPixmap pixmap(QSize(size, size) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  QPen pen(color, std::max<qreal>(1.5, s / 12));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  draw(p, s);
  return pixmap;
}

QPixmap iconPixmap(AppIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  return drawLineIcon(size, color, devicePixelRatio, [icon, &color](QPainter& p, qreal s) {
    const QRectF box(s * 0.12, s * 0.12, s * 0.76, s * 0.76);
    switch (icon) {
      case AppIcon::check: {
        QPainterPath path;
        path.moveTo(s * 0.2, s * 0.52);
        path.lineTo(s * 0.42, s * 0.74);
        path.lineTo(s * 0.82, s * 0.28);
        p.drawPath(path);
        break;
      }
      case AppIcon::circle:
        p.drawEllipse(box);
        break;
      case AppIcon::inbox: {
        QPainterPath path;
        path.moveTo(s * 0.12, s * 0.55);
        path.lineTo(s * 0.3, s * 0.55);
        path.lineTo(s * 0.38, s * 0.68);
        path.lineTo(s * 0.62, s * 0.68);
        path.lineTo(s * 0.7, s * 0.55);
        path.lineTo(s * 0.88, s * 0.55);
        p.drawPath(path);
        p.drawRoundedRect(QRectF(s * 0.12, s * 0.22, s * 0.76, s * 0.6), s * 0.08, s * 0.08);
        break;
      }
      case AppIcon::user:
        p.drawEllipse(QRectF(s * 0.34, s * 0.14, s * 0.32, s * 0.32));
        p.drawArc(QRectF(s * 0.16, s * 0.56, s * 0.68, s * 0.6), 0, 180 * 16);
        break;
      case AppIcon::arrowBack:
        p.drawLine(QPointF(s * 0.8, s * 0.5), QPointF(s * 0.2, s * 0.5));
        p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.45, s * 0.25));
        p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.45, s * 0.75));
        break;
      case AppIcon::close:
        p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
        break;
      case AppIcon::help: {
        p.drawEllipse(box);
        QPainterPath hook;
        hook.moveTo(s * 0.38, s * 0.4);
        hook.cubicTo(s * 0.38, s * 0.26, s * 0.62, s * 0.26, s * 0.62, s * 0.4);
        hook.cubicTo(s * 0.62, s * 0.5, s * 0.5, s * 0.5, s * 0.5, s * 0.6);
        p.drawPath(hook);
        p.drawPoint(QPointF(s * 0.5, s * 0.72));
        break;
      }
      case AppIcon::play: {
        QPainterPath triangle;
        triangle.moveTo(s * 0.3, s * 0.18);
        triangle.lineTo(s * 0.82, s * 0.5);
        triangle.lineTo(s * 0.3, s * 0.82);
        triangle.closeSubpath();
        p.setBrush(color);
        p.drawPath(triangle);
        break;
      }
      case AppIcon::pause:
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(s * 0.24, s * 0.18, s * 0.18, s * 0.64), s * 0.03, s * 0.03);
        p.drawRoundedRect(QRectF(s * 0.58, s * 0.18, s * 0.18, s * 0.64), s * 0.03, s * 0.03);
        break;
      case AppIcon::screenRotation:
        p.drawRoundedRect(QRectF(s * 0.3, s * 0.12, s * 0.4, s * 0.76), s * 0.06, s * 0.06);
        p.drawArc(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), 200 * 16, 50 * 16);
        p.drawArc(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), 20 * 16, 50 * 16);
        break;
    }
  });
}

QIcon iconOf(AppIcon icon, int size, const QColor& color) {
  QIcon result;
  result.addPixmap(iconPixmap(icon, size, color, 1.0));
  result.addPixmap(iconPixmap(icon, size, color, 2.0));
  return result;
}

}  // namespace vorlen::views
