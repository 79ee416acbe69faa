#pragma once
// Opening a node's context menu through the menu sessions (spectrum/document/node_menu_sessions.h):
// the menu gets a session, owns the shared target while it shows, and its session ends, also on an
// error, when the menu has closed. The menu itself is the caller's: any popup widget that the factory
// builds and shows; it counts as closed once it is hidden or deleted.
#include <qcoro/qcorotask.h>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/node_action_target.h"

namespace vorlen::workspace {

struct NodeMenuRequest {
  int sessionId = 0;
  QPoint globalPos;
  spectrum::NodeActionTarget target;
  // Command ids the menu leaves out.
  QSet<QString> suppressedIds;
};

// Builds and shows the menu of a session; null shows none.
using NodeMenuFactory = std::function<QWidget*(const NodeMenuRequest& request)>;

// Completes when the menu has closed; opens nothing while a menu action runs.
QCoro::Task<void> showNodeContextMenu(state::StateContainer& container, QPoint globalPos, ServerNode node,
                                      std::optional<ServerNode> parent, NodeMenuFactory factory,
                                      QSet<QString> suppressedIds = {});

// Runs one entry of a session's menu: one entry at a time per menu, none while another menu's action
// runs, and the target frozen for the entry until it ends (also on error). False when it did not run.
QCoro::Task<bool> runNodeMenuEntry(QPointer<state::StateContainer> container, int sessionId,
                                   std::function<QCoro::Task<void>()> entry);

}  // namespace vorlen::workspace
