#pragma once
// Sizes and colours of the user-type page and its birth date block, by role; the colours and fonts come
// from the theme around the widget.
#include <QColor>
#include <QFont>
#include <QWidget>

#include "frame/theme/theme_scope.h"

namespace vorlen::account::user_type_style {

inline constexpr int kPageMargin = 24;
inline constexpr int kPageMaxWidth = 480;
inline constexpr int kSpacing = 16;
inline constexpr int kTightSpacing = 6;
inline constexpr int kRoleIconSize = 100;
inline constexpr int kRoleCardWidth = 150;
inline constexpr int kRoleCardHeight = 170;
inline constexpr int kRoleCardPadding = 10;
inline constexpr int kRoleCardRadius = 12;
inline constexpr int kRoleCardSpacing = 24;
inline constexpr double kSelectedScale = 1.2;
inline constexpr int kScaleAnimationMs = 200;
inline constexpr int kDateFieldHeight = 40;
inline constexpr int kDateFieldRadius = 6;
inline constexpr int kCalendarWidth = 320;
inline constexpr int kCalendarHeight = 260;
inline constexpr int kCalendarArrowSize = 16;

struct Colors {
  QColor foreground;
  QColor mutedForeground;
  QColor card;
  QColor border;
  QColor primary;
  QColor destructive;
};

inline Colors colorsOf(const QWidget* widget) {
  const theme::ThemeColors& c = theme::ThemeScope::themeOf(widget).colors;
  return {.foreground = c.foreground,
          .mutedForeground = c.mutedForeground,
          .card = c.card,
          .border = c.border,
          .primary = c.primary,
          .destructive = c.destructive};
}

inline QFont bodyFont(const QWidget* widget) {
  const theme::AppTheme& t = theme::ThemeScope::themeOf(widget);
  return t.font(t.typography.body);
}

// The small text of captions and notes.
inline QFont smallFont(const QWidget* widget) {
  const theme::AppTheme& t = theme::ThemeScope::themeOf(widget);
  return t.font(t.typography.small);
}
inline QFont titleFont(const QWidget* widget) {
  const theme::AppTheme& t = theme::ThemeScope::themeOf(widget);
  QFont f = t.font(t.typography.title);
  f.setBold(true);
  return f;
}

inline QString colorRule(const QColor& color) {
  return QStringLiteral("color: %1;").arg(color.name());
}

// Bordered input fields and check boxes drawn in the theme's colours.
inline QString fieldRule(const Colors& colors) {
  return QStringLiteral(
             "QLineEdit { border: 1px solid %1; border-radius: %2px; padding: 0 12px; min-height: %3px; "
             "background: %4; color: %5; }")
      .arg(colors.border.name())
      .arg(kDateFieldRadius)
      .arg(kDateFieldHeight - 2)
      .arg(colors.card.name())
      .arg(colors.foreground.name());
}
inline QString checkBoxRule(const Colors& colors) {
  return QStringLiteral(
             "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid %1; border-radius: 3px; "
             "background: %2; } QCheckBox::indicator:checked { background: %3; border-color: %3; }")
      .arg(colors.mutedForeground.name())
      .arg(colors.card.name())
      .arg(colors.primary.name());
}

}  // namespace vorlen::account::user_type_style
