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
