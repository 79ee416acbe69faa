#pragma once
// A popup menu takes the application's palette, not its parent's: this gives it the theme's colours of
// the place it opens from.
class QMenu;
class QWidget;

namespace vorlen::views {

void applyPopupMenuTheme(QMenu* menu, const QWidget* themeSource);

}  // namespace vorlen::views
