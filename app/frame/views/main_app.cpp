/*
 * Builds the widget tree from the outside in: this widget, the theme scope, the wrappers if given,
 * and the page navigator around the router's view. The theme scope starts with default settings;
 * applyTheme() sets the real ones at the end of the constructor, and again when the settings or
 * the application palette change. Keyboard changes of the input method go to the content-scope
 * notifier, which pages find through ContentScopeNotifier::of().
 */
#include "frame/views/main_app.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/router/router.h"
#include "frame/theme/theme_scope.h"
#include "frame/theme/theme_settings_controller.h"
#include "frame/views/app_locale.h"
#include "frame/views/page_navigator.h"

namespace vorlen::views {

// Climbs from the widget itself, so the nearest MainApp answers; a null widget gives null.
ContentScopeNotifier* ContentScopeNotifier::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (const auto* app = qobject_cast<const MainApp*>(w)) return app->contentScope();
  }
  return nullptr;
}

MainApp::MainApp(state::StateContainer* container, router::Router* router, QWidget* parent)
    : MainApp(container, router, ContentWrapper(), parent) {}

MainApp::MainApp(state::StateContainer* container, router::Router* router, const ContentWrapper& wrap,
                 QWidget* parent)
    : QWidget(parent), container_(container), router_(router), contentScope_(new ContentScopeNotifier(this)) {
  setObjectName(QStringLiteral("MainApp"));
  installAppLocale();
  setLocale(appLocale());
  router_->setParent(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  themeScope_ =
      new theme::ThemeScope(theme::themeFor(theme::AppThemeSettings{}, theme::systemBrightness()), this);
  auto* inner = new QVBoxLayout(themeScope_);
  inner->setContentsMargins(0, 0, 0, 0);
  // Made without a parent: the layout below adopts it, or the wrapper places it in its own view.
  navigator_ = new PageNavigator(router_->view());
  QWidget* content = navigator_;
  if (wrap && container_) {
    try {
      // A wrapper that returns null leaves the navigator as the content.
      if (QWidget* wrapped = wrap(*container_, navigator_)) content = wrapped;
    } catch (...) {
      // The app stays usable without its wrappers.
      errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("MainApp.build"),
                             errors::ErrorDisplayMode::silent);
    }
  }
  inner->addWidget(content);
  layout->addWidget(themeScope_);
  // The on-screen keyboard changes the room the pages have.
  if (QInputMethod* input = QGuiApplication::inputMethod()) {
    connect(input, &QInputMethod::keyboardRectangleChanged, contentScope_,
            &ContentScopeNotifier::notifyListeners);
    connect(input, &QInputMethod::visibleChanged, contentScope_, &ContentScopeNotifier::notifyListeners);
  }
  auto* subscription = container_->watch(theme::themeSettingsProvider, this);
  connect(subscription, &state::Subscription::changed, this, [this] { applyTheme(); });
  applyTheme();
}

void MainApp::applyTheme() {
  // container_ is a QPointer and turns null when the container is destroyed first; a palette
  // change after that keeps the last theme.
  if (!container_) return;
  // Null settings fall back to the defaults.
  const theme::AppThemeSettings* settings = container_->peek(theme::themeSettingsProvider);
  themeScope_->setTheme(
      theme::themeFor(settings ? *settings : theme::AppThemeSettings{}, theme::systemBrightness()));
}

void MainApp::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The platform's brightness changed: system mode follows it.
  if (event->type() == QEvent::ApplicationPaletteChange) applyTheme();
}

}  // namespace vorlen::views
