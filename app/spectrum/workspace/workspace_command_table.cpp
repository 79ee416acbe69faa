// The workspace's command table: labels, keys, enabled tests and effects, in registry order.
#include "frame/feature_holders/workspace_holders.h"
#include "richtext/editors/toolbar/insert_buttons.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/document/save_service.h"
#include "spectrum/document/sync_plan.h"
#include "spectrum/workspace/command_palette.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/node_command_target.h"
#include "spectrum/workspace/paste_board_add_sheet.h"
#include "spectrum/workspace/recycle_bin_dialog.h"
#include "spectrum/workspace/workspace_commands.h"
#include "spectrum/workspace/workspace_neighbours.h"

namespace vorlen::workspace {

namespace {

using views::AppIcon;
using Context = const CommandContext&;

std::shared_ptr<NodeActions> actionsFor(Context c) {
  return std::make_shared<NodeActions>(*c.ref, c.context);
}

spectrum::MindmapEditorCapabilities capabilities(Context c) {
  return spectrum::readMindmapEditorCapabilities(*c.ref);
}

std::optional<spectrum::NodeSyncStatus> syncPlan(Context c) {
  const std::optional<spectrum::EditMindmapState> state = commandEditorState(c);
  if (!state) return std::nullopt;
  spectrum::EditMindmap& mindmap = c.ref->notifier(spectrum::editMindmapProvider);
  return spectrum::nodeSyncPlanOf(*state, mindmap.hasPendingNodeDrafts(), mindmap.hasPasteBoardChanges());
}

std::optional<NodeTarget> target(Context c) {
  return c.ref ? resolveNodeCommandTarget(*c.ref) : std::nullopt;
}

const ServerNode* targetNode(Context c, const spectrum::EditMindmapState& state) {
  const std::optional<NodeTarget> t = target(c);
  return t ? state.nodeById(t->nodeId) : nullptr;
}

bool canEditStructure(Context c) {
  return c.ref && capabilities(c).canEditStructure;
}

bool pasteBoardTest(Context c) {
  return c.ref && capabilities(c).canUsePasteBoard && target(c).has_value();
}

QCoro::Task<void> nothing(CommandContext) {
  co_return;
}

CommandShortcut keys(Qt::Key key, bool shift = false) {
  return CommandShortcut{key, shift};
}

// The target taken into the staging library as a reference.
QCoro::Task<void> referenceTarget(CommandContext c) {
  const std::optional<spectrum::EditMindmapState> state = commandEditorState(c);
  const ServerNode* node = state ? targetNode(c, *state) : nullptr;
  if (!node) co_return;
  auto adding = addNodeToPasteBoard(c.context, c.ref, *node);
  co_await std::move(adding);
}

QCoro::Task<void> saveTargetAsCopy(CommandContext c, bool afterEdit) {
  const std::optional<spectrum::EditMindmapState> state = commandEditorState(c);
  const ServerNode* node = state ? targetNode(c, *state) : nullptr;
  if (!node) co_return;
  auto neighbours = c.ref->read(workspaceNeighboursProvider);
  co_await neighbours->saveNodeAsCopy(c.context, c.ref, *node, afterEdit);
}

void addMindmapCommands(CommandRegistry& r) {
  r.add({.id = QStringLiteral("mindmap.undo"),
         .title = QStringLiteral("撤销"),
         .icon = AppIcon::undo,
         .isEnabled =
             [](Context c) {
               const auto state = commandEditorState(c);
               return state && state->canUndo;
             },
         .run = [](CommandContext c) -> QCoro::Task<void> {
           actionsFor(c)->undo();
           co_return;
         }});
  r.add({.id = QStringLiteral("mindmap.redo"),
         .title = QStringLiteral("重做"),
         .icon = AppIcon::redo,
         .isEnabled =
             [](Context c) {
               const auto state = commandEditorState(c);
               return state && state->canRedo;
             },
         .run = [](CommandContext c) -> QCoro::Task<void> {
           actionsFor(c)->redo();
           co_return;
         }});
  r.add({.id = QStringLiteral("mindmap.sync"),
         .title = QStringLiteral("同步"),
         .icon = AppIcon::refresh,
         .keyHint = QStringLiteral("Cmd+Shift+S"),
         .shortcut = keys(Qt::Key_S, true),
         .isEnabled =
             [](Context c) {
               if (!c.ref || !capabilities(c).canSaveAndSync || rollbackModeOn(*c.ref)) return false;
               const auto state = commandEditorState(c);
               const auto plan = syncPlan(c);
               return state && !state->isSyncing && plan && plan->needsRemoteSync;
             },
         .run = [](CommandContext c) -> QCoro::Task<void> {
           {
             const std::shared_ptr<NodeActions> actions = actionsFor(c);
             auto running = actions->sync();
             co_await std::move(running);
           }
         }});
  r.add({.id = QStringLiteral("mindmap.save"),
         .title = QStringLiteral("保存"),
         .icon = AppIcon::check,
         .keyHint = QStringLiteral("Cmd+S"),
         .shortcut = keys(Qt::Key_S),
         .isEnabled =
             [](Context c) {
               if (!c.ref || !capabilities(c).canSaveAndSync || rollbackModeOn(*c.ref)) return false;
               const auto plan = syncPlan(c);
               return plan && plan->needsLocalSave;
             },
         .run = [](CommandContext c) -> QCoro::Task<void> {
           {
             const std::shared_ptr<NodeActions> actions = actionsFor(c);
             auto running = actions->save();
             co_await std::move(running);
           }
         }});
  r.add({.id = QStringLiteral("mindmap.toggleShowIndex"),
         .title = QStringLiteral("显示排序"),
         .icon = AppIcon::document,
         .run = [](CommandContext c) -> QCoro::Task<void> {
           const bool* on = c.ref->peek(showNodeIndexProvider);
           c.ref->notifier(showNodeIndexProvider).set(!(on && *on));
           co_return;
         }});
  r.add(
      {.id = QStringLiteral("mindmap.addRootNode"),
       .title = QStringLiteral("新增根节点"),
       .icon = AppIcon::plus,
       .isEnabled =
           [](Context c) { return canEditStructure(c) && commandEditorState(c) && !rollbackModeOn(*c.ref); },
       .run = [](CommandContext c) -> QCoro::Task<void> {
         {
           const std::shared_ptr<NodeActions> actions = actionsFor(c);
           auto running = actions->addRoot();
           co_await std::move(running);
         }
       }});
  r.add({.id = QStringLiteral("mindmap.openRecycleBin"),
         .title = QStringLiteral("打开回收站"),
         .icon = AppIcon::trash,
         .isEnabled = [](Context c) { return c.ref && capabilities(c).canUsePasteBoard; },
         .run = [](CommandContext c) -> QCoro::Task<void> { co_await openRecycleBin(c.ref, c.context); }});
}

void addNodeCommands(CommandRegistry& r) {
  r.add({.id = QStringLiteral("node.edit"),
         .title = QStringLiteral("编辑节点"),
         .icon = AppIcon::edit,
         .isEnabled = [](Context c) { return target(c).has_value(); },
         .run = [](CommandContext c) -> QCoro::Task<void> {
           if (const auto t = target(c)) {
             const std::shared_ptr<NodeActions> actions = actionsFor(c);
             auto renaming = actions->rename(*t);
             co_await std::move(renaming);
           }
         }});
  r.add({.id = QStringLiteral("node.addChild"),
         .title = QStringLiteral("增加子级"),
         .icon = AppIcon::plus,
         .isEnabled =
             [](Context c) {
               if (!canEditStructure(c)) return false;
               const auto state = commandEditorState(c);
               const ServerNode* node = state ? targetNode(c, *state) : nullptr;
               return node && node->kind != ServerNodeKind::section;
             },
         .run = [](CommandContext c) -> QCoro::Task<void> {
           if (const auto t = target(c)) {
             const std::shared_ptr<NodeActions> actions = actionsFor(c);
             auto running = actions->addChild(*t);
             co_await std::move(running);
           }
         }});
  r.add({.id = QStringLiteral("node.addParent"),
         .title = QStringLiteral("增加父级"),
         .icon = AppIcon::chevronUp,
         .isEnabled =
             [](Context c) {
               const auto t = canEditStructure(c) ? target(c) : std::nullopt;
               return t && !t->parentId;
             },
         .run = [](CommandContext c) -> QCoro::Task<void> {
           // The add-parent flow only for a node that has no parents at all.
           if (const auto t = target(c); t && actionsFor(c)->canAddParent(*t)) {
             const std::shared_ptr<NodeActions> actions = actionsFor(c);
             auto running = actions->addParent(*t);
             co_await std::move(running);
           }
         }});
  r.add({.id = QStringLiteral("node.delete"),
         .title = QStringLiteral("删除节点"),
         .icon = AppIcon::trash,
         .isEnabled = [](Context c) { return canEditStructure(c) && target(c).has_value(); },
         .run = [](CommandContext c) -> QCoro::Task<void> {
           if (const auto t = target(c)) {
             const std::shared_ptr<NodeActions> actions = actionsFor(c);
             auto running = actions->deleteBranch(*t);
             co_await std::move(running);
           }
         }});
  r.add({.id = QStringLiteral("node.pasteBoard.reference"),
         .title = QStringLiteral("引用当前节点"),
         .icon = AppIcon::inbox,
         .isEnabled = pasteBoardTest,
         .run = referenceTarget});
  r.add({.id = QStringLiteral("node.pasteBoard.saveAsDirect"),
         .title = QStringLiteral("另存为副本"),
         .icon = AppIcon::document,
         .isEnabled = pasteBoardTest,
         .run = [](CommandContext c) { return saveTargetAsCopy(c, false); }});
  r.add({.id = QStringLiteral("node.pasteBoard.saveAsAfterEdit"),
         .title = QStringLiteral("编辑后另存为副本"),
         .icon = AppIcon::edit,
         .isEnabled = pasteBoardTest,
         .run = [](CommandContext c) { return saveTargetAsCopy(c, true); }});
  r.add({.id = QStringLiteral("node.copyToClipboard"),
         .title = QStringLiteral("复制到暂存库"),
         .icon = AppIcon::inbox,
         .isEnabled = pasteBoardTest,
         .run = [](CommandContext c) -> QCoro::Task<void> {
           // Whatever the registry holds for the reference, so both stay one effect.
           const auto registry = c.ref->read(commandRegistryProvider);
           if (const CommandDefinition* reference =
                   registry->find(QStringLiteral("node.pasteBoard.reference"))) {
             co_await reference->run(c);
           }
         }});
}

void addEditorCommands(CommandRegistry& r) {
  r.add({.id = QStringLiteral("editor.insertMath"),
         .title = QStringLiteral("插入公式"),
         .icon = AppIcon::edit,
         .keyHint = QStringLiteral("Cmd+M"),
         .shortcut = keys(Qt::Key_M),
         .isEnabled = hasActiveEditorTarget,
         .run = [](CommandContext c) -> QCoro::Task<void> {
           toolbar::openFormulaDialog(c.context, commandActiveScopeTarget(c));
           co_return;
         }});
  const auto never = [](Context) { return false; };
  r.add({.id = QStringLiteral("editor.insertImage"),
         .title = QStringLiteral("插入图片"),
         .icon = AppIcon::document,
         .isEnabled = never,
         .run = nothing});
  r.add({.id = QStringLiteral("editor.insertVideo"),
         .title = QStringLiteral("插入视频"),
         .icon = AppIcon::video,
         .isEnabled = never,
         .run = nothing});
  r.add({.id = QStringLiteral("node.save"),
         .title = QStringLiteral("保存节点"),
         .icon = AppIcon::check,
         .keyHint = QStringLiteral("Cmd+Enter"),
         .shortcut = keys(Qt::Key_Return),
         .isEnabled = never,
         .run = nothing});
}

void addGlobalCommands(CommandRegistry& r) {
  r.add({.id = QStringLiteral("global.openCommandPalette"),
         .title = QStringLiteral("打开命令面板"),
         .icon = AppIcon::search,
         .run = [](CommandContext c) -> QCoro::Task<void> {
           try {
             openCommandPalette(c.context);
           } catch (...) {
           }
           co_return;
         }});
  r.add({.id = QStringLiteral("global.toggleLayout"),
         .title = QStringLiteral("切换布局"),
         .icon = AppIcon::monitor,
         .keyHint = QStringLiteral("Cmd+\\"),
         .shortcut = keys(Qt::Key_Backslash),
         .run = [](CommandContext c) -> QCoro::Task<void> {
           c.ref->notifier(feature_holders::workspaceLayoutProvider).toggleLayout();
           co_return;
         }});
  r.add({.id = QStringLiteral("global.search"),
         .title = QStringLiteral("搜索"),
         .icon = AppIcon::search,
         .run = nothing});
  r.add({.id = QStringLiteral("global.undo"),
         .title = QStringLiteral("撤销"),
         .icon = AppIcon::undo,
         .keyHint = QStringLiteral("Cmd+Z"),
         .shortcut = keys(Qt::Key_Z),
         .run = [](CommandContext c) { return runGlobalUndoRedo(c, false); }});
  r.add({.id = QStringLiteral("global.redo"),
         .title = QStringLiteral("重做"),
         .icon = AppIcon::redo,
         .keyHint = QStringLiteral("Cmd+Shift+Z"),
         .shortcut = keys(Qt::Key_Z, true),
         .run = [](CommandContext c) { return runGlobalUndoRedo(c, true); }});
}

}  // namespace

std::shared_ptr<const CommandRegistry> buildWorkspaceCommandRegistry() {
  auto registry = std::make_shared<CommandRegistry>();
  addMindmapCommands(*registry);
  addNodeCommands(*registry);
  addEditorCommands(*registry);
  addGlobalCommands(*registry);
  return registry;
}

}  // namespace vorlen::workspace
