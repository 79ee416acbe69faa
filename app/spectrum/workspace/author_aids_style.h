#pragma once
// Sizes of the author aids (the understanding path, the to-do list and the first-tree guide) by role;
// colours come from the theme.
namespace vorlen::workspace::aids_style {

inline constexpr int kPathWidth = 400;
inline constexpr int kPathHeight = 500;
inline constexpr int kTodoWidth = 720;
inline constexpr int kTodoHeight = 520;
inline constexpr int kRowPadding = 8;
inline constexpr int kRowSpacing = 10;
inline constexpr int kBadgeSize = 26;
inline constexpr int kTitleWeight = 500;
inline constexpr int kSubtitlePixelSize = 11;
inline constexpr int kTodoIconSize = 20;
inline constexpr int kSkeletonRows = 5;
inline constexpr int kSkeletonBarHeight = 12;
inline constexpr int kSkeletonShortBar = 200;
inline constexpr int kGuideMaxWidth = 560;
inline constexpr int kGuidePadding = 24;
inline constexpr int kGuideSpacing = 10;
inline constexpr int kGuideTitleWeight = 700;
inline constexpr int kGuideIconSize = 16;

}  // namespace vorlen::workspace::aids_style
