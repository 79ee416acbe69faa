#pragma once
#include <QColor>

#include "frame/theme/palettes.h"

namespace vorlen::richtext {

// The colour at an opacity, as the embed views' translucent fills and borders take the theme's roles.
inline QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(float(opacity));
  return color;
}

// Error texts in the destructive colour, lightened on a dark background where that colour is too deep to
// read.
inline QColor errorTextColor(const theme::ThemeColors& colors) {
  return colors.background.lightnessF() < 0.5 ? colors.destructive.lighter(170) : colors.destructive;
}

}  // namespace vorlen::richtext
