#pragma once
// Sizes of the rollback compare page.
namespace vorlen::workspace::snapshot_style {

inline constexpr int kSkeletonPadding = 16;
inline constexpr int kSkeletonRows = 6;
inline constexpr int kSkeletonRowSpacing = 12;
inline constexpr int kHintPadding = 12;
inline constexpr int kHintGap = 8;
inline constexpr int kLayerPadding = 8;
inline constexpr int kButtonRowGap = 12;
inline constexpr int kButtonSpacing = 12;
inline constexpr int kProblemSpacing = 8;
inline constexpr int kTitleLines = 2;
inline constexpr int kTitleTextSize = 16;
inline constexpr int kConfirmTextGap = 8;

}  // namespace vorlen::workspace::snapshot_style
