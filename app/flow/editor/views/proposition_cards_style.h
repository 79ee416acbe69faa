#pragma once
// Sizes of the clue cards and of the clue overlay's pieces, by role; colours come from the theme.
namespace vorlen::flow_editor::clue_style {

// The card.
inline constexpr int kCardTextSize = 13;
inline constexpr double kCardIcon = 14;
inline constexpr double kCardRadius = 6;

// The overlay's chip label.
inline constexpr int kChipTextSize = 12;
inline constexpr int kChipTextLines = 2;
inline constexpr double kChipIcon = 12;
inline constexpr double kChipGap = 4;
inline constexpr double kChipRadius = 5;
inline constexpr double kChipMargin = 2;
inline constexpr double kChipPaddingX = 6;
inline constexpr double kChipPaddingY = 4;
inline constexpr double kChipActiveFill = 0.08;
inline constexpr double kChipActiveBorder = 0.35;

// The collapsed tracker.
inline constexpr int kTrackerCompact = 40;
inline constexpr int kTrackerRegular = 44;
inline constexpr int kTrackerIconCompact = 16;
inline constexpr int kTrackerIconRegular = 17;
inline constexpr double kTrackerCompactFill = 0.55;
inline constexpr int kBadgeSize = 14;
inline constexpr int kBadgeInset = 2;
inline constexpr double kBadgeFill = 0.85;
inline constexpr int kBadgeTextSize = 8;

// The header and the trace bar.
inline constexpr double kLineOpacity = 0.35;
inline constexpr int kHeaderIcon = 13;
inline constexpr int kHeaderTitleSize = 12;
inline constexpr int kCollapseIcon = 18;
inline constexpr int kTraceIcon = 18;
inline constexpr int kTraceButton = 40;
inline constexpr int kTraceTextSize = 11;

}  // namespace vorlen::flow_editor::clue_style
