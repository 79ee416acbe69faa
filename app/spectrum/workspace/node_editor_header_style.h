#pragma once
// Sizes of the node editor header in the workspace's right pane.
namespace vorlen::workspace::header_style {

inline constexpr int kPaddingX = 12;
inline constexpr int kPaddingY = 10;
// Between the title item, the help bubble, the badge and the return button.
inline constexpr int kRowGap = 4;

}  // namespace vorlen::workspace::header_style
