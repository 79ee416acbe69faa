#pragma once
// The glyphs of the rich-text editors and embed views, from the icon fonts, drawn in a colour at a size.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <functional>

namespace vorlen::editor_views {

enum class EditorIcon {
  symbol,        // the symbol picker: an omega
  formula,       // insert a formula: a summation sign
  addCircle,     // add a grid row or column
  removeCircle,  // remove a grid row or column
  trash,         // clear a level
  arrowBack,     // one level up
  chevronUp,     // collapse
  chevronDown,   // expand
  checkedBox,    // a resolved to-do
  lock,          // a locked node
  fullscreen,    // open a view full screen: four corners
};

// A glyph drawn at a size in a colour, for a device pixel ratio.
using GlyphPainter = std::function<QPixmap(int size, const QColor& color, qreal devicePixelRatio)>;
GlyphPainter glyphOf(EditorIcon icon);

QPixmap editorIconPixmap(EditorIcon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);
QIcon editorIcon(EditorIcon icon, int size, const QColor& color);

}  // namespace vorlen::editor_views
