#include "spectrum/workspace/published_node_preview.h"

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/node_preview/overlay_notice.h"
#include "teacher/problem_content_hydrator.h"

namespace vorlen::workspace {

namespace {

QCoro::Task<std::optional<SolutionFlow>> productFlowOf(QPointer<ApiClient> client, qint64 productId,
                                                       QString token) {
  if (!client) throw std::runtime_error("服务器连接已关闭");
  std::optional<SolutionFlow> flow =
      co_await client->endpoints().problem.getProductPreviewSolutionFlowByProblemToken(token, productId);
  co_return flow;
}

// Not a coroutine: the batch holds the per-token loader itself.
QCoro::Task<std::vector<SolutionFlow>> loadProductPreviewFlows(QPointer<ApiClient> client, qint64 productId,
                                                               QStringList tokens) {
  auto one = [client, productId](const QString& token) { return productFlowOf(client, productId, token); };
  return teacher::loadBatchSideBySide<SolutionFlow>(std::move(tokens), std::move(one));
}

}  // namespace

std::shared_ptr<const node_sessions::EmbedSolutionFlowResolver> productPreviewFlowResolver(
    state::StateContainer& container, qint64 productId) {
  QPointer<ApiClient> client(&container.read(app_state::serverAccessProvider).requireClient());
  return node_sessions::EmbedSolutionFlowResolver::loadingWith([client, productId](QStringList tokens) {
    return loadProductPreviewFlows(client, productId, std::move(tokens));
  });
}

node_sessions::NodeEmbedContext publishedNodeContext(state::StateContainer& container,
                                                     const spectrum::IndexedSpectrum& shown,
                                                     ServerNode node) {
  node_sessions::NodeEmbedContext context;
  context.node = std::move(node);
  context.problemIndex = 0;
  context.readOnly = true;
  context.spectrumId = shown.spectrum.id.value_or(0);
  context.explicitContentSource = node_sessions::ProblemContentSource::disabled();
  if (shown.product.id) {
    context.viewerPreviewSource = node_sessions::ViewerPreviewSource::authorProduct(*shown.product.id);
    context.solutionFlowResolver = productPreviewFlowResolver(container, *shown.product.id);
  }
  return context;
}

QCoro::Task<void> openPublishedNodePreview(state::StateContainer& container, QPointer<QWidget> page,
                                           const spectrum::IndexedSpectrum& shown, ServerNode node) {
  node_sessions::NodeEmbedContext context = publishedNodeContext(container, shown, std::move(node));
  if (!page) co_return;
  auto showing = node_preview::showOverlayNotice(std::move(context), page);
  co_await std::move(showing);
}

}  // namespace vorlen::workspace
