#pragma once
// The workspace's holders of its right pane mode and of the editor that claims the app focus scope.
#include <QObject>
#include <QPointer>
#include <functional>

#include "frame/feature_holders/value_notifiers.h"

namespace vorlen::feature_holders {

enum class WorkspaceRightPaneMode {
  edit,
};

class WorkspaceRightPaneModeNotifier
    : public DefaultValueNotifier<WorkspaceRightPaneMode, WorkspaceRightPaneMode::edit> {};
extern const state::NotifierHolder<WorkspaceRightPaneModeNotifier> workspaceRightPaneModeProvider;

// An editor's claim of the app focus scope: the editor that holds it, how to hand the scope to it and
// take it back, and whether the claim is in force.
struct FocusScopeClaim {
  QPointer<QObject> owner;
  std::function<void()> activate;
  std::function<void()> release;
  bool isActive = false;
  bool hasFocus = false;
};

class FocusScopeClaimNotifier : public state::Notifier<FocusScopeClaim> {
 public:
  FocusScopeClaim build(state::Ref) override { return {}; }
  void set(FocusScopeClaim claim) { setState(std::move(claim)); }
};
extern const state::NotifierHolder<FocusScopeClaimNotifier> focusScopeClaimProvider;

}  // namespace vorlen::feature_holders
