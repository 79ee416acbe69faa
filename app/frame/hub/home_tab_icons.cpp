#include "frame/hub/home_tab_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "frame/views/icons.h"

namespace vorlen::hub {

namespace {

QPixmap draw(int index, int size, const QColor& color) {
  constexpr qreal kRatio = 2.0;  // sharp on high-density screens, scaled down elsewhere
  return views::drawLineIcon(size, color, kRatio, [index](QPainter& p, qreal s) {
    switch (index) {
      case 0:  // bars over a base line
        p.drawLine(QPointF(s * 0.14, s * 0.86), QPointF(s * 0.86, s * 0.86));
        p.drawLine(QPointF(s * 0.3, s * 0.72), QPointF(s * 0.3, s * 0.5));
        p.drawLine(QPointF(s * 0.5, s * 0.72), QPointF(s * 0.5, s * 0.22));
        p.drawLine(QPointF(s * 0.7, s * 0.72), QPointF(s * 0.7, s * 0.38));
        break;
      case 1: {  // a root with two children
        const qreal r = s * 0.11;
        const QPointF root(s * 0.5, s * 0.22), left(s * 0.24, s * 0.76), right(s * 0.76, s * 0.76);
        p.drawLine(QPointF(root.x(), root.y() + r), QPointF(root.x(), s * 0.5));
        p.drawLine(QPointF(left.x(), s * 0.5), QPointF(right.x(), s * 0.5));
        p.drawLine(QPointF(left.x(), s * 0.5), QPointF(left.x(), left.y() - r));
        p.drawLine(QPointF(right.x(), s * 0.5), QPointF(right.x(), right.y() - r));
        for (const QPointF& c : {root, left, right}) p.drawEllipse(c, r, r);
        break;
      }
      default: {  // a speech bubble
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(s * 0.14, s * 0.18, s * 0.72, s * 0.52), s * 0.14, s * 0.14);
        p.drawPath(bubble);
        QPainterPath tail;
        tail.moveTo(s * 0.34, s * 0.7);
        tail.lineTo(s * 0.3, s * 0.86);
        tail.lineTo(s * 0.5, s * 0.7);
        p.drawPath(tail);
        break;
      }
    }
  });
}

}  // namespace

QIcon homeTabIcon(int index, int size, const QColor& normal, const QColor& selected) {
  QIcon icon;
  icon.addPixmap(draw(index, size, normal), QIcon::Normal, QIcon::Off);
  icon.addPixmap(draw(index, size, selected), QIcon::Normal, QIcon::On);
  return icon;
}

}  // namespace vorlen::hub
