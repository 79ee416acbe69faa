/*
 * Turns a toolbar action, a size, a colour and a device pixel ratio into a pixmap. The text colour
 * action is painted as a letter through drawLineIcon; the others are looked up in glyphFor, which
 * picks a glyph from one of three font sources, and are rendered by fontGlyphPixmap. No state is
 * kept here between calls.
 */
#include "richtext/editors/toolbar/toolbar_icons.h"

#include <QPainter>

#include "frame/views/icons.h"
#include "frame/views/toolkit_glyphs.h"

namespace vorlen::toolbar {

namespace {

// A letter drawn in the glyph's colour, centred in its square.
void drawLetter(QPainter& p, qreal s, const QString& letter, QPointF shift = {}) {
  // The letter takes the painter's current pen, so the colour must be set before this runs.
  QFont font(QStringLiteral("Noto Sans"));
  // 72% of the side, cut to whole pixels: a side of 20 gives 14.4, so 14.
  font.setPixelSize(int(s * 0.72));
  p.setFont(font);
  // The shift is a fraction of the side, not pixels: {0, -0.1} on a side of 20 raises the box by
  // 2, and the letter is centred in the moved box.
  p.drawText(QRectF(shift.x() * s, shift.y() * s, s, s), Qt::AlignCenter, letter);
}

views::FontGlyph glyphFor(ToolbarIcon icon) {
  switch (icon) {
    case ToolbarIcon::undo:
      return views::materialGlyph(0xE166);  // undo
    case ToolbarIcon::redo:
      return views::materialGlyph(0xE15A);  // redo
    case ToolbarIcon::bold:
      return views::requireToolkitGlyph(0xE2AF);
    case ToolbarIcon::italic:
      return views::requireToolkitGlyph(0xE2B6);
    case ToolbarIcon::underline:
      return views::requireToolkitGlyph(0xE2C2);
    case ToolbarIcon::strike:
      return views::requireToolkitGlyph(0xE2BF);
    case ToolbarIcon::clearFormat:
      return views::requireToolkitGlyph(0xE2B0);
    case ToolbarIcon::orderedList:
      return views::materialGlyph(0xE242);  // format_list_numbered
    case ToolbarIcon::bulletList:
      return views::materialGlyph(0xE241);  // format_list_bulleted
    case ToolbarIcon::checklist:
      return views::materialGlyph(0xE6B1);  // checklist
    case ToolbarIcon::alignLeft:
      return views::materialGlyph(0xE236);  // format_align_left
    case ToolbarIcon::alignCenter:
      return views::materialGlyph(0xE234);  // format_align_center
    case ToolbarIcon::alignRight:
      return views::materialGlyph(0xE237);  // format_align_right
    case ToolbarIcon::alignJustify:
      return views::materialGlyph(0xE235);  // format_align_justify
    case ToolbarIcon::todo:
      return views::lineGlyph(0xE4C3);  // list-todo
    case ToolbarIcon::table:
      return views::lineGlyph(0xE17D);  // table
    case ToolbarIcon::image:
      return views::lineGlyph(0xE0F6);  // image
    case ToolbarIcon::video:
      return views::lineGlyph(0xE1A5);  // video
    case ToolbarIcon::docx:
      return views::lineGlyph(0xE0CC);  // file-text
    case ToolbarIcon::childNodes:
      return views::lineGlyph(0xE125);  // network
    case ToolbarIcon::chevronDown:
      return views::lineGlyph(0xE06D);  // chevron-down
    // toolbarIconPixmap handles this one before it asks here; listing it lets the switch name each
    // enumerator without a default.
    case ToolbarIcon::textColor:
      break;
  }
  // The chevron stands in for textColor or a value outside the enum, so a glyph is still returned.
  return views::lineGlyph(0xE06D);
}

}  // namespace

QPixmap toolbarIconPixmap(ToolbarIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  // The text colour's face is a letter of the text font over the bar the button draws in the colour.
  if (icon == ToolbarIcon::textColor) {
    return views::drawLineIcon(size, color, devicePixelRatio, [](QPainter& p, qreal s) {
      drawLetter(p, s, QStringLiteral("A"), {0, -0.1});
    });
  }
  return views::fontGlyphPixmap(glyphFor(icon), size, color, devicePixelRatio);
}

}  // namespace vorlen::toolbar
