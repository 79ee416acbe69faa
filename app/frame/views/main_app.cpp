#include "frame/views/main_app.h"

#include <QEvent>
#include <QVBoxLayout>

#include "frame/router/router.h"
#include "frame/theme/theme_scope.h"
#include "frame/theme/theme_settings_controller.h"
#include "frame/views/page_navigator.h"

namespace vorlen::views {

MainApp::MainApp(state::StateContainer* container, router::Router* router, QWidget* parent)
    : QWidget(parent), container_(container), router_(router) {
  setObjectName(QStringLiteral("MainApp"));
  router_->setParent(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  themeScope_ =
      new theme::ThemeScope(theme::themeFor(theme::AppThemeSettings{}, theme::systemBrightness()), this);
  auto* inner = new QVBoxLayout(themeScope_);
  inner->setContentsMargins(0, 0, 0, 0);
  navigator_ = new PageNavigator(router_->view(), themeScope_);
  inner->addWidget(navigator_);
  layout->addWidget(themeScope_);
  auto* subscription = container_->watch(theme::themeSettingsProvider, this);
  connect(subscription, &state::Subscription::changed, this, [this] { applyTheme(); });
  applyTheme();
}

void MainApp::applyTheme() {
  if (!container_) return;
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
