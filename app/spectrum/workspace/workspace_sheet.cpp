#include "spectrum/workspace/workspace_sheet.h"

#include "frame/views/page_navigator.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/save_service.h"
#include "spectrum/workspace/working_copy_edit_host.h"

namespace vorlen::workspace {

QCoro::Task<void> showWorkspaceSheet(state::StateContainer& container, QPointer<QWidget> context,
                                     node_sessions::NodeEmbedContext node, node_edit::NodeSaveCallback onSave,
                                     WorkspaceSheetOptions options) {
  if (!context) co_return;
  node_edit::NodeEditPageInputs inputs;
  inputs.context = std::move(node);
  inputs.onSave = std::move(onSave);
  inputs.parentRequest = std::move(options.parentRequest);
  inputs.closeAfterConfirm = options.closeAfterConfirm;
  inputs.locateEvent = std::move(options.locateEvent);
  inputs.fieldOverrides.push_back(workingCopyNodeEditHostOverride());
  auto* page = new node_edit::NodeEditPage(container, std::move(inputs));
  frame::Completion closed = page->whenClosed();
  if (!views::pushOverlayPage(context, page)) co_return;
  page->setFocus();
  if (options.onShown) options.onShown(page);
  co_await closed;
}

node_edit::NodeSaveCallback commitNodeEditCallback(state::StateContainer& container,
                                                   QPointer<QWidget> context) {
  QPointer<state::StateContainer> held(&container);
  return [held, context](ServerNode node,
                         std::shared_ptr<node_sessions::PendingChildLinks> scope) -> QCoro::Task<void> {
    if (!held || held->isDisposed()) throw std::runtime_error("题谱已关闭，无法保存");
    std::vector<SolutionFlow> flows = scope ? scope->flowsView() : std::vector<SolutionFlow>{};
    const std::shared_ptr<spectrum::MindmapSaveService> service =
        held->read(spectrum::mindmapSaveServiceProvider);
    co_await service->commitNodeEdit(std::move(node), std::move(flows), context);
  };
}

QCoro::Task<void> hostOpenNodeEditor(state::StateContainer& container, QPointer<QWidget> context,
                                     node_sessions::NodeEmbedContext node,
                                     std::optional<node_edit::NodeEditParentRequest> parentRequest) {
  WorkspaceSheetOptions options;
  options.parentRequest = std::move(parentRequest);
  co_await showWorkspaceSheet(container, context, std::move(node), commitNodeEditCallback(container, context),
                              std::move(options));
}

node_sessions::NodeEmbedContext workingCopyNodeContext(state::StateContainer& container,
                                                       const ServerNode& node) {
  node_sessions::NodeEmbedContext context;
  context.node = node;
  if (const auto* value = container.peek(spectrum::editMindmapProvider))
    if (const spectrum::EditMindmapState* mindmap = value->valueOrNull())
      context.spectrumId = mindmap->spectrumId().value_or(0);
  return context;
}

}  // namespace vorlen::workspace
