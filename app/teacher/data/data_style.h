#pragma once
// Sizes of the data tab and the data pages, by role; colours come from the theme.
#include "frame/theme/theme_scope.h"

namespace vorlen::teacher::data_style {

inline constexpr int kPagePadding = 16;
inline constexpr int kBodyMaxWidth = 960;
inline constexpr int kSectionGap = 20;
inline constexpr int kHeadingGap = 8;
inline constexpr int kCardRadius = 10;
inline constexpr int kCardPadding = 14;
inline constexpr int kStatGap = 10;
inline constexpr int kStatMinWidth = 120;
inline constexpr int kStatHeight = 64;
inline constexpr int kBalanceHeight = 84;
// The activity chart: one row per product, the first eight.
inline constexpr int kChartRows = 8;
inline constexpr int kChartRowHeight = 22;
inline constexpr int kChartLabelWidth = 160;
inline constexpr int kChartValueWidth = 48;
inline constexpr int kChartBarHeight = 10;
inline constexpr int kSkeletonRows = 3;

inline const theme::ThemeColors& colorsOf(const QWidget* widget) {
  return theme::ThemeScope::themeOf(widget).colors;
}

}  // namespace vorlen::teacher::data_style
