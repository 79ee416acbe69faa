#pragma once
// Sizes of the node sheet and the add-to-staging sheet by role; colours come from the theme.
namespace vorlen::workspace::sheet_style {

inline constexpr int kSheetWidth = 480;  // preferred; the sheet's constraints decide
inline constexpr int kRowPadding = 8;
inline constexpr int kRowGap = 8;
inline constexpr int kHeaderPixelSize = 20;
inline constexpr int kTileGap = 6;
// The add-to-staging sheet.
inline constexpr int kAddSheetTopPadding = 16;
inline constexpr int kAddTitleWeight = 600;
inline constexpr int kAddSubtitleGap = 4;
inline constexpr int kAddLinkGap = 12;
inline constexpr int kAddTilesGap = 16;

}  // namespace vorlen::workspace::sheet_style
