/*
 * Tracks which surface has the keyboard, as one current state plus a stack of states saved by open
 * dialogs. Pushes and pops must pair up, while entering a scope directly drops everything saved.
 */
#include "frame/views/active_scope.h"

namespace vorlen::views {

QString textForm(AppFocusScope scope) {
  // Indexed by the enum value, so the names must keep the order of AppFocusScope and grow with it.
  static const char* const names[] = {"none",          "mindmap",      "dialog",        "titleEditor",
                                      "contentEditor", "answerEditor", "sectionEditor", "solutionFlowEditor"};
  return QStringLiteral("AppFocusScope.") + QLatin1String(names[static_cast<int>(scope)]);
}

const state::NotifierHolder<ActiveScope> activeScopeProvider(QStringLiteral("activeScopeProvider"),
                                                             state::Life::keepAlive);

ActiveScopeState ActiveScope::build(state::Ref) {
  stack_.clear();
  return {};
}

void ActiveScope::pushDialogScope() {
  // A copy, taken before setState replaces the state. With an editor active, two pushes save the
  // editor and then the first dialog; two pops return them in reverse.
  const ActiveScopeState current = state();
  stack_.push_back(current);
  setState({AppFocusScope::dialog, nullptr, current.owner});
}

void ActiveScope::popScope() {
  // A pop after enter() or release() has emptied the stack ends in none.
  if (stack_.empty()) {
    setState({});
    return;
  }
  ActiveScopeState top = stack_.back();
  stack_.pop_back();
  setState(std::move(top));
}

void ActiveScope::enter(AppFocusScope scope, QObject* controller, const void* owner) {
  stack_.clear();
  setState({scope, controller, owner});
}

void ActiveScope::claimSolutionFlowEditor(const void* owner, QObject* controller) {
  const ActiveScopeState& current = state();
  // The same owner may claim again, and an unowned scope such as a plain mindmap can be taken
  // over.
  if (current.owner && current.owner != owner) return;
  // Needed besides the owner test, since a dialog keeps the owner it was opened over, which may be
  // this one or null.
  if (current.scope == AppFocusScope::dialog) return;
  enter(AppFocusScope::solutionFlowEditor, controller, owner);
}

void ActiveScope::release(const void* owner) {
  // A late release from an editor that has already lost the scope must not clear its successor's
  // claim.
  if (state().owner != owner) return;
  enter(AppFocusScope::none);
}

void releaseAppFocusScope(state::StateContainer& container, const void* owner) {
  container.notifier(activeScopeProvider).release(owner);
}

}  // namespace vorlen::views
