/*
 * Lists a spectrum's nodes in tree order and opens a tapped one as a read-only preview. The
 * DataNodeList constructor orders the nodes with treeOrder() and makes one tile for each; a tap
 * goes through open(), which builds the embed context and the report target and hands copies to
 * showDataNode(). That coroutine adds the solution flow resolver the preview source calls for,
 * then shows the overlay.
 */
#include "teacher/data/data_nodes.h"

#include <QHash>
#include <QSet>
#include <QVBoxLayout>

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/node_preview/overlay_notice.h"
#include "frame/shell/guarded_action.h"
#include "frame/state/state_scope.h"
#include "frame/views/themed_label.h"
#include "richtext/plain_text.h"
#include "social/report_menu_button.h"
#include "social/social_parts.h"
#include "teacher/data/teacher_data_holders.h"

namespace vorlen::teacher {

namespace {

// A value outside the listed kinds also ends up with the problem label.
QString kindLabel(ServerNodeKind kind) {
  switch (kind) {
    case ServerNodeKind::section:
      return QStringLiteral("精讲节点");
    case ServerNodeKind::directory:
      return QStringLiteral("导学节点");
    case ServerNodeKind::problem:
      break;
  }
  return QStringLiteral("题型节点");
}

// Roots in their order, then each node's children before the next sibling; nodes no root reaches last.
std::vector<std::pair<const ServerNode*, int>> treeOrder(const Spectrum& spectrum) {
  // The result points into spectrum.nodes, so the spectrum must outlive it unchanged. Root A with
  // children B and C, B's child D and an unreached E give A 0, B 1, D 2, C 1, E 0.
  QHash<QString, const ServerNode*> byId;
  for (const ServerNode& node : spectrum.nodes) byId.insert(node.id.text(), &node);
  std::vector<std::pair<const ServerNode*, int>> out;
  QSet<QString> seen;
  std::function<void(const Uuid&, int)> visit = [&](const Uuid& id, int depth) {
    // An id with no node in the spectrum gives null and is skipped.
    const ServerNode* node = byId.value(id.text());
    // A repeated or cyclic child is shown once.
    if (!node || seen.contains(id.text())) return;
    // Marked before the children are visited; otherwise a cycle such as A, B, A would recurse
    // without end.
    seen.insert(id.text());
    out.push_back({node, depth});
    for (const Uuid& child : node->childrenIds) visit(child, depth + 1);
  };
  for (const Uuid& root : spectrum.rootNodeOrder) visit(root, 0);
  // Nodes already listed are skipped by seen, so this pass adds just the unreached ones, starting
  // at depth 0.
  for (const ServerNode& node : spectrum.nodes) visit(node.id, 0);
  return out;
}

using node_sessions::ViewerPreviewSource;

// The parameters are taken by value because the coroutine keeps them across its await, after the
// caller's own are gone. A closed connection throws inside the coroutine and so reaches whoever
// awaits the task.
QCoro::Task<std::optional<SolutionFlow>> previewFlowOf(QPointer<ApiClient> client, ViewerPreviewSource source,
                                                       QString token) {
  if (!client) throw std::runtime_error("服务器连接已关闭");
  Endpoints& e = client->endpoints();
  const qint64 product = source.requireProductId();
  // The analytics source also names the reader's learning spectrum; other kinds that get here use
  // the product's preview.
  if (source.kind == ViewerPreviewSource::Kind::authorAnalytics) {
    co_return co_await e.authorAnalytics.getPreviewSolutionFlowByProblemToken(token, product,
                                                                              source.learningSpectrumId);
  }
  co_return co_await e.problem.getProductPreviewSolutionFlowByProblemToken(token, product);
}

// The author sees the questions' flows; a reader's come with the answers he pays for while learning.
std::shared_ptr<const node_sessions::EmbedSolutionFlowResolver> dataPreviewFlowResolver(
    state::StateContainer* container, const ViewerPreviewSource& source) {
  // With no resolver for the viewer kind, no flows are loaded from here.
  if (!container || source.kind == ViewerPreviewSource::Kind::viewer) return nullptr;
  QPointer<ApiClient> client(&container->read(app_state::serverAccessProvider).requireClient());
  return node_sessions::EmbedSolutionFlowResolver::loadingWith([client, source](QStringList tokens) {
    // Loads the flow of one token; the batch helper gets it together with the list of tokens.
    auto one = [client, source](const QString& token) { return previewFlowOf(client, source, token); };
    return teacher::loadBatchSideBySide<SolutionFlow>(std::move(tokens), std::move(one));
  });
}

// Takes its arguments by value, as it may go on after the tap handler has returned.
QCoro::Task<void> showDataNode(node_sessions::NodeEmbedContext context, social::UgcReportTarget target,
                               QPointer<QWidget> page) {
  // The list may be gone by the time this starts.
  if (!page) co_return;
  if (context.viewerPreviewSource) {
    context.solutionFlowResolver =
        dataPreviewFlowResolver(state::StateScope::containerOf(page), *context.viewerPreviewSource);
  }
  // Each call makes a new button from its own copy of the target.
  learning::HeaderActionsBuilder actions = [target]() -> QList<QWidget*> {
    auto* report = new social::ReportMenuButton(target);
    report->setObjectName(QStringLiteral("data-node-report"));
    return {report};
  };
  co_await node_preview::showOverlayNotice(std::move(context), page, std::move(actions));
}

}  // namespace

// Titles are rich text, so the plain text is taken for the report; one that is blank after
// trimming gets the fallback.
social::UgcReportTarget dataNodeReportTarget(const ServerNode& node, const QString& reportPath) {
  social::UgcReportTarget target;
  target.type = UgcReportTargetType::node;
  target.nodeId = node.id;
  target.path = reportPath;
  const QString title = richtext::deltaPlainTextWithPlaceholders(node.title).trimmed();
  target.title = title.isEmpty() ? QStringLiteral("未命名节点") : title;
  return target;
}

// Puts a copy of the node in the context; a spectrum without an id is given as 0.
node_sessions::NodeEmbedContext dataNodeContext(const Spectrum& spectrum, const ServerNode& node,
                                                const DataNodeSource& source) {
  node_sessions::NodeEmbedContext context;
  context.node = node;
  context.readOnly = true;
  context.spectrumId = spectrum.id.value_or(0);
  context.explicitContentSource = node_sessions::ProblemContentSource::disabled();
  context.viewerPreviewSource = source.preview;
  return context;
}

DataNodeList::DataNodeList(Spectrum spectrum, DataNodeSource source, QWidget* parent)
    : QWidget(parent), spectrum_(std::move(spectrum)), source_(std::move(source)) {
  setObjectName(QStringLiteral("data-node-list"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Uses the member, not the moved-from parameter, so the node pointers stay valid while the tiles
  // are built.
  const auto ordered = treeOrder(spectrum_);
  if (ordered.empty()) {
    auto* empty = new views::ThemedLabel(QStringLiteral("暂无节点"), views::TextRole::mutedForeground,
                                         views::TextSize::body14, this);
    empty->setObjectName(QStringLiteral("data-node-empty"));
    column->addWidget(empty);
    // count_ stays 0 here.
    return;
  }
  auto* group = new social::TileGroup(this);
  for (const auto& [node, depth] : ordered) {
    auto* subtitle = new views::ThemedLabel(kindLabel(node->kind), views::TextRole::mutedForeground,
                                            views::TextSize::small12);
    // Depth shows as leading spaces: the tile draws its own title.
    auto* tile = new social::ListTile(QString(depth, QChar(0x3000)) + dataNodeTitle(*node), subtitle,
                                      std::nullopt, true);
    tile->setObjectName(QStringLiteral("data-node-") + node->id.text());
    // The handler keeps its own copy of the node instead of a pointer into the list.
    const ServerNode shown = *node;
    connect(tile, &QAbstractButton::clicked, this, [this, shown] { open(shown); });
    group->addTile(tile);
    ++count_;
  }
  column->addWidget(group);
}

// Context and target are built at the tap from spectrum_ and source_, then copied into the task,
// with a guarded pointer to this list as the page.
void DataNodeList::open(const ServerNode& node) {
  node_sessions::NodeEmbedContext context = dataNodeContext(spectrum_, node, source_);
  social::UgcReportTarget target = dataNodeReportTarget(node, source_.reportPath);
  shell::startGuarded(QStringLiteral("DataNodeList.open"), this,
                      [context = std::move(context), target = std::move(target),
                       page = QPointer<QWidget>(this)] { return showDataNode(context, target, page); });
}

}  // namespace vorlen::teacher
