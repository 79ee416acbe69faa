#include "frame/hub/home_location.h"

#include "frame/router/location.h"
#include "frame/router/router.h"

namespace vorlen::hub {

QString pageLocationOf(const QWidget* widget) {
  const router::Router* router = router::Router::of(widget);
  const router::RouterState* state = router ? router->stateOf(widget) : nullptr;
  return state ? state->location : QString();
}

bool opensPublishedSpectra(const QString& location) {
  if (location.isEmpty()) return false;
  return router::Location::parse(location).queryParameter(QString::fromLatin1(kAuthorTabParameter)) ==
         QString::fromLatin1(kPublishedAuthorTab);
}

QString withoutPublishedAuthorTab(const QString& location) {
  if (!opensPublishedSpectra(location)) return location;
  const router::Location parsed = router::Location::parse(location);
  router::QueryParameters kept;
  for (const auto& parameter : parsed.queryParameters()) {
    if (parameter.first != QString::fromLatin1(kAuthorTabParameter)) kept.append(parameter);
  }
  return kept.isEmpty() ? parsed.path() : router::buildLocation(parsed.path(), kept);
}

}  // namespace vorlen::hub
