#pragma once
// The application view of one root container: the theme made from the theme settings (following
// the platform's brightness in system mode) around a page navigator whose base page is the
// router's view. It owns the router it is given.
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"

namespace vorlen::router {
class Router;
}
namespace vorlen::theme {
class ThemeScope;
}

namespace vorlen::views {

class PageNavigator;

class MainApp : public QWidget {
  Q_OBJECT
 public:
  MainApp(state::StateContainer* container, router::Router* router, QWidget* parent = nullptr);

  theme::ThemeScope* themeScope() const { return themeScope_; }
  PageNavigator* navigator() const { return navigator_; }
  router::Router* router() const { return router_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void applyTheme();

  QPointer<state::StateContainer> container_;
  router::Router* router_;
  theme::ThemeScope* themeScope_;
  PageNavigator* navigator_;
};

}  // namespace vorlen::views
