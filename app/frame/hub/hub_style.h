#pragma once
// Sizes and times of the home hub's navigation bar, notices and role switch; colours come from the theme.
#include <QColor>

namespace vorlen::hub::style {

inline constexpr int kUnreadDotSize = 8;
inline constexpr int kUnreadDotOutset = 4;
// At least this high; taller when an icon over its label needs more at the app's font.
inline constexpr int kNavBarHeight = 56;
inline constexpr int kNavBarPadding = 4;
inline constexpr int kNavButtonPadding = 2;
inline constexpr int kNoticeDurationMs = 5000;
inline constexpr int kNoticeWidth = 320;
inline constexpr int kNoticeMargin = 16;
inline constexpr int kNoticeActionPixelSize = 14;
inline constexpr int kNavIconSize = 24;

inline constexpr int kTabHeaderHeight = 52;
inline constexpr int kTabHeaderPadding = 12;
// The account button at the leading end of a tab header.
inline constexpr int kAccountIconSize = 24;

inline constexpr int kRoleSwitchWidth = 60;
inline constexpr int kRoleSwitchHeight = 35;
inline constexpr int kRoleSwitchRadius = 40;
inline constexpr int kRoleSwitchPadding = 4;
inline constexpr int kRoleSwitchKnob = 30;
inline constexpr int kRoleSwitchIcon = 18;
inline constexpr int kRoleSwitchTransitionMs = 200;
inline constexpr int kRoleTooltipDelayMs = 500;
inline constexpr int kRoleTooltipLingerMs = 1500;
inline constexpr int kRoleTooltipGap = 4;

}  // namespace vorlen::hub::style
