/*
 * Finds the route for a path by a depth-first search in table order and records the result in a
 * RouterState. matchRoutes resets the state and cuts the path into segments; matchIn walks the
 * routes and their children, and matchPattern compares one pattern and captures its parameters.
 * The state then points at the matched route and its nearest enclosing shell.
 */
#include "frame/router/route.h"

namespace vorlen::router {

namespace {
// Empty parts are dropped, so "/settings" and "/settings/" give the same single segment.
QStringList segmentsOf(const QString& path) {
  return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Matches `pattern` against segments[offset...]; on success returns the offset after it.
std::optional<qsizetype> matchPattern(const QString& pattern, const QStringList& segments, qsizetype offset,
                                      QHash<QString, QString>& parameters) {
  const QStringList parts = segmentsOf(pattern);
  if (offset + parts.size() > segments.size()) return std::nullopt;
  // Gathered apart, so a pattern that fails halfway leaves the caller's parameters as they were.
  QHash<QString, QString> captured;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    const QString& segment = segments[offset + i];
    if (part.startsWith(QLatin1Char(':'))) {
      // Decoded after the split, so "%2F" puts a slash into the value without making a further
      // segment. Fixed parts are compared undecoded.
      captured.insert(part.mid(1), percentDecodeLenient(segment));
    } else if (part != segment) {
      return std::nullopt;
    }
  }
  parameters.insert(captured);
  return offset + parts.size();
}

bool matchIn(const std::vector<Route>& routes, const QStringList& segments, qsizetype offset,
             const Route* shell, RouterState& state) {
  for (const Route& route : routes) {
    if (route.isShell()) {
      // A shell consumes no segments: its children start at the same offset, with this route as
      // their shell. An inner shell replaces an outer one.
      if (matchIn(route.children, segments, offset, &route, state)) return true;
      continue;
    }
    QHash<QString, QString> parameters = state.pathParameters;
    const auto next = matchPattern(route.path, segments, offset, parameters);
    if (!next) continue;
    // All segments are used up, so this route wins even if it has children.
    if (*next == segments.size()) {
      state.pathParameters = parameters;
      state.topRoute = &route;
      state.shell = shell;
      return true;
    }
    // Children work on a copy, so a branch that fails leaves no parameters behind for the next
    // sibling.
    RouterState deeper = state;
    deeper.pathParameters = parameters;
    if (matchIn(route.children, segments, *next, shell, deeper)) {
      state = deeper;
      return true;
    }
  }
  return false;
}
}  // namespace

std::optional<QString> RouterState::pathParameter(const QString& name) const {
  if (auto it = pathParameters.find(name); it != pathParameters.end()) return *it;
  return std::nullopt;
}

QString RouterState::topRouteName() const {
  return topRoute ? topRoute->name : QString();
}

// topRoute and shell point into the given table, which must outlive the state. When nothing
// matches, both stay null and matchedLocation still holds the path.
bool matchRoutes(const std::vector<Route>& routes, const QString& path, RouterState& state) {
  state.matchedLocation = path;
  state.pathParameters.clear();
  state.topRoute = nullptr;
  state.shell = nullptr;
  return matchIn(routes, segmentsOf(path), 0, nullptr, state);
}

}  // namespace vorlen::router
