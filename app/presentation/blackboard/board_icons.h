#pragma once
// The line icons of the blackboard panel, drawn in a colour at a size.
#include <QColor>
#include <QIcon>

namespace vorlen::blackboard {

enum class BoardIcon { dragHandle, pen, browse, tools, laser, eraser, collapse, hideBoard };

QIcon boardIcon(BoardIcon icon, int size, const QColor& color);

}  // namespace vorlen::blackboard
