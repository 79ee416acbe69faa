#pragma once
// How the workspace opens a node's edit page: on top of the page navigator of the view that asks,
// under the workspace's state scope, completing once the page is gone. Node commands save through the
// save service's commitNodeEdit.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"
#include "node/edit_page/node_edit_page.h"

namespace vorlen::workspace {

struct WorkspaceSheetOptions {
  std::optional<node_edit::NodeEditParentRequest> parentRequest;
  bool closeAfterConfirm = true;
  // The issue the page opens at.
  std::optional<node_fields::IssueLocateEvent> locateEvent;
  // Told the page once it is shown.
  std::function<void(node_edit::NodeEditPage*)> onShown;
};

// The page that was shown (null when the view is on no navigator); completes when it is popped.
QCoro::Task<void> showWorkspaceSheet(state::StateContainer& container, QPointer<QWidget> context,
                                     node_sessions::NodeEmbedContext node, node_edit::NodeSaveCallback onSave,
                                     WorkspaceSheetOptions options = {});

// The workspace's save callback: the node and its scope's flow drafts into the working copy, saved
// locally.
node_edit::NodeSaveCallback commitNodeEditCallback(state::StateContainer& container,
                                                   QPointer<QWidget> context);

// The node edit host's open operation: the node's edit page, saving through commitNodeEdit.
QCoro::Task<void> hostOpenNodeEditor(
    state::StateContainer& container, QPointer<QWidget> context, node_sessions::NodeEmbedContext node,
    std::optional<node_edit::NodeEditParentRequest> parentRequest = std::nullopt);

// The context of a node of the working copy, for its editor.
node_sessions::NodeEmbedContext workingCopyNodeContext(state::StateContainer& container,
                                                       const ServerNode& node);

}  // namespace vorlen::workspace
