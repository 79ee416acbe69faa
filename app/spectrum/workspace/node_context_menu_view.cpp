/*
 * Builds a node's context menu from the registered commands, shows it and runs the chosen entry.
 * showNodeCommandMenu hands the menu host a factory that makes the NodeContextMenu, whose
 * constructor computes the entries once, with the clicked node as the override target. A chosen
 * entry goes through runEntry: the menu closes, the event loop gets a turn, then the command runs.
 * A menu shown this way deletes itself on close, so what must outlast it is copied or held by
 * QPointer.
 */
#include "spectrum/workspace/node_context_menu_view.h"

#include <qcoro/qcorotimer.h>
#include <QTimer>

#include "frame/errors/app_error.h"
#include "frame/feature_holders/node_context_menu.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"
#include "frame/views/popup_menu_theme.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/workspace/node_command_target.h"
#include "spectrum/workspace/node_menu_host.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

namespace {

const QString kPasteBoardMenu = QStringLiteral("node.pasteBoard.menu");
const QString kPasteBoardIds[] = {QStringLiteral("node.pasteBoard.reference"),
                                  QStringLiteral("node.pasteBoard.saveAsDirect"),
                                  QStringLiteral("node.pasteBoard.saveAsAfterEdit")};

// The QPointer turns null when the menu is destroyed. A newer menu takes the place of an older one
// even if that is still open.
QPointer<NodeContextMenu>& lastMenu() {
  static QPointer<NodeContextMenu> menu;
  return menu;
}

}  // namespace

// The node passed on is a blank ServerNode that the test ignores, as the answer comes from the
// context. A test that throws counts as disabled, so one failing command does not stop the menu
// from being built.
bool isCommandEnabledSafely(const CommandDefinition& definition, const CommandContext& context) {
  const feature_holders::NodeMenuCommand command{
      definition.id, [&](const ServerNode&) { return definition.enabledFor(context); }};
  const feature_holders::NodeMenuAvailabilityGuard safely = [](const std::function<bool()>& test) {
    try {
      return test();
    } catch (...) {
      return false;
    }
  };
  return feature_holders::isNodeMenuCommandAvailable(command, ServerNode{}, safely);
}

std::vector<NodeMenuEntry> buildNodeContextMenuEntries(const CommandContext& context,
                                                       const NodeTarget& target,
                                                       const QSet<QString>& excluded) {
  std::vector<NodeMenuEntry> entries;
  if (!context.ref) return entries;
  const std::shared_ptr<const CommandRegistry> registry = context.ref->read(commandRegistryProvider);
  // The tests see the clicked node, not the selection.
  std::vector<NodeMenuEntry> built;
  // The lambda fills entries by reference and entries is returned right after, so it has to run
  // before this call returns.
  withNodeCommandTarget(*context.ref, target, [&] {
    auto entryOf = [&](const QString& id) -> std::optional<NodeMenuEntry> {
      const CommandDefinition* definition = registry->find(id);
      if (!definition) return std::nullopt;
      return NodeMenuEntry{
          id, definition->title, definition->icon, isCommandEnabledSafely(*definition, context), {}};
    };
    for (const QString& id : feature_holders::kNodeContextMenuCommandIds) {
      // Tested on the top-level ids only; the children of the paste board menu are not filtered.
      if (excluded.contains(id)) continue;
      if (id != kPasteBoardMenu) {
        if (auto entry = entryOf(id)) entries.push_back(std::move(*entry));
        continue;
      }
      if (!spectrum::readMindmapEditorCapabilities(*context.ref).canUsePasteBoard) continue;
      NodeMenuEntry menu{kPasteBoardMenu, QStringLiteral("加入暂存库"), views::AppIcon::inbox, false, {}};
      for (const QString& child : kPasteBoardIds) {
        if (auto entry = entryOf(child)) {
          // One enabled child is enough: children off, on, off give an enabled submenu, and with
          // no child found it stays disabled.
          menu.enabled = menu.enabled || entry->enabled;
          menu.children.push_back(std::move(*entry));
        }
      }
      entries.push_back(std::move(menu));
    }
  });
  return entries;
}

