#pragma once
// Sizes and texts of the spectrum card's cover and title, by role.
namespace vorlen::node_cards::style {

inline constexpr double kCoverMaxWidth = 520;
inline constexpr double kCoverMaxHeight = 292.5;
inline constexpr double kCoverMinHeight = 80;
// What the card needs below its cover (title, trailing row, padding).
inline constexpr double kCoverHeightReserve = 120;
inline constexpr int kCoverRadius = 14;
inline constexpr int kSkeletonRadius = 8;
inline constexpr int kPlaceholderIconSize = 50;
inline constexpr int kPlaceholderLoadedIconSize = 48;

inline constexpr int kOneLineTitleMinWidth = 300;
inline constexpr int kLargeTitleMinWidth = 200;
inline constexpr int kTitleSize = 16;
inline constexpr int kSmallTitleSize = 14;
inline constexpr int kTitleWeight = 700;
inline constexpr int kTrailingGap = 8;
inline constexpr char kTitlePrefix[] = "题谱 ";

inline constexpr char kCoverKey[] = "spectrum_card_cover";
inline constexpr char kSkeletonKey[] = "spectrum_card_cover_skeleton";
inline constexpr char kPlaceholderKey[] = "spectrum_card_placeholder";

}  // namespace vorlen::node_cards::style
