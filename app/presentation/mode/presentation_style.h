#pragma once
// The sizes of the presentation page by role; colours come from the theme.
namespace vorlen::presentation::style {

inline constexpr int kBodyPadding = 12;  // around the lecture surface; 24 below it
inline constexpr int kBodyPaddingBottom = 24;
inline constexpr double kSidePanelWidth = 320;
inline constexpr double kContentMinimum = 704;
inline constexpr double kFullScreenFraction = 0.05;
inline constexpr double kMinimumBodyWidth = 20;  // at or below it the body shows nothing
inline constexpr int kDividerWidth = 8;
inline constexpr double kGrabZone = 10;

inline constexpr int kFlowColumnBase = 146;
inline constexpr int kRevealBarHeight = 44;
inline constexpr int kProblemGap = 8;
inline constexpr int kZoomControlsMinHeight = 244;
inline constexpr int kOverlayRight = 16;
inline constexpr int kOverlayBottom = 56;
// What the zoom controls take of the clue panel's height when shown.
inline constexpr int kZoomControlsRoom = 140;
inline constexpr int kFlowLabelSize = 14;
inline constexpr int kFlowAreaRadius = 10;
inline constexpr int kRevealGap = 12;
inline constexpr int kRevealIconSize = 18;
inline constexpr int kCardPadding = 8;
inline constexpr int kReturnGap = 24;

inline constexpr double kPaperMinWidth = 768;
inline constexpr int kPaperCardWidth = 720;
inline constexpr int kPaperMargin = 24;
inline constexpr double kMinScale = 0.25;
inline constexpr double kMaxScale = 4;
inline constexpr double kZoomStep = 1.2;

inline constexpr int kPanelTitleSidePadding = 12;
inline constexpr int kPanelTitleTop = 10;
inline constexpr int kPanelTitleBottom = 8;
inline constexpr double kMindmapBoardMargin = 2000;

}  // namespace vorlen::presentation::style
