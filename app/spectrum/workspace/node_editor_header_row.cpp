#include "spectrum/workspace/node_editor_header_row.h"

#include <QHBoxLayout>
#include <QPointer>

#include "frame/node_preview/overlay_notice.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/kit_button.h"
#include "richtext/editors/views/delta_text_button.h"
#include "spectrum/workspace/node_editor_header_style.h"

namespace vorlen::workspace {

NodeTitleItem::NodeTitleItem(node_sessions::NodeEmbedContext context, NodeContextResolver resolver,
                             QWidget* parent)
    : QWidget(parent), context_(std::move(context)), resolver_(std::move(resolver)) {
  setObjectName(QStringLiteral("node-title-item"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

void NodeTitleItem::setContext(node_sessions::NodeEmbedContext context) {
  if (context == context_) return;
  context_ = std::move(context);
  rebuild();
}

void NodeTitleItem::rebuild() {
  delete button_;
  const ServerNode* node = context_.node ? &*context_.node : nullptr;
  QPointer<NodeTitleItem> self(this);
  button_ = new editor_views::DeltaTextButton(
      node ? node->title : QString(), node ? node->kind : ServerNodeKind::problem, [self] {
        if (!self) return;
        shell::startGuarded(QStringLiteral("NodeTitleItem.open"), self, [self]() -> QCoro::Task<void> {
          if (self) co_await self->openTitlePreview();
        });
      });
  layout()->addWidget(button_);
}

node_sessions::NodeEmbedContext NodeTitleItem::previewContext() const {
  if (!resolver_) return context_;
  try {
    if (std::optional<node_sessions::NodeEmbedContext> live = resolver_()) return *live;
  } catch (...) {
    // The stored context still shows the node.
  }
  return context_;
}

QCoro::Task<void> NodeTitleItem::openTitlePreview() {
  co_await node_preview::showOverlayNotice(previewContext(), this);
}

NodeEditorHeaderRow::NodeEditorHeaderRow(NodeEditorHeaderRowInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("node-editor-header-row"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(header_style::kRowGap);
  if (inputs_.title) row->addWidget(inputs_.title, 0, Qt::AlignVCenter);
  if (inputs_.help) row->addWidget(inputs_.help, 0, Qt::AlignVCenter);
  row->addStretch(1);
  if (inputs_.badge) row->addWidget(inputs_.badge, 0, Qt::AlignVCenter);
  return_ = new views::KitButton(QStringLiteral("返回预览"), views::ButtonVariant::ghost, this);
  return_->setObjectName(QStringLiteral("node-editor-return-preview-button"));
  row->addWidget(return_, 0, Qt::AlignVCenter);
  connect(return_, &QPushButton::clicked, this, [this] {
    if (!inputs_.returnToPreview) return;
    shell::startGuarded(QStringLiteral("NodeEditorHeaderRow.returnToPreview"), this, inputs_.returnToPreview);
  });
}

}  // namespace vorlen::workspace
