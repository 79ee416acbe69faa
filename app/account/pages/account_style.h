#pragma once
// Sizes and colours of the sign-in pages, by role. Colours come through the theme seam below until the
// shared theme is wired in.
#include <QColor>

namespace vorlen::account::style {

inline constexpr int kFormMargin = 24;
inline constexpr int kFormMaxWidth = 360;
inline constexpr int kFormSpacing = 12;
inline constexpr int kBadgeFontPt = 11;
inline constexpr double kBadgeOpacity = 0.45;
inline constexpr int kRememberSpacing = 8;
inline constexpr int kBrandIconSize = 22;
inline constexpr int kFadeMs = 300;
// Password forms: notes a step smaller than body text, the rule list's rows and its animations.
inline constexpr int kHeaderFontDelta = 6;
inline constexpr int kNoteFontDelta = -1;
inline constexpr int kRuleRowSpacing = 4;
inline constexpr int kRuleAnimationMs = 300;
inline constexpr int kPasswordHelperFontDelta = -2;

// Theme roles the pages use.
struct Roles {
  QColor primary{0x25, 0x63, 0xeb};
  QColor foreground{0x11, 0x18, 0x27};
  QColor mutedForeground{0x6b, 0x72, 0x80};
  QColor error{0xdc, 0x26, 0x26};
};
inline const Roles& roles() {
  static const Roles r;
  return r;
}

}  // namespace vorlen::account::style
