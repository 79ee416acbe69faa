/*
 * Shows a draft payload as a mind map or a placeholder, and opens nodes from it without changing
 * anything. The owner pushes a payload with a generation number; the number decides whether the
 * index, flows and tree are rebuilt or only the header texts change. A tap looks the node up in
 * the current index, then starts a guarded coroutine that shows either a notice or the node's
 * read-only page. What such a page needs is copied into its context, so a later payload does not
 * alter a page already open.
 */
#include "admin/ai_debug_preview.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>

#include "admin/admin_style.h"
#include "admin/admin_widgets.h"
#include "admin/ai_debug_rules.h"
#include "frame/node_preview/overlay_notice.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/scoped_dialogs.h"
#include "spectrum/workspace/mindmap_tree_view.h"

namespace vorlen::admin {

namespace {

// Keeps the flows whose scopeRefId is among the tokens, in the order of the flows and not of the
// tokens; duplicates stay. Both parameters are taken by value, so the coroutine's frame owns them
// however late it runs.
QCoro::Task<std::vector<SolutionFlow>> flowsOf(std::vector<SolutionFlow> flows, QStringList tokens) {
  std::vector<SolutionFlow> found;
  for (const SolutionFlow& flow : flows)
    if (tokens.contains(flow.scopeRefId)) found.push_back(flow);
  co_return found;
}

QCoro::Task<void> showSectionNotice(QPointer<QWidget> context) {
  auto body = []() -> QWidget* {
    auto* text = mutedText(
        QStringLiteral(
            "当前节点是“章节/精讲”节点，需要真实题谱上下文才能预览。请先在主 App 内导入题谱后再查看。"),
        views::TextSize::body14);
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    return text;
  };
  const views::DialogAction close{.label = QStringLiteral("知道了"),
                                  .variant = views::ButtonVariant::primary,
                                  .value = true,
                                  .objectName = QStringLiteral("ai-debug-section-ok")};
  auto showing = views::showActionDialog(context, QStringLiteral("AI 调试预览暂不支持 section 节点"),
                                         std::move(body), {close}, QStringLiteral("ai-debug-section-dialog"));
  co_await std::move(showing);
}

}  // namespace

AdminAiDebugPreview::AdminAiDebugPreview(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("ai-debug-preview"));
  stack_ = new QStackedLayout(this);
  auto* empty =
      mutedText(QStringLiteral("校验通过后，这里会展示只读真实 UI 预览。"), views::TextSize::body14);
  empty->setObjectName(QStringLiteral("ai-debug-preview-empty"));
  empty->setAlignment(Qt::AlignCenter);
  // The order of the two pages matters: showPayload picks them by index, 0 for the placeholder and
  // 1 for the tree.
  stack_->addWidget(empty);
  auto* ready = new QWidget;
  ready->setObjectName(QStringLiteral("ai-debug-preview-ready"));
  auto* column = new QVBoxLayout(ready);
  column->setContentsMargins(style::kCardPadding, style::kCardPadding, style::kCardPadding,
                             style::kCardPadding);
  auto* head = new QHBoxLayout;
  title_ = sectionTitle({});
  title_->setObjectName(QStringLiteral("ai-debug-preview-title"));
  head->addWidget(title_, 1);
  count_ = mutedText({});
  count_->setObjectName(QStringLiteral("ai-debug-preview-count"));
  head->addWidget(count_);
  column->addLayout(head);
  tree_ = new workspace::MindmapTreeView;
  tree_->setObjectName(QStringLiteral("ai-debug-preview-tree"));
  column->addWidget(tree_, 1);
  stack_->addWidget(ready);
  connect(tree_, &workspace::MindmapTreeView::nodeClicked, this,
          [this](const workspace::TreeSelection& node) { tap(node.nodeId); });
}

// The header texts are renewed on each call with a payload, the tree only for a new generation. A
// caller that changes the payload must therefore change the number too, or the old tree stays.
void AdminAiDebugPreview::showPayload(const AiGenerationDraftPayload* payload,
                                      const std::optional<QString>& previewId, int generation) {
  if (!payload) {
    // Without an index a tap does nothing, so no node of the dropped payload can be opened.
    index_.reset();
    generation_ = generation;
    stack_->setCurrentIndex(0);
    return;
  }
  title_->setText(previewId ? QStringLiteral("只读预览 · ") + *previewId : QStringLiteral("只读预览"));
  count_->setText(QStringLiteral("节点 %1").arg(payload->nodes.size()));
  stack_->setCurrentIndex(1);
  // The page calls this on each refresh; stopping here spares the index build and the layout when
  // only a button or notice changed.
  if (generation == generation_) return;
  generation_ = generation;
  flows_ = previewFlows(*payload);
  try {
    // The index is shared as const, so the tree and this widget read the same one.
    index_ = std::make_shared<const spectrum::MindMapIndex>(
        spectrum::MindMapIndex::build(payload->nodes, payload->rootNodeOrder));
  } catch (const std::exception&) {
    // A payload the server passed with broken links still shows its well-formed part.
    index_ = std::make_shared<const spectrum::MindMapIndex>(
        spectrum::MindMapIndex::build(std::vector<ServerNode>(), std::vector<Uuid>()));
  }
  workspace::LayoutOptions options;
  options.showIndex = false;
  tree_->setIndex(index_, options);
}

// Does nothing without an index or for an id the index does not know. Section nodes get the
// notice, other kinds the page.
void AdminAiDebugPreview::tap(const Uuid& nodeId) {
  if (!index_) return;
  const ServerNode* node = index_->nodeById(nodeId);
  if (!node) return;
  // The dialog and the page open asynchronously and may outlast this widget; the guarded pointer
  // turns null instead of dangling.
  QPointer<QWidget> self(this);
  if (node->kind == ServerNodeKind::section) {
    shell::startGuarded(QStringLiteral("AdminAiDebugPreview.section"), this,
                        [self]() -> QCoro::Task<void> { return showSectionNotice(self); });
    return;
  }
  node_sessions::NodeEmbedContext context;
  // The node is copied, since the next payload replaces the index that owns it.
  context.node = *node;
  context.problemIndex = 0;
  context.readOnly = true;
  context.spectrumId = -1;
  context.explicitContentSource = node_sessions::ProblemContentSource::disabled();
  auto resolver = std::make_shared<node_sessions::EmbedSolutionFlowResolver>();
  // The lambda holds its own copy of the flows and answers from the payload alone, with no server
  // request. Each call passes a fresh copy on to the coroutine.
  resolver->load = [flows = flows_](QStringList tokens) { return flowsOf(flows, std::move(tokens)); };
  context.solutionFlowResolver = resolver;
  shell::startGuarded(
      QStringLiteral("AdminAiDebugPreview.open"), this,
      [self, context]() -> QCoro::Task<void> { return node_preview::showOverlayNotice(context, self); });
}

void AdminAiDebugPreview::paintEvent(QPaintEvent*) {
  const auto& c = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(c.border, 1));
  p.setBrush(c.card);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kCardRadius, style::kCardRadius);
}

}  // namespace vorlen::admin
