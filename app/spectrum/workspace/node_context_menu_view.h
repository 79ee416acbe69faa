#pragma once
// The context menu of a mind-map node: 编辑节点, 增加子级, 增加父级, 加入暂存库 (引用当前节点, 另存为副本,
// 编辑后另存为副本) and 删除节点, each the workspace command of that name. The entries' tests and the
// command an entry runs see the clicked node, also after the menu has closed; the menu closes before
// its command runs, one entry runs at a time, and no menu opens while an entry's command runs.
#include <qcoro/qcorotask.h>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <functional>
#include <vector>

#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/workspace_commands.h"

namespace vorlen::workspace {

struct NodeMenuEntry {
  QString id;
  QString title;
  views::AppIcon icon = views::AppIcon::chevronRight;
  bool enabled = false;
  // The submenu's entries ("node.pasteBoard.menu").
  std::vector<NodeMenuEntry> children;
};

// The definition's test on the context; false when the test throws.
bool isCommandEnabledSafely(const CommandDefinition& definition, const CommandContext& context);

// The menu's entries for the clicked node, in menu order, without excluded ids or unknown commands.
std::vector<NodeMenuEntry> buildNodeContextMenuEntries(const CommandContext& context,
                                                       const NodeTarget& target,
                                                       const QSet<QString>& excluded = {});

class NodeContextMenu : public QMenu {
  Q_OBJECT
 public:
  // sessionId: the menu session (node_menu_host.h) whose target the entries act on.
  NodeContextMenu(CommandContext context, NodeTarget target, int sessionId, QSet<QString> excluded,
                  std::function<void()> onDismissed, QWidget* parent = nullptr);
  ~NodeContextMenu() override;

  int sessionId() const { return sessionId_; }
  const NodeTarget& target() const { return target_; }
  // Runs the entry's command for the menu's node: the menu closes first, a second press while it runs
  // does nothing, and nothing runs while an entry of another menu runs or when the opener has gone.
  QCoro::Task<void> runEntry(QString id);

 private:
  void finish();
  int sessionId_;
  CommandContext context_;
  NodeTarget target_;
  std::function<void()> onDismissed_;
  bool finished_ = false;
};

// Opens the node's menu at the global position over the opener through a menu session; completes once
// it has closed. No menu opens while an entry's command runs; an open one closes first.
QCoro::Task<void> showNodeCommandMenu(QWidget* opener, QPoint globalPos, NodeTarget target,
                                      state::StateContainer& container, QSet<QString> suppressed = {});
// The menu on screen, or null.
NodeContextMenu* currentNodeContextMenu();

}  // namespace vorlen::workspace
