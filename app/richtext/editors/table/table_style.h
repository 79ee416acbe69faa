#pragma once
// Sizes and fixed colours of the table views, by role. Theme colours (border, muted foreground, primary,
// destructive, muted) are read from the theme where the views paint.
#include <QColor>

namespace vorlen::richtext::table::style {

// Cells.
inline constexpr int kCellPadding = 8;
inline constexpr double kMergedRowMinHeight = 36;
inline constexpr double kMergedRowMaxHeight = 512;

// Runs.
inline constexpr double kBaseTextSize = 14;
inline constexpr double kScriptScale = 0.75;
inline constexpr double kSuperscriptRise = 0.35;
inline constexpr double kSubscriptDrop = 0.15;
inline constexpr double kDisplayFormulaSizeStep = 2;
inline constexpr int kDisplayFormulaMargin = 4;
inline constexpr int kInlineFallbackLines = 2;
inline constexpr int kDisplayFallbackLines = 4;
inline const QColor kCodeBackground{0xEC, 0xEF, 0xF1};

// Images.
inline constexpr double kImageHeightLimit = 120;
inline constexpr double kImageDefaultWidth = 240;

// Formula chips.
inline constexpr int kChipPaddingX = 6;
inline constexpr int kChipPaddingY = 4;
inline constexpr int kChipRadius = 4;
inline constexpr double kChipBackgroundOpacity = 0.30;
inline constexpr int kChipLabelSize = 12;

// The table block in documents.
inline constexpr int kBlockMargin = 8;
inline constexpr int kBlockSpacing = 4;
inline constexpr int kCaptionWeight = 600;
inline constexpr int kHintSize = 12;

}  // namespace vorlen::richtext::table::style
