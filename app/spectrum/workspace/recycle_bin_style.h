#pragma once
// Sizes of the recycle bin dialog by role; colours come from the theme.
namespace vorlen::workspace::recycle_bin_style {

inline constexpr int kPadding = 16;
inline constexpr int kGap = 12;
inline constexpr int kTitleHelpGap = 4;
inline constexpr int kActionGap = 8;
inline constexpr int kIconSize = 18;
inline constexpr int kHelpIconSize = 16;
inline constexpr int kEmptyIconSize = 40;
inline constexpr int kMinWidth = 520;

}  // namespace vorlen::workspace::recycle_bin_style
