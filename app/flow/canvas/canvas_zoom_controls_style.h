#pragma once
// Sizes and colour roles of the floating zoom controls; colours come from the theme.
namespace vorlen::flow_canvas::zoom_controls_style {

inline constexpr int kIconSize = 20;
inline constexpr int kButtonSize = 36;
inline constexpr int kPanelPadding = 4;
inline constexpr int kButtonSpacing = 2;
inline constexpr double kPanelRadius = 12;
// The panel: the theme's background at 90 %, its border, a faint shadow.
inline constexpr double kPanelOpacity = 0.9;
inline constexpr double kShadowOpacity = 0.08;
inline constexpr int kShadowOffsetY = 2;
inline constexpr int kShadowSpread = 3;
// A hovered or pressed ghost button: the muted colour under it.
inline constexpr double kHoverOpacity = 0.8;
// Where presentation mode places the column: from the right and the bottom edge of its host.
inline constexpr int kHostRightInset = 16;
inline constexpr int kHostBottomInset = 56;

}  // namespace vorlen::flow_canvas::zoom_controls_style
