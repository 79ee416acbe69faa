#pragma once
// The application view of one root container: the theme made from the theme settings (following
// the platform's brightness in system mode) around the app-wide wrappers (the version gate's, given by
// the program) and a page navigator whose base page is the router's view. It owns the router it is
// given, and one content-scope notifier for the pages below it.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "frame/state/state.h"

namespace vorlen::router {
class Router;
}
namespace vorlen::theme {
class ThemeScope;
}

namespace vorlen::views {

class PageNavigator;

// Tells the pages of an application view that their surroundings changed (the on-screen keyboard came or
// went): pages whose look depends on them rebuild when it notifies. Made once per application view.
class ContentScopeNotifier : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void notifyListeners() { emit changed(); }
  // The notifier of the application view that holds the widget; null outside one.
  static ContentScopeNotifier* of(const QWidget* widget);

 signals:
  void changed();
};

// Puts app-wide views around the page navigator; returns the outermost, which takes the content.
using ContentWrapper = std::function<QWidget*(state::StateContainer& container, QWidget* content)>;

class MainApp : public QWidget {
  Q_OBJECT
 public:
  MainApp(state::StateContainer* container, router::Router* router, QWidget* parent = nullptr);
  MainApp(state::StateContainer* container, router::Router* router, const ContentWrapper& wrap,
          QWidget* parent = nullptr);

  theme::ThemeScope* themeScope() const { return themeScope_; }
  PageNavigator* navigator() const { return navigator_; }
  router::Router* router() const { return router_; }
  ContentScopeNotifier* contentScope() const { return contentScope_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void applyTheme();

  QPointer<state::StateContainer> container_;
  router::Router* router_;
  ContentScopeNotifier* const contentScope_;
  theme::ThemeScope* themeScope_;
  PageNavigator* navigator_;
};

}  // namespace vorlen::views
