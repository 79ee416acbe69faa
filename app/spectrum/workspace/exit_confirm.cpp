#include "spectrum/workspace/exit_confirm.h"

#include "frame/router/router.h"
#include "frame/views/page_navigator.h"
#include "frame/views/scoped_dialogs.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/save_service.h"
#include "spectrum/document/sync_plan.h"
#include "spectrum/workspace/workspace_neighbours.h"

namespace vorlen::workspace {

bool exitLosesChanges(state::StateContainer& container) {
  spectrum::EditMindmap& mindmap = container.notifier(spectrum::editMindmapProvider);
  const std::optional<spectrum::EditMindmapState> state = mindmap.current();
  if (!state) return false;
  if (state->historyLength > 1) return true;
  // Staging-library changes and edits marked unsaved leave the history at one step: the plan tells.
  const spectrum::NodeSyncStatus plan =
      spectrum::nodeSyncPlanOf(*state, mindmap.hasPendingNodeDrafts(), mindmap.hasPasteBoardChanges());
  return plan.hasPendingDraft || plan.needsLocalSave;
}

QString exitConfirmText(bool errata) {
  return errata ? QStringLiteral(
                      "您有修改尚未发布，确定要退出吗？退出后未发布的修改将无法找回，建议您先点击「发布勘误」"
                      "按钮保存修改")
                : QStringLiteral(
                      "您有节点尚未保存，确定要退出吗？退出后未保存节点将无法找回，建议您先同步题谱或复制未保"
                      "存节点。");
}

QCoro::Task<bool> confirmLeavingMindmapEditor(QPointer<QWidget> page, state::StateContainer& containerRef) {
  QPointer<state::StateContainer> container(&containerRef);
  if (exitLosesChanges(containerRef)) {
    const bool errata = spectrum::readMindmapEditorCapabilities(containerRef).isErrata;
    const bool confirmed = co_await views::showConfirmDialog(page, exitConfirmText(errata));
    if (!confirmed || !page || !container) co_return false;
  }
  const std::optional<spectrum::EditMindmapState> state =
      container->notifier(spectrum::editMindmapProvider).current();
  if (state && state->spectrumId() && page) {
    auto neighbours = container->read(workspaceNeighboursProvider);
    const bool allowed = co_await neighbours->confirmLeaveWithPendingMedia(page, *state->spectrumId());
    if (!allowed) co_return false;
  }
  if (!page || !container) co_return false;
  // What can still be kept is written before the page goes.
  co_await container->read(spectrum::mindmapSaveServiceProvider)->saveLocalSilentlyOnce();
  co_return bool(page);
}

QCoro::Task<bool> confirmExitMindmapEditor(QPointer<QWidget> page, state::StateContainer& containerRef) {
  const bool leaving = co_await confirmLeavingMindmapEditor(page, containerRef);
  if (!leaving || !page) co_return false;
  if (views::popPage(page)) co_return true;
  if (router::Router* router = router::Router::of(page)) {
    router->go(QStringLiteral("/"));
    co_return true;
  }
  co_return false;
}

}  // namespace vorlen::workspace
