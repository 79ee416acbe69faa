#pragma once
// The router: resolves location texts through the redirect hook and the route table, builds the
// page of the match, and keeps a navigation stack for back navigation. Redirects run for every
// navigation and again on refresh() (connect the signals of the redirect's inputs to it); more than
// the redirect limit in a row ends on the error page.
#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <any>
#include <functional>
#include <vector>

#include "frame/router/route.h"

namespace vorlen::router {

class Router;

// The widget that shows the router's current page; pages find their router through it.
class RouterView : public QStackedWidget {
  Q_OBJECT
 public:
  explicit RouterView(Router* router) : router_(router) {}
  Router* router() const { return router_; }

 private:
  QPointer<Router> router_;
};

struct RouterConfig {
  std::vector<Route> routes;
  Redirect redirect;  // runs first for every location
  int redirectLimit = 5;
  QString initialLocation = QStringLiteral("/");
  // The page for an unknown location or a failed navigation.
  std::function<QWidget*(const RouterState&, const QString& message)> errorPage;
};

class Router : public QObject {
  Q_OBJECT
 public:
  // The message prefix of the error page for locations that lead nowhere.
  static QString notFoundPrefix() { return QStringLiteral("页面未找到: "); }

  explicit Router(RouterConfig config, QObject* parent = nullptr);
  ~Router() override;

  // The view to place in the window; the router deletes it unless it was given a parent.
  RouterView* view() const { return view_.data(); }
  // The router of the view a widget is inside, or null.
  static Router* of(const QWidget* widget);

  // Opens the initial location (once, before the first navigation).
  void start();
  // Replaces the whole stack by the location.
  void go(const QString& location, std::any extra = {});
  // Opens the location on top of the current page.
  void push(const QString& location, std::any extra = {});
  // Replaces the current page.
  void replace(const QString& location, std::any extra = {});
  bool canPop() const { return stack_.size() > 1; }
  // Back to the previous page, which then passes the redirect again.
  void pop();
  // Runs the redirect again for the current location and follows it when it points elsewhere.
  void refresh();

  // The state of the current page (an empty state before start()).
  const RouterState& state() const;
  // The state of the page that holds the widget (a page reads its own query parameters this way);
  // null when the widget is on none of the router's pages.
  const RouterState* stateOf(const QWidget* widget) const;
  QString currentLocation() const { return state().location; }
  QWidget* currentPage() const;
  int depth() const { return static_cast<int>(stack_.size()); }

 signals:
  void locationChanged(const QString& location);

 private:
  struct Resolution {
    RouterState state;
    std::optional<QString> error;  // the error page's message
  };
  struct Entry {
    RouterState state;
    QPointer<QWidget> page;
  };
  enum class Mode { go, push, replace };

  Resolution resolve(const QString& location, std::any extra) const;
  RouterState stateFor(const QString& location, std::any extra) const;
  QWidget* buildPage(const Resolution& resolution) const;
  void show(Resolution resolution, Mode mode);
  void navigate(const QString& location, std::any extra, Mode mode);
  void discard(QWidget* page);

  RouterConfig config_;
  QPointer<RouterView> view_;
  std::vector<Entry> stack_;
  RouterState empty_;
};

}  // namespace vorlen::router
