#pragma once
// Sizes of the author's library by role; colours come from the theme.
namespace vorlen::library::style {

inline constexpr int kPadding = 12;
inline constexpr int kCardPadding = 14;
inline constexpr int kCardSpacing = 6;
inline constexpr int kCardMinHeight = 84;
inline constexpr int kDescriptionLines = 3;
inline constexpr int kFieldWidth = 320;
inline constexpr int kFieldSpacing = 8;
// The empty library's block: no wider than this, centred in the tab.

}  // namespace vorlen::library::style

// The product search.
namespace vorlen::library::search_style {

inline constexpr int kRowGap = 4;
inline constexpr int kRowPaddingY = 10;

}  // namespace vorlen::library::search_style
