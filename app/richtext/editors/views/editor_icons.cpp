/*
 * Turns an editor icon into a glyph of one of two icon fonts and paints it at the requested size
 * and colour; the pixmap, the icon and the deferred painter share one lookup, so a new icon needs
 * only its case there.
 */
#include "richtext/editors/views/editor_icons.h"

#include "frame/views/icon_fonts.h"
#include "frame/views/toolkit_glyphs.h"

namespace vorlen::editor_views {

namespace {

views::FontGlyph glyphFor(EditorIcon icon) {
  switch (icon) {
    case EditorIcon::symbol:
      return views::requireToolkitGlyph(0xE232);
    case EditorIcon::formula:
      return views::lineGlyph(0xE201);  // sigma, the kit's formula icon
    case EditorIcon::addCircle:
      return views::requireToolkitGlyph(0xE047);
    case EditorIcon::removeCircle:
      return views::requireToolkitGlyph(0xE516);
    case EditorIcon::trash:
      return views::requireToolkitGlyph(0xE1BB);
    case EditorIcon::arrowBack:
      return views::requireToolkitGlyph(0xE092);
    case EditorIcon::chevronUp:
      return views::requireToolkitGlyph(0xE354);
    case EditorIcon::chevronDown:
      return views::requireToolkitGlyph(0xE355);
    case EditorIcon::checkedBox:
      return views::requireToolkitGlyph(0xE159);
    case EditorIcon::lock:
      return views::requireToolkitGlyph(0xE3B1);
    case EditorIcon::fullscreen:
      return views::lineGlyph(0xE112);  // maximize
  }
  // Reached only by a value outside the named enumerators, as each of those returns from its case;
  // such a value draws the formula glyph.
  return views::lineGlyph(0xE201);
}

}  // namespace

QPixmap editorIconPixmap(EditorIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  return views::fontGlyphPixmap(glyphFor(icon), size, color, devicePixelRatio);
}

QIcon editorIcon(EditorIcon icon, int size, const QColor& color) {
  QIcon result;
  result.addPixmap(editorIconPixmap(icon, size, color, 1.0));
  result.addPixmap(editorIconPixmap(icon, size, color, 2.0));
  return result;
}

// The lambda holds the icon by value, so the painter can be kept and called after this returns,
// with size, colour and ratio chosen at each call.
GlyphPainter glyphOf(EditorIcon icon) {
  return
      [icon](int size, const QColor& color, qreal dpr) { return editorIconPixmap(icon, size, color, dpr); };
}

}  // namespace vorlen::editor_views
