#pragma once
// The root of the window: it carries the root container for the views inside it and shows the
// application view (theme, page stack, the router's current page). The guards see the sign-in
// session; a new root container rebuilds the router and everything below it.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "frame/router/route_guards.h"
#include "frame/router/router.h"
#include "frame/state/container.h"
#include "frame/state/root_container_holder.h"
#include "frame/state/state_scope.h"

namespace vorlen {

class SessionManager;

// How the program fills in what this layer cannot link to: the pages of later subsystems, and guard
// inputs read from their holders (the version gate, for example).
struct RootViewCustomization {
  std::function<void(router::RouterConfig&, state::StateContainer&)> routes;
  std::function<void(router::GuardInputs&, state::StateContainer&)> guardInputs;
  // Runs once the router of a container exists (to refresh it when those holders change).
  std::function<void(router::Router&, state::StateContainer&)> routerCreated;
  // The app-wide views around the routed pages (the version gate's resume check and banner).
  std::function<QWidget*(state::StateContainer&, QWidget* content)> wrapContent;
};

class RootViewHost : public QWidget {
  Q_OBJECT
 public:
  RootViewHost(state::RootContainerHolder& holder, SessionManager& session, QString platformRouteName = {},
               RootViewCustomization customization = {}, QWidget* parent = nullptr);

  router::Router* router() const { return router_.data(); }
  state::StateScope* scope() const { return scope_.data(); }

 signals:
  // The router and the views below the root were built anew (first build, container reset).
  void rootRebuilt();

 private:
  void rebuild(state::StateContainer* container);

  SessionManager& session_;
  QString platformRouteName_;
  RootViewCustomization customization_;
  QPointer<state::StateScope> scope_;
  QPointer<router::Router> router_;
};

}  // namespace vorlen
