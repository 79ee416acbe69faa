#pragma once
// Sizes and texts of the moderation status dialog.
namespace vorlen::library::style {

inline constexpr int kSkeletonHeight = 12;
inline constexpr int kSkeletonRadius = 4;
inline constexpr int kSkeletonGap = 10;
inline constexpr int kSkeletonWidths[] = {180, 120, 100};
inline constexpr int kFindingSpacing = 8;
inline constexpr int kBodyMinWidth = 320;

}  // namespace vorlen::library::style

// The moderation issue list.
namespace vorlen::library::fix_issues_style {

inline constexpr int kMaxWidth = 560;
inline constexpr int kMaxHeight = 520;
inline constexpr int kIntroGap = 12;
inline constexpr int kBadgeSize = 22;
inline constexpr int kRowPadding = 10;
inline constexpr int kRowGap = 6;
inline constexpr int kRowRadius = 8;
inline constexpr int kChevronSize = 16;
inline constexpr int kWideWindow = 1100;

}  // namespace vorlen::library::fix_issues_style
