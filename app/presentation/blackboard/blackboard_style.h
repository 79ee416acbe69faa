/*
 * Fixes the panel's pixel sizes, shadow, palette and timing in one place, so that building,
 * painting and refreshing it work from the same numbers.
 */
#pragma once
// The sizes, colours and texts of the blackboard's panel, by role.
#include <QColor>
#include <array>

namespace vorlen::blackboard::style {

inline constexpr int kPanelRadius = 18;
inline constexpr double kPanelOpacity = 0.96;
inline constexpr int kShadowAlpha = 0x1F;
inline constexpr int kShadowOffsetY = 8;
inline constexpr int kShadowBlur = 16;
inline constexpr int kGap = 8;
inline constexpr int kToggleSpacing = 4;
inline constexpr int kModeIconSize = 16;
inline constexpr int kToolIconSize = 18;
inline constexpr int kColorDotSize = 8;
inline constexpr int kSwatchSize = 20;
inline constexpr int kLabelBottom = 6;
inline constexpr int kAnimationMs = 180;

// Written as 0xAARRGGBB, so the leading FF makes a colour opaque; the sheet lays out one swatch
// per entry, in this order.
inline const std::array<QColor, 5> kPalette = {QColor::fromRgba(0xFFFF5252), QColor::fromRgba(0xFF448AFF),
                                               QColor::fromRgba(0xFFFFC107), QColor::fromRgba(0xFF4CAF50),
                                               QColor::fromRgba(0xFFFFFFFF)};

// The lower end, 1, is written where the panel sets up and refreshes the slider.
inline constexpr double kPenSliderMax = 12;

}  // namespace vorlen::blackboard::style
