#include "presentation/blackboard/board_icons.h"

#include "frame/views/icon_fonts.h"

namespace vorlen::blackboard {

views::FontGlyph boardGlyph(BoardIcon icon) {
  switch (icon) {
    case BoardIcon::dragHandle:
      return views::lineGlyph(0xE0EB);  // grip-vertical
    case BoardIcon::pen:
      return views::lineGlyph(0xE130);  // pen-line
    case BoardIcon::browse:
      return views::lineGlyph(0xE121);  // move
    case BoardIcon::tools:
      return views::lineGlyph(0xE1DD);  // palette
    case BoardIcon::laser:
      return views::lineGlyph(0xE0AC);  // crosshair
    case BoardIcon::eraser:
      return views::lineGlyph(0xE28F);  // eraser
    case BoardIcon::collapse:
      return views::lineGlyph(0xE070);  // chevron-up
    case BoardIcon::hideBoard:
      return views::lineGlyph(0xE0BB);  // eye-off
  }
  return views::lineGlyph(0xE0EB);
}

QIcon boardIcon(BoardIcon icon, int size, const QColor& color) {
  // Drawn at twice the size: crisp on the high-density screens the panel is mostly used on.
  return QIcon(views::fontGlyphPixmap(boardGlyph(icon), size, color, 2.0));
}

}  // namespace vorlen::blackboard
