/*
 * Builds a theme from the settings and the platform's brightness and turns it into Qt's own types.
 * Light or dark is settled first, since the palette's colours depend on it; then each text style
 * goes through the font fallback merge. The finished struct carries what the fonts, the Qt palette
 * and the card painting need, so these read no settings.
 */
#include "frame/theme/app_theme.h"

#include "frame/theme/contrast_roles.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace vorlen::theme {

namespace {
// The kit's own typography before the platform fallbacks.
Typography baseTypography() {
  const QString sans = QStringLiteral("Geist");
  Typography t;
  t.small = {12, 400, sans, {}};
  t.body = {14, 400, sans, {}};
  t.large = {16, 500, sans, {}};
  t.title = {18, 600, sans, {}};
  t.code = {14, 400, QStringLiteral("Geist Mono"), {"Menlo", "monospace"}};
  return t;
}
}  // namespace

bool isDark(const AppThemeSettings& settings, Brightness platform) {
  switch (settings.mode) {
    case AppThemeModeOption::dark:
      return true;
    case AppThemeModeOption::light:
      return false;
    case AppThemeModeOption::system:
      return platform == Brightness::dark;
  }
  // Reached only by a mode outside the enumerators, which then counts as light.
  return false;
}

AppTheme themeFor(const AppThemeSettings& settings, Brightness platform) {
  AppTheme theme;
  theme.palette = settings.palette;
  theme.dark = isDark(settings, platform);
  theme.colors = paletteColors(settings.palette, theme.dark);
  theme.typography = baseTypography();
  // The desktop client uses the macOS row everywhere.
  const PlatformFontFallback row = platformFontFallback(FontPlatform::macOS);
  // The macOS row names no family of its own, so Geist and Geist Mono stay in front and only the
  // fallback lists change.
  theme.typography.forEach([&](TextStyle& style) { style = applyFontFallback(style, row); });
  return theme;
}

Brightness systemBrightness() {
  // Without an application object there is no palette to ask.
  if (!qGuiApp) return Brightness::light;
  const QPalette palette = QGuiApplication::palette();
  // Dark means a window darker than the text on it: lightness 30 under text of 230 is dark, equal
  // values count as light.
  return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness()
             ? Brightness::dark
             : Brightness::light;
}

QFont AppTheme::font(const TextStyle& style) const {
  QFont font;
  QStringList families;
  // The order matters: the style's own family is tried first, and the fallbacks supply the glyphs
  // it lacks.
  if (style.family) families.append(*style.family);
  families.append(style.fallback);
  font.setFamilies(families);
  font.setPixelSize(style.pixelSize);
  font.setWeight(static_cast<QFont::Weight>(style.weight));
  return font;
}

QPalette AppTheme::qtPalette() const {
  const ThemeColors& c = colors;
  QPalette p;
  p.setColor(QPalette::Window, c.background);
  p.setColor(QPalette::WindowText, c.foreground);
  p.setColor(QPalette::Base, c.card);
  p.setColor(QPalette::AlternateBase, c.muted);
  p.setColor(QPalette::Text, c.foreground);
  p.setColor(QPalette::Button, c.card);
  p.setColor(QPalette::ButtonText, c.foreground);
  p.setColor(QPalette::Highlight, c.primary);
  p.setColor(QPalette::HighlightedText, c.primaryForeground);
  p.setColor(QPalette::PlaceholderText, c.mutedForeground);
  p.setColor(QPalette::ToolTipBase, c.card);
  p.setColor(QPalette::ToolTipText, c.foreground);
  p.setColor(QPalette::Link, c.primary);
  p.setColor(QPalette::BrightText, c.destructive);
  p.setColor(QPalette::Light, c.muted);
  p.setColor(QPalette::Midlight, c.muted);
  // Field outlines take the mid role: it stands out from the page.
  p.setColor(QPalette::Mid, fieldOutline(c));
  p.setColor(QPalette::Dark, c.border);
  p.setColor(QPalette::Shadow, c.border);
  // Must follow the calls above: setColor() without a group fills the disabled group too and would
  // overwrite these dimmed texts.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, c.mutedForeground);
  }
  return p;
}

void paintCardSurface(QPainter& painter, const QRectF& rect, const AppTheme& theme) {
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // Half a pixel of inset keeps a border of width 1, which is drawn centred on the path, inside
  // the rectangle. The default radius of 6 gives corners of 12.
  shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), theme.radius * 2, theme.radius * 2);
  painter.fillPath(shape, theme.colors.card);
  painter.setPen(QPen(theme.colors.border, theme.borderWidth));
  painter.drawPath(shape);
}

}  // namespace vorlen::theme
