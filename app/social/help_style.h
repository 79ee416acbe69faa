#pragma once
// Sizes of the help dialog's body.

namespace vorlen::social::help_style {

inline constexpr int kContentMaxWidth = 800;
inline constexpr int kTopicGap = 16;
inline constexpr int kDescriptionGap = 12;
inline constexpr int kSmallGap = 8;
inline constexpr int kSpinnerSize = 14;
inline constexpr int kPlayIconSize = 16;

}  // namespace vorlen::social::help_style
