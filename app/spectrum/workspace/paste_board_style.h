#pragma once
// Sizes of the staging library's dialogs and sheets by role; colours come from the theme.
namespace vorlen::workspace::paste_board_style {

inline constexpr int kPadding = 16;
inline constexpr int kGap = 12;
inline constexpr int kTitleHelpGap = 4;
inline constexpr int kIconSize = 18;
inline constexpr int kHelpIconSize = 16;
inline constexpr int kEmptyIconSize = 40;
inline constexpr int kMinWidth = 480;
inline constexpr int kGuideTextMaxWidth = 520;
inline constexpr int kGuideTextMaxHeight = 420;
inline constexpr int kDeleteTitleWeight = 600;
inline constexpr int kDeleteTitleMaxWidth = 360;
inline constexpr int kSheetRowGap = 8;

}  // namespace vorlen::workspace::paste_board_style
