#include "node/edit_page/nested_node_edit.h"

#include "flow/model/flow_save_check.h"
#include "frame/node_preview/overlay_notice.h"
#include "frame/shell/guarded_action.h"
#include "node/edit_page/edit_page_style.h"

namespace vorlen::node_edit {

using node_sessions::EditedNodeResolution;
using node_sessions::NodeEmbedContext;
using node_sessions::PendingChildLinks;

EditNodeButton::EditNodeButton(state::StateContainer& container, EditNodeButtonInputs inputs, QWidget* parent)
    : views::IconButton(views::AppIcon::edit, style::kEditNodeIconSize, views::IconRole::foreground, parent),
      container_(&container),
      inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("edit-node-button"));
  setToolTip(QString::fromUtf8(style::kEditNodeTooltip));
  setAccessibleName(toolTip());
  connect(this, &QToolButton::clicked, this, [this] {
    QPointer<EditNodeButton> self(this);
    shell::startGuarded(toolTip(), this, [self]() -> QCoro::Task<void> {
      if (self) co_await self->edit();
    });
  });
}

NodeEmbedContext EditNodeButton::contextFor(const EditedNodeResolution& resolution) const {
  if (inputs_.contextOverride) return inputs_.contextOverride(resolution);
  NodeEmbedContext context = inputs_.owner.context;
  context.node = resolution.node;
  context.problemIndex = 0;
  return context;
}

QCoro::Task<void> EditNodeButton::edit() {
  QPointer<EditNodeButton> self(this);
  QPointer<state::StateContainer> container = container_;
  if (!container || container->isDisposed()) co_return;
  const std::shared_ptr<NodeEditHost> host = container->read(nodeEditHostProvider);
  const NodeReferenceOwner& owner = inputs_.owner;
  EditedNodeResolution resolution =
      host->resolve(*container, owner.context, inputs_.nodeId, owner.scope.get(), owner.index, owner.node);
  // The host did not find the node: it is edited as the preview shows it.
  if (resolution.node.id != inputs_.nodeId) resolution = {inputs_.node, owner.index, owner.session};
  NodeEmbedContext nodeContext = contextFor(resolution);
  nodeContext.readOnly = false;
  std::shared_ptr<PendingChildLinks> parent;
  if (resolution.ownerSession && resolution.ownerSession->links) {
    parent = resolution.ownerSession->links;
  } else if (owner.session && owner.session->links) {
    parent = owner.session->links;
  } else {
    parent = owner.scope;
  }
  // Without an owner scope the nested edit still gets one, so that its confirm is not lost.
  NodeEditParentRequest request{PendingChildLinks::create({}, std::move(parent)), std::nullopt, {}};
  NodeSaveCallback onSave = nestedNodeSaveCallback(container, host, inputs_.previewContext);
  if (!self) co_return;
  co_await host->openNodeEditor(*container, std::move(nodeContext), QPointer<QWidget>(self.data()),
                                std::move(onSave), std::move(request));
}

EditNodeButton* createEditNodeButton(state::StateContainer& container, EditNodeButtonInputs inputs,
                                     QWidget* parent) {
  if (inputs.owner.context.readOnly || container.isDisposed()) return nullptr;
  const std::shared_ptr<NodeEditHost>* host = container.peek(nodeEditHostProvider);
  if (!host || !*host || !(*host)->editsWorkingCopy()) return nullptr;
  return new EditNodeButton(container, std::move(inputs), parent);
}

NodeSaveCallback nestedNodeSaveCallback(QPointer<state::StateContainer> container,
                                        std::shared_ptr<NodeEditHost> host, NodeEmbedContext previewContext) {
  return [container, host, previewContext](ServerNode edited,
                                           std::shared_ptr<PendingChildLinks> scope) -> QCoro::Task<void> {
    if (!scope) co_return;
    if (!container || container->isDisposed())
      throw state::StateError(QStringLiteral("题谱已关闭，无法保存"));
    // Checked before anything changes: a refusal leaves the preview, the working copy and the drafts
    // as they were.
    std::vector<SolutionFlow> flows;
    if (!scope->pendingSolutionFlowDrafts.empty()) {
      const flow::FlowSaveCheckResult check = flow::checkFlowsForSave({}, scope->flowsView());
      if (check.blocks()) {
        throw state::StateError(QStringLiteral("Vorlen存在须修复项，无法保存：") +
                                check.blockingMessages.front());
      }
      flows = check.normalizedFlows;
    }
    if (const std::optional<QString> refusal = host->refusalToApply(*container, edited))
      throw state::StateError(*refusal);
    host->reloadPreview(*container, previewContext, edited);
    host->applyNode(*container, edited);
    const std::vector<node_sessions::PendingChildLink> links = scope->draftsView();
    if (!links.empty()) host->applyChildLinks(*container, edited.id, links);
    if (!flows.empty()) host->recordFlows(*container, flows, edited.id);
    co_return;
  };
}

QCoro::Task<void> openReferencedNodePreview(state::StateContainer& container, QPointer<QWidget> view,
                                            NodeReferenceOwner owner, ServerNode node) {
  if (!view) co_return;
  NodeEmbedContext preview = owner.context;
  preview.node = node;
  preview.problemIndex = 0;
  QPointer<state::StateContainer> held(&container);
  learning::HeaderActionsBuilder actions = [held, owner, preview, node]() -> QList<QWidget*> {
    if (!held || held->isDisposed()) return {};
    EditNodeButtonInputs inputs{owner, preview, node.id, node, {}};
    inputs.contextOverride = [preview](const EditedNodeResolution& resolution) {
      NodeEmbedContext context = preview;
      context.node = resolution.node;
      return context;
    };
    if (EditNodeButton* button = createEditNodeButton(*held, std::move(inputs))) return {button};
    return {};
  };
  co_await node_preview::showOverlayNotice(std::move(preview), view, std::move(actions));
}

}  // namespace vorlen::node_edit
