/*
 * Finds a widget's container by walking up its parents; a scope whose container is unset or
 * already destroyed is passed over, so that an outer scope can answer.
 */
#include "frame/state/state_scope.h"

#include "frame/state/container.h"

namespace vorlen::state {

StateScope::StateScope(StateContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
  setObjectName(QString::fromLatin1(kScopeObjectName));
}

StateContainer* StateScope::containerOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* scope = qobject_cast<const StateScope*>(w); scope && scope->container_)
      return scope->container_;
  }
  return nullptr;
}

}  // namespace vorlen::state
