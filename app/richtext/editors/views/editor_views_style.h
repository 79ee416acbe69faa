#pragma once
// Sizes of the small editor views, by role; colours come from the theme.
namespace vorlen::editor_views::style {

// Read-only rich text: the editors' text size.
inline constexpr int kReadonlyTextSize = 16;

// Hover tint: the secondary colour at this opacity, its corners and its ease-out fade.
inline constexpr double kHoverTintOpacity = 0.22;
inline constexpr int kHoverRadius = 14;
inline constexpr int kHoverFadeMs = 140;

}  // namespace vorlen::editor_views::style
