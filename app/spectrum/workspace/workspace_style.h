#pragma once
// Sizes of the workspace page, its sheets and dialogs by role; colours come from the theme.
namespace vorlen::workspace::style {

inline constexpr int kHeaderHeight = 52;
inline constexpr int kHeaderPadding = 12;
inline constexpr int kHeaderSpacing = 8;
inline constexpr int kToolIconSize = 18;
inline constexpr int kStatusLabelWeight = 600;
inline constexpr int kCornerPadding = 8;

// The "显示排序" switch.
inline constexpr int kSwitchWidth = 32;
inline constexpr int kSwitchHeight = 18;
inline constexpr int kSwitchKnobInset = 2;
inline constexpr int kSwitchGap = 6;

// Sheets.
inline constexpr int kSheetPadding = 8;
inline constexpr int kSheetSpacing = 4;
inline constexpr int kKindBadgeSize = 28;
inline constexpr int kKindEntryPadding = 12;
inline constexpr int kKindEntrySpacing = 12;
inline constexpr int kTileSpacing = 8;
inline constexpr int kSelectHeight = 36;

// The command palette.
inline constexpr int kPaletteWidth = 520;
inline constexpr int kPaletteTop = 96;
inline constexpr int kPaletteListHeight = 320;
inline constexpr int kPaletteIconSize = 18;
inline constexpr int kPaletteRowHeight = 36;
inline constexpr int kPalettePadding = 8;
inline constexpr int kPaletteFadeMs = 150;
inline constexpr double kPaletteScrimAlpha = 0.35;

// The errata readiness column and the moderation banner.
inline constexpr int kErrataReasonWidth = 240;
inline constexpr int kBannerPadding = 12;
inline constexpr int kHelpIconSize = 16;

}  // namespace vorlen::workspace::style
