#pragma once
// Sizes of the spectrum's basic-information editor and its dialogs by role.
namespace vorlen::library::basic_info_style {

inline constexpr int kSkeletonImageWidth = 468;
inline constexpr int kSkeletonImageHeight = 263;  // 468 × 9 / 16, rounded down
inline constexpr int kSkeletonBarHeight = 36;
inline constexpr int kSkeletonBlockHeight = 160;
inline constexpr int kSkeletonSpacing = 8;
inline constexpr int kRadius = 8;
inline constexpr int kDialogMaxWidth = 620;
inline constexpr int kDialogMaxHeight = 520;

}  // namespace vorlen::library::basic_info_style
