#pragma once
// Sizes of the me panel and the settings page, by role; colours come from the theme by role.
#include <QColor>
#include <QWidget>

#include "frame/theme/theme_scope.h"

namespace vorlen::account::settings_style {

// Panel and page.
inline constexpr int kPanelPadding = 16;
inline constexpr int kPageMaxWidth = 640;
inline constexpr int kPagePadding = 24;
inline constexpr int kSectionSpacing = 12;
inline constexpr int kGroupSpacing = 16;
inline constexpr int kGroupRadius = 10;
inline constexpr int kBrandIconSize = 56;
inline constexpr int kBrandIconRadius = 12;
inline constexpr int kBrandGap = 12;

// Tiles.
inline constexpr int kTileIconSize = 20;
inline constexpr int kTileLeadingBox = 24;
inline constexpr int kTilePaddingX = 12;
inline constexpr int kTilePaddingY = 10;
inline constexpr int kTileGap = 12;
inline constexpr int kTileRadius = 8;
inline constexpr int kNestedIndent = 20;
inline constexpr int kBadgeMinWidth = 20;
inline constexpr int kBadgeHeight = 18;

// Balance area of the panel.
inline constexpr int kBalanceBarWidth = 72;
inline constexpr int kBalanceBarHeight = 12;
inline constexpr int kBalanceLineWidth = 120;
inline constexpr int kBalanceLineHeight = 10;
inline constexpr int kSkeletonRadius = 4;

// Account card.
inline constexpr int kAvatarEmpty = 40;
inline constexpr int kAvatarImage = 100;
inline constexpr int kFieldLabelWidth = 64;
inline constexpr int kFieldHeight = 14;
inline constexpr int kVersionBarWidth = 48;
inline constexpr int kVersionBarHeight = 12;

// Dialogs.
inline constexpr int kLongPressMs = 800;
inline constexpr int kAboutWideMax = 720;
inline constexpr int kAboutNarrowMax = 600;
inline constexpr int kAboutWideFrom = 600;
inline constexpr int kAboutMinWidth = 480;
inline constexpr double kAboutHeightShare = 0.7;

// The colour roles the views use.
inline const theme::ThemeColors& colorsOf(const QWidget* widget) {
  return theme::ThemeScope::themeOf(widget).colors;
}

}  // namespace vorlen::account::settings_style
