#pragma once
// The route table: named routes with path patterns (":name" captures one segment), page builders or
// fixed redirects, child routes, and shells (a group of routes drawn inside a shared frame).
#include <QHash>
#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <optional>
#include <vector>

#include "frame/router/location.h"

namespace vorlen::router {

struct Route;

// What a page builder and a redirect see of one match.
struct RouterState {
  QString location;                        // the full requested location, with query
  Location uri;                            // the same, parsed
  QString matchedLocation;                 // the matched path (the requested path when nothing matched)
  QHash<QString, QString> pathParameters;  // decoded
  std::any extra;                          // the object passed with the navigation, if any
  const Route* topRoute = nullptr;         // the deepest matched route; null when nothing matched
  const Route* shell = nullptr;            // the shell around it, if any

  std::optional<QString> pathParameter(const QString& name) const;
  std::optional<QString> queryParameter(const QString& name) const { return uri.queryParameter(name); }
  // The top route's name, empty when there is none.
  QString topRouteName() const;
  // The extra as T, or null when there is none or it is of another type.
  template <typename T>
  const T* extraAs() const {
    return std::any_cast<T>(&extra);
  }
};

// A new page, without a parent; the router takes it.
using PageBuilder = std::function<QWidget*(const RouterState&)>;
// Another location to go to instead, or none to stay.
using Redirect = std::function<std::optional<QString>(const RouterState&)>;
// Wraps the page of a shell's route in the shell's frame.
using FrameBuilder = std::function<QWidget*(const RouterState&, QWidget* page)>;

struct Route {
  QString name;
  QString path;  // absolute for top-level routes and shell members, relative for children
  PageBuilder builder;
  Redirect redirect;
  FrameBuilder frame;  // set only on shells
  std::vector<Route> children;

  static Route page(QString name, QString path, PageBuilder builder, std::vector<Route> children = {}) {
    return Route{std::move(name), std::move(path), std::move(builder), {}, {}, std::move(children)};
  }
  static Route redirectTo(QString name, QString path, Redirect redirect) {
    return Route{std::move(name), std::move(path), {}, std::move(redirect), {}, {}};
  }
  static Route shellOf(FrameBuilder frame, std::vector<Route> routes) {
    return Route{{}, {}, {}, {}, std::move(frame), std::move(routes)};
  }
  bool isShell() const { return static_cast<bool>(frame); }
};

// Matches a path against the table in order; fills matchedLocation, pathParameters, topRoute and
// shell. Returns false when no route matches.
bool matchRoutes(const std::vector<Route>& routes, const QString& path, RouterState& state);

}  // namespace vorlen::router
