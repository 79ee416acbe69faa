#pragma once
// The glyphs of the rich-text toolbars' own actions, from the icon fonts, drawn in a colour at a size: the
// character styles, colour, lists, alignment, history and the insert actions.
#include <QColor>
#include <QPixmap>

namespace vorlen::toolbar {

enum class ToolbarIcon {
  undo,
  redo,
  bold,
  italic,
  underline,
  strike,
  textColor,    // a letter over a bar, the bar drawn by the button in the chosen colour
  clearFormat,  // a letter with a slash
  orderedList,
  bulletList,
  checklist,
  alignLeft,
  alignCenter,
  alignRight,
  alignJustify,
  todo,        // a to-do: a ticked box with a line
  table,       // a grid
  image,       // a picture: a frame with a hill and the sun
  video,       // a screen with a play mark
  docx,        // a page with a folded corner and a W
  childNodes,  // a node with two branches
  chevronDown,
};

QPixmap toolbarIconPixmap(ToolbarIcon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);

}  // namespace vorlen::toolbar
