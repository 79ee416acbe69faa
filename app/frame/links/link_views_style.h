#pragma once
// Sizes and texts of the link views.
namespace vorlen::links::style {

inline constexpr int kBrowserLinkIconSize = 16;
inline constexpr int kTileIconSize = 18;
inline constexpr int kTileFailureGap = 4;
inline constexpr char kBrowserLinkLabel[] = "浏览器打开";
inline constexpr char kFailureText[] = "无法打开链接，请稍后重试";

}  // namespace vorlen::links::style
