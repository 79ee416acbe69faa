#include "learning/node_preview_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/views/back_header.h"
#include "frame/views/themed_label.h"
#include "learning/node_preview_style.h"

namespace vorlen::learning {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

NodePreviewPage::NodePreviewPage(node_sessions::NodeEmbedContext context, HeaderActionsBuilder actions,
                                 state::StateContainer* container, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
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
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("node-preview-scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* preview = new NodeContentPreview(container, context_);
  preview->setMaximumWidth(style::kBodyMaxWidth);
  scroll->setWidget(preview);
  column->addWidget(scroll, 1);
}

}  // namespace vorlen::learning
