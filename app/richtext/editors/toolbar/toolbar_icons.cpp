#include "richtext/editors/toolbar/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "frame/views/icons.h"

namespace vorlen::toolbar {

namespace {

// A letter drawn in the glyph's colour, centred in its square.
void drawLetter(QPainter& p, qreal s, const QString& letter, bool bold, bool italic, QPointF shift = {}) {
  QFont font(QStringLiteral("Noto Sans"));
  font.setPixelSize(int(s * 0.72));
  font.setBold(bold);
  font.setItalic(italic);
  p.setFont(font);
  p.drawText(QRectF(shift.x() * s, shift.y() * s, s, s), Qt::AlignCenter, letter);
}

void drawLines(QPainter& p, qreal s, const std::initializer_list<std::pair<qreal, qreal>>& spans) {
  qreal y = 0.24;
  for (const auto& [from, to] : spans) {
    p.drawLine(QPointF(s * from, s * y), QPointF(s * to, s * y));
    y += 0.17;
  }
}

}  // namespace

QPixmap toolbarIconPixmap(ToolbarIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  switch (icon) {
    case ToolbarIcon::video:
      return views::iconPixmap(views::AppIcon::video, size, color, devicePixelRatio);
    case ToolbarIcon::chevronDown:
      return views::iconPixmap(views::AppIcon::chevronDown, size, color, devicePixelRatio);
    default:
      break;
  }
  return views::drawLineIcon(size, color, devicePixelRatio, [icon](QPainter& p, qreal s) {
    const auto at = [s](qreal x, qreal y) { return QPointF(s * x, s * y); };
    switch (icon) {
      case ToolbarIcon::undo:
      case ToolbarIcon::redo: {
        p.save();
        if (icon == ToolbarIcon::redo) {
          p.translate(s, 0);
          p.scale(-1, 1);
        }
        QPainterPath path;
        path.moveTo(at(0.3, 0.4));
        path.lineTo(at(0.62, 0.4));
        path.cubicTo(at(0.9, 0.4), at(0.9, 0.8), at(0.62, 0.8));
        path.lineTo(at(0.4, 0.8));
        p.drawPath(path);
        p.drawLine(at(0.3, 0.4), at(0.44, 0.26));
        p.drawLine(at(0.3, 0.4), at(0.44, 0.54));
        p.restore();
        break;
      }
      case ToolbarIcon::bold:
        drawLetter(p, s, QStringLiteral("B"), true, false);
        break;
      case ToolbarIcon::italic:
        drawLetter(p, s, QStringLiteral("I"), false, true);
        break;
      case ToolbarIcon::underline:
        drawLetter(p, s, QStringLiteral("U"), false, false, {0, -0.06});
        p.drawLine(at(0.26, 0.86), at(0.74, 0.86));
        break;
      case ToolbarIcon::strike:
        drawLetter(p, s, QStringLiteral("S"), false, false);
        p.drawLine(at(0.18, 0.52), at(0.82, 0.52));
        break;
      case ToolbarIcon::textColor:
        drawLetter(p, s, QStringLiteral("A"), false, false, {0, -0.1});
        break;
      case ToolbarIcon::clearFormat:
        drawLetter(p, s, QStringLiteral("T"), false, false, {-0.06, 0});
        p.drawLine(at(0.56, 0.62), at(0.86, 0.9));
        p.drawLine(at(0.86, 0.62), at(0.56, 0.9));
        break;
      case ToolbarIcon::orderedList: {
        QFont font(QStringLiteral("Noto Sans"));
        font.setPixelSize(std::max(6, int(s * 0.26)));
        p.setFont(font);
        qreal y = 0.16;
        for (const char* n : {"1", "2", "3"}) {
          p.drawText(QRectF(at(0.06, y), at(0.32, y + 0.24)), Qt::AlignCenter, QString::fromLatin1(n));
          p.drawLine(at(0.42, y + 0.12), at(0.86, y + 0.12));
          y += 0.25;
        }
        break;
      }
      case ToolbarIcon::bulletList: {
        for (qreal y : {0.28, 0.5, 0.72}) {
          p.save();
          p.setBrush(p.pen().color());
          p.drawEllipse(at(0.2, y), s * 0.04, s * 0.04);
          p.restore();
          p.drawLine(at(0.38, y), at(0.86, y));
        }
        break;
      }
      case ToolbarIcon::checklist:
        for (qreal y : {0.28, 0.66}) {
          p.drawRoundedRect(QRectF(at(0.1, y - 0.12), at(0.34, y + 0.12)), s * 0.04, s * 0.04);
          p.drawLine(at(0.46, y), at(0.88, y));
        }
        p.drawLine(at(0.15, 0.28), at(0.21, 0.34));
        p.drawLine(at(0.21, 0.34), at(0.31, 0.2));
        break;
      case ToolbarIcon::alignLeft:
        drawLines(p, s, {{0.14, 0.86}, {0.14, 0.6}, {0.14, 0.86}, {0.14, 0.6}});
        break;
      case ToolbarIcon::alignCenter:
        drawLines(p, s, {{0.14, 0.86}, {0.27, 0.73}, {0.14, 0.86}, {0.27, 0.73}});
        break;
      case ToolbarIcon::alignRight:
        drawLines(p, s, {{0.14, 0.86}, {0.4, 0.86}, {0.14, 0.86}, {0.4, 0.86}});
        break;
      case ToolbarIcon::alignJustify:
        drawLines(p, s, {{0.14, 0.86}, {0.14, 0.86}, {0.14, 0.86}, {0.14, 0.86}});
        break;
      case ToolbarIcon::todo:
        p.drawRoundedRect(QRectF(at(0.12, 0.16), at(0.7, 0.74)), s * 0.08, s * 0.08);
        p.drawLine(at(0.24, 0.44), at(0.36, 0.56));
        p.drawLine(at(0.36, 0.56), at(0.58, 0.32));
        p.drawLine(at(0.5, 0.86), at(0.88, 0.86));
        p.drawLine(at(0.82, 0.56), at(0.82, 0.86));
        break;
      case ToolbarIcon::table:
        p.drawRoundedRect(QRectF(at(0.12, 0.18), at(0.88, 0.82)), s * 0.06, s * 0.06);
        p.drawLine(at(0.12, 0.39), at(0.88, 0.39));
        p.drawLine(at(0.12, 0.6), at(0.88, 0.6));
        p.drawLine(at(0.5, 0.18), at(0.5, 0.82));
        break;
      case ToolbarIcon::image: {
        p.drawRoundedRect(QRectF(at(0.1, 0.16), at(0.9, 0.84)), s * 0.08, s * 0.08);
        p.drawEllipse(at(0.66, 0.36), s * 0.07, s * 0.07);
        QPainterPath hill;
        hill.moveTo(at(0.12, 0.76));
        hill.lineTo(at(0.38, 0.48));
        hill.lineTo(at(0.6, 0.7));
        hill.lineTo(at(0.7, 0.6));
        hill.lineTo(at(0.88, 0.78));
        p.drawPath(hill);
        break;
      }
      case ToolbarIcon::docx: {
        QPainterPath page;
        page.moveTo(at(0.2, 0.1));
        page.lineTo(at(0.6, 0.1));
        page.lineTo(at(0.8, 0.3));
        page.lineTo(at(0.8, 0.9));
        page.lineTo(at(0.2, 0.9));
        page.closeSubpath();
        p.drawPath(page);
        QPainterPath w;
        w.moveTo(at(0.32, 0.44));
        w.lineTo(at(0.4, 0.74));
        w.lineTo(at(0.5, 0.52));
        w.lineTo(at(0.6, 0.74));
        w.lineTo(at(0.68, 0.44));
        p.drawPath(w);
        break;
      }
      case ToolbarIcon::childNodes:
        p.drawRoundedRect(QRectF(at(0.34, 0.1), at(0.66, 0.34)), s * 0.05, s * 0.05);
        p.drawLine(at(0.5, 0.34), at(0.5, 0.5));
        p.drawLine(at(0.24, 0.5), at(0.76, 0.5));
        p.drawLine(at(0.24, 0.5), at(0.24, 0.64));
        p.drawLine(at(0.76, 0.5), at(0.76, 0.64));
        p.drawRoundedRect(QRectF(at(0.1, 0.64), at(0.38, 0.88)), s * 0.05, s * 0.05);
        p.drawRoundedRect(QRectF(at(0.62, 0.64), at(0.9, 0.88)), s * 0.05, s * 0.05);
        break;
      case ToolbarIcon::video:
      case ToolbarIcon::chevronDown:
        break;
    }
  });
}

}  // namespace vorlen::toolbar