NodeContextMenu::NodeContextMenu(CommandContext context, NodeTarget target, int sessionId,
                                 QSet<QString> excluded, std::function<void()> onDismissed, QWidget* parent)
    : QMenu(parent),
      sessionId_(sessionId),
      context_(std::move(context)),
      target_(std::move(target)),
      onDismissed_(std::move(onDismissed)) {
  setObjectName(QStringLiteral("nodeContextMenu"));
  lastMenu() = this;
  views::applyPopupMenuTheme(this, parent);
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(parent ? parent : this);
  const QColor iconColor = theme.colors.foreground;
  // A std::function so that it can call itself for submenus. It captures locals by reference and
  // is used only within this constructor.
  std::function<void(QMenu*, const std::vector<NodeMenuEntry>&)> fill =
      [&](QMenu* menu, const std::vector<NodeMenuEntry>& list) {
        for (const NodeMenuEntry& entry : list) {
          const QIcon icon = views::iconOf(entry.icon, style::kToolIconSize, iconColor);
          if (!entry.children.empty() || entry.id == kPasteBoardMenu) {
            QMenu* sub = menu->addMenu(icon, entry.title);
            sub->setObjectName(entry.id);
            sub->setPalette(palette());
            sub->setEnabled(entry.enabled);
            fill(sub, entry.children);
            continue;
          }
          QAction* action = menu->addAction(icon, entry.title);
          action->setObjectName(entry.id);
          action->setEnabled(entry.enabled);
          if (!entry.enabled) continue;
          QPointer<NodeContextMenu> self(this);
          // The returned task is dropped, so runEntry has to deal with its own errors.
          connect(action, &QAction::triggered, this, [self, id = entry.id] {
            if (self) self->runEntry(id);
          });
        }
      };
  fill(this, buildNodeContextMenuEntries(context_, target_, excluded));
  connect(this, &QMenu::aboutToHide, this, [this] {
    // After the menu has gone from the screen.
    QTimer::singleShot(0, this, [this] {
      // A menu that is visible again by the time the timer fires is still in use, so it is not
      // finished yet.
      if (!isVisible()) finish();
    });
  });
}

NodeContextMenu::~NodeContextMenu() {
  // Covers a menu destroyed before its timer fired.
  finish();
}

void NodeContextMenu::finish() {
  if (finished_) return;
  // Set before the callback, so that neither a nested call nor the destructor runs it a second
  // time.
  finished_ = true;
  if (onDismissed_) onDismissed_();
}

QCoro::Task<void> NodeContextMenu::runEntry(QString id) {
  QPointer<NodeContextMenu> self(this);
  // Copied out because closing can delete the menu while this coroutine is suspended; the error
  // report below uses the copy too.
  const CommandContext context = context_;
  // The captures live in the function object, not in the coroutine's frame, so whoever receives it
  // must keep it until the task ends.
  std::function<QCoro::Task<void>()> entry = [self, id, context]() -> QCoro::Task<void> {
    // The menu closes first; its command runs once it has gone.
    if (self) self->close();
    auto gone = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(gone);
    // The opener or the container can go away during the wait; then no command runs.
    if (!context.context || !context.ref) co_return;
    co_await runCommand(id, context);
  };
  try {
    auto running = runNodeMenuEntry(context.ref, sessionId_, std::move(entry));
    co_await std::move(running);
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("NodeContextMenu.") + id,
                           errors::ErrorDisplayMode::toast, context.context);
  }
}

QCoro::Task<void> showNodeCommandMenu(QWidget* opener, QPoint globalPos, NodeTarget target,
                                      state::StateContainer& container, QSet<QString> suppressed) {
  const std::optional<spectrum::EditMindmapState> state = loadedEditorState(container);
  const ServerNode* node = state ? state->nodeById(target.nodeId) : nullptr;
  if (!node) co_return;
  std::optional<ServerNode> parent;
  if (target.parentId) {
    if (const ServerNode* p = state->nodeById(*target.parentId)) parent = *p;
  }
  QPointer<QWidget> from(opener);
  QPointer<state::StateContainer> ref(&container);
  NodeMenuFactory factory = [from, ref, target](const NodeMenuRequest& request) -> QWidget* {
    // Both are guarded pointers, as either may have gone by the time the host calls the factory.
    if (!from || !ref) return nullptr;
    auto* menu = new NodeContextMenu({ref, from}, target, request.sessionId, request.suppressedIds, {}, from);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(request.globalPos);
    return menu;
  };
  auto showing = showNodeContextMenu(container, globalPos, *node, std::move(parent), std::move(factory),
                                     std::move(suppressed));
  co_await std::move(showing);
}

NodeContextMenu* currentNodeContextMenu() {
  // A menu that is hidden but not deleted yet counts as none.
  NodeContextMenu* menu = lastMenu();
  return menu && menu->isVisible() ? menu : nullptr;
}

}  // namespace vorlen::workspace
