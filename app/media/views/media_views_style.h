#pragma once
// Sizes and the few fixed colours of the media views, by role. Theme colours are read at paint time.
#include <QColor>

namespace vorlen::media::style {

// Images of table cells.
inline constexpr double kCellImageDefaultMaxWidth = 240;
inline constexpr int kCellImageMaxHeight = 120;
inline constexpr int kCellSkeletonMinSize = 40;

// The status badge of a pending upload: its circle, the icons and the small spinner inside.
inline constexpr int kBadgeSize = 22;
inline constexpr int kBadgeIconSize = 16;
inline constexpr int kBadgeSpinnerSize = 12;
inline constexpr int kSpinnerTurnMs = 1000;

// The placeholder of video views.
inline constexpr int kPlaceholderHeight = 200;
inline constexpr int kPlaceholderWidth = 300;
inline constexpr int kPlaceholderGap = 8;
inline constexpr int kPlaceholderPaddingX = 16;
inline constexpr int kPlaceholderIconSize = 32;
inline constexpr int kPlaceholderSpinnerSize = 28;

// Video boxes: 16:9 on black; the linked video's box has rounded corners.
inline constexpr double kVideoAspect = 16.0 / 9.0;
inline const QColor kVideoBackground{0, 0, 0};
inline constexpr int kVideoLinkRadius = 8;
// How long a started video may take before the start hint shows.
inline constexpr int kPlayHintDelayMs = 250;
inline constexpr int kAutoplayVolume = 100;

}  // namespace vorlen::media::style
