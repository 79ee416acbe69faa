/*
 * Builds the table of functions through which the workspace opens the dialogs and pages beside it,
 * and offers that table through a provider. The entries are coroutine lambdas that take a guarded
 * widget, find the state container through it where they need one, and wait for a dialog or page.
 * Features that are not open yet share one notice and answer false where an answer is expected.
 * Callers read the table from the provider and await an entry's task for its result.
 */
#include "spectrum/workspace/workspace_neighbours.h"

#include "frame/node_preview/overlay_notice.h"
#include "frame/state/state_error.h"
#include "frame/state/state_scope.h"
#include "library/fix_issues_dialog.h"
#include "node/edit_page/pending_media_guard.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/notice_dialog.h"
#include "spectrum/workspace/author_todo_list.h"
#include "spectrum/workspace/node_preview_edit.h"
#include "spectrum/workspace/paste_board_actions.h"
#include "spectrum/workspace/understanding_path.h"

namespace vorlen::workspace {

namespace {

// Both parameters are taken by value: the coroutine stays suspended while the dialog is open, when
// the caller's temporaries may be gone.
QCoro::Task<void> notAvailable(QPointer<QWidget> context, QString title) {
  co_await spectrum::showNoticeDialog(context, title, QStringLiteral("该功能暂未开放，敬请期待。"),
                                      QStringLiteral("我知道了"), QStringLiteral("featureUnavailable"));
}

}  // namespace

// The lambdas capture nothing, so an entry depends on its arguments alone, and a caller may
// overwrite one entry of its own copy without touching another table.
WorkspaceNeighbours defaultWorkspaceNeighbours() {
  WorkspaceNeighbours n;
  n.publishSpectrum = [](QPointer<QWidget> context, qint64) -> QCoro::Task<bool> {
    co_await notAvailable(context, QStringLiteral("发布题谱"));
    co_return false;
  };
  n.showFixIssues = [](QPointer<QWidget> context, std::vector<ModerationIssueRow> rows) -> QCoro::Task<void> {
    // A QPointer reads null once its widget is destroyed, so the test must come before
    // containerOf; a page that is gone ends the call without a dialog.
    state::StateContainer* container = context ? state::StateScope::containerOf(context) : nullptr;
    if (!container) co_return;
    co_await library::showFixIssuesDialog(*container, context, std::move(rows));
  };
  n.showPathPreview = [](QPointer<QWidget> context) -> QCoro::Task<void> {
    state::StateContainer* container = context ? state::StateScope::containerOf(context) : nullptr;
    const auto* value = container ? container->peek(spectrum::editMindmapProvider) : nullptr;
    const spectrum::EditMindmapState* working = value ? value->valueOrNull() : nullptr;
    // A vanished widget, a missing container and a document without a value all end in this
    // exception, so the caller has to expect a throw here, not a quiet return.
    if (!working) throw state::StateError(QStringLiteral("题谱尚未加载完成，无法执行理解路径预览"));
    co_await showUnderstandingPathPreview(context, working->index());
  };
  n.showTodoList = [](QPointer<QWidget> context) -> QCoro::Task<void> {
    state::StateContainer* container = context ? state::StateScope::containerOf(context) : nullptr;
    if (!container) co_return;
    co_await showAuthorTodoDialog(context, *container);
  };
  n.showNodePreview = [](QPointer<QWidget> page, ServerNode node, qint64 spectrumId) -> QCoro::Task<void> {
    // Inside the workspace's scope the preview can edit the node.
    if (state::StateContainer* container = page ? state::StateScope::containerOf(page) : nullptr;
        container && container->peek(spectrum::editMindmapProvider)) {
      // Not awaited, so the entry's task completes right after this call, while the read-only path
      // below completes once its own task has.
      showWorkingCopyNodePreview(*container, page, node, true);
      co_return;
    }
    node_sessions::NodeEmbedContext context{
        .node = std::move(node), .readOnly = true, .spectrumId = spectrumId};
    auto showing = node_preview::showOverlayNotice(std::move(context), page);
    co_await std::move(showing);
  };
  n.activateAuthorSubscription = [](QPointer<QWidget> context, QString) -> QCoro::Task<bool> {
    co_await notAvailable(context, QStringLiteral("开通作者订阅"));
    co_return false;
  };
  n.saveNodeAsCopy = [](QPointer<QWidget> context, QPointer<state::StateContainer> container, ServerNode node,
                        bool afterEdit) -> QCoro::Task<bool> {
    // The node is moved into one of two calls; each branch returns, so no moved-from node is read.
    if (afterEdit) {
      auto editing = editThenSaveNodeAsToPasteBoard(context, container, std::move(node), context);
      co_return co_await std::move(editing);
    }
    auto saving = saveNodeAsToPasteBoard(container, std::move(node), nullptr, context);
    co_return co_await std::move(saving);
  };
  n.publishErrata = [](QPointer<QWidget> context, qint64) -> QCoro::Task<bool> {
    co_await notAvailable(context, QStringLiteral("发布勘误"));
    co_return false;
  };
  n.publishMetadataErrata = [](QPointer<QWidget> context, qint64, Spectrum) -> QCoro::Task<bool> {
    co_await notAvailable(context, QStringLiteral("发布勘误"));
    co_return false;
  };
  n.republishProduct = [](QPointer<QWidget> context, qint64) -> QCoro::Task<void> {
    co_await notAvailable(context, QStringLiteral("修改并重新发布"));
  };
  // The node edit page's guard: uploads still running or waiting are the author's to keep or cancel.
  n.confirmLeaveWithPendingMedia = [](QPointer<QWidget> page, qint64 spectrumId) -> QCoro::Task<bool> {
    // A page that is gone gives a null container, which is handed to the guard unchanged.
    QPointer<state::StateContainer> container(page ? state::StateScope::containerOf(page) : nullptr);
    auto asking = node_edit::confirmLeaveWithPendingMedia(page, container, spectrumId);
    const node_edit::LeaveWithMediaResult leave = co_await std::move(asking);
    co_return leave.canLeave;
  };
  return n;
}

// Readers share one table through a pointer to const, so none of them can change an entry under
// another.
const state::Holder<std::shared_ptr<const WorkspaceNeighbours>> workspaceNeighboursProvider(
    QStringLiteral("workspaceNeighboursProvider"),
    [](state::Ref) { return std::make_shared<const WorkspaceNeighbours>(defaultWorkspaceNeighbours()); },
    state::Life::keepAlive);

}  // namespace vorlen::workspace
