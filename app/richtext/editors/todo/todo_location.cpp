/*
 * Carries out the jump from a list row to its to-do. The locate request is set or cleared first,
 * then the list closes, and then a wide window gets its selection and right pane changed while a
 * narrow one shows an editor sheet. Saving in that sheet goes through saveFromSheet, which checks
 * the node again at that moment.
 */
#include "todo_location.h"

#include <QPointer>

#include "frame/errors/error_views.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/helpers/value_helpers.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/scoped_dialogs.h"
#include "richtext/editors/todo/todo_locate_request.h"

namespace vorlen::todo {

namespace {

bool hasCaretTarget(TodoSourceKind source) {
  return source == TodoSourceKind::sectionBody || source == TodoSourceKind::problemContent;
}

// The view the list was shown over: it outlives the list, so the sheet and its messages go there.
QWidget* workspaceViewOf(QWidget* rowContext) {
  // Without an overlay, or when the overlay has no parent, the row's own window is used.
  if (const views::ModalOverlay* overlay = views::ModalOverlay::of(rowContext)) {
    if (QWidget* under = overlay->parentWidget()) return under;
  }
  return rowContext->window();
}

QCoro::Task<void> saveFromSheet(QPointer<QWidget> workspaceView, TodoJumpWorkspace workspace, ServerNode node,
                                node_sessions::PendingChildLinks scope) {
  // The node may have been deleted while the sheet was open, so it is tested on each save. A
  // workspace without isNodeLive counts as not live, and the toast appears instead of a commit.
  if (workspace.isNodeLive && workspace.isNodeLive(node.id)) {
    auto committing = workspace.commitNodeEdit(std::move(node), scope.pendingChildLinkRecords,
                                               scope.pendingSolutionFlowDrafts);
    co_await std::move(committing);
  } else if (workspaceView) {
    showNodeNotSavableToast(workspaceView);
  }
}

}  // namespace

void showNodeNotSavableToast(QWidget* context) {
  errors::ErrorToast::show(
      context, QStringLiteral("无法保存该节点\n该节点可能已被删除或移入回收站，或当前题谱版本尚未同步到"
                              "最新状态。"));
}

QCoro::Task<void> openTodoLocation(QWidget* rowContext, state::StateContainer& container, TodoListEntry entry,
                                   TodoJumpWorkspace workspace) {
  auto& request = container.notifier(todoLocateRequestProvider);
  if (hasCaretTarget(entry.source)) {
    // Only question content passes its question id on; for a section body it is left out even if
    // the entry has one.
    request.set(TodoLocateRequest{
        entry.node.id, entry.occurrence.todo.id,
        entry.source == TodoSourceKind::problemContent ? entry.problemContentId : std::nullopt});
  } else {
    // No caret target in a flow: an older request must not act on the editor opened now.
    request.clear();
  }

  // The view and the width are taken before the list closes, because rowContext belongs to the
  // list and may not outlive it.
  QPointer<QWidget> workspaceView(workspaceViewOf(rowContext));
  const bool wide = isWideLayoutWidth(rowContext->window()->width());
  views::closeScopedDialog(rowContext, std::any());

  if (wide) {
    auto& layout = container.notifier(feature_holders::workspaceLayoutProvider);
    // The edit pane is on the right, so a single layout is widened first; other layouts stay as
    // they are.
    if (container.read(feature_holders::workspaceLayoutProvider).layout ==
        feature_holders::WorkspaceLayout::single) {
      layout.ensureDual();
    }
    const std::optional<Uuid> parent =
        workspace.firstParentOf ? workspace.firstParentOf(entry.node.id) : std::nullopt;
    container.notifier(feature_holders::workspaceSelectedNodeProvider)
        .select(feature_holders::WorkspaceSelection{entry.node.id, parent});
    container.notifier(feature_holders::workspaceRightPaneModeProvider)
        .set(feature_holders::WorkspaceRightPaneMode::edit);
    co_return;
  }

  // Only the sheet needs the spectrum id, so this test comes after the wide branch has returned.
  if (!workspace.spectrumId) throw state::StateError(QStringLiteral("题谱尚未加载完成"));
  node_sessions::NodeEmbedContext nodeContext;
  nodeContext.node = entry.node;
  nodeContext.problemIndex = entry.problemIndex.value_or(0);
  nodeContext.spectrumId = *workspace.spectrumId;
  if (!workspaceView || !workspace.showWorkspaceSheet) co_return;
  // The lambda keeps its own copy of the workspace and a guarded view, and saveFromSheet takes its
  // arguments by value, so a running save does not depend on this function's locals.
  TodoJumpWorkspace::SheetSave save = [workspaceView, workspace](ServerNode node,
                                                                 node_sessions::PendingChildLinks scope) {
    return saveFromSheet(workspaceView, workspace, std::move(node), std::move(scope));
  };
  auto showing = workspace.showWorkspaceSheet(workspaceView, nodeContext, save);
  co_await std::move(showing);
}

}  // namespace vorlen::todo
