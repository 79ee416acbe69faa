/*
 * Maps each to-do type and dialog action to a code point in an icon font and renders it as a
 * pixmap in the given size, colour and pixel ratio. Types use the toolkit font, actions the line
 * font.
 */
#include "todo_icons.h"

#include "frame/views/icon_fonts.h"
#include "frame/views/toolkit_glyphs.h"

namespace vorlen::todo {

namespace {

views::FontGlyph glyphFor(TodoTypeIcon icon) {
  switch (icon) {
    case TodoTypeIcon::checklist:
      return views::requireToolkitGlyph(0xEF4B);
    case TodoTypeIcon::bug:
      return views::requireToolkitGlyph(0xEF04);
    case TodoTypeIcon::note:
      return views::requireToolkitGlyph(0xF3E8);
    case TodoTypeIcon::idea:
      return views::requireToolkitGlyph(0xF854);
    case TodoTypeIcon::warning:
      return views::requireToolkitGlyph(0xF02A0);
    case TodoTypeIcon::flag:
      return views::requireToolkitGlyph(0xF07B);
  }
  // Reached only by a value outside the enumerators; it draws the checklist, like the first case.
  return views::requireToolkitGlyph(0xEF4B);
}

}  // namespace

QPixmap todoTypeGlyph(TodoTypeIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  return views::fontGlyphPixmap(glyphFor(icon), size, color, devicePixelRatio);
}

QPixmap todoTypeGlyph(const QString& iconKey, int size, const QColor& color, qreal devicePixelRatio) {
  return todoTypeGlyph(todoTypeIcon(iconKey), size, color, devicePixelRatio);
}

// Only managing types is tested for, so an action added to the enum would draw the bin until it
// gets its own branch.
QPixmap todoActionIcon(TodoActionIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  // Managing the types: sliders; removing one: the bin.
  const views::FontGlyph glyph =
      icon == TodoActionIcon::manageTypes ? views::lineGlyph(0xE29A) : views::lineGlyph(0xE18E);
  return views::fontGlyphPixmap(glyph, size, color, devicePixelRatio);
}

}  // namespace vorlen::todo
