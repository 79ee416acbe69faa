#pragma once
// Sizes of the small editor controls and the inline rich text, by role; colours come from the theme.
namespace vorlen::editor_views::style {

// Toolbar icon button.
inline constexpr int kToolbarButtonSize = 32;
inline constexpr int kToolbarIconSize = 18;
inline constexpr int kToolbarButtonRadius = 6;
inline constexpr int kTooltipGap = 4;
inline constexpr int kTooltipPaddingX = 8;
inline constexpr int kTooltipPaddingY = 4;
inline constexpr int kTooltipRadius = 4;
inline constexpr int kLongPressMs = 500;

// Inline rich text.
inline constexpr char kEllipsis[] = "…";
inline constexpr char kFormulaError[] = "公式渲染错误";
inline constexpr char kOtherEmbed[] = "[embed]";
inline constexpr double kFormulaGap = 1;

}  // namespace vorlen::editor_views::style
