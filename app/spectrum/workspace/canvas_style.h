#pragma once
// Sizes of the workspace canvas, its floating controls, the drawer and the split by role; colours come
// from the theme.
namespace vorlen::workspace::canvas_style {

// Padding of the tree inside the wide workspace's canvas (left, top, right, bottom).
inline constexpr int kTreePaddingLeft = 12, kTreePaddingTop = 12, kTreePaddingRight = 0,
                     kTreePaddingBottom = 12;
// Room above the tree for the floating header.
inline constexpr int kTreeTopSpace = 50;
inline constexpr int kCornerPadding = 8;
inline constexpr int kModerationPadding = 12;
inline constexpr int kColumnGap = 8;
// Rollback mode's switches: the gap above them, between them and before their help.
inline constexpr int kRollbackRowGap = 8;
inline constexpr int kRollbackSwitchGap = 8;
inline constexpr int kRollbackHelpGap = 4;

inline constexpr int kDrawerHandleWidth = 28;
inline constexpr int kDrawerHandleHeight = 138;
inline constexpr int kDrawerHandleIcon = 18;
inline constexpr int kDrawerAnimationMs = 180;
inline constexpr int kDrawerSheetWidth = 320;
inline constexpr int kDrawerGroupGap = 12;
inline constexpr int kDrawerPadding = 16;
inline constexpr int kDrawerEntryPadding = 12;
inline constexpr int kDrawerEntryRadius = 10;
inline constexpr int kDrawerEntrySpacing = 6;

inline constexpr int kSplitHandleWidth = 8;
inline constexpr int kSplitThumbLength = 28;

inline constexpr int kLockHintDelayMs = 500;
inline constexpr int kLockHintSpacing = 8;

inline constexpr int kModerationCardMaxWidth = 240;
inline constexpr int kModerationCardPadding = 12;
inline constexpr int kModerationCardRadius = 14;
inline constexpr int kModerationShadowAlpha = 24;
inline constexpr int kModerationShadowOffsetY = 4;
inline constexpr int kModerationShadowBlur = 12;
inline constexpr int kModerationIconSize = 18;

inline constexpr int kSyncingScrimAlpha = 72;
inline constexpr int kSpinnerSize = 28;
inline constexpr int kSyncingGap = 12;
inline constexpr int kSyncingWeight = 600;

inline constexpr int kRightPanePadding = 16;

}  // namespace vorlen::workspace::canvas_style
