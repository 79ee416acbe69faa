#pragma once
#include <QColor>

namespace vorlen::richtext {

// The colour at an opacity, as the embed views' translucent fills and borders take the theme's roles.
inline QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(float(opacity));
  return color;
}

}  // namespace vorlen::richtext
