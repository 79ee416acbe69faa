#pragma once
// Sizes and the few fixed colours of the shell widgets, by role. Theme colours are read at paint time.
#include <QColor>

namespace vorlen::shell::style {

// Controls over a video: white glyphs on translucent black.
inline const QColor kVideoGlyphColor{255, 255, 255};
inline constexpr double kVideoScrimOpacity = 0.54;
inline constexpr int kStartIconSize = 56;
// The round start button leaves this much room around its icon.
inline constexpr int kStartButtonPadding = 16;
inline constexpr int kStripPaddingX = 8;
inline constexpr int kStripPaddingY = 4;
inline constexpr int kStripSpacing = 8;
inline constexpr int kPlayPauseIconSize = 24;

// The seek slider: a thin track and a round thumb; the inactive part of the track is the glyph colour
// at this opacity, the active part and the thumb the theme's primary colour.
inline constexpr double kSliderTrackHeight = 2;
inline constexpr double kSliderThumbRadius = 6;
inline constexpr double kSliderInactiveOpacity = 0.3;
inline constexpr double kSliderDisabledOpacity = 0.38;

// Help popover and the hint a first-use guide asks for.
inline constexpr int kHelpPopoverMaxWidth = 420;
inline constexpr int kHintMaxWidth = 240;
inline constexpr int kHintPadding = 6;
inline constexpr int kHintGap = 4;
inline constexpr int kHintArrow = 6;
inline constexpr double kHintRadius = 6;
inline constexpr int kHintDurationMs = 4000;

}  // namespace vorlen::shell::style
