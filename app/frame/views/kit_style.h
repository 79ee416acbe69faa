#pragma once
// Values of the kit's buttons and selects beyond the shared sizes (views_style.h), by role.
namespace vorlen::views::kit_style {

// A pressed button's fill, darker by this factor (QColor::darker).
inline constexpr int kButtonPressedDarker = 115;
// A select's chevron, and the room between it and the chosen entry.
inline constexpr int kSelectChevronSize = 16;
inline constexpr int kSelectChevronGap = 8;

}  // namespace vorlen::views::kit_style
