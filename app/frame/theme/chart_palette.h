#pragma once
// The eight series colours of every chart; series i takes colour i modulo 8.
#include <QColor>
#include <array>

namespace vorlen::theme {

struct ChartPalette {
  std::array<QColor, 8> colors{QColor(0x4C, 0x6F, 0xFF), QColor(0x00, 0xB8, 0xA9), QColor(0xFF, 0x8F, 0x3D),
                               QColor(0xEE, 0x52, 0x53), QColor(0x9B, 0x59, 0xB6), QColor(0x22, 0xA6, 0xB3),
                               QColor(0x6A, 0xB0, 0x4C), QColor(0xF0, 0x93, 0x2B)};

  QColor colorAt(int index) const { return colors[static_cast<size_t>(((index % 8) + 8) % 8)]; }
};

}  // namespace vorlen::theme
