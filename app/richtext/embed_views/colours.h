#pragma once
#include <QColor>

#include "frame/theme/palettes.h"

namespace vorlen::richtext {

// The colour at an opacity, as the embed views' translucent fills and borders take the theme's roles.
inline QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(float(opacity));
  return color;
}

// The colour at an opacity laid over an opaque ground, as it is drawn there.
inline QColor over(const QColor& ground, const QColor& color, double opacity) {
  const auto at = [opacity](double g, double c) { return float(g + (c - g) * opacity); };
  return QColor::fromRgbF(at(ground.redF(), color.redF()), at(ground.greenF(), color.greenF()),
                          at(ground.blueF(), color.blueF()));
}

// Error texts in the destructive colour, lightened on a dark background where that colour is too deep to
// read.
inline QColor errorTextColor(const theme::ThemeColors& colors) {
  return colors.background.lightnessF() < 0.5 ? colors.destructive.lighter(170) : colors.destructive;
}

}  // namespace vorlen::richtext
