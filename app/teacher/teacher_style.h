#pragma once
// Sizes of the access-request and seat-grant pages, by role; colours come from the theme.
namespace vorlen::teacher::style {

inline constexpr int kPagePadding = 16;
inline constexpr int kRowGap = 12;
inline constexpr int kAvatarSize = 36;
inline constexpr int kRowPaddingY = 10;

}  // namespace vorlen::teacher::style
