#include "spectrum/workspace/node_editor_header.h"

#include <QPainter>
#include <QVBoxLayout>

#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/scoped_dialogs.h"
#include "node/edit_page/node_edit_page.h"
#include "node/edit_page/node_help_bubble.h"
#include "node/sessions/node_editor_dirty_controller.h"
#include "node/sessions/node_save_payload.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/workspace/node_editor_header_style.h"

namespace vorlen::workspace {

QString nodeEditorLeaveWarning(std::optional<ServerNodeKind> kind) {
  // The panel has no child-node wording: every other kind warns as a question-type node.
  return node_edit::nodeEditPageTexts(kind, false).leaveWarning;
}

NodeEditorHeader::NodeEditorHeader(state::StateContainer& container, NodeEditorHeaderInputs inputs,
                                   QWidget* parent)
    : QWidget(parent), container_(&container), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("node-editor-header"));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(header_style::kPaddingX, header_style::kPaddingY, header_style::kPaddingX,
                          header_style::kPaddingY);
  title_ = new NodeTitleItem(inputs_.context, inputs_.contextResolver);
  if (inputs_.isLecture) {
    help_ = node_edit::makeNodeHelpBubble(container, ServerNodeKind::section);
  } else if (inputs_.isQuestion) {
    help_ = node_edit::makeNodeHelpBubble(container, ServerNodeKind::problem);
  } else if (inputs_.isGuide) {
    help_ = node_edit::makeNodeHelpBubble(container, ServerNodeKind::directory);
  }
  QPointer<NodeEditorHeader> self(this);
  row_ = new NodeEditorHeaderRow(
      {.container = &container,
       .editable = !spectrum::readMindmapEditorCapabilities(container).isErrata,
       .showLocalMarks = spectrum::readMindmapEditorCapabilities(container).showsWorkflowMarks,
       .spectrumId = inputs_.spectrumId,
       .nodeId = inputs_.selection.nodeId,
       .returnToPreview = [self]() -> QCoro::Task<void> {
         if (self) co_await self->returnToPreview();
       },
       .title = title_,
       .help = help_,
       .badge = inputs_.badge},
      this);
  box->addWidget(row_);

  if (std::shared_ptr<node_sessions::TitleDelta> notifier = inputs_.titleNotifier.lock()) {
    live_ = true;
    showTitle(notifier->value());
    connect(notifier.get(), &node_sessions::TitleDelta::changed, this, [this](const QString& value) {
      if (live_) showTitle(value);
    });
    connect(notifier.get(), &QObject::destroyed, this, [this] { showStoredTitle(); });
  } else {
    showStoredTitle();
  }
  // The dirty state lives while its header or body watches it.
  container.watch(node_sessions::nodeEditorSessionDirtyProvider(inputs_.selection.nodeId), this);
  for (auto* sub : {container.watch(spectrum::editMindmapProvider, this),
                    container.watch(spectrum::mindmapEditorCapabilitiesProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { refreshCapability(); });
  }
  refreshCapability();
}

const ServerNode* NodeEditorHeader::titleNode() const {
  if (inputs_.context.node) return &*inputs_.context.node;
  if (!container_ || container_->isDisposed()) return nullptr;
  const spectrum::EditMindmapState* state = container_->read(spectrum::editMindmapProvider).valueOrNull();
  return state ? state->nodeById(inputs_.selection.nodeId) : nullptr;
}

void NodeEditorHeader::showTitle(const QString& titleDelta) {
  node_sessions::NodeEmbedContext context = inputs_.context;
  if (const ServerNode* node = titleNode()) {
    ServerNode titled = *node;
    titled.title = titleDelta;
    context.node = std::move(titled);
  }
  title_->setContext(std::move(context));
}

void NodeEditorHeader::showStoredTitle() {
  live_ = false;
  title_->setContext(inputs_.context);
}

void NodeEditorHeader::refreshCapability() {
  if (!container_ || container_->isDisposed()) return;
  row_->setEditable(!spectrum::readMindmapEditorCapabilities(*container_).isErrata);
}

QString NodeEditorHeader::leaveWarning() const {
  const ServerNode* node = titleNode();
  return nodeEditorLeaveWarning(node ? std::optional(node->kind) : std::nullopt);
}

QCoro::Task<void> NodeEditorHeader::returnToPreview() {
  QPointer<NodeEditorHeader> self(this);
  QPointer<state::StateContainer> container = container_;
  if (!container || container->isDisposed()) co_return;
  const Uuid nodeId = inputs_.selection.nodeId;
  const bool pending = node_sessions::isPendingNode(*container, nodeId);
  auto& holder = container->notifier(node_sessions::nodeEditorSessionDirtyProvider(nodeId));
  const node_sessions::NodeEditorSessionDirtyState dirty =
      inputs_.editorScopeId.isEmpty() ? holder.state() : holder.stateOf(inputs_.editorScopeId);
  if (pending || (dirty.baselinePresent && dirty.dirty)) {
    const bool confirmed = co_await views::showConfirmDialog(this, leaveWarning());
    if (!confirmed || !self) co_return;
  }
  if (!container || container->isDisposed()) co_return;
  container->notifier(feature_holders::workspaceRightPaneModeProvider).showPreview();
}

void NodeEditorHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), theme::ThemeScope::themeOf(this).colors.background);
}

}  // namespace vorlen::workspace
