#pragma once
// A popup menu takes the application's palette, not its parent's: this gives it the theme's colours of
// the place it opens from.
class QMenu;
class QWidget;

namespace vorlen::views {

void applyPopupMenuTheme(QMenu* menu, const QWidget* themeSource);

// A window of its own (a file picker) takes neither: this gives it the palette and body font of the
// theme of the place it opens from.
void applyWindowTheme(QWidget* window, const QWidget* themeSource);

}  // namespace vorlen::views
