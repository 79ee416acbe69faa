#include "spectrum/workspace/node_preview_edit.h"

#include "frame/node_preview/overlay_notice.h"
#include "spectrum/workspace/detached_task.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/recycle_bin_style.h"
#include "spectrum/workspace/workspace_sheet.h"

namespace vorlen::workspace {

NodePreviewEditButton::NodePreviewEditButton(state::StateContainer& container,
                                             node_sessions::NodeEmbedContext context, QWidget* parent)
    : views::KitButton(QStringLiteral("编辑"), views::ButtonVariant::primary, parent),
      container_(&container),
      context_(std::move(context)) {
  setObjectName(QStringLiteral("nodePreviewEdit"));
  setMinimumWidth(branch_page_style::kEditButtonMinWidth);
  connect(this, &QPushButton::clicked, this, [this] {
    QPointer<NodePreviewEditButton> self(this);
    launchDetached(
        this,
        [self]() -> QCoro::Task<void> {
          if (self) co_await self->edit();
        },
        "NodePreviewEditButton.edit");
  });
}

QCoro::Task<void> NodePreviewEditButton::edit() {
  QPointer<NodePreviewEditButton> self(this);
  QPointer<state::StateContainer> container = container_;
  if (!container) co_return;
  QPointer<learning::NodePreviewPage> page = learning::NodePreviewPage::of(this);
  node_sessions::NodeEmbedContext editing = context_;
  if (page && page->shownNode()) editing.node = page->shownNode();
  editing.problemIndex = page ? page->selectedProblemIndex() : 0;
  editing.readOnly = false;
  auto onSaved = [page](const ServerNode& saved) {
    if (page) page->showNode(saved);
  };
  auto showing = showWorkspaceSheet(*container, this, std::move(editing),
                                    savableNodeEditCallback(*container, this, onSaved));
  co_await std::move(showing);
}

void showWorkingCopyNodePreview(state::StateContainer& container, QWidget* context, const ServerNode& node,
                                bool editable) {
  node_sessions::NodeEmbedContext preview = workingCopyNodeContext(container, node);
  preview.readOnly = true;
  learning::HeaderActionsBuilder actions;
  if (editable) {
    QPointer<state::StateContainer> held(&container);
    actions = [held, preview]() -> QList<QWidget*> {
      if (!held) return {};
      return {new NodePreviewEditButton(*held, preview)};
    };
  }
  launchDetached(
      context,
      [preview, actions, target = QPointer<QWidget>(context)]() -> QCoro::Task<void> {
        if (target) co_await node_preview::showOverlayNotice(preview, target, actions);
      },
      "showWorkingCopyNodePreview");
}

}  // namespace vorlen::workspace
