/*
 * Holds the fixed measures that the embed views draw with, grouped by the kind of embed. Opacities
 * run from 0 to 1, and the empty-slot minimums are factors of the font size rather than lengths.
 */
#pragma once
// Sizes, opacities and texts of the embed views, by role; colours come from the theme.
namespace vorlen::richtext::embed_style {

// Formulas.
inline constexpr double kEmptySlotsMinWidth = 1.5;   // × font size
// At font size 18 the minimum is 27 wide and 21.6 high.
inline constexpr double kEmptySlotsMinHeight = 1.2;  // × font size
inline constexpr double kEmptySlotsFill = 0.08;
inline constexpr double kEmptySlotsBorder = 0.30;
inline constexpr double kFormulaRadius = 4;
inline constexpr double kHoverOpacity = 0.08;
inline constexpr double kFocusOpacity = 0.12;
inline constexpr double kPressOpacity = 0.25;
// Already begins with the prefix below, so it is complete as it stands. Both hold Chinese text in
// narrow strings, which Latin-1 decoding would garble.
inline constexpr char kUnknownFormula[] = "公式渲染错误: 未识别的公式类型";
inline constexpr char kFormulaErrorPrefix[] = "公式渲染错误: ";

// To-do chips.
inline constexpr double kTodoFill = 0.12;
inline constexpr double kTodoBorder = 0.35;
inline constexpr int kTodoIconSize = 14;
inline constexpr int kTodoLabelSize = 12;
inline constexpr int kTodoContentSize = 14;
inline constexpr double kTodoRadius = 4;
inline constexpr double kTodoPaddingX = 6;
inline constexpr double kTodoPaddingY = 2;
inline constexpr double kTodoGap = 4;

// Clue cards.
inline constexpr int kCluePlaceholderSize = 13;
inline constexpr double kClueRadius = 6;
inline constexpr double kCluePaddingX = 6;
inline constexpr double kCluePaddingY = 2;
// The bar starts at half the horizontal padding, so changing that padding moves the bar as well as
// the text.
inline constexpr double kClueAccentWidth = 3;
// Covers the whole card; padding and bar leave 305 of it for text.
inline constexpr double kClueMaxWidth = 320;

// Node chips.
inline constexpr int kNodeMarkerSize = 10;
inline constexpr double kNodeGap = 4;
inline constexpr int kNodeLockSize = 14;
inline constexpr double kNodeLockedOpacity = 0.55;
inline constexpr double kNodeChipPaddingX = 8;
inline constexpr double kNodeChipPaddingY = 3;
inline constexpr double kNodeChipRadius = 6;
inline constexpr char kPresentationShellKey[] = "presentation-nodes-embed-shell";

// Obsolete flow references.
inline constexpr int kFlowNoticeSize = 14;
inline constexpr double kFlowNoticeMargin = 8;

}  // namespace vorlen::richtext::embed_style
