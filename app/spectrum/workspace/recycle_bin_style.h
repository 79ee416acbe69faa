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

namespace vorlen::workspace::node_referenced_style {

inline constexpr int kListMaxHeight = 300;
inline constexpr int kRowPaddingX = 8;
inline constexpr int kRowPaddingY = 6;
inline constexpr int kRowGap = 10;
inline constexpr int kRowIconSize = 18;
inline constexpr int kEditIconSize = 18;
inline constexpr int kTextWidth = 420;
inline constexpr int kTitleLines = 2;

}  // namespace vorlen::workspace::node_referenced_style

namespace vorlen::workspace::branch_page_style {

inline constexpr int kHeaderHeight = 56;
inline constexpr int kHeaderPaddingX = 12;
inline constexpr int kHeaderGap = 4;
inline constexpr int kIconSize = 18;
inline constexpr int kHelpIconSize = 16;
inline constexpr int kTitleMaxWidth = 560;
inline constexpr int kSheetPadding = 16;
inline constexpr int kSheetGap = 8;
inline constexpr int kSheetTileWidth = 360;
inline constexpr int kEditButtonMinWidth = 64;

}  // namespace vorlen::workspace::branch_page_style
