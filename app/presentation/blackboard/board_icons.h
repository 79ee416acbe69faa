#pragma once
// The icons of the blackboard panel: glyphs of the app's line icon font, in a colour at a size.
#include <QColor>
#include <QIcon>

#include "frame/views/icon_fonts.h"

namespace vorlen::blackboard {

enum class BoardIcon { dragHandle, pen, browse, tools, laser, eraser, collapse, hideBoard };

views::FontGlyph boardGlyph(BoardIcon icon);
QIcon boardIcon(BoardIcon icon, int size, const QColor& color);

}  // namespace vorlen::blackboard
