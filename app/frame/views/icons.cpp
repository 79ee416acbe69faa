#include "frame/views/icons.h"

#include <QPainter>
#include <QSvgRenderer>

#include "frame/views/toolkit_glyphs.h"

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

FontGlyph appIconGlyph(AppIcon icon) {
  switch (icon) {
    case AppIcon::check:
      return lineGlyph(0xE06C);  // check
    case AppIcon::circle:
      return lineGlyph(0xE076);  // circle
    case AppIcon::inbox:
      return lineGlyph(0xE0F7);  // inbox
    case AppIcon::user:
      return lineGlyph(0xE19F);  // user
    case AppIcon::arrowBack:
      return lineGlyph(0xE048);  // arrow-left
    case AppIcon::close:
      return lineGlyph(0xE1B2);  // x
    case AppIcon::help:
      return requireToolkitGlyph(0xF7E4);
    case AppIcon::play:
      return materialGlyph(0xE037);  // play_arrow
    case AppIcon::pause:
      return materialGlyph(0xE034);  // pause
    case AppIcon::screenRotation:
      return requireToolkitGlyph(0xF0817);
    case AppIcon::openInNew:
      return requireToolkitGlyph(0xE45A);
    case AppIcon::video:
      return requireToolkitGlyph(0xF23C);
    case AppIcon::musicNote:
      return requireToolkitGlyph(0xE4CE);
    case AppIcon::notebook:
      return requireToolkitGlyph(0xEE93);
    case AppIcon::logout:
      return lineGlyph(0xE10E);  // log-out
    case AppIcon::edit:
      return lineGlyph(0xE1F9);  // pencil
    case AppIcon::trash:
      return lineGlyph(0xE18E);  // trash-2
    case AppIcon::teacher:
      return lineGlyph(0xE234);  // graduation-cap
    case AppIcon::wallet:
      return lineGlyph(0xE204);  // wallet
    case AppIcon::ticket:
      return lineGlyph(0xE20F);  // ticket
    case AppIcon::gift:
      return lineGlyph(0xE0E1);  // gift
    case AppIcon::chat:
      return lineGlyph(0xE117);  // message-square
    case AppIcon::flag:
      return lineGlyph(0xE0D1);  // flag
    case AppIcon::shield:
      return lineGlyph(0xE1FF);  // shield-check
    case AppIcon::document:
      return lineGlyph(0xE0CC);  // file-text
    case AppIcon::child:
      return lineGlyph(0xE2CE);  // baby
    case AppIcon::info:
      return lineGlyph(0xE0F9);  // info
    case AppIcon::lightbulb:
      return lineGlyph(0xE1C2);  // lightbulb
    case AppIcon::settings:
      return lineGlyph(0xE154);  // settings
    case AppIcon::sun:
      return lineGlyph(0xE178);  // sun
    case AppIcon::moon:
      return lineGlyph(0xE11E);  // moon
    case AppIcon::monitor:
      return lineGlyph(0xE11D);  // monitor
    case AppIcon::refresh:
      return lineGlyph(0xE145);  // refresh-cw
    case AppIcon::calendar:
      return lineGlyph(0xE063);  // calendar
    case AppIcon::chevronLeft:
      return lineGlyph(0xE06E);  // chevron-left
    case AppIcon::chevronRight:
      return lineGlyph(0xE06F);  // chevron-right
    case AppIcon::chevronDown:
      return lineGlyph(0xE06D);  // chevron-down
    case AppIcon::chevronUp:
      return lineGlyph(0xE070);  // chevron-up
    case AppIcon::undo:
      return lineGlyph(0xE2A1);  // undo-2
    case AppIcon::redo:
      return lineGlyph(0xE2A0);  // redo-2
    case AppIcon::plus:
      return lineGlyph(0xE13D);  // plus
    case AppIcon::warning:
      return lineGlyph(0xE193);  // triangle-alert
    case AppIcon::search:
      return lineGlyph(0xE151);  // search
    case AppIcon::more:
      return lineGlyph(0xE0B6);  // ellipsis
    case AppIcon::book:
      return lineGlyph(0xE05F);  // book-open
    case AppIcon::trophy:
      return lineGlyph(0xE373);  // trophy
  }
  return lineGlyph(0xE076);
}

QPixmap iconPixmap(AppIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  return fontGlyphPixmap(appIconGlyph(icon), size, color, devicePixelRatio);
}

QImage tintedPicture(const QString& path, int size, const QColor& color, qreal devicePixelRatio) {
  QImage image(QSize(size, size) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::transparent);
  QSvgRenderer renderer(path);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, size, size));
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(QRectF(0, 0, size, size), color);
  return image;
}

QIcon iconOf(AppIcon icon, int size, const QColor& color) {
  QIcon result;
  result.addPixmap(iconPixmap(icon, size, color, 1.0));
  result.addPixmap(iconPixmap(icon, size, color, 2.0));
  return result;
}

}  // namespace vorlen::views
