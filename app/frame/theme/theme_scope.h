#pragma once
// Carries a theme for the views inside it: sets the Qt palette and the body font on itself (which
// Qt passes down) and lets views find the theme for the colours the Qt palette has no role for.
#include <QWidget>

#include "frame/theme/app_theme.h"

namespace vorlen::theme {

class ThemeScope : public QWidget {
  Q_OBJECT
 public:
  explicit ThemeScope(AppTheme theme, QWidget* parent = nullptr);

  const AppTheme& theme() const { return theme_; }
  void setTheme(AppTheme theme);

  // The theme of the nearest scope at or above the widget; the default theme when there is none.
  static const AppTheme& themeOf(const QWidget* widget);

 signals:
  void themeChanged();

 private:
  void apply();
  AppTheme theme_;
};

}  // namespace vorlen::theme
