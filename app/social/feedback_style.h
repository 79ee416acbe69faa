#pragma once
// Sizes and fixed texts of the feedback and content report pages and their shared parts.

namespace vorlen::social::feedback_style {

// Pages: a centred column at most this wide, padded.
inline constexpr int kPageMaxWidth = 720;
inline constexpr int kPagePadding = 16;
inline constexpr int kSectionGap = 16;
inline constexpr int kItemGap = 12;
inline constexpr int kSmallGap = 8;

// Badges: 11-point labels in a rounded box.
inline constexpr int kBadgePixelSize = 11;
inline constexpr int kBadgePaddingX = 8;
inline constexpr int kBadgePaddingY = 2;
inline constexpr int kBadgeRadius = 6;
// The highlighted badge: the foreground colour at these shares (per cent).
inline constexpr int kHighlightFillLight = 10;
inline constexpr int kHighlightFillDark = 20;
inline constexpr int kHighlightBorder = 28;

// Chips of the forms (tags, reasons): pills, tinted with the primary colour when chosen.
inline constexpr int kChipHeight = 30;
inline constexpr int kChipPaddingX = 14;
inline constexpr int kChipGap = 8;
inline constexpr int kChipTintFill = 14;    // per cent of the primary colour
inline constexpr int kChipTintBorder = 60;  // per cent of the primary colour

// Tiles of the lists.
inline constexpr int kTileMinHeight = 56;
inline constexpr int kTilePaddingX = 14;
inline constexpr int kTilePaddingY = 10;
inline constexpr int kTileIconSize = 20;
inline constexpr int kChevronSize = 16;
inline constexpr int kSkeletonTiles = 6;
inline constexpr int kSkeletonTileHeight = 56;
inline constexpr int kCardRadius = 10;

// Alerts: an icon beside a title and a text.
inline constexpr int kAlertIconSize = 18;
inline constexpr int kAlertPadding = 12;

// Pull-to-refresh: how far the list is pulled at its top, by wheel (eighths of a degree) or drag.
inline constexpr int kPullWheel = 180;
inline constexpr int kPullDistance = 64;

// The new case form.
inline constexpr int kFormWidth = 480;
inline constexpr int kContentMinLines = 4;
inline constexpr int kContentMaxLines = 6;

// The case detail.
inline constexpr int kLoadingSpace = 48;
inline constexpr int kBubbleRadius = 12;
inline constexpr int kBubbleTailRadius = 2;
inline constexpr int kBubblePadding = 10;
inline constexpr int kBubbleMaxShare = 78;  // per cent of the row
inline constexpr int kAvatarSize = 30;
inline constexpr int kMessagePixelSize = 14;
inline constexpr int kSystemPixelSize = 13;
inline constexpr int kOwnFill = 10;     // per cent of the primary colour
inline constexpr int kOwnBorder = 25;   // per cent of the primary colour
inline constexpr int kSystemFill = 50;  // per cent of the muted colour
inline constexpr int kReplyMinLines = 1;
inline constexpr int kReplyMaxLines = 3;
inline constexpr int kSpinnerSize = 16;

// The report pages.
inline constexpr int kNoteMinLines = 2;
inline constexpr int kNoteMaxLines = 4;
inline constexpr int kReportRecords = 20;

}  // namespace vorlen::social::feedback_style
