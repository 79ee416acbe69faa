#pragma once
// The top of the view tree. It follows the root container holder: for each container it shows a
// fresh state scope with the application view inside, so that replacing the container (sign-out,
// account switch) rebuilds every view and view state below it.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "frame/state/state.h"

namespace vorlen::router {
class Router;
}

namespace vorlen::views {

class MainApp;

class AppRootScope : public QWidget {
  Q_OBJECT
 public:
  // Makes the router of one container (its redirect reads that container's holders).
  using RouterFactory = std::function<router::Router*(state::StateContainer& container)>;

  AppRootScope(state::RootContainerHolder* holder, RouterFactory routerFor, QWidget* parent = nullptr);

  state::StateScope* scope() const { return scope_; }
  MainApp* mainApp() const { return mainApp_; }

 private:
  void showContainer(state::StateContainer* container);

  QPointer<state::RootContainerHolder> holder_;
  RouterFactory routerFor_;
  QPointer<state::StateScope> scope_;
  QPointer<MainApp> mainApp_;
};

// The application view for one container and its router, inside a state scope of that container;
// for hosts that manage the container themselves.
QWidget* buildRootView(state::StateContainer* container, router::Router* router, QWidget* parent = nullptr);

}  // namespace vorlen::views
