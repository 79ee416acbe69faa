/*
 * Gives the preview widgets their paddings, gaps, skeleton sizes and box radius as compile-time
 * constants; being inline, they stay one definition however many sources include them.
 */
#pragma once
// Sizes of the read-only node previews.
namespace vorlen::node_previews::style {

inline constexpr int kLoadingPadding = 8;
inline constexpr int kErrorPadding = 24;
inline constexpr int kDataPadding = 8;
inline constexpr int kSectionGap = 8;
inline constexpr int kTitleSkeletonWidth = 160;
inline constexpr int kTitleSkeletonHeight = 14;
inline constexpr int kBodySkeletonHeight = 160;
inline constexpr int kNothingPadding = 48;
inline constexpr int kLectureFailurePadding = 16;
inline constexpr double kBoxRadius = 10;
inline constexpr int kBoxPadding = 10;

}  // namespace vorlen::node_previews::style
