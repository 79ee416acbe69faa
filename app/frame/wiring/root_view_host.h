#pragma once
// Stands in for the root view until the real one (theme, app shell) lands: it carries the root
// container for the views inside it and shows the router's current page. The guards see the sign-in
// session; a new root container rebuilds the router and everything below it.
#include <QPointer>
#include <QWidget>

#include "frame/router/router.h"
#include "frame/state/container.h"
#include "frame/state/root_container_holder.h"
#include "frame/state/state_scope.h"

namespace vorlen {

class SessionManager;

class RootViewHost : public QWidget {
  Q_OBJECT
 public:
  RootViewHost(state::RootContainerHolder& holder, SessionManager& session, QString platformRouteName = {},
               QWidget* parent = nullptr);

  router::Router* router() const { return router_.data(); }
  state::StateScope* scope() const { return scope_.data(); }

 signals:
  // The router and the views below the root were built anew (first build, container reset).
  void rootRebuilt();

 private:
  void rebuild(state::StateContainer* container);

  SessionManager& session_;
  QString platformRouteName_;
  QPointer<state::StateScope> scope_;
  QPointer<router::Router> router_;
};

}  // namespace vorlen
