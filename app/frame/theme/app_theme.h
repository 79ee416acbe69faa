#pragma once
// The theme every view takes its colours, sizes and fonts from: the palette's colours for light or
// dark, the typography by size (12, 14, 16, 18 pixels) with Chinese font fallbacks, the border
// width and the chart colours.
#include <QFont>
#include <QPalette>

class QPainter;

#include "frame/theme/chart_palette.h"
#include "frame/theme/font_fallback.h"
#include "frame/theme/palettes.h"
#include "frame/theme/theme_settings.h"

namespace vorlen::theme {

enum class Brightness { light, dark };

struct Typography {
  TextStyle small;  // 12
  TextStyle body;   // 14
  TextStyle large;  // 16
  TextStyle title;  // 18
  TextStyle code;   // 14, monospaced

  template <class F>
  void forEach(F&& f) {
    for (TextStyle* style : {&small, &body, &large, &title, &code}) f(*style);
  }
};

struct AppTheme {
  AppThemePalette palette = AppThemePalette::blue;
  bool dark = false;
  ThemeColors colors;
  Typography typography;
  double borderWidth = 1;
  double radius = 6;
  ChartPalette chart;

  // The font of a style, with its fallbacks as further families.
  QFont font(const TextStyle& style) const;
  // The Qt palette with the roles filled from the colours (window: background, highlight: primary,
  // placeholder: muted foreground, ...).
  QPalette qtPalette() const;
};

// The surface of dialogs and cards: the card colour inside the theme's border, corners rounded twice the
// theme's radius.
void paintCardSurface(QPainter& painter, const QRectF& rect, const AppTheme& theme);

// Whether the settings and the platform brightness call for dark: dark and light are fixed, system
// follows the brightness.
bool isDark(const AppThemeSettings& settings, Brightness platform);
AppTheme themeFor(const AppThemeSettings& settings, Brightness platform);
// The brightness of the platform's own palette.
Brightness systemBrightness();

}  // namespace vorlen::theme
