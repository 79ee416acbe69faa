#pragma once
// Sizes of the help dialog's body and the about article.

namespace vorlen::social::help_style {

inline constexpr int kContentMaxWidth = 800;
// Beyond this the body scrolls.
inline constexpr int kContentMaxHeight = 480;
inline constexpr int kTopicGap = 16;
inline constexpr int kDescriptionGap = 12;
inline constexpr int kSmallGap = 8;
inline constexpr int kSpinnerSize = 14;
inline constexpr int kPlayIconSize = 16;
// The about article.
inline constexpr int kAboutMinWidth = 480;

}  // namespace vorlen::social::help_style
