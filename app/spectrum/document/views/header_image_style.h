#pragma once
// Sizes and texts of the spectrum cover editor, by role.
namespace vorlen::spectrum::header_style {

inline constexpr int kMaxWidth = 520;
inline constexpr double kWidthFactor = 0.9;
inline constexpr int kRadius = 8;
inline constexpr int kButtonInset = 8;
inline constexpr int kButtonPadding = 6;
inline constexpr int kPencilSize = 20;
inline constexpr double kButtonOpacity = 0.45;
inline constexpr int kPlaceholderIconSize = 40;
inline constexpr const char* kSkeletonKey = "spectrum-header-image-skeleton";
inline constexpr const char* kTooltip = "上传题谱封面请用 16：9 横图，主体居中，避免展示时裁切或留白。";

}  // namespace vorlen::spectrum::header_style
