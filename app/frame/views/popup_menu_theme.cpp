#include "frame/views/popup_menu_theme.h"

#include <QMenu>

#include "frame/theme/theme_scope.h"

namespace vorlen::views {

void applyPopupMenuTheme(QMenu* menu, const QWidget* themeSource) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(themeSource ? themeSource : menu);
  QPalette colours = menu->palette();
  colours.setColor(QPalette::Window, theme.colors.card);
  colours.setColor(QPalette::Base, theme.colors.card);
  colours.setColor(QPalette::WindowText, theme.colors.foreground);
  colours.setColor(QPalette::Text, theme.colors.foreground);
  colours.setColor(QPalette::ButtonText, theme.colors.foreground);
  colours.setColor(QPalette::Highlight, theme.colors.muted);
  colours.setColor(QPalette::HighlightedText, theme.colors.foreground);
  colours.setColor(QPalette::Disabled, QPalette::WindowText, theme.colors.mutedForeground);
  colours.setColor(QPalette::Disabled, QPalette::Text, theme.colors.mutedForeground);
  colours.setColor(QPalette::Disabled, QPalette::ButtonText, theme.colors.mutedForeground);
  menu->setPalette(colours);
}

}  // namespace vorlen::views
