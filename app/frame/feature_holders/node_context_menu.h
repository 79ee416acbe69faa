#pragma once
// Which commands of a mind-map node's context menu are available. A menu may carry a guard (for example
// one that turns everything off while a dialog is open); the guard decides with the command's own test
// in hand, so it can call it, ignore it or combine it with its own rule.
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "records.h"

namespace vorlen::feature_holders {

inline const std::array<QString, 5> kNodeContextMenuCommandIds = {
    QStringLiteral("node.edit"), QStringLiteral("node.addChild"), QStringLiteral("node.addParent"),
    QStringLiteral("node.pasteBoard.menu"), QStringLiteral("node.delete")};

struct NodeMenuCommand {
  QString id;
  std::function<bool(const ServerNode& target)> isAvailable;
};

using NodeMenuAvailabilityGuard = std::function<bool(const std::function<bool()>& commandAvailable)>;

// The command's availability for the target: its own test, through the guard when there is one.
bool isNodeMenuCommandAvailable(const NodeMenuCommand& command, const ServerNode& target,
                                const NodeMenuAvailabilityGuard& guard = {});

}  // namespace vorlen::feature_holders
