#pragma once
// Sizes of the mind-map tree by role; colours come from the theme when it paints.
namespace vorlen::workspace::style {

inline constexpr double kTreePadding = 16;
inline constexpr double kBoundaryMargin = 16;
inline constexpr double kBranchPad = 4;  // above and below every branch
inline constexpr double kMarkerSize = 10;
inline constexpr double kMarkerGap = 4;
inline constexpr double kIndexGap = 8;
inline constexpr double kConnectorWidth = 40;
inline constexpr double kConnectorHeight = 20;
inline constexpr double kConnectorRadius = 10;
inline constexpr double kTrunkInset = 15;  // x of the trunk in a child column
inline constexpr double kTrunkWidth = 2;
inline constexpr double kAxisWidth = 2.4;
inline constexpr double kDirectoryPadding = 16;  // left of a guide node's child column
inline constexpr double kDirectoryAxisX = kDirectoryPadding + kTrunkInset;
inline constexpr double kGuideChildBottom = 8;  // below a guide child inside a child column
inline constexpr double kLineOpacity = 0.6;     // of the default branch colour
inline constexpr double kLectureLineOpacity = 0.38;
// A dash of 5 px every 9 px on lines that exist only locally.
inline constexpr double kDashLength = 5;
inline constexpr double kDashPeriod = 9;

// The title card.
inline constexpr double kCardPaddingX = 12;
inline constexpr double kCardPaddingY = 8;
inline constexpr double kCardMinWidth = 56;
inline constexpr double kCardMaxTextWidth = 220;
inline constexpr double kCardMinHeight = 36;
// A compare's filled card.
inline constexpr double kDiffCardPaddingY = 14;
inline constexpr double kDiffCardMinSide = 44;
inline constexpr double kCardRadius = 10;
inline constexpr int kCardTitleLines = 2;
inline constexpr double kDraftIconSize = 16;
inline constexpr double kDraftIconGap = 6;
inline constexpr double kSelectionWidth = 2;
// The to-do badge: a tinted box holding the to-do icon and the count.
inline constexpr double kTodoBadgeGap = 8;
inline constexpr double kTodoBadgePaddingX = 4;
inline constexpr double kTodoBadgePaddingY = 2;
inline constexpr double kTodoBadgeRadius = 4;
inline constexpr double kTodoIconSize = 12;
inline constexpr double kTodoIconGap = 2;
inline constexpr int kTodoBadgeTextSize = 10;
inline constexpr double kTodoBadgeTint = 0.1;
// The status icons before the to-do badge.
inline constexpr double kFlagGap = 12;
inline constexpr double kFlagSize = 18;
inline constexpr double kBadgeGap = 8;
inline constexpr double kWarningSize = 14;
inline constexpr double kBookmarkSize = 16;
inline constexpr double kRemarkPixelSize = 12;
inline constexpr int kRemarkLines = 4;
inline constexpr double kRemarkGap = 2;
inline constexpr int kTitlePixelSize = 14;
inline constexpr int kIndexPixelSize = 12;

// Zooming: never above 100 %.
inline constexpr double kMaxScale = 1.0;
inline constexpr double kMinScale = 0.05;
inline constexpr double kWheelZoomStep = 1.15;

}  // namespace vorlen::workspace::style
