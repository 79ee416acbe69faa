#pragma once
// Sizes of the guest demo's views, by role. Colours come from the theme.
namespace vorlen::guest_demo::style {

inline constexpr int kPageMargin = 16;
inline constexpr int kGap = 12;
// The stem toggle stays beside the structure button from this window width on.
inline constexpr int kStemToggleMinWindowWidth = 420;
inline constexpr int kFailureMaxWidth = 480;
inline constexpr int kCompletionMaxWidth = 320;
inline constexpr double kStemMaxShare = 0.45;
inline constexpr int kSpinnerSize = 28;
inline constexpr int kHeaderIconSize = 18;
inline constexpr int kDirectoryTitleLines = 2;

// Picker.
inline constexpr int kPickerHeight = 40;
inline constexpr int kPickerRadius = 8;
inline constexpr int kPickerInset = 3;
inline constexpr int kPickerSlideMs = 300;
inline constexpr double kPickerHoverBlend = 0.35;
inline constexpr int kPickerLabelLines = 2;

// Structure sheet.
inline constexpr int kRowIndent = 16;
inline constexpr int kRowMinHeight = 40;
inline constexpr int kRowBorder = 3;
inline constexpr int kRowTitleLines = 4;
inline constexpr int kRowPadding = 8;
inline constexpr double kSheetMaxShare = 0.55;
inline constexpr double kRowTintAlpha = 0.10;

// Review dialog.
inline constexpr int kDialogMinWidth = 280;
inline constexpr int kDialogMaxWidth = 360;
inline constexpr int kDialogMoreMaxHeight = 200;
inline constexpr int kDialogExpandMs = 280;

}  // namespace vorlen::guest_demo::style

namespace vorlen::guest_demo::style {
inline constexpr int kSmallButtonFontPx = 13;
inline constexpr int kFooterMarginTop = 8;
inline constexpr int kActionMinHeight = 40;
}  // namespace vorlen::guest_demo::style
