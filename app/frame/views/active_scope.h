#pragma once
// Which surface owns the keyboard: the mind map, an editor, or an open scoped dialog. Shortcuts and
// the floating rich-text toolbar read it; dialogs push "dialog" while open and pop on close.
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "frame/state/state.h"

namespace vorlen::views {

enum class AppFocusScope {
  none,
  mindmap,
  dialog,
  titleEditor,
  contentEditor,
  answerEditor,
  sectionEditor,
  solutionFlowEditor,
};

// "AppFocusScope.dialog".
QString textForm(AppFocusScope scope);

struct ActiveScopeState {
  AppFocusScope scope = AppFocusScope::none;
  // The focused editor's text controller; null for none, mindmap and dialog.
  QPointer<QObject> controller;
  // Who claimed the scope; compared by identity only.
  const void* owner = nullptr;

  bool operator==(const ActiveScopeState& other) const {
    return scope == other.scope && controller == other.controller && owner == other.owner;
  }
};

class ActiveScope : public state::Notifier<ActiveScopeState> {
 public:
  ActiveScopeState build(state::Ref ref) override;

  // Saves the current state and switches to dialog, keeping the owner.
  void pushDialogScope();
  // Back to the last saved state; to none when nothing is saved.
  void popScope();
  // Sets exactly this state and forgets the saved ones.
  void enter(AppFocusScope scope, QObject* controller = nullptr, const void* owner = nullptr);
  // Claims the solution flow editor scope unless another owner holds the scope or a dialog is open.
  void claimSolutionFlowEditor(const void* owner, QObject* controller = nullptr);
  // Resets to none when `owner` holds the scope.
  void release(const void* owner);

  int savedCount() const { return static_cast<int>(stack_.size()); }

 private:
  std::vector<ActiveScopeState> stack_;
};

extern const state::NotifierHolder<ActiveScope> activeScopeProvider;

// Resets the scope to none when `owner` holds it; otherwise does nothing.
void releaseAppFocusScope(state::StateContainer& container, const void* owner);

}  // namespace vorlen::views
