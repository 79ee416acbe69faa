/*
 * Builds the widget tree of one container and swaps it whenever the holder announces another. Both
 * the first container and later ones go through showContainer, which drops the old scope, asks the
 * factory for a router and puts the new scope in the layout.
 */
#include "frame/views/app_root_scope.h"

#include <QVBoxLayout>

#include "frame/router/router.h"
#include "frame/views/main_app.h"

namespace vorlen::views {

QWidget* buildRootView(state::StateContainer* container, router::Router* router, QWidget* parent) {
  auto* scope = new state::StateScope(container, parent);
  scope->setObjectName(QStringLiteral("AppStateScope"));
  auto* layout = new QVBoxLayout(scope);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new MainApp(container, router, scope));
  return scope;
}

AppRootScope::AppRootScope(state::RootContainerHolder* holder, RouterFactory routerFor, QWidget* parent)
    : QWidget(parent), holder_(holder), routerFor_(std::move(routerFor)) {
  setObjectName(QStringLiteral("AppRootScope"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(holder, &state::RootContainerHolder::containerChanged, this,
          [this](state::StateContainer* container) { showContainer(container); });
  showContainer(holder->container());
}

void AppRootScope::showContainer(state::StateContainer* container) {
  // The old views leave at once and are deleted after the current work: the reset may come from
  // one of their own buttons.
  if (scope_) {
    scope_->hide();
    layout()->removeWidget(scope_);
    scope_->deleteLater();
  }
  // Without a container the widget stays empty until the next containerChanged.
  if (!container) return;
  router::Router* router = routerFor_(*container);
  // The cast holds because buildRootView creates a StateScope and returns it as a plain QWidget.
  auto* scope = static_cast<state::StateScope*>(buildRootView(container, router, this));
  scope_ = scope;
  mainApp_ = scope->findChild<MainApp*>();
  layout()->addWidget(scope);
  // Started only when it holds no pages, and after the views that use it exist.
  if (router->depth() == 0) router->start();
}

}  // namespace vorlen::views
