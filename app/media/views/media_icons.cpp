/*
 * Maps each icon role of the media views to a code point of the line icon font and has the shared
 * glyph function render it as a pixmap. The mapping is one switch, so a new role needs its own
 * case there.
 */
#include "media/views/media_icons.h"

#include "frame/views/icon_fonts.h"

namespace vorlen::media {

namespace {

views::FontGlyph glyphFor(MediaIcon icon) {
  switch (icon) {
    case MediaIcon::video:
      return views::lineGlyph(0xE1A5);  // video
    case MediaIcon::error:
      return views::lineGlyph(0xE077);  // circle-alert
    case MediaIcon::alert:
      return views::lineGlyph(0xE193);  // triangle-alert
    case MediaIcon::waiting:
      return views::lineGlyph(0xE087);  // clock
    case MediaIcon::image:
      return views::lineGlyph(0xE0F6);  // image
    case MediaIcon::resize:
      return views::lineGlyph(0xE1C5);  // move-diagonal-2
    case MediaIcon::copy:
      return views::lineGlyph(0xE09E);  // copy
    case MediaIcon::save:
      return views::lineGlyph(0xE0B2);  // download
    case MediaIcon::zoom:
      return views::lineGlyph(0xE1B6);  // zoom-in
  }
  // Reached only by a value outside the enumerators, as each of those returns above; it gets the
  // image glyph.
  return views::lineGlyph(0xE0F6);
}

}  // namespace

QPixmap mediaIconPixmap(MediaIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  return views::fontGlyphPixmap(glyphFor(icon), size, color, devicePixelRatio);
}

}  // namespace vorlen::media
