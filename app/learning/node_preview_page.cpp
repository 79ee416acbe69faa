#include "learning/node_preview_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/views/back_header.h"
#include "frame/views/themed_label.h"
#include "learning/node_preview_style.h"

namespace vorlen::learning {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

NodePreviewPage::NodePreviewPage(node_sessions::NodeEmbedContext context, HeaderActionsBuilder actions,
                                 state::StateContainer* container, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), shown_(context_.node), container_(container) {
  setObjectName(QStringLiteral("node-preview-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("node-preview-header"));
  header->setMinimumHeight(style::kHeaderHeight);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(style::kHeaderPaddingX, 0, style::kHeaderPaddingX, 0);
  row->setSpacing(style::kHeaderSpacing);
  row->addWidget(new views::HeaderBackButton);
  auto* title = new ThemedLabel(QStringLiteral("预览节点"), TextRole::foreground, TextSize::large16);
  title->setWeight(600);
  row->addWidget(title);
  row->addStretch();
  if (actions) {
    for (QWidget* action : actions()) row->addWidget(action);
  }
  column->addWidget(header);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("node-preview-scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  column->addWidget(scroll_, 1);
  rebuildBody();
}

int NodePreviewPage::selectedProblemIndex() const {
  const int count = shown_ ? int(shown_->problems.size()) : 0;
  return count < 2 ? 0 : std::clamp(context_.problemIndex, 0, count - 1);
}

void NodePreviewPage::showNode(ServerNode node) {
  shown_ = std::move(node);
  rebuildBody();
}

NodePreviewPage* NodePreviewPage::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* page = qobject_cast<const NodePreviewPage*>(w)) return const_cast<NodePreviewPage*>(page);
  }
  return nullptr;
}

void NodePreviewPage::rebuildBody() {
  node_sessions::NodeEmbedContext shown = context_;
  shown.node = shown_;
  auto* preview = new NodeContentPreview(container_, shown);
  preview->setMaximumWidth(style::kBodyMaxWidth);
  // The old body goes with the scroll area's replacement.
  scroll_->setWidget(preview);
}

}  // namespace vorlen::learning
