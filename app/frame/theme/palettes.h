#pragma once
// The colour roles of the interface and their values in each palette, light and dark.
#include <QColor>

#include "frame/theme/theme_settings.h"

namespace vorlen::theme {

struct ThemeColors {
  QColor background;
  QColor foreground;
  QColor card;
  QColor cardForeground;
  QColor primary;
  QColor primaryForeground;
  QColor muted;
  QColor mutedForeground;
  QColor destructive;
  QColor destructiveForeground;
  QColor border;
  QColor ring;
  bool operator==(const ThemeColors&) const = default;
};

ThemeColors paletteColors(AppThemePalette palette, bool dark);

}  // namespace vorlen::theme
