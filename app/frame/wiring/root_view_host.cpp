/*
 * Keeps one scope widget and one router per root container and replaces both whenever the holder
 * announces a new container. The constructor builds the first pair through the same rebuild.
 * Sign-in changes only refresh the current router, whose guards then read the session again.
 */
#include "frame/wiring/root_view_host.h"

#include <QVBoxLayout>

#include "frame/helpers/app_log.h"
#include "frame/router/app_routes.h"
#include "frame/state/container.h"
#include "frame/views/main_app.h"
#include "session_manager.h"

namespace vorlen {

RootViewHost::RootViewHost(state::RootContainerHolder& holder, SessionManager& session,
                           QString platformRouteName, RootViewCustomization customization, QWidget* parent)
    : QWidget(parent),
      session_(session),
      platformRouteName_(std::move(platformRouteName)),
      customization_(std::move(customization)) {
  setObjectName(QStringLiteral("RootViewHost"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(&holder, &state::RootContainerHolder::containerChanged, this,
          [this](state::StateContainer* container) { rebuild(container); });
  // router_ is looked up when the signal arrives, so this one connection also serves the routers
  // of later containers.
  connect(&session_, &SessionManager::signedInUserChanged, this, [this] {
    if (router_) router_->refresh();
  });
  rebuild(holder.container());
}

void RootViewHost::rebuild(state::StateContainer* container) {
  // The old views leave the screen at once, but deletion waits for the event loop, since a handler
  // of theirs may still be on the call stack.
  if (scope_) {
    scope_->hide();
    scope_->deleteLater();
  }
  if (router_) router_->deleteLater();
  scope_ = new state::StateScope(container, this);
  auto* scopeLayout = new QVBoxLayout(scope_);
  scopeLayout->setContentsMargins(0, 0, 0, 0);
  SessionManager* session = &session_;
  auto guardInputs = customization_.guardInputs;
  auto readInputs = [session, guardInputs, container] {
    router::GuardInputs inputs;
    inputs.signedIn = session->signedInUser().has_value();
    if (guardInputs) guardInputs(inputs, *container);
    return inputs;
  };
  router::RouterConfig config = router::appRouterConfig(readInputs, platformRouteName_);
  // The extra routes must be added before the configuration is moved into the router.
  if (customization_.routes) customization_.routes(config, *container);
  router_ = new router::Router(std::move(config), this);
  if (customization_.routerCreated) customization_.routerCreated(*router_, *container);
  // The application view: theme, page stack and the router's pages.
  scopeLayout->addWidget(new views::MainApp(container, router_, customization_.wrapContent, scope_));
  layout()->addWidget(scope_);
  // Started last, when the routerCreated hook has run and the application view is there to show
  // the first page.
  router_->start();
  appLog(QStringLiteral("ℹ️ [RootViewHost] showing ") + router_->currentLocation());
  emit rootRebuilt();
}

}  // namespace vorlen
