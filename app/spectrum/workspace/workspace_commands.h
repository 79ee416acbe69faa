#pragma once
// Every action the workspace offers by key, palette, button or menu is one named command: an id, a
// label, an icon, an optional key set with its hint, an enabled test and a handler. Buttons, menus,
// the palette and the keys all run commands by id through runCommand, so a disabled command never runs.
#include <qcoro/qcorotask.h>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "frame/views/active_scope.h"
#include "frame/views/icons.h"
#include "spectrum/document/edit_mindmap_state.h"

namespace vorlen::richtext::editor {
class RichTextController;
}

namespace vorlen::workspace {

// Where a command runs: the state container and the view it was started from.
struct CommandContext {
  QPointer<state::StateContainer> ref;
  QPointer<QWidget> context;
};

// The Command key (Ctrl here) with the key, and Shift when asked.
struct CommandShortcut {
  Qt::Key key;
  bool shift = false;
  QKeySequence sequence() const;
  bool operator==(const CommandShortcut&) const = default;
};

struct CommandDefinition {
  QString id;
  QString title;
  views::AppIcon icon = views::AppIcon::chevronRight;
  std::optional<QString> keyHint;
  std::optional<CommandShortcut> shortcut;
  // None: always enabled.
  std::function<bool(const CommandContext&)> isEnabled;
  std::function<QCoro::Task<void>(CommandContext)> run;

  bool enabledFor(const CommandContext& context) const { return !isEnabled || isEnabled(context); }
};

// In registry order; ids are unique (a later definition of an id replaces the earlier one in place).
class CommandRegistry {
 public:
  void add(CommandDefinition definition);
  const CommandDefinition* find(const QString& id) const;
  const std::vector<CommandDefinition>& commands() const { return commands_; }

 private:
  std::vector<CommandDefinition> commands_;
};

// The workspace's commands: mindmap, node, editor and global commands in that order.
std::shared_ptr<const CommandRegistry> buildWorkspaceCommandRegistry();
extern const state::Holder<std::shared_ptr<const CommandRegistry>> commandRegistryProvider;

// Whether the tree shows order numbers; kept for the life of the container.
class ShowNodeIndex : public state::Notifier<bool> {
 public:
  bool build(state::Ref) override { return true; }
  void set(bool on) { setState(on); }
};
extern const state::NotifierHolder<ShowNodeIndex> showNodeIndexProvider;

// Rollback mode: while it is on nothing is saved or synced and no root is added. Follows the rollback
// state; false while no working document exists.
extern const state::Holder<bool> rollbackModeEnabledProvider;
bool rollbackModeOn(state::StateContainer& container);

// The working document's state when one is loaded; never starts a load.
std::optional<spectrum::EditMindmapState> loadedEditorState(state::StateContainer& container);
// The editor state while the working document has a value, else none (also loading or failed).
std::optional<spectrum::EditMindmapState> commandEditorState(const CommandContext& context);
views::AppFocusScope commandActiveScope(const CommandContext& context);
// The rich-text controller registered with the active scope, or null.
richtext::editor::RichTextController* commandActiveScopeTarget(const CommandContext& context);
bool hasActiveEditorTarget(const CommandContext& context);

// Runs the command when it is known and enabled; a handler's failure passes to the caller.
QCoro::Task<void> runCommand(QString id, CommandContext context);
// Starts runCommand from a button, key or menu: a failure is reported through the app's error helper
// (as a toast over the context) and never reaches the event loop.
void launchCommand(const QString& id, const CommandContext& context);

// Undo or redo by the active focus scope: an editor scope undoes its rich-text target or the editor
// that claimed the scope, a dialog nothing, the mind map (or none) the working document, and nothing
// while the document's history is not loaded.
QCoro::Task<void> runGlobalUndoRedo(CommandContext context, bool redo);

// One entry of the palette.
struct PaletteEntry {
  QString id;
  QString label;
  QString description;
  QStringList keyLabels;
  views::AppIcon icon;
};
// The enabled commands but the three staging-library ones, sorted by title.
std::vector<PaletteEntry> buildCommandPaletteActions(const CommandContext& context);

// Each key set to the first command that has it, in registry order.
std::vector<std::pair<CommandShortcut, QString>> buildCommandShortcutMap(state::StateContainer& container);

}  // namespace vorlen::workspace
