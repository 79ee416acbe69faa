#include "presentation/blackboard/board_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "frame/views/icons.h"

namespace vorlen::blackboard {

QIcon boardIcon(BoardIcon icon, int size, const QColor& color) {
  return QIcon(views::drawLineIcon(size, color, 2.0, [icon, color](QPainter& p, qreal s) {
    const qreal u = s / 24;
    switch (icon) {
      case BoardIcon::dragHandle:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int col = 0; col < 2; ++col)
          for (int row = 0; row < 3; ++row)
            p.drawEllipse(QPointF((9 + 6 * col) * u, (6 + 6 * row) * u), 1.6 * u, 1.6 * u);
        break;
      case BoardIcon::pen: {
        QPainterPath path;
        path.moveTo(4 * u, 20 * u);
        path.lineTo(5 * u, 15 * u);
        path.lineTo(16 * u, 4 * u);
        path.lineTo(20 * u, 8 * u);
        path.lineTo(9 * u, 19 * u);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(13.5 * u, 6.5 * u), QPointF(17.5 * u, 10.5 * u));
        break;
      }
      case BoardIcon::browse:
        // Four arrows: move the picture.
        p.drawLine(QPointF(12 * u, 3 * u), QPointF(12 * u, 21 * u));
        p.drawLine(QPointF(3 * u, 12 * u), QPointF(21 * u, 12 * u));
        p.drawPolyline(QPolygonF({QPointF(9 * u, 6 * u), QPointF(12 * u, 3 * u), QPointF(15 * u, 6 * u)}));
        p.drawPolyline(QPolygonF({QPointF(9 * u, 18 * u), QPointF(12 * u, 21 * u), QPointF(15 * u, 18 * u)}));
        p.drawPolyline(QPolygonF({QPointF(6 * u, 9 * u), QPointF(3 * u, 12 * u), QPointF(6 * u, 15 * u)}));
        p.drawPolyline(QPolygonF({QPointF(18 * u, 9 * u), QPointF(21 * u, 12 * u), QPointF(18 * u, 15 * u)}));
        break;
      case BoardIcon::tools:
        // A brush over a stroke.
        p.drawLine(QPointF(19 * u, 4 * u), QPointF(10 * u, 13 * u));
        p.drawEllipse(QPointF(8 * u, 15.5 * u), 2.5 * u, 2.5 * u);
        p.drawArc(QRectF(3 * u, 14 * u, 18 * u, 8 * u), 200 * 16, 140 * 16);
        break;
      case BoardIcon::laser:
        p.setBrush(color);
        p.drawEllipse(QPointF(12 * u, 12 * u), 3 * u, 3 * u);
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 8; ++i) {
          p.save();
          p.translate(12 * u, 12 * u);
          p.rotate(45 * i);
          p.drawLine(QPointF(0, -6 * u), QPointF(0, -9 * u));
          p.restore();
        }
        break;
      case BoardIcon::eraser: {
        p.save();
        p.translate(12 * u, 12 * u);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-9 * u, -4.5 * u, 18 * u, 9 * u), 2 * u, 2 * u);
        p.drawLine(QPointF(-2 * u, -4.5 * u), QPointF(-2 * u, 4.5 * u));
        p.restore();
        p.drawLine(QPointF(11 * u, 21 * u), QPointF(21 * u, 21 * u));
        break;
      }
      case BoardIcon::collapse:
        p.drawPolyline(QPolygonF({QPointF(6 * u, 9 * u), QPointF(12 * u, 15 * u), QPointF(18 * u, 9 * u)}));
        break;
      case BoardIcon::hideBoard:
        // An eye, struck through.
        p.drawArc(QRectF(3 * u, 6 * u, 18 * u, 14 * u), 20 * 16, 140 * 16);
        p.drawArc(QRectF(3 * u, 4 * u, 18 * u, 14 * u), 200 * 16, 140 * 16);
        p.drawEllipse(QPointF(12 * u, 12 * u), 2.5 * u, 2.5 * u);
        p.drawLine(QPointF(4 * u, 4 * u), QPointF(20 * u, 20 * u));
        break;
    }
  }));
}

}  // namespace vorlen::blackboard
