/*
 * Shows a node as read-only text under a header that is built once. NodePreviewPage keeps the
 * context it was opened with and, apart from it, the node shown now; rebuildBody joins the two and
 * puts a new NodeContentPreview into the scroll area. That happens at construction and again on
 * showNode. The preview fills itself in its constructor, so an update replaces the widget instead
 * of changing its labels.
 */
#include "learning/node_preview_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/views/back_header.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/themed_label.h"
#include "learning/node_preview_style.h"
#include "richtext/plain_text.h"

namespace vorlen::learning {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// Returns a label without a parent, so the caller must put it into a layout, which gives it an
// owner. Wrapping keeps long text from forcing the page wider.
ThemedLabel* paragraph(const QString& text, TextRole role = TextRole::foreground,
                       TextSize size = TextSize::body14) {
  auto* label = new ThemedLabel(text, role, size);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// A stored rich-text field as the plain text a reader sees; empty fields show nothing.
QString shown(const QString& stored) {
  return richtext::deltaPlainTextWithPlaceholders(stored).trimmed();
}

}  // namespace

NodeContentPreview::NodeContentPreview(const node_sessions::NodeEmbedContext& context, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("node-content-preview"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(style::kBodyMargin, style::kBodyMargin, style::kBodyMargin, style::kBodyMargin);
  column->setSpacing(style::kBodySpacing);
  // Must return before the node is dereferenced below.
  if (!context.node) {
    column->addWidget(new views::EmptyStateView(QStringLiteral("没有可预览的节点")));
    column->addStretch();
    return;
  }
  const ServerNode& node = *context.node;
  auto* title = paragraph(shown(node.title), TextRole::foreground, TextSize::title18);
  title->setObjectName(QStringLiteral("node-preview-title"));
  title->setWeight(600);
  column->addWidget(title);
  if (node.kind == ServerNodeKind::problem) {
    // Counts named problems too, so an unnamed third problem is called "题目 3" even when the first
    // two have names.
    int number = 0;
    for (const Problem& problem : node.problems) {
      ++number;
      const QString name = problem.name ? problem.name->trimmed() : QString();
      column->addWidget(paragraph(name.isEmpty() ? QStringLiteral("题目 %1").arg(number) : name,
                                  TextRole::mutedForeground, TextSize::small12));
      // Missing content and content that is blank after trimming both end up as the placeholder.
      const QString content = problem.content ? shown(problem.content->content) : QString();
      auto* text = paragraph(content.isEmpty() ? QStringLiteral("（暂无内容）") : content);
      text->setObjectName(QStringLiteral("node-preview-problem"));
      column->addWidget(text);
    }
  } else if (node.introBody && !shown(*node.introBody).isEmpty()) {
    // Reached for other kinds of node when the intro has visible text; otherwise the title stands
    // alone.
    auto* text = paragraph(shown(*node.introBody));
    text->setObjectName(QStringLiteral("node-preview-body"));
    column->addWidget(text);
  }
  column->addStretch();
}

// Members are initialised in the order they are declared, so context_ is filled before shown_
// copies its node. Reading the context parameter there instead would see a moved-from value.
NodePreviewPage::NodePreviewPage(node_sessions::NodeEmbedContext context, HeaderActionsBuilder actions,
                                 QWidget* parent)
    : QWidget(parent), context_(std::move(context)), shown_(context_.node) {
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
  // An empty std::function throws when called, hence the test. The builder runs once, so its
  // widgets stay in place when showNode changes the body.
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
  // Comes last because it needs scroll_, which is null until created above.
  rebuildBody();
}

// Clamps against the node shown now, so the index still fits after showNode brings fewer problems.
// With three problems, 5 becomes 2 and -1 becomes 0. A node without problems also gives 0, so
// check the list before indexing.
int NodePreviewPage::selectedProblemIndex() const {
  const int count = shown_ ? int(shown_->problems.size()) : 0;
  return count < 2 ? 0 : std::clamp(context_.problemIndex, 0, count - 1);
}

// Leaves context_ alone: context() still returns the node the page was opened with, while
// shownNode() returns this one.
void NodePreviewPage::showNode(ServerNode node) {
  shown_ = std::move(node);
  rebuildBody();
}

// The search includes the widget itself, and null gives null. The walk needs just const access;
// the cast hands the caller a page it can change.
NodePreviewPage* NodePreviewPage::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* page = qobject_cast<const NodePreviewPage*>(w)) return const_cast<NodePreviewPage*>(page);
  }
  return nullptr;
}

void NodePreviewPage::rebuildBody() {
  // Works on a copy, so the opening context keeps its own node.
  node_sessions::NodeEmbedContext shown = context_;
  shown.node = shown_;
  auto* preview = new NodeContentPreview(shown);
  // The body grows with the viewport up to this width.
  preview->setMaximumWidth(style::kBodyMaxWidth);
  // The old body goes with the scroll area's replacement.
  scroll_->setWidget(preview);
}

}  // namespace vorlen::learning
