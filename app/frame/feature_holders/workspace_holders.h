#pragma once
// The workspace's holders of its layout, its selected node, its right pane mode and of the editor that
// claims the app focus scope.
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "frame/feature_holders/value_notifiers.h"
#include "frame/prefs/preferences.h"
#include "runtime/uuid.h"

namespace vorlen::feature_holders {

enum class WorkspaceRightPaneMode {
  edit,
};

class WorkspaceRightPaneModeNotifier
    : public DefaultValueNotifier<WorkspaceRightPaneMode, WorkspaceRightPaneMode::edit> {};
extern const state::NotifierHolder<WorkspaceRightPaneModeNotifier> workspaceRightPaneModeProvider;

// Where the workspace keeps its layout between runs; none keeps it for the run only. The run's root
// container gives it the app's preferences.
extern const state::Holder<Preferences*> workspacePreferencesProvider;

enum class WorkspaceLayout { single, dual };
inline constexpr char kWorkspaceLayoutKey[] = "workspace_layout_v1";

// Starts from the stored layout ("dual" is the two-pane one, anything else one pane).
class WorkspaceLayoutNotifier : public state::Notifier<WorkspaceLayout> {
 public:
  WorkspaceLayout build(state::Ref ref) override;
  // Switches to the two panes and stores "dual".
  void ensureDual();
};
extern const state::NotifierHolder<WorkspaceLayoutNotifier> workspaceLayoutProvider;

// The selected node of the workspace and the parent it was selected through (none for a root).
struct WorkspaceSelection {
  Uuid nodeId;
  std::optional<Uuid> parentId;
  bool operator==(const WorkspaceSelection&) const = default;
};
class WorkspaceSelectionNotifier : public state::Notifier<std::optional<WorkspaceSelection>> {
 public:
  std::optional<WorkspaceSelection> build(state::Ref) override { return std::nullopt; }
  void select(std::optional<WorkspaceSelection> selection) { setState(std::move(selection)); }
};
extern const state::NotifierHolder<WorkspaceSelectionNotifier> workspaceSelectedNodeProvider;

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
