#include "frame/theme/theme_scope.h"

#include "frame/theme/themed_style.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>

namespace vorlen::theme {

ThemeScope::ThemeScope(AppTheme theme, QWidget* parent) : QWidget(parent), theme_(std::move(theme)) {
  setObjectName(QStringLiteral("ThemeScope"));
  // Before the first themed view is polished: the style reads its colours from the palette set here.
  installThemedStyle();
  setAutoFillBackground(true);
  apply();
}

void ThemeScope::setTheme(AppTheme theme) {
  theme_ = std::move(theme);
  apply();
  emit themeChanged();
}

void ThemeScope::apply() {
  setPalette(theme_.qtPalette());
  setFont(theme_.font(theme_.typography.body));
}

const AppTheme& ThemeScope::themeOf(const QWidget* widget) {
  for (const QWidget* w = widget; w;) {
    if (auto* scope = qobject_cast<const ThemeScope*>(w)) return scope->theme_;
    if (w->parentWidget()) {
      w = w->parentWidget();
      continue;
    }
    // A widget shown in a graphics scene takes the theme of the view that shows it.
    const QGraphicsProxyWidget* proxy = w->graphicsProxyWidget();
    const QGraphicsScene* scene = proxy ? proxy->scene() : nullptr;
    w = scene && !scene->views().isEmpty() ? scene->views().constFirst() : nullptr;
  }
  static const AppTheme fallback = themeFor(AppThemeSettings{}, Brightness::light);
  return fallback;
}

}  // namespace vorlen::theme
