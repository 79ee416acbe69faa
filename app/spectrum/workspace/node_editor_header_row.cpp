#include "spectrum/workspace/node_editor_header_row.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "frame/node_preview/overlay_notice.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/icon_button.h"
#include "richtext/editors/views/delta_text_button.h"
#include "spectrum/workspace/node_editor_header_style.h"
#include "spectrum/workspace/node_editor_top_bar.h"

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
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The title and the help bubble share the bar's title place; the badge lies below the bar.
  auto* title = new QWidget;
  auto* row = new QHBoxLayout(title);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(header_style::kRowGap);
  if (inputs_.title) row->addWidget(inputs_.title, 0, Qt::AlignVCenter);
  if (inputs_.help) row->addWidget(inputs_.help, 0, Qt::AlignVCenter);
  row->addStretch(1);
  QPointer<NodeEditorHeaderRow> self(this);
  bar_ =
      new NodeEditorTopBar(*inputs_.container,
                           {.showLocalMarks = inputs_.showLocalMarks && inputs_.editable,
                            .spectrumId = inputs_.spectrumId,
                            .nodeId = inputs_.nodeId.text(),
                            .onReturnToPreview =
                                [self] {
                                  if (!self || !self->inputs_.returnToPreview) return;
                                  shell::startGuarded(QStringLiteral("NodeEditorHeaderRow.returnToPreview"),
                                                      self, self->inputs_.returnToPreview);
                                },
                            .title = title,
                            .extra = inputs_.badge},
                           this);
  column->addWidget(bar_);
}

QAbstractButton* NodeEditorHeaderRow::returnButton() const {
  return bar_->returnButton();
}

}  // namespace vorlen::workspace
