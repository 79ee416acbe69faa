#include "spectrum/workspace/paste_board_actions.h"

#include <QTimer>

#include "frame/errors/app_error.h"
#include "frame/views/scoped_dialogs.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/save_service.h"
#include "spectrum/workspace/workspace_sheet.h"

namespace vorlen::workspace {

namespace {

using spectrum::PasteBoardSaveAsFailureKind;

void popUntilEditPage(PasteBoardHostNavigation navigation, const QPointer<QWidget>& context) {
  if (navigation != PasteBoardHostNavigation::popUntilEditPage || !context) return;
  // Everything above the editor page is the scoped sheet the action ran from.
  views::closeScopedDialog(context, 0);
}

// Leaves the editor once its confirm has finished (it records its baseline after the callback).
void closeEditorAfterSave(QPointer<node_edit::NodeEditPage> page) {
  QTimer::singleShot(0, [page] {
    if (!page) return;
    [](QPointer<node_edit::NodeEditPage> p) -> QCoro::Task<void> {
      try {
        if (p) {
          auto leaving = p->handleBack();
          co_await std::move(leaving);
        }
      } catch (...) {
        errors::reportAppError(std::current_exception(), std::nullopt,
                               QStringLiteral("editThenSaveNodeAsToPasteBoard.close"),
                               errors::ErrorDisplayMode::silent);
      }
    }(page);
  });
}

}  // namespace

void showSaveAsCopyResult(state::StateContainer& container, bool afterEdit,
                          const spectrum::PasteBoardSaveAsResult& result, QPointer<QWidget> context) {
  if (!context) return;
  if (result.succeeded()) {
    if (afterEdit) {
      spectrum::showMindmapToast(container, context, QStringLiteral("编辑后的副本已加入暂存库"),
                                 QStringLiteral("已保存本次编辑，并作为独立节点加入暂存库"));
    } else {
      spectrum::showMindmapToast(container, context, QStringLiteral("副本已加入暂存库"),
                                 QStringLiteral("已复制为独立节点，后续修改不会影响原节点"));
    }
    return;
  }
  QString description;
  switch (*result.failure) {
    case PasteBoardSaveAsFailureKind::remoteContentMissing:
      description = QStringLiteral("未能加载完整题目内容，请稍后重试");
      break;
    case PasteBoardSaveAsFailureKind::contentNotReady:
      description = QStringLiteral("题目内容尚未准备完成，请先打开确认后再另存");
      break;
    case PasteBoardSaveAsFailureKind::unexpected:
      description = QStringLiteral("另存为副本失败，请稍后重试");
      break;
  }
  spectrum::showMindmapToast(container, context, QStringLiteral("无法另存为副本"), description);
}

QCoro::Task<bool> saveNodeAsToPasteBoard(QPointer<state::StateContainer> container, ServerNode node,
                                         QPointer<QWidget> popContext, QPointer<QWidget> toastContext,
                                         PasteBoardHostNavigation navigation) {
  if (!container) co_return false;
  auto saving = spectrum::saveNodeAsToShelf(*container, std::move(node), true);
  const spectrum::PasteBoardSaveAsResult result = co_await std::move(saving);
  if (!container) co_return false;
  showSaveAsCopyResult(*container, false, result, toastContext);
  if (result.succeeded()) popUntilEditPage(navigation, popContext);
  co_return result.succeeded();
}

QCoro::Task<bool> editThenSaveNodeAsToPasteBoard(QPointer<QWidget> context,
                                                 QPointer<state::StateContainer> container, ServerNode node,
                                                 QPointer<QWidget> toastContext,
                                                 PasteBoardHostNavigation navigation) {
  if (!container || !context) co_return false;
  auto saved = std::make_shared<bool>(false);
  auto page = std::make_shared<QPointer<node_edit::NodeEditPage>>();
  node_edit::NodeSaveCallback onSave =
      [container, toastContext, saved, page](
          ServerNode edited, std::shared_ptr<node_sessions::PendingChildLinks> scope) -> QCoro::Task<void> {
    if (!container) co_return;
    std::optional<std::vector<SolutionFlow>> extra;
    if (scope && !scope->flowsView().empty()) extra = scope->flowsView();
    auto saving = spectrum::saveNodeAsToShelf(*container, std::move(edited), false, std::move(extra));
    const spectrum::PasteBoardSaveAsResult result = co_await std::move(saving);
    if (!container) co_return;
    showSaveAsCopyResult(*container, true, result, toastContext);
    if (!result.succeeded()) co_return;
    std::shared_ptr<spectrum::MindmapSaveService> service =
        container->read(spectrum::mindmapSaveServiceProvider);
    auto writing = service->saveLocal(true);
    co_await std::move(writing);
    *saved = true;
    if (*page) closeEditorAfterSave(*page);
  };
  WorkspaceSheetOptions options;
  options.closeAfterConfirm = false;
  options.onShown = [page](node_edit::NodeEditPage* shown) { *page = shown; };
  auto editing = showWorkspaceSheet(*container, context, workingCopyNodeContext(*container, node),
                                    std::move(onSave), std::move(options));
  co_await std::move(editing);
  if (*saved) popUntilEditPage(navigation, context);
  co_return *saved;
}

}  // namespace vorlen::workspace
