#pragma once
// The workspace's holders of its layout, its selected node, its right pane mode and of the editor that
// claims the app focus scope, with the rules that read the stored layout and lay the split out.
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "frame/feature_holders/value_notifiers.h"
#include "frame/prefs/preferences.h"
#include "runtime/uuid.h"

namespace vorlen::feature_holders {

// What the right pane shows of the selected node: its editor, or the node read-only.
enum class WorkspaceRightPaneMode { edit, preview };

class WorkspaceRightPaneModeNotifier
    : public DefaultValueNotifier<WorkspaceRightPaneMode, WorkspaceRightPaneMode::edit> {
 public:
  void showEdit() { set(WorkspaceRightPaneMode::edit); }
  void showPreview() { set(WorkspaceRightPaneMode::preview); }
};
extern const state::NotifierHolder<WorkspaceRightPaneModeNotifier> workspaceRightPaneModeProvider;

// Where the workspace keeps its layout between runs; none keeps it for the run only. The run's root
// container gives it the app's preferences.
extern const state::Holder<Preferences*> workspacePreferencesProvider;

enum class WorkspaceLayout { single, dual };
inline constexpr char kWorkspaceLayoutKey[] = "workspace_layout_v1";
inline constexpr char kWorkspaceSplitRatiosKey[] = "workspace_split_ratios_v1";
// No pane of the split is narrower than this share of its width.
inline constexpr double kWorkspaceMinPaneFraction = 0.25;

struct WorkspaceLayoutState {
  WorkspaceLayout layout = WorkspaceLayout::dual;
  // As stored: repaired only when the split lays out.
  std::vector<double> splitRatios{0.42, 0.58};
  bool operator==(const WorkspaceLayoutState&) const = default;
};

// The member of that exact name ("triple" of older versions reads as dual); none for anything else.
std::optional<WorkspaceLayout> parseWorkspaceLayout(const std::optional<QString>& text);
// The numbers of a JSON array of numbers (any length); none for anything else.
std::optional<std::vector<double>> parseSplitRatios(const std::optional<QString>& text);
// `count` shares that sum to 1: the first ratios, padded with 1, non-positive ones taken as 1.
std::vector<double> normalizeSplitRatios(const std::vector<double>& ratios, int count);
// The panes' widths in `width`: the shares, each at least the minimum, the excess taken from the panes
// with room to spare in proportion to it, a shortfall given to the first.
std::vector<double> splitExtents(const std::vector<double>& normalizedRatios, double width,
                                 double minFraction = kWorkspaceMinPaneFraction);
// Widths back to shares; empty when there is nothing to measure.
std::vector<double> ratiosOfExtents(const std::vector<double>& extents);
// One pane: the single layout, or a window too narrow for two.
bool useStackedWorkspaceLayout(WorkspaceLayout layout, double width);

// Device-wide, kept for the life of the container; starts at (dual, [0.42, 0.58]) and takes what the
// preferences hold, each value falling back on its own when it is missing or unreadable.
class WorkspaceLayoutNotifier : public state::Notifier<WorkspaceLayoutState> {
 public:
  WorkspaceLayoutState build(state::Ref ref) override;
  void load();
  // Flips the stored layout (or the current one when none is stored); one pane shows the editor.
  void toggleLayout();
  void setSplitRatios(std::vector<double> ratios);
  // Switches to the two panes and stores "dual".
  void ensureDual();

 private:
  Preferences* preferences() const;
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

// The nodes whose editors the workspace's right pane keeps: an undo or redo that takes one of them out
// of the document keeps it selected, so that its editor stays in view (locked) until the node is back.
class WorkspacePaneEditorsNotifier : public state::Notifier<std::vector<Uuid>> {
 public:
  std::vector<Uuid> build(state::Ref) override { return {}; }
  void set(std::vector<Uuid> ids) {
    if (ids != state()) setState(std::move(ids));
  }
  bool holds(const Uuid& id) const { return std::find(state().begin(), state().end(), id) != state().end(); }
};
extern const state::NotifierHolder<WorkspacePaneEditorsNotifier> workspacePaneEditorsProvider;

// The undo and redo of an editor surface that has no rich-text target (the solution flow editor): the
// global undo and redo call them while that surface holds the scope.
struct FocusScopeClaim {
  std::function<void()> undo;
  std::function<void()> redo;
  bool canUndo = false;
  bool canRedo = false;
  // Who registered it; compared by identity only.
  const void* owner = nullptr;
};

class FocusScopeClaimNotifier : public state::Notifier<FocusScopeClaim> {
 public:
  FocusScopeClaim build(state::Ref) override { return {}; }
  // Ignored while another owner holds the claim.
  void claim(FocusScopeClaim claim) {
    if (state().owner && state().owner != claim.owner) return;
    setState(std::move(claim));
  }
  // Clears the claim when `owner` holds it.
  void release(const void* owner) {
    if (state().owner == owner) setState({});
  }
};
extern const state::NotifierHolder<FocusScopeClaimNotifier> focusScopeClaimProvider;

}  // namespace vorlen::feature_holders
