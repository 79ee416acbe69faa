#include "frame/theme/palettes.h"

#include "frame/theme/contrast_roles.h"

namespace vorlen::theme {

namespace {

// How much deeper than the muted fill the tints are that muted texts stand on.
constexpr int kMutedTintDarker = 110;
// Hue in degrees, saturation and lightness in percent.
QColor hsl(double h, double s, double l) {
  return QColor::fromHslF(static_cast<float>(h / 360.0), static_cast<float>(s / 100.0),
                          static_cast<float>(l / 100.0));
}

// The neutral grounds the palettes share; each palette adds its primary colour.
struct Neutrals {
  QColor background, foreground, card, muted, mutedForeground, border;
};

Neutrals lightNeutrals(AppThemePalette palette) {
  const QColor white = hsl(0, 0, 100);
  switch (palette) {
    case AppThemePalette::blue:
      return {white,
              hsl(222.2, 84, 4.9),
              white,
              hsl(210, 40, 96.1),
              hsl(215.4, 16.3, 46.9),
              hsl(214.3, 31.8, 91.4)};
    case AppThemePalette::violet:
      return {white, hsl(224, 71.4, 4.1), white, hsl(220, 14.3, 95.9), hsl(220, 8.9, 46.1), hsl(220, 13, 91)};
    case AppThemePalette::orange:
    case AppThemePalette::yellow:
      return {white, hsl(20, 14.3, 4.1), white, hsl(60, 4.8, 95.9), hsl(25, 5.3, 44.7), hsl(20, 5.9, 90)};
    case AppThemePalette::rose:
    case AppThemePalette::green:
      break;
  }
  return {white, hsl(240, 10, 3.9), white, hsl(240, 4.8, 95.9), hsl(240, 3.8, 46.1), hsl(240, 5.9, 90)};
}

Neutrals darkNeutrals(AppThemePalette palette) {
  switch (palette) {
    case AppThemePalette::blue: {
      const QColor ground = hsl(222.2, 84, 4.9);
      const QColor raised = hsl(217.2, 32.6, 17.5);
      return {ground, hsl(210, 40, 98), ground, raised, hsl(215, 20.2, 65.1), raised};
    }
    case AppThemePalette::violet: {
      const QColor ground = hsl(224, 71.4, 4.1);
      const QColor raised = hsl(215, 27.9, 16.9);
      return {ground, hsl(210, 20, 98), ground, raised, hsl(217.9, 10.6, 64.9), raised};
    }
    case AppThemePalette::orange:
    case AppThemePalette::yellow: {
      const QColor ground = hsl(20, 14.3, 4.1);
      const QColor raised = hsl(12, 6.5, 15.1);
      return {ground, hsl(60, 9.1, 97.8), ground, raised, hsl(24, 5.4, 63.9), raised};
    }
    case AppThemePalette::rose:
    case AppThemePalette::green:
      break;
  }
  return {hsl(20, 14.3, 4.1), hsl(0, 0, 95),     hsl(24, 9.8, 10),
          hsl(0, 0, 15),      hsl(240, 5, 64.9), hsl(240, 3.7, 15.9)};
}

struct Accent {
  QColor primary, primaryForeground;
};

Accent accentOf(AppThemePalette palette, bool dark) {
  switch (palette) {
    case AppThemePalette::rose:
      return {hsl(346.8, 77.2, 49.8), hsl(355.7, 100, 97.3)};
    case AppThemePalette::orange:
      return dark ? Accent{hsl(20.5, 90.2, 48.2), hsl(60, 9.1, 97.8)}
                  : Accent{hsl(24.6, 95, 44), hsl(60, 9.1, 97.8)};
    case AppThemePalette::green:
      return dark ? Accent{hsl(142.1, 70.6, 45.3), hsl(144.9, 80.4, 10)}
                  : Accent{hsl(142.1, 76.2, 36.3), hsl(355.7, 100, 97.3)};
    case AppThemePalette::blue:
      return dark ? Accent{hsl(217.2, 91.2, 59.8), hsl(222.2, 47.4, 11.2)}
                  : Accent{hsl(221.2, 83.2, 53.3), hsl(210, 40, 98)};
    case AppThemePalette::yellow:
      // On white a bright yellow cannot carry text: the light look takes its amber.
      return dark ? Accent{hsl(47.9, 95.8, 53.1), hsl(26, 83.3, 14.1)}
                  : Accent{hsl(38, 92, 38), hsl(26, 83.3, 14.1)};
    case AppThemePalette::violet:
      return dark ? Accent{hsl(263.4, 70, 58), hsl(210, 20, 98)}
                  : Accent{hsl(262.1, 83.3, 57.8), hsl(210, 20, 98)};
  }
  return {};
}
}  // namespace

ThemeColors paletteColors(AppThemePalette palette, bool dark) {
  const Neutrals n = dark ? darkNeutrals(palette) : lightNeutrals(palette);
  const Accent a = accentOf(palette, dark);
  ThemeColors colors;
  colors.background = n.background;
  colors.foreground = n.foreground;
  colors.card = n.card;
  colors.cardForeground = n.foreground;
  colors.primary = a.primary;
  colors.primaryForeground = a.primaryForeground;
  colors.muted = n.muted;
  // Muted texts read at 4.5:1 also on the muted fill (chips, badges, secondary buttons) and on the light
  // tints a little deeper than it (a message bubble).
  colors.mutedForeground = readableOn(n.mutedForeground, n.muted.darker(kMutedTintDarker));
  // One red serves as the fill under light text and as text on the light page; on the dark page a text
  // takes it lightened (readableOn).
  colors.destructive = hsl(0, 72.2, 50.6);
  colors.destructiveForeground = hsl(0, 0, 98);
  colors.border = n.border;
  colors.ring = a.primary;
  return colors;
}

}  // namespace vorlen::theme
