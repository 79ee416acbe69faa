#pragma once
// Sizes of the step cards on the canvas, by role; colours come from the theme.
namespace vorlen::flow_canvas::card_style {

inline constexpr double kRadius = 14;
inline constexpr double kHeaderRadius = 10;
inline constexpr double kBorder = 1;
inline constexpr double kSelectedBorder = 2;
// The logical card's faint shadow: the foreground colour at 5 %, 4 down, blurred over 10.
inline constexpr double kShadowOpacity = 0.05;
inline constexpr double kShadowOffset = 4;
inline constexpr double kShadowBlur = 10;

inline constexpr double kHeaderPaddingX = 12;
inline constexpr double kHeaderPaddingY = 8;
inline constexpr int kHeaderTitleSize = 13;
inline constexpr int kHeaderTitleWeight = 600;
inline constexpr int kHeaderTitleLines = 2;
inline constexpr double kHeaderSelectedOpacity = 0.10;
inline constexpr double kDeleteButton = 24;
inline constexpr int kDeleteIcon = 16;
inline constexpr double kBadgeGap = 6;
inline constexpr int kBadgeTextSize = 11;
inline constexpr double kBadgePaddingX = 6;
inline constexpr double kBadgePaddingY = 2;
inline constexpr double kBadgeRadius = 4;

inline constexpr double kLogicalPadding = 16;
inline constexpr double kNarrativePadding = 12;
inline constexpr double kStemPadding = 12;
// A picture of the stem: its thumbnail in a box of this size (narrower when the card is).
inline constexpr double kStemPictureWidth = 160;
inline constexpr double kStemPictureHeight = 96;
inline constexpr double kStemPictureRadius = 6;
inline constexpr int kBodyTextSize = 13;
inline constexpr int kMarkerIcon = 14;
inline constexpr int kMarkerTextSize = 12;
inline constexpr int kMarkerWeight = 600;
inline constexpr double kMarkerGap = 4;
inline constexpr double kSectionGap = 12;
inline constexpr double kDividerOpacity = 0.5;
inline constexpr double kNoStemIconGap = 6;
inline constexpr double kExplanationGap = 4;

// The match-claim chip.
inline constexpr double kChipFill = 0.08;
inline constexpr double kChipBorder = 0.20;
inline constexpr double kChipRadius = 6;
inline constexpr double kChipPadding = 8;
inline constexpr int kChipPrefixSize = 13;
inline constexpr int kChipPrefixWeight = 600;
inline constexpr double kChipPrefixGap = 4;

// Laid-out cards whose rich-text documents are kept for painting; the heights of all cards are kept.
inline constexpr int kKeptCardDocuments = 240;

}  // namespace vorlen::flow_canvas::card_style
