#pragma once
// Sizes, shares and opacities of the table dialogs and their editable grid, by role. Colours are the
// theme's roles (primary, muted, muted foreground, destructive, border), read where the views paint.
namespace vorlen::richtext::table::dialog_style {

// Bounds of the dialogs as shares of the window they open over.
inline constexpr double kWidthShare = 0.92;
inline constexpr double kMaxWidth = 900;
inline constexpr double kMinWidth = 280;
inline constexpr double kHeightShare = 0.82;
inline constexpr int kTitleGap = 12;
inline constexpr int kTitleWeight = 600;

// Body surface.
inline constexpr int kSurfacePadding = 12;
inline constexpr double kSurfaceRadius = 8;
inline constexpr double kSurfaceBorderOpacity = 0.28;
inline constexpr double kSurfaceFillOpacity = 0.06;
inline constexpr double kHeaderHeightShare = 0.45;
inline constexpr int kHeaderMaxHeight = 240;
inline constexpr int kHeaderGap = 12;
inline constexpr int kErrorGap = 6;
inline constexpr int kNoticeGap = 8;
inline constexpr int kToolbarGap = 12;

// Texts.
inline constexpr double kCellTextSize = 14;
inline constexpr int kHeaderWeight = 600;
inline constexpr int kCellHintWrapWidth = 260;

// Toolbar.
inline constexpr int kToolbarGroupSpacing = 16;
inline constexpr int kToolbarItemSpacing = 6;
inline constexpr int kToolbarHintBelowWidth = 480;
inline constexpr int kToolbarHintGap = 4;

// Grid.
inline constexpr double kGridLineOpacity = 0.55;
inline constexpr int kGutter = 28;
inline constexpr int kMinRowHeight = 56;
inline constexpr int kStructureButtonSize = 16;
inline constexpr int kResizeStripWidth = 10;
inline constexpr double kMinResizedColumnWidth = 48;
inline constexpr int kWideTableColumns = 6;
inline constexpr int kWideHintGap = 4;
inline constexpr int kStructureSymbolWeight = 700;
inline constexpr double kStructureDisabledOpacity = 0.30;
inline constexpr double kStructureIdleOpacity = 0.62;
inline constexpr int kStructureColourMs = 180;

// Cell content editor.
inline constexpr double kCellEditorHeightShare = 0.5;  // of the dialogs' largest height
inline constexpr int kCellItemGap = 4;
inline constexpr int kCellFieldPaddingY = 4;
inline constexpr double kCellFieldRadius = 4;
inline constexpr int kLatexFieldWidth = 360;
inline constexpr int kLatexFieldPaddingX = 8;
inline constexpr int kLatexFieldMaxLines = 2;

}  // namespace vorlen::richtext::table::dialog_style
