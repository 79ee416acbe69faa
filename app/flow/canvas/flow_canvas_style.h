#pragma once
// Sizes of the column canvas's segment cards, by role; colours come from the theme.
namespace vorlen::flow_canvas::style {

inline constexpr int kCardGap = 12;
inline constexpr int kCardPadding = 10;
inline constexpr double kCardRadius = 14;

}  // namespace vorlen::flow_canvas::style
