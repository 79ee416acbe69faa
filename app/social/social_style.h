#pragma once
// Sizes and timings of the messages page, the inbox, the friend requests page and the add-contact
// sheet, by role; colours come from the theme.
namespace vorlen::social::style {

// The unread dot: an 8-point destructive badge, 2 points beyond the top right of its box.
inline constexpr int kUnreadDotSize = 8;
inline constexpr int kUnreadDotOutset = 2;
// A count badge (the mark-all bar, the access requests link).
inline constexpr int kBadgeHeight = 18;
inline constexpr int kBadgePaddingX = 6;

// Notification tiles.
inline constexpr int kTypeIconSize = 18;
inline constexpr int kTypeIconBox = 24;
inline constexpr int kTilePaddingX = 16;
inline constexpr int kTilePaddingY = 12;
inline constexpr int kTileGap = 12;
// The unread tint: a theme colour at this opacity.
inline constexpr double kUnreadTintOpacity = 0.55;
// A swipe from the end that passes this share of the tile's width marks it read.
inline constexpr double kSwipeThreshold = 0.3;
inline constexpr int kSwipeSpringBackMs = 180;
inline constexpr int kSectionHeaderPaddingY = 8;
inline constexpr int kGroupGap = 8;
inline constexpr int kFooterHeight = 48;
// Next pages load when the remaining extent below the viewport is at most this.
inline constexpr int kLoadMoreExtent = 200;
// Pull-to-refresh: how far the list is pulled down at its top before it reloads.
inline constexpr int kPullDistance = 64;
inline constexpr int kInitialSkeletonTiles = 7;

// Tiles of people (friend requests, contacts, search results).
inline constexpr int kAvatarSize = 40;
inline constexpr int kSmallAvatarSize = 32;
inline constexpr int kFriendSkeletonTiles = 5;
inline constexpr int kContactSkeletonTiles = 6;
inline constexpr int kMessageFadeMs = 200;
inline constexpr int kSpinnerSize = 16;

// The messages page.
inline constexpr int kHeaderHeight = 52;
inline constexpr int kHeaderPaddingX = 12;
inline constexpr int kFloatingButtonSize = 48;
inline constexpr int kFloatingButtonMargin = 20;
// Room left at the end of the contacts for the floating button.
inline constexpr int kFloatingButtonRoom = 88;
inline constexpr int kLinkRowHeight = 48;
inline constexpr int kSectionGap = 16;

// The add-contact sheet and the friend dialog.
inline constexpr int kSheetPadding = 20;
inline constexpr int kSheetSpacing = 12;
inline constexpr int kDialogFieldWidth = 320;

}  // namespace vorlen::social::style
