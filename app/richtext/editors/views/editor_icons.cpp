#include "richtext/editors/views/editor_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "frame/views/icons.h"

namespace vorlen::editor_views {

namespace {

void drawPolyline(QPainter& p, std::initializer_list<QPointF> points) {
  QPainterPath path;
  bool first = true;
  for (const QPointF& point : points) {
    if (first)
      path.moveTo(point);
    else
      path.lineTo(point);
    first = false;
  }
  p.drawPath(path);
}

}  // namespace

QPixmap editorIconPixmap(EditorIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  if (icon == EditorIcon::arrowBack)
    return views::iconPixmap(views::AppIcon::arrowBack, size, color, devicePixelRatio);
  return views::drawLineIcon(size, color, devicePixelRatio, [icon, &color](QPainter& p, qreal s) {
    const auto at = [s](qreal x, qreal y) { return QPointF(s * x, s * y); };
    const QRectF box(s * 0.14, s * 0.14, s * 0.72, s * 0.72);
    switch (icon) {
      case EditorIcon::symbol: {
        QPainterPath omega;
        omega.moveTo(at(0.2, 0.8));
        omega.lineTo(at(0.38, 0.8));
        omega.lineTo(at(0.38, 0.7));
        omega.arcTo(QRectF(at(0.18, 0.16), at(0.82, 0.74)), 235, -290);
        omega.lineTo(at(0.62, 0.8));
        omega.lineTo(at(0.8, 0.8));
        p.drawPath(omega);
        break;
      }
      case EditorIcon::formula:
        drawPolyline(p, {at(0.76, 0.24), at(0.76, 0.18), at(0.24, 0.18), at(0.54, 0.5), at(0.24, 0.82),
                         at(0.76, 0.82), at(0.76, 0.76)});
        break;
      case EditorIcon::addCircle:
        p.drawEllipse(box);
        p.drawLine(at(0.5, 0.32), at(0.5, 0.68));
        p.drawLine(at(0.32, 0.5), at(0.68, 0.5));
        break;
      case EditorIcon::removeCircle:
        p.drawEllipse(box);
        p.drawLine(at(0.32, 0.5), at(0.68, 0.5));
        break;
      case EditorIcon::trash:
        p.drawLine(at(0.18, 0.26), at(0.82, 0.26));
        drawPolyline(p, {at(0.4, 0.26), at(0.42, 0.16), at(0.58, 0.16), at(0.6, 0.26)});
        drawPolyline(p, {at(0.26, 0.26), at(0.3, 0.84), at(0.7, 0.84), at(0.74, 0.26)});
        p.drawLine(at(0.43, 0.4), at(0.44, 0.7));
        p.drawLine(at(0.57, 0.4), at(0.56, 0.7));
        break;
      case EditorIcon::chevronUp:
        drawPolyline(p, {at(0.26, 0.62), at(0.5, 0.38), at(0.74, 0.62)});
        break;
      case EditorIcon::chevronDown:
        drawPolyline(p, {at(0.26, 0.38), at(0.5, 0.62), at(0.74, 0.38)});
        break;
      case EditorIcon::checkedBox:
        p.drawRoundedRect(box, s * 0.1, s * 0.1);
        drawPolyline(p, {at(0.3, 0.5), at(0.45, 0.65), at(0.72, 0.36)});
        break;
      case EditorIcon::lock:
        p.drawRoundedRect(QRectF(at(0.2, 0.44), at(0.8, 0.86)), s * 0.08, s * 0.08);
        p.drawArc(QRectF(at(0.32, 0.14), at(0.68, 0.62)), 0, 180 * 16);
        p.drawLine(at(0.32, 0.38), at(0.32, 0.44));
        p.drawLine(at(0.68, 0.38), at(0.68, 0.44));
        break;
      case EditorIcon::fullscreen:
        drawPolyline(p, {at(0.16, 0.38), at(0.16, 0.16), at(0.38, 0.16)});
        drawPolyline(p, {at(0.62, 0.16), at(0.84, 0.16), at(0.84, 0.38)});
        drawPolyline(p, {at(0.84, 0.62), at(0.84, 0.84), at(0.62, 0.84)});
        drawPolyline(p, {at(0.38, 0.84), at(0.16, 0.84), at(0.16, 0.62)});
        break;
      case EditorIcon::arrowBack:
        break;
    }
    Q_UNUSED(color);
  });
}

QIcon editorIcon(EditorIcon icon, int size, const QColor& color) {
  QIcon result;
  result.addPixmap(editorIconPixmap(icon, size, color, 1.0));
  result.addPixmap(editorIconPixmap(icon, size, color, 2.0));
  return result;
}

GlyphPainter glyphOf(EditorIcon icon) {
  return
      [icon](int size, const QColor& color, qreal dpr) { return editorIconPixmap(icon, size, color, dpr); };
}

}  // namespace vorlen::editor_views
