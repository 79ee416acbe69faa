#pragma once
// The bottom sheet of one node on a narrow workspace ("nodeButtomSheet"): whether the node is synced,
// its title link, its change-order control and its actions. It shows the working version of the node,
// else the tile's own node (one that the document lost meanwhile).
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/node_types.h"

namespace vorlen::workspace {

class NodeActions;

inline constexpr char kNodeSheetRoute[] = "nodeButtomSheet";

// The sheet's action ids, which it closes with.
namespace node_sheet_action {
inline const QString edit = QStringLiteral("node.edit");
inline const QString pasteBoard = QStringLiteral("node.pasteBoard.menu");
inline const QString addChild = QStringLiteral("node.addChild");
inline const QString addParent = QStringLiteral("node.addParent");
inline const QString deleteBranch = QStringLiteral("node.delete");
}  // namespace node_sheet_action

// The node's title as a link (named "nodeTitleLink") to its read-only preview over `page`; a press
// closes the sheet that holds the link first.
QWidget* nodeTitleLink(state::StateContainer& container, const ServerNode& node, QPointer<QWidget> page,
                       QWidget* parent);

// The sheet's content; null while the editor has no state. Its tiles close the sheet with their id;
// the order control moves the node at once.
QWidget* buildNodeSheet(state::StateContainer& container, std::shared_ptr<NodeActions> actions,
                        const ServerNode& tileNode, const std::optional<ServerNode>& parent,
                        QPointer<QWidget> page = nullptr);

// Shows the sheet from the bottom and runs the chosen action once it has closed.
QCoro::Task<void> showNodeSheet(QPointer<QWidget> context, QPointer<state::StateContainer> container,
                                std::shared_ptr<NodeActions> actions, ServerNode tileNode,
                                std::optional<ServerNode> parent);

}  // namespace vorlen::workspace
