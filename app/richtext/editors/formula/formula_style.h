/*
 * Holds the fixed measurements and the Chinese texts that the formula dialog and its visual
 * builder draw with, so that code laying out widgets refers to a role instead of a bare number or
 * string.
 */
#pragma once
// Sizes and texts of the formula dialog and its builder, by role; colours come from the theme.
namespace vorlen::formula::style {

// Dialog.
inline constexpr double kBodyWidthShare = 0.92;
inline constexpr int kBodyMinWidth = 360;
inline constexpr int kBodyMaxWidth = 900;
inline constexpr int kSectionGap = 12;
inline constexpr int kHeadingGap = 6;
inline constexpr int kPreviewMinHeight = 80;
inline constexpr int kPreviewPadding = 12;
inline constexpr int kSwitchPadding = 4;
inline constexpr double kSwitchRadius = 10;
inline constexpr int kCodeLines = 2;
inline constexpr double kDefaultFontSize = 18;
// The font size range is 36 wide, so with kSliderSteps at 50 one slider step changes the size by
// 0.72. Changing either limit changes that step too.
inline constexpr double kMinFontSize = 12;
inline constexpr double kMaxFontSize = 48;
inline constexpr int kSliderSteps = 50;  // a step of 0.02 of the range
inline constexpr int kChevronSize = 16;

// The texts are plain char arrays with non-ASCII characters, so they need QString::fromUtf8; a
// Latin-1 conversion would garble them.
inline constexpr char kTitleInsert[] = "插入数学公式";
inline constexpr char kTitleEdit[] = "编辑数学公式";
inline constexpr char kSubmitInsert[] = "插入";
inline constexpr char kSubmitUpdate[] = "更新";
inline constexpr char kCancel[] = "取消";
inline constexpr char kModeVisual[] = "UI 搭建";
inline constexpr char kModeCustom[] = "代码生成";
inline constexpr char kPreviewHeading[] = "总览";
inline constexpr char kSyntaxError[] = "公式语法错误";
inline constexpr char kEmptyFormula[] = "请填写公式参数";
inline constexpr char kCodeLabel[] = "LaTeX 代码";
// The doubled backslash is C++ escaping; the user sees a single one before frac.
inline constexpr char kCodeHint[] = "如 \\frac{1}{2}";
inline constexpr char kCodeNote[] = "提示：代码生成模式需要输入 LaTeX 代码";
inline constexpr char kFontSizeHeading[] = "公式字号";
inline constexpr char kFontSizeTooltip[] = "点击展开/收起滑条";

// Builder.
inline constexpr int kChipHeight = 28;
inline constexpr int kChipPaddingX = 10;
inline constexpr int kChipGap = 6;
// Half of kChipHeight, which gives a chip of the normal height fully round ends. Change the two
// together.
inline constexpr double kChipRadius = 14;
// Caps the width a preview adds to a chip, both when the chip is measured and when it is painted.
inline constexpr int kPartPreviewMaxWidth = 100;
inline constexpr int kPartPreviewSize = 14;
inline constexpr int kBoxPadding = 10;
inline constexpr double kBoxRadius = 10;
inline constexpr int kLayerEditorMinHeight = 72;
inline constexpr int kLibraryButtonGap = 6;

inline constexpr char kBuilderTitle[] = "嵌套搭建编辑";
inline constexpr char kBackTooltip[] = "返回上一级";
inline constexpr char kClearTooltip[] = "清空当前层";
inline constexpr char kPathHeading[] = "嵌套路径";
inline constexpr char kPartsHeading[] = "选择要编辑的部分";
inline constexpr char kLayerHeading[] = "当前层编辑";
inline constexpr char kLayerPlaceholder[] = "输入内容或从模板库插入公式";
inline constexpr char kLibraryHeading[] = "模板库";
inline constexpr char kEmptyPart[] = "空";
inline constexpr char kAddRow[] = "添加一行";
inline constexpr char kRemoveRow[] = "删除最后一行";
inline constexpr char kAddColumn[] = "添加一列";
inline constexpr char kRemoveColumn[] = "删除最后一列";

}  // namespace vorlen::formula::style
