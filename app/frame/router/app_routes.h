#pragma once
// The application's route table, initial location and router configuration. Pages of subsystems
// that are not built yet show a PlaceholderPage with the arguments the real page will get.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "frame/router/route.h"
#include "frame/router/route_guards.h"
#include "frame/router/router.h"

namespace vorlen::router {

// The two guest demo locations that open without an account.
inline constexpr char kLinearDemoLocation[] = "/guest/demo/linear-relation-demo";
inline constexpr char kQuadraticDemoLocation[] = "/guest/demo/quadratic-discriminant-demo";

std::vector<Route> appRoutes();

// The start location from the platform's initial route name: one of the open demo pages, else the
// sign-in page.
QString initialLocationFor(const QString& platformRouteName);

// "页面参数无效: name=value" ("null" for a missing value): what a page given an unusable parameter shows.
QString invalidParameterMessage(const QString& name, const std::optional<QString>& raw);

// A path parameter as a signed decimal integer; none when missing or not an integer.
std::optional<qint64> integerPathParameter(const RouterState& state, const QString& name);

// Whether the admin frame shows its workbench header for this state.
bool adminShowsHeader(const RouterState& state);

// The router configuration: the table, the guards over the inputs read at each evaluation, a limit of
// five redirects and the error page.
RouterConfig appRouterConfig(std::function<GuardInputs()> readInputs, const QString& platformRouteName);

}  // namespace vorlen::router
