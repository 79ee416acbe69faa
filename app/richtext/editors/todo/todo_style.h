#pragma once
// Sizes and opacities of the to-do dialogs and views, by role; colours come from the theme, a to-do
// type's own colour from the type.
namespace vorlen::todo::style {

// Dialog contents.
inline constexpr int kItemDialogWidth = 400;
inline constexpr int kTypeEditorWidth = 400;
inline constexpr int kManagerWidth = 440;
inline constexpr int kManagerHeight = 360;
inline constexpr int kFieldSpacing = 16;
inline constexpr int kLabelGap = 6;
inline constexpr int kRowGap = 8;
inline constexpr int kContentMaxLines = 3;

// Fields.
inline constexpr int kFieldHeight = 36;
inline constexpr int kFieldRadius = 8;
inline constexpr int kFieldPaddingX = 10;
inline constexpr int kFieldPaddingY = 6;
inline constexpr double kFieldBorderWidth = 1;

// Type select and its entries.
inline constexpr int kTypeDotSize = 10;
inline constexpr int kEntryGlyphSize = 16;
inline constexpr int kEntryGap = 8;
inline constexpr int kEntryHeight = 32;

// Icon buttons.
inline constexpr int kIconButtonSize = 36;
inline constexpr int kIconButtonGlyph = 18;
inline constexpr int kIconButtonRadius = 8;

// The type badge (a pill).
inline constexpr int kBadgeGlyphSize = 18;
inline constexpr int kBadgePaddingX = 12;
inline constexpr int kBadgePaddingY = 6;
inline constexpr int kBadgeGap = 6;
inline constexpr double kBadgeFillOpacity = 0.08;
inline constexpr double kBadgeBorderOpacity = 0.20;
inline constexpr int kChipPaddingX = 6;
inline constexpr int kChipPaddingY = 1;

// Colour swatches.
inline constexpr int kSwatchSize = 28;
inline constexpr int kSwatchGap = 8;
inline constexpr int kSwatchRadius = 6;
inline constexpr double kSwatchRingWidth = 2;
inline constexpr int kSwatchRingGap = 2;
inline constexpr int kSwatchShadowBlur = 6;

// Manager rows.
inline constexpr int kRowGlyphSize = 20;
inline constexpr int kRowPaddingX = 12;
inline constexpr int kRowPaddingY = 8;
inline constexpr int kRowRadius = 8;
inline constexpr double kSelectedRowOpacity = 0.10;

}  // namespace vorlen::todo::style
