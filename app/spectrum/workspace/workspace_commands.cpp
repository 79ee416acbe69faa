#include "spectrum/workspace/workspace_commands.h"

#include <algorithm>

#include "frame/errors/app_error.h"
#include "frame/feature_holders/workspace_holders.h"
#include "node/sessions/rollback_state.h"
#include "richtext/editor/rich_text_controller.h"
#include "spectrum/document/edit_mindmap.h"

namespace vorlen::workspace {

QKeySequence CommandShortcut::sequence() const {
  const Qt::KeyboardModifiers modifiers =
      shift ? (Qt::ControlModifier | Qt::ShiftModifier) : Qt::ControlModifier;
  return QKeySequence(QKeyCombination(modifiers, key));
}

void CommandRegistry::add(CommandDefinition definition) {
  for (CommandDefinition& existing : commands_) {
    if (existing.id == definition.id) {
      existing = std::move(definition);
      return;
    }
  }
  commands_.push_back(std::move(definition));
}

const CommandDefinition* CommandRegistry::find(const QString& id) const {
  for (const CommandDefinition& command : commands_) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

const state::Holder<std::shared_ptr<const CommandRegistry>> commandRegistryProvider(
    QStringLiteral("commandRegistryProvider"), [](state::Ref) { return buildWorkspaceCommandRegistry(); });

const state::NotifierHolder<ShowNodeIndex> showNodeIndexProvider(QStringLiteral("showNodeIndexProvider"),
                                                                 state::Life::keepAlive);

const state::Holder<bool> rollbackModeEnabledProvider(QStringLiteral("rollbackModeEnabledProvider"),
                                                      [](state::Ref ref) {
                                                        return ref.watch(
                                                            node_sessions::rollbackEnabledProvider);
                                                      });

bool rollbackModeOn(state::StateContainer& container) {
  // Without a working document there is no compare, and asking would start an edit session.
  state::StateContainer* owner = &container;
  while (owner && !owner->contains(spectrum::editMindmapProvider) &&
         !owner->contains(rollbackModeEnabledProvider))
    owner = owner->parentContainer();
  if (!owner) return false;
  const bool* on = container.peek(rollbackModeEnabledProvider);
  return on && *on;
}

std::optional<spectrum::EditMindmapState> loadedEditorState(state::StateContainer& container) {
  // Only a document that exists: asking for one would start loading an edit session.
  state::StateContainer* owner = &container;
  while (owner && !owner->contains(spectrum::editMindmapProvider)) owner = owner->parentContainer();
  if (!owner) return std::nullopt;
  return container.notifier(spectrum::editMindmapProvider).current();
}

std::optional<spectrum::EditMindmapState> commandEditorState(const CommandContext& context) {
  if (!context.ref) return std::nullopt;
  return loadedEditorState(*context.ref);
}

views::AppFocusScope commandActiveScope(const CommandContext& context) {
  const auto* scope = context.ref ? context.ref->peek(views::activeScopeProvider) : nullptr;
  return scope ? scope->scope : views::AppFocusScope::none;
}

richtext::editor::RichTextController* commandActiveScopeTarget(const CommandContext& context) {
  const auto* scope = context.ref ? context.ref->peek(views::activeScopeProvider) : nullptr;
  if (!scope) return nullptr;
  return qobject_cast<richtext::editor::RichTextController*>(scope->controller.data());
}

bool hasActiveEditorTarget(const CommandContext& context) {
  return commandActiveScopeTarget(context) != nullptr;
}

QCoro::Task<void> runCommand(QString id, CommandContext context) {
  if (!context.ref) co_return;
  // The registry is held while the handler runs: the definitions outlive a rebuild.
  const std::shared_ptr<const CommandRegistry> registry = context.ref->read(commandRegistryProvider);
  const CommandDefinition* command = registry->find(id);
  if (!command || !command->run || !command->enabledFor(context)) co_return;
  co_await command->run(context);
}

void launchCommand(const QString& id, const CommandContext& context) {
  [](QString id, CommandContext context) -> QCoro::Task<void> {
    try {
      co_await runCommand(id, context);
    } catch (...) {
      errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("runCommand.") + id,
                             errors::ErrorDisplayMode::toast, context.context);
    }
  }(id, context);
}

QCoro::Task<void> runGlobalUndoRedo(CommandContext context, bool redo) {
  if (!context.ref) co_return;
  const views::ActiveScopeState* active = context.ref->peek(views::activeScopeProvider);
  const views::AppFocusScope scope = active ? active->scope : views::AppFocusScope::none;
  switch (scope) {
    case views::AppFocusScope::dialog:
      co_return;
    case views::AppFocusScope::none:
    case views::AppFocusScope::mindmap: {
      // Without a loaded history (another page, a document still loading) there is nothing to take back.
      const std::optional<spectrum::EditMindmapState> state = commandEditorState(context);
      if (!state) co_return;
      spectrum::EditMindmap& mindmap = context.ref->notifier(spectrum::editMindmapProvider);
      if (redo ? !state->canRedo : !state->canUndo) co_return;
      if (redo) {
        mindmap.redo();
      } else {
        mindmap.undo();
      }
      co_return;
    }
    default:
      break;
  }
  if (richtext::editor::RichTextController* target = commandActiveScopeTarget(context)) {
    if (redo) {
      target->redo();
    } else {
      target->undo();
    }
    co_return;
  }
  const feature_holders::FocusScopeClaim claim = context.ref->read(feature_holders::focusScopeClaimProvider);
  if (active->owner && active->owner != claim.owner) co_return;
  const std::function<void()>& step = redo ? claim.redo : claim.undo;
  if ((redo ? claim.canRedo : claim.canUndo) && step) step();
}

std::vector<PaletteEntry> buildCommandPaletteActions(const CommandContext& context) {
  std::vector<PaletteEntry> entries;
  if (!context.ref) return entries;
  const std::shared_ptr<const CommandRegistry> registry = context.ref->read(commandRegistryProvider);
  for (const CommandDefinition& command : registry->commands()) {
    if (command.id.startsWith(QStringLiteral("node.pasteBoard."))) continue;
    bool enabled = false;
    try {
      enabled = command.enabledFor(context);
    } catch (...) {
      enabled = false;
    }
    if (!enabled) continue;
    PaletteEntry entry{command.id, command.title, command.keyHint.value_or(QString()), {}, command.icon};
    if (command.keyHint && !command.keyHint->isEmpty())
      entry.keyLabels = command.keyHint->split(QLatin1Char('+'));
    entries.push_back(std::move(entry));
  }
  // By the character codes of the titles; equal titles keep registry order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const PaletteEntry& a, const PaletteEntry& b) { return a.label < b.label; });
  return entries;
}

std::vector<std::pair<CommandShortcut, QString>> buildCommandShortcutMap(state::StateContainer& container) {
  std::vector<std::pair<CommandShortcut, QString>> map;
  const std::shared_ptr<const CommandRegistry> registry = container.read(commandRegistryProvider);
  for (const CommandDefinition& command : registry->commands()) {
    if (!command.shortcut) continue;
    const bool taken = std::any_of(map.begin(), map.end(),
                                   [&](const auto& entry) { return entry.first == *command.shortcut; });
    if (!taken) map.emplace_back(*command.shortcut, command.id);
  }
  return map;
}

}  // namespace vorlen::workspace
