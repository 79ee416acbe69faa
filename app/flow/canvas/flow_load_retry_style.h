#pragma once
// The reader's flow load failure notice: sizes and texts.

namespace vorlen::flow_canvas::retry_style {

inline constexpr int kPaddingX = 4;
inline constexpr int kPaddingY = 8;
inline constexpr int kIconSize = 24;
inline constexpr int kIconGap = 6;
inline constexpr int kTitleWeight = 500;
inline constexpr int kTitleGap = 4;
inline constexpr int kButtonGap = 8;
inline constexpr char kFailedTitle[] = "Vorlen加载失败";
inline constexpr char kRetryHint[] = "点击下方按钮重试";
inline constexpr char kRetryingHint[] = "正在重试...";
inline constexpr char kRetry[] = "重试";

}  // namespace vorlen::flow_canvas::retry_style
