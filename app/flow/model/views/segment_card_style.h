#pragma once
// Texts and sizes of the segment card editor, by role; colours come from the theme.
namespace vorlen::flow_views::card_style {

inline constexpr char kNarrativeLabel[] = "叙述内容";
inline constexpr char kNarrativePlaceholder[] = "在此补充叙述内容";
inline constexpr char kDerivationLabel[] = "推导：";
inline constexpr char kDerivationPlaceholder[] = "在此写下推导过程";
inline constexpr char kOutputLabel[] = "最终得出：";
inline constexpr char kOutputPlaceholder[] = "在此写下结论";
inline constexpr char kAddPrefix[] = "添加";
inline constexpr char kDeleteTip[] = "删除环节";

inline constexpr int kNarrativeMinHeight = 240;
inline constexpr int kFieldMinHeight = 140;
inline constexpr int kCardRadius = 14;
inline constexpr int kCardBodyMargin = 10;
inline constexpr double kSelectedBorder = 1.5;
inline constexpr int kFrameRadius = 10;
inline constexpr int kFrameMargin = 8;
inline constexpr double kFrameBorder = 1.5;
inline constexpr double kFrameFillOpacity = 0.08;
// Selection and highlight changes of the frames, eased out.
inline constexpr int kFrameTransitionMs = 180;
inline constexpr double kFocusFillOpacity = 0.35;
inline constexpr int kFieldRadius = 10;
inline constexpr int kFieldPadding = 8;
inline constexpr int kGap = 10;
inline constexpr int kLabelGap = 6;
inline constexpr int kBadgeGap = 6;
inline constexpr int kDeleteIconSize = 16;

// Reveals: the section's top lands 8 % down the viewport, in 220 ms.
inline constexpr double kRevealAlignment = 0.08;
inline constexpr int kRevealMs = 220;

}  // namespace vorlen::flow_views::card_style
