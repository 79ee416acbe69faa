#pragma once
// Sizes and texts of the symbol picker and its buttons; colours come from the theme.
namespace vorlen::toolbar::style {

inline constexpr int kPanelRadius = 14;
inline constexpr int kPanelPadding = 12;
inline constexpr int kPanelMaxWidth = 360;
inline constexpr int kPanelMaxHeight = 320;
inline constexpr int kGroupGap = 12;
inline constexpr int kGroupTitleGap = 8;
inline constexpr int kCellGap = 6;
inline constexpr int kCellSize = 36;
inline constexpr int kCellRadius = 10;
inline constexpr double kCellTint = 0.06;
inline constexpr double kShadowOpacity = 0.10;
inline constexpr int kShadowOffsetY = 10;
inline constexpr int kShadowBlur = 18;
inline constexpr int kPopoverGap = 8;
inline constexpr int kWindowMargin = 8;
inline constexpr int kLabelledIconSize = 18;
inline constexpr char kSymbolLabel[] = "符号";
inline constexpr char kSymbolTooltip[] = "插入符号";

}  // namespace vorlen::toolbar::style
