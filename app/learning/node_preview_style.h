#pragma once
// Sizes of the node preview page.
namespace vorlen::learning::style {

inline constexpr int kHeaderPaddingX = 8;
inline constexpr int kHeaderHeight = 48;
inline constexpr int kHeaderSpacing = 8;
inline constexpr int kBodyMargin = 24;
inline constexpr int kBodySpacing = 12;
inline constexpr int kBodyMaxWidth = 720;
inline constexpr int kFlowSpacing = 4;

}  // namespace vorlen::learning::style
