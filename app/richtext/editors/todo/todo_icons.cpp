#include "todo_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "frame/views/icons.h"

namespace vorlen::todo {

namespace {

void drawCheck(QPainter& p, qreal s, qreal x, qreal y) {
  QPainterPath path;
  path.moveTo(s * x, s * (y + 0.02));
  path.lineTo(s * (x + 0.08), s * (y + 0.1));
  path.lineTo(s * (x + 0.22), s * (y - 0.06));
  p.drawPath(path);
}

void drawChecklist(QPainter& p, qreal s) {
  drawCheck(p, s, 0.12, 0.3);
  drawCheck(p, s, 0.12, 0.66);
  p.drawLine(QPointF(s * 0.46, s * 0.3), QPointF(s * 0.88, s * 0.3));
  p.drawLine(QPointF(s * 0.46, s * 0.68), QPointF(s * 0.88, s * 0.68));
}

void drawBug(QPainter& p, qreal s) {
  p.drawEllipse(QRectF(s * 0.3, s * 0.32, s * 0.4, s * 0.52));
  p.drawArc(QRectF(s * 0.36, s * 0.14, s * 0.28, s * 0.3), 0, 180 * 16);
  p.drawLine(QPointF(s * 0.5, s * 0.44), QPointF(s * 0.5, s * 0.8));
  for (const qreal y : {0.44, 0.58, 0.72}) {
    p.drawLine(QPointF(s * 0.3, s * y), QPointF(s * 0.14, s * (y - 0.06)));
    p.drawLine(QPointF(s * 0.7, s * y), QPointF(s * 0.86, s * (y - 0.06)));
  }
}

void drawNote(QPainter& p, qreal s) {
  QPainterPath page;
  page.moveTo(s * 0.2, s * 0.12);
  page.lineTo(s * 0.6, s * 0.12);
  page.lineTo(s * 0.8, s * 0.32);
  page.lineTo(s * 0.8, s * 0.88);
  page.lineTo(s * 0.2, s * 0.88);
  page.closeSubpath();
  p.drawPath(page);
  QPainterPath fold;
  fold.moveTo(s * 0.6, s * 0.12);
  fold.lineTo(s * 0.6, s * 0.32);
  fold.lineTo(s * 0.8, s * 0.32);
  p.drawPath(fold);
  p.drawLine(QPointF(s * 0.32, s * 0.52), QPointF(s * 0.68, s * 0.52));
  p.drawLine(QPointF(s * 0.32, s * 0.7), QPointF(s * 0.6, s * 0.7));
}

void drawIdea(QPainter& p, qreal s) {
  QPainterPath bulb;
  bulb.moveTo(s * 0.4, s * 0.66);
  bulb.lineTo(s * 0.4, s * 0.58);
  bulb.arcTo(QRectF(s * 0.24, s * 0.1, s * 0.52, s * 0.52), 235, -290);
  bulb.lineTo(s * 0.6, s * 0.66);
  bulb.closeSubpath();
  p.drawPath(bulb);
  p.drawLine(QPointF(s * 0.4, s * 0.76), QPointF(s * 0.6, s * 0.76));
  p.drawLine(QPointF(s * 0.44, s * 0.86), QPointF(s * 0.56, s * 0.86));
}

void drawWarning(QPainter& p, qreal s) {
  QPainterPath triangle;
  triangle.moveTo(s * 0.5, s * 0.12);
  triangle.lineTo(s * 0.9, s * 0.84);
  triangle.lineTo(s * 0.1, s * 0.84);
  triangle.closeSubpath();
  p.drawPath(triangle);
  p.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.5, s * 0.58));
  p.drawPoint(QPointF(s * 0.5, s * 0.71));
}

void drawFlag(QPainter& p, qreal s) {
  p.drawLine(QPointF(s * 0.24, s * 0.12), QPointF(s * 0.24, s * 0.9));
  QPainterPath cloth;
  cloth.moveTo(s * 0.24, s * 0.16);
  cloth.lineTo(s * 0.82, s * 0.16);
  cloth.lineTo(s * 0.68, s * 0.34);
  cloth.lineTo(s * 0.82, s * 0.52);
  cloth.lineTo(s * 0.24, s * 0.52);
  p.drawPath(cloth);
}

void drawManageTypes(QPainter& p, qreal s) {
  const struct { qreal y, knob; } rows[] = {{0.26, 0.64}, {0.5, 0.34}, {0.74, 0.58}};
  const qreal r = s * 0.08;
  for (const auto& row : rows) {
    const QPointF knob(s * row.knob, s * row.y);
    p.drawLine(QPointF(s * 0.12, s * row.y), QPointF(knob.x() - r, s * row.y));
    p.drawLine(QPointF(knob.x() + r, s * row.y), QPointF(s * 0.88, s * row.y));
    p.drawEllipse(knob, r, r);
  }
}

void drawRemove(QPainter& p, qreal s) {
  p.drawLine(QPointF(s * 0.16, s * 0.26), QPointF(s * 0.84, s * 0.26));
  QPainterPath handle;
  handle.moveTo(s * 0.38, s * 0.26);
  handle.lineTo(s * 0.38, s * 0.14);
  handle.lineTo(s * 0.62, s * 0.14);
  handle.lineTo(s * 0.62, s * 0.26);
  p.drawPath(handle);
  QPainterPath body;
  body.moveTo(s * 0.24, s * 0.26);
  body.lineTo(s * 0.29, s * 0.86);
  body.lineTo(s * 0.71, s * 0.86);
  body.lineTo(s * 0.76, s * 0.26);
  p.drawPath(body);
  p.drawLine(QPointF(s * 0.43, s * 0.42), QPointF(s * 0.43, s * 0.7));
  p.drawLine(QPointF(s * 0.57, s * 0.42), QPointF(s * 0.57, s * 0.7));
}

}  // namespace

QPixmap todoTypeGlyph(TodoTypeIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  return views::drawLineIcon(size, color, devicePixelRatio, [icon](QPainter& p, qreal s) {
    switch (icon) {
      case TodoTypeIcon::checklist:
        drawChecklist(p, s);
        break;
      case TodoTypeIcon::bug:
        drawBug(p, s);
        break;
      case TodoTypeIcon::note:
        drawNote(p, s);
        break;
      case TodoTypeIcon::idea:
        drawIdea(p, s);
        break;
      case TodoTypeIcon::warning:
        drawWarning(p, s);
        break;
      case TodoTypeIcon::flag:
        drawFlag(p, s);
        break;
    }
  });
}

QPixmap todoTypeGlyph(const QString& iconKey, int size, const QColor& color, qreal devicePixelRatio) {
  return todoTypeGlyph(todoTypeIcon(iconKey), size, color, devicePixelRatio);
}

QPixmap todoActionIcon(TodoActionIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  return views::drawLineIcon(size, color, devicePixelRatio, [icon](QPainter& p, qreal s) {
    if (icon == TodoActionIcon::manageTypes) {
      drawManageTypes(p, s);
    } else {
      drawRemove(p, s);
    }
  });
}

}  // namespace vorlen::todo
