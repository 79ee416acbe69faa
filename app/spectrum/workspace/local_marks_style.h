#pragma once
// Sizes and texts of the device-local marks and the node editor's top bar.
namespace vorlen::workspace::local_marks_style {

inline constexpr int kChevronSize = 14;
inline constexpr int kChevronTurnMs = 280;
inline constexpr int kChevronGap = 4;
inline constexpr int kDotSize = 6;
inline constexpr int kDotGap = 6;
inline constexpr int kCompactDotGap = 4;
inline constexpr int kToggleToFlag = 6;
inline constexpr int kToggleLabelWeight = 500;
// The toggle's padding around its chevron and text (the 24 of its measured width).
inline constexpr int kTogglePadding = 12;
inline constexpr int kButtonHeight = 32;
inline constexpr int kFlagIconSize = 16;
inline constexpr int kPanelGap = 8;
// The top bar's measure: a 44 wide action, the gap before trailing actions.
inline constexpr int kActionWidth = 44;
inline constexpr int kTrailingGap = 24;
inline constexpr int kCompactTrailingGap = 8;
inline constexpr int kRemarkWidth = 12;
inline constexpr int kBarHeight = 48;
inline constexpr int kBarPadding = 8;
inline constexpr int kReturnIconSize = 20;

inline constexpr char kLabel[] = "本机标注";
inline constexpr char kExpand[] = "展开本机标注";
inline constexpr char kCollapse[] = "收起本机标注";
inline constexpr char kMemoHint[] = "本机备忘（可选）";
inline constexpr char kPanelLine1[] = "题谱内容 · 发布后供读者查看；作者待办除外";
inline constexpr char kPanelLine2[] = "仅存当前设备 · 不进入题谱内容 · 不会同步给读者";

}  // namespace vorlen::workspace::local_marks_style
