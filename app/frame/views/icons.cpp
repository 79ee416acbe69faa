/*
 * Draws the icon set with painter calls and turns pictures and icons into pixmaps, images and
 * QIcons in a given colour. The shared canvas function prepares a transparent square and a round
 * pen, then hands the painter to a callback; the icon function supplies a callback that picks the
 * strokes by enumerator. Coordinates are fractions of the side, so one description serves all
 * sizes. SVG pictures take a separate path: they are rendered first and recoloured afterwards.
 */
#include "frame/views/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <cmath>

namespace vorlen::views {

// Callers work in points from 0 to `size`; the pixel ratio is dealt with here. The callback runs
// before the function returns, so it may capture by reference. It has to hold a target, since
// calling an empty std::function throws.
QPixmap drawLineIcon(int size, const QColor& color, qreal devicePixelRatio,
                     const std::function<void(QPainter& p, qreal s)>& draw) {
  // The buffer is counted in device pixels and rounded to whole ones: 20 points at ratio 1.5 give
  // 30 pixels, 17 at 1.25 give 21.
  QPixmap pixmap(QSize(size, size) * devicePixelRatio);
  // Set before the painter opens, so that the painter scales points to pixels by itself.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // A new pixmap has undefined content, so it must be cleared before anything is drawn.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  // A twelfth of the side, but at least 1.5 so that small icons stay legible: size 16 would give
  // 1.33 and gets 1.5, size 24 gets 2. The two meet at 18.
  QPen pen(color, std::max<qreal>(1.5, s / 12));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  draw(p, s);
  return pixmap;
}

// The switch has no default, so a compiler can warn when a new enumerator lacks a case. A value
// without a case would come out as an empty transparent square.
QPixmap iconPixmap(AppIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  return drawLineIcon(size, color, devicePixelRatio, [icon, &color](QPainter& p, qreal s) {
    // A margin of 12 percent leaves room for the half of the stroke that falls outside the shape:
    // at size 24 the box starts at 2.88 and a 2 point pen reaches out to 1.88.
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
        // drawArc counts in sixteenths of a degree, from three o'clock, counter-clockwise when
        // positive. This is the upper half of an ellipse, the shoulders; its box runs past the
        // bottom edge to 1.16, but the arc ends at the middle, 0.86.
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
        // With the round cap a point becomes a dot as wide as the pen, 2 points at size 24.
        p.drawPoint(QPointF(s * 0.5, s * 0.72));
        break;
      }
      case AppIcon::play: {
        QPainterPath triangle;
        triangle.moveTo(s * 0.3, s * 0.18);
        triangle.lineTo(s * 0.82, s * 0.5);
        triangle.lineTo(s * 0.3, s * 0.82);
        triangle.closeSubpath();
        // The pen stays on, so its round joins soften the corners of the filled triangle.
        p.setBrush(color);
        p.drawPath(triangle);
        break;
      }
      case AppIcon::pause:
        p.setBrush(color);
        // Without a pen the bars keep their exact width of 0.18 and the gap from 0.42 to 0.58
        // stays open.
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(s * 0.24, s * 0.18, s * 0.18, s * 0.64), s * 0.03, s * 0.03);
        p.drawRoundedRect(QRectF(s * 0.58, s * 0.18, s * 0.18, s * 0.64), s * 0.03, s * 0.03);
        break;
      case AppIcon::openInNew: {
        QPainterPath frame;
        frame.moveTo(s * 0.46, s * 0.18);
        frame.lineTo(s * 0.18, s * 0.18);
        frame.lineTo(s * 0.18, s * 0.82);
        frame.lineTo(s * 0.82, s * 0.82);
        frame.lineTo(s * 0.82, s * 0.54);
        p.drawPath(frame);
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.84, s * 0.16));
        p.drawLine(QPointF(s * 0.6, s * 0.16), QPointF(s * 0.84, s * 0.16));
        p.drawLine(QPointF(s * 0.84, s * 0.16), QPointF(s * 0.84, s * 0.4));
        break;
      }
      case AppIcon::video: {
        p.drawRoundedRect(QRectF(s * 0.1, s * 0.24, s * 0.8, s * 0.58), s * 0.1, s * 0.1);
        p.drawLine(QPointF(s * 0.34, s * 0.1), QPointF(s * 0.44, s * 0.22));
        p.drawLine(QPointF(s * 0.66, s * 0.1), QPointF(s * 0.56, s * 0.22));
        QPainterPath mark;
        mark.moveTo(s * 0.43, s * 0.4);
        mark.lineTo(s * 0.62, s * 0.53);
        mark.lineTo(s * 0.43, s * 0.66);
        mark.closeSubpath();
        p.drawPath(mark);
        break;
      }
      case AppIcon::musicNote:
        p.drawLine(QPointF(s * 0.56, s * 0.16), QPointF(s * 0.56, s * 0.7));
        p.drawArc(QRectF(s * 0.56, s * 0.1, s * 0.3, s * 0.3), 90 * 16, -90 * 16);
        p.drawEllipse(QRectF(s * 0.3, s * 0.6, s * 0.26, s * 0.22));
        break;
      case AppIcon::notebook:
        p.drawRoundedRect(QRectF(s * 0.22, s * 0.12, s * 0.6, s * 0.76), s * 0.06, s * 0.06);
        // Three short dashes that cross the left edge at 0.22, like the rings of a binder.
        for (qreal y : {0.3, 0.5, 0.7}) p.drawLine(QPointF(s * 0.14, s * y), QPointF(s * 0.3, s * y));
        p.drawLine(QPointF(s * 0.42, s * 0.34), QPointF(s * 0.68, s * 0.34));
        p.drawLine(QPointF(s * 0.42, s * 0.5), QPointF(s * 0.68, s * 0.5));
        break;
      case AppIcon::logout: {
        QPainterPath door;
        door.moveTo(s * 0.46, s * 0.16);
        door.lineTo(s * 0.2, s * 0.16);
        door.lineTo(s * 0.2, s * 0.84);
        door.lineTo(s * 0.46, s * 0.84);
        p.drawPath(door);
        p.drawLine(QPointF(s * 0.4, s * 0.5), QPointF(s * 0.84, s * 0.5));
        p.drawLine(QPointF(s * 0.84, s * 0.5), QPointF(s * 0.68, s * 0.34));
        p.drawLine(QPointF(s * 0.84, s * 0.5), QPointF(s * 0.68, s * 0.66));
        break;
      }
      case AppIcon::edit: {
        QPainterPath pencil;
        pencil.moveTo(s * 0.18, s * 0.82);
        pencil.lineTo(s * 0.22, s * 0.64);
        pencil.lineTo(s * 0.66, s * 0.2);
        pencil.lineTo(s * 0.8, s * 0.34);
        pencil.lineTo(s * 0.36, s * 0.78);
        pencil.closeSubpath();
        p.drawPath(pencil);
        // Parallel to the pencil's upper end and 0.1 further down the shaft on both axes; both
        // ends lie on the long edges.
        p.drawLine(QPointF(s * 0.56, s * 0.3), QPointF(s * 0.7, s * 0.44));
        break;
      }
      case AppIcon::trash:
        p.drawLine(QPointF(s * 0.16, s * 0.26), QPointF(s * 0.84, s * 0.26));
        p.drawLine(QPointF(s * 0.4, s * 0.26), QPointF(s * 0.42, s * 0.14));
        p.drawLine(QPointF(s * 0.42, s * 0.14), QPointF(s * 0.58, s * 0.14));
        p.drawLine(QPointF(s * 0.58, s * 0.14), QPointF(s * 0.6, s * 0.26));
        p.drawRoundedRect(QRectF(s * 0.26, s * 0.26, s * 0.48, s * 0.6), s * 0.06, s * 0.06);
        p.drawLine(QPointF(s * 0.42, s * 0.42), QPointF(s * 0.42, s * 0.7));
        p.drawLine(QPointF(s * 0.58, s * 0.42), QPointF(s * 0.58, s * 0.7));
        break;
      case AppIcon::teacher: {
        QPainterPath cap;
        cap.moveTo(s * 0.5, s * 0.2);
        cap.lineTo(s * 0.92, s * 0.4);
        cap.lineTo(s * 0.5, s * 0.6);
        cap.lineTo(s * 0.08, s * 0.4);
        cap.closeSubpath();
        p.drawPath(cap);
        // The lower half of the ellipse, from the left end through the bottom to the right end.
        p.drawArc(QRectF(s * 0.26, s * 0.34, s * 0.48, s * 0.44), 180 * 16, 180 * 16);
        // The tassel starts on the cap's edge, which is at about 0.43 in height where x is 0.86.
        p.drawLine(QPointF(s * 0.86, s * 0.43), QPointF(s * 0.86, s * 0.68));
        break;
      }
      case AppIcon::wallet:
        p.drawRoundedRect(QRectF(s * 0.12, s * 0.24, s * 0.76, s * 0.56), s * 0.08, s * 0.08);
        p.drawLine(QPointF(s * 0.2, s * 0.24), QPointF(s * 0.66, s * 0.12));
        // The clasp ends at 0.88, flush with the right side of the body.
        p.drawRoundedRect(QRectF(s * 0.6, s * 0.44, s * 0.28, s * 0.16), s * 0.04, s * 0.04);
        break;
      case AppIcon::ticket: {
        QPainterPath t;
        t.moveTo(s * 0.12, s * 0.26);
        t.lineTo(s * 0.88, s * 0.26);
        t.lineTo(s * 0.88, s * 0.42);
        // Path arcs take whole degrees, unlike drawArc. Starting at the top of a circle centred on
        // the right edge and turning counter-clockwise, the arc passes x 0.8 and so cuts a notch
        // into the ticket. It begins at the current point, (0.88, 0.42); any other start would add
        // a joining line.
        t.arcTo(QRectF(s * 0.8, s * 0.42, s * 0.16, s * 0.16), 90, 180);
        t.lineTo(s * 0.88, s * 0.74);
        t.lineTo(s * 0.12, s * 0.74);
        t.lineTo(s * 0.12, s * 0.58);
        // The matching notch on the left: from the bottom of the circle at (0.12, 0.58) through x
        // 0.2 up to 0.42. Closing the path then draws the rest of the left edge.
        t.arcTo(QRectF(s * 0.04, s * 0.42, s * 0.16, s * 0.16), 270, 180);
        t.closeSubpath();
        p.drawPath(t);
        p.drawLine(QPointF(s * 0.62, s * 0.32), QPointF(s * 0.62, s * 0.68));
        break;
      }
      case AppIcon::gift:
        p.drawRect(QRectF(s * 0.16, s * 0.36, s * 0.68, s * 0.16));
        p.drawRect(QRectF(s * 0.22, s * 0.52, s * 0.56, s * 0.32));
        p.drawLine(QPointF(s * 0.5, s * 0.36), QPointF(s * 0.5, s * 0.84));
        // The two loops of the bow mirror each other. This one runs from its right end over the
        // top to its bottom, the next from its bottom over the top to its left end, and they meet
        // at (0.5, 0.27) above the ribbon.
        p.drawArc(QRectF(s * 0.28, s * 0.16, s * 0.22, s * 0.22), 0, 270 * 16);
        p.drawArc(QRectF(s * 0.5, s * 0.16, s * 0.22, s * 0.22), -90 * 16, 270 * 16);
        break;
      case AppIcon::chat: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(s * 0.12, s * 0.16, s * 0.76, s * 0.52), s * 0.12, s * 0.12);
        p.drawPath(bubble);
        p.drawLine(QPointF(s * 0.3, s * 0.68), QPointF(s * 0.26, s * 0.86));
        p.drawLine(QPointF(s * 0.26, s * 0.86), QPointF(s * 0.46, s * 0.68));
        p.drawLine(QPointF(s * 0.3, s * 0.36), QPointF(s * 0.7, s * 0.36));
        p.drawLine(QPointF(s * 0.3, s * 0.5), QPointF(s * 0.56, s * 0.5));
        break;
      }
      case AppIcon::flag: {
        p.drawLine(QPointF(s * 0.22, s * 0.12), QPointF(s * 0.22, s * 0.88));
        QPainterPath cloth;
        // The cloth is left open on the left, where the pole already draws that side.
        cloth.moveTo(s * 0.22, s * 0.16);
        cloth.lineTo(s * 0.8, s * 0.16);
        cloth.lineTo(s * 0.66, s * 0.34);
        cloth.lineTo(s * 0.8, s * 0.52);
        cloth.lineTo(s * 0.22, s * 0.52);
        p.drawPath(cloth);
        break;
      }
      case AppIcon::shield: {
        QPainterPath shield;
        shield.moveTo(s * 0.5, s * 0.1);
        shield.lineTo(s * 0.84, s * 0.22);
        shield.cubicTo(s * 0.84, s * 0.58, s * 0.7, s * 0.78, s * 0.5, s * 0.9);
        // Control points mirror those of the right side about x 0.5, for instance 0.7 and 0.3;
        // change both together to keep the shield even. Closing the path draws the left shoulder.
        shield.cubicTo(s * 0.3, s * 0.78, s * 0.16, s * 0.58, s * 0.16, s * 0.22);
        shield.closeSubpath();
        p.drawPath(shield);
        p.drawLine(QPointF(s * 0.36, s * 0.5), QPointF(s * 0.46, s * 0.6));
        p.drawLine(QPointF(s * 0.46, s * 0.6), QPointF(s * 0.66, s * 0.38));
        break;
      }
      case AppIcon::document: {
        QPainterPath page;
        page.moveTo(s * 0.22, s * 0.1);
        page.lineTo(s * 0.6, s * 0.1);
        page.lineTo(s * 0.8, s * 0.3);
        page.lineTo(s * 0.8, s * 0.9);
        page.lineTo(s * 0.22, s * 0.9);
        page.closeSubpath();
        p.drawPath(page);
        for (qreal y : {0.46, 0.6, 0.74}) p.drawLine(QPointF(s * 0.34, s * y), QPointF(s * 0.68, s * y));
        break;
      }
      case AppIcon::child:
        p.drawEllipse(QRectF(s * 0.36, s * 0.1, s * 0.28, s * 0.28));
        p.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.5, s * 0.64));
        p.drawLine(QPointF(s * 0.26, s * 0.48), QPointF(s * 0.74, s * 0.48));
        p.drawLine(QPointF(s * 0.5, s * 0.64), QPointF(s * 0.34, s * 0.88));
        p.drawLine(QPointF(s * 0.5, s * 0.64), QPointF(s * 0.66, s * 0.88));
        break;
      case AppIcon::info:
        p.drawEllipse(box);
        p.drawLine(QPointF(s * 0.5, s * 0.46), QPointF(s * 0.5, s * 0.7));
        p.drawPoint(QPointF(s * 0.5, s * 0.32));
        break;
      case AppIcon::lightbulb:
        // From -30 to 210 degrees, which leaves 120 degrees open at the bottom for the neck.
        p.drawArc(QRectF(s * 0.24, s * 0.08, s * 0.52, s * 0.52), -30 * 16, 240 * 16);
        p.drawLine(QPointF(s * 0.37, s * 0.56), QPointF(s * 0.38, s * 0.7));
        p.drawLine(QPointF(s * 0.63, s * 0.56), QPointF(s * 0.62, s * 0.7));
        p.drawLine(QPointF(s * 0.38, s * 0.7), QPointF(s * 0.62, s * 0.7));
        p.drawLine(QPointF(s * 0.42, s * 0.84), QPointF(s * 0.58, s * 0.84));
        break;
      case AppIcon::settings: {
        const QPointF c(s * 0.5, s * 0.5);
        p.drawEllipse(c, s * 0.12, s * 0.12);
        for (int i = 0; i < 8; ++i) {
          // Eight directions 45 degrees apart, in radians as std::cos and std::sin expect.
          const qreal a = i * M_PI / 4;
          p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * s * 0.26,
                     c + QPointF(std::cos(a), std::sin(a)) * s * 0.38);
        }
        // The ring has the radius at which the teeth begin, so they stand on it without a gap.
        p.drawEllipse(c, s * 0.26, s * 0.26);
        break;
      }
      case AppIcon::sun: {
        const QPointF c(s * 0.5, s * 0.5);
        p.drawEllipse(c, s * 0.16, s * 0.16);
        for (int i = 0; i < 8; ++i) {
          const qreal a = i * M_PI / 4;
          // Rays start at 0.28 while the disc ends at 0.16, which keeps them apart from it.
          p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * s * 0.28,
                     c + QPointF(std::cos(a), std::sin(a)) * s * 0.4);
        }
        break;
      }
      case AppIcon::moon: {
        QPainterPath moon;
        moon.moveTo(s * 0.62, s * 0.14);
        // The outer curve, counter-clockwise from 60 to 330 degrees. arcTo first draws a line from
        // the current point to the start of the arc.
        moon.arcTo(QRectF(s * 0.14, s * 0.14, s * 0.72, s * 0.72), 60, 270);
        // The negative sweep turns clockwise, from 250 back to 50 degrees, and forms the inner
        // curve.
        moon.arcTo(QRectF(s * 0.3, s * 0.08, s * 0.5, s * 0.56), 250, -200);
        p.drawPath(moon);
        break;
      }
      case AppIcon::monitor:
        p.drawRoundedRect(QRectF(s * 0.1, s * 0.16, s * 0.8, s * 0.52), s * 0.06, s * 0.06);
        p.drawLine(QPointF(s * 0.5, s * 0.68), QPointF(s * 0.5, s * 0.82));
        p.drawLine(QPointF(s * 0.32, s * 0.84), QPointF(s * 0.68, s * 0.84));
        break;
      case AppIcon::refresh:
        // Runs from 60 to 340 degrees and leaves a gap of 80 on the right. The arrowhead's corner
        // sits on the start of the arc: 0.5 + 0.32 * cos 60° is 0.66, and the height there is
        // about 0.22.
        p.drawArc(QRectF(s * 0.18, s * 0.18, s * 0.64, s * 0.64), 60 * 16, 280 * 16);
        p.drawLine(QPointF(s * 0.66, s * 0.22), QPointF(s * 0.8, s * 0.16));
        p.drawLine(QPointF(s * 0.66, s * 0.22), QPointF(s * 0.7, s * 0.36));
        break;
      case AppIcon::calendar:
        p.drawRoundedRect(QRectF(s * 0.14, s * 0.2, s * 0.72, s * 0.66), s * 0.08, s * 0.08);
        p.drawLine(QPointF(s * 0.14, s * 0.4), QPointF(s * 0.86, s * 0.4));
        p.drawLine(QPointF(s * 0.34, s * 0.12), QPointF(s * 0.34, s * 0.28));
        p.drawLine(QPointF(s * 0.66, s * 0.12), QPointF(s * 0.66, s * 0.28));
        break;
      case AppIcon::chevronLeft:
        p.drawLine(QPointF(s * 0.62, s * 0.22), QPointF(s * 0.36, s * 0.5));
        p.drawLine(QPointF(s * 0.36, s * 0.5), QPointF(s * 0.62, s * 0.78));
        break;
      case AppIcon::chevronRight:
        p.drawLine(QPointF(s * 0.38, s * 0.22), QPointF(s * 0.64, s * 0.5));
        p.drawLine(QPointF(s * 0.64, s * 0.5), QPointF(s * 0.38, s * 0.78));
        break;
      case AppIcon::chevronDown:
        p.drawLine(QPointF(s * 0.22, s * 0.38), QPointF(s * 0.5, s * 0.64));
        p.drawLine(QPointF(s * 0.5, s * 0.64), QPointF(s * 0.78, s * 0.38));
        break;
      case AppIcon::undo:
        // Starts at the top, (0.5, 0.26), where the arrowhead sits, and sweeps 250 degrees
        // clockwise. Redo is the mirror image with the sign of the sweep turned, so the two should
        // be changed as a pair.
        p.drawArc(QRectF(s * 0.2, s * 0.26, s * 0.6, s * 0.5), 90 * 16, -250 * 16);
        p.drawLine(QPointF(s * 0.5, s * 0.26), QPointF(s * 0.34, s * 0.14));
        p.drawLine(QPointF(s * 0.5, s * 0.26), QPointF(s * 0.36, s * 0.4));
        break;
      case AppIcon::redo:
        p.drawArc(QRectF(s * 0.2, s * 0.26, s * 0.6, s * 0.5), 90 * 16, 250 * 16);
        p.drawLine(QPointF(s * 0.5, s * 0.26), QPointF(s * 0.66, s * 0.14));
        p.drawLine(QPointF(s * 0.5, s * 0.26), QPointF(s * 0.64, s * 0.4));
        break;
      case AppIcon::plus:
        p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.8));
        p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
        break;
      case AppIcon::warning:
        p.drawPolygon(
            QPolygonF{QPointF(s * 0.5, s * 0.14), QPointF(s * 0.88, s * 0.82), QPointF(s * 0.12, s * 0.82)});
        p.drawLine(QPointF(s * 0.5, s * 0.4), QPointF(s * 0.5, s * 0.58));
        p.drawPoint(QPointF(s * 0.5, s * 0.7));
        break;
      case AppIcon::search:
        p.drawEllipse(QRectF(s * 0.18, s * 0.18, s * 0.46, s * 0.46));
        // The handle begins just inside the rim, which crosses the diagonal at about 0.573, so no
        // gap shows between them.
        p.drawLine(QPointF(s * 0.56, s * 0.56), QPointF(s * 0.82, s * 0.82));
        break;
      case AppIcon::chevronUp:
        p.drawLine(QPointF(s * 0.22, s * 0.62), QPointF(s * 0.5, s * 0.36));
        p.drawLine(QPointF(s * 0.5, s * 0.36), QPointF(s * 0.78, s * 0.62));
        break;
      case AppIcon::more: {
        p.setBrush(color);
        // The pen would widen the dots by its own width; without it each is 0.16 across, 3.84
        // points at size 24.
        p.setPen(Qt::NoPen);
        for (const qreal x : {0.22, 0.5, 0.78}) p.drawEllipse(QPointF(s * x, s * 0.5), s * 0.08, s * 0.08);
        break;
      }
      case AppIcon::book: {
        QPainterPath left;
        left.moveTo(s * 0.5, s * 0.28);
        left.cubicTo(s * 0.38, s * 0.2, s * 0.22, s * 0.2, s * 0.12, s * 0.24);
        left.lineTo(s * 0.12, s * 0.78);
        left.cubicTo(s * 0.22, s * 0.74, s * 0.38, s * 0.74, s * 0.5, s * 0.82);
        // Despite the variable's name the outline goes on around the right page, as a mirror of
        // the left, and ends where it began. The spine is a separate line.
        left.cubicTo(s * 0.62, s * 0.74, s * 0.78, s * 0.74, s * 0.88, s * 0.78);
        left.lineTo(s * 0.88, s * 0.24);
        left.cubicTo(s * 0.78, s * 0.2, s * 0.62, s * 0.2, s * 0.5, s * 0.28);
        p.drawPath(left);
        p.drawLine(QPointF(s * 0.5, s * 0.28), QPointF(s * 0.5, s * 0.82));
        break;
      }
      case AppIcon::trophy: {
        QPainterPath cup;
        cup.moveTo(s * 0.3, s * 0.16);
        cup.lineTo(s * 0.7, s * 0.16);
        cup.lineTo(s * 0.7, s * 0.38);
        cup.cubicTo(s * 0.7, s * 0.52, s * 0.6, s * 0.6, s * 0.5, s * 0.6);
        cup.cubicTo(s * 0.4, s * 0.6, s * 0.3, s * 0.52, s * 0.3, s * 0.38);
        cup.closeSubpath();
        p.drawPath(cup);
        // The left half of an ellipse here and the right half below, so both handles open towards
        // the cup.
        p.drawArc(QRectF(s * 0.14, s * 0.2, s * 0.2, s * 0.22), 90 * 16, 180 * 16);
        p.drawArc(QRectF(s * 0.66, s * 0.2, s * 0.2, s * 0.22), 270 * 16, 180 * 16);
        p.drawLine(QPointF(s * 0.5, s * 0.6), QPointF(s * 0.5, s * 0.76));
        p.drawLine(QPointF(s * 0.32, s * 0.84), QPointF(s * 0.68, s * 0.84));
        break;
      }
      case AppIcon::screenRotation:
        p.drawRoundedRect(QRectF(s * 0.3, s * 0.12, s * 0.4, s * 0.76), s * 0.06, s * 0.06);
        // The arcs lie on one circle half a turn apart, 200 to 250 degrees at the lower left and
        // 20 to 70 at the upper right.
        p.drawArc(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), 200 * 16, 50 * 16);
        p.drawArc(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), 20 * 16, 50 * 16);
        break;
    }
  });
}

// Only the coverage of the rendered file matters, since its colours are replaced. A file that
// can't be loaded renders nothing and yields a fully transparent image.
QImage tintedPicture(const QString& path, int size, const QColor& color, qreal devicePixelRatio) {
  QImage image(QSize(size, size) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::transparent);
  QSvgRenderer renderer(path);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The picture is stretched to the square, so a file that isn't square comes out distorted.
  renderer.render(&painter, QRectF(0, 0, size, size));
  // SourceIn keeps the new colour only as far as the image is already opaque: a half covered edge
  // pixel gets the colour at half strength, an empty one stays empty. It must therefore come after
  // the render; a translucent colour multiplies its own alpha in.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(QRectF(0, 0, size, size), color);
  return image;
}

QIcon iconOf(AppIcon icon, int size, const QColor& color) {
  QIcon result;
  result.addPixmap(iconPixmap(icon, size, color, 1.0));
  // Both pixmaps measure `size` points, so for 16 the icon holds 16 and 32 pixels and Qt can
  // choose the one that suits the screen.
  result.addPixmap(iconPixmap(icon, size, color, 2.0));
  return result;
}

}  // namespace vorlen::views
