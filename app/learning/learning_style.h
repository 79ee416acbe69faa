/*
 * Holds the compile-time sizes, shares, durations and font settings that learning widgets read
 * while they build their layouts. Several values serve more than one widget: the page margin
 * frames both the lecture lookup page and the mastered path sheet, so a change there moves both.
 * The constants are inline, so this header can be included in many source files without a separate
 * definition.
 */
#pragma once
// Sizes of the learning page and its panels, by role. Colours come from the theme.

namespace vorlen::learning::style {

// Page and panels.
inline constexpr int kPageMargin = 16;
// The mastered path sheet takes half of this between its title and the flow: 16 / 2 = 8. The
// division is on integers, so 17 would also give 8.
inline constexpr int kSectionGap = 16;
inline constexpr int kLabelGap = 6;
// LectureLookupPage also uses this as the spacing of its body column, so a change reaches beyond
// panel insides.
inline constexpr int kPanelPadding = 8;
inline constexpr int kNoticePadding = 8;
inline constexpr int kPanelRadius = 8;
inline constexpr int kSkeletonRadius = 6;
inline constexpr int kContentSkeletonHeight = 120;
inline constexpr int kAnswerSkeletonHeight = 100;
// In the lookup page's header this margin lies outside the badge, on both sides, so its box is 16
// wider than the badge.
inline constexpr int kBadgePaddingX = 8;
inline constexpr int kBadgeHeight = 22;
inline constexpr int kBannerIconSize = 18;
inline constexpr int kBannerMarginY = 8;
inline constexpr int kHeaderIconSize = 20;

// Progress label.
inline constexpr int kProgressTextSize = 14;
inline constexpr double kProgressTextOpacity = 0.7;
inline constexpr int kProgressGap = 8;
inline constexpr int kProgressBarHeight = 6;

// Bottom area.
inline constexpr int kBottomMarginTop = 8;
inline constexpr int kBottomMarginBottom = 16;
inline constexpr int kActionGap = 8;
inline constexpr int kActionMinHeight = 40;

// Answer layouts.
inline constexpr int kWideLayoutWidth = 1100;
inline constexpr double kWideStemShare = 0.34;
inline constexpr double kWideMinShare = 0.22;
inline constexpr double kNarrowStemMaxShare = 0.45;
inline constexpr int kSplitHandleWidth = 9;
inline constexpr int kSplitThumbLength = 36;
inline constexpr int kStemScrollMs = 280;
inline constexpr int kFadeMs = 300;

// Flow pane.
inline constexpr int kFlowLabelSize = 14;
inline constexpr int kFlowLabelWeight = 500;

// Mode chooser.
inline constexpr int kChooserSideMargin = 16;
inline constexpr int kChooserMaxWidth = 480;
inline constexpr int kChooserTitleGap = 24;
inline constexpr int kChooserSubtitleGap = 16;
inline constexpr int kChooserCardGap = 12;
inline constexpr int kChooserRoomyWidth = 400;
// The two cards below fill these fields by position, so reordering them silently swaps sizes. In
// kRoomyCard, {16, 30, 12, 6} means padding 16, icon 30, iconGap 12 and titleGap 6.
struct ChooserMetrics {
  int padding;
  int icon;
  int iconGap;
  int titleGap;
};
inline constexpr ChooserMetrics kRoomyCard{16, 30, 12, 6};
inline constexpr ChooserMetrics kCompactCard{8, 22, 8, 4};
inline constexpr int kCompactDescriptionSize = 14;
inline constexpr double kCompactTitleLineHeight = 1.2;
inline constexpr double kDescriptionLineHeight = 1.35;
inline constexpr int kChallengeIconGap = 16;
inline constexpr int kChallengePaddingX = 16;
inline constexpr int kChallengePaddingY = 14;
inline constexpr int kCardRadius = 12;

// Reader list.
inline constexpr int kSingleCardWideMargin = 32;
inline constexpr int kSingleCardMargin = 16;
inline constexpr int kSingleCardWideFrom = 1024;
inline constexpr int kSingleCardCapFrom = 768;
inline constexpr int kSingleCardMaxWidth = 960;
inline constexpr int kSingleCardMarginY = 24;
inline constexpr int kListSkeletonCount = 4;

// Mastered path.
inline constexpr double kSheetHeightShare = 0.78;
inline constexpr int kSheetTitleSize = 16;
// Applied with setPixelSize, so it counts pixels, not points.
inline constexpr int kToastActionSize = 14;

}  // namespace vorlen::learning::style
