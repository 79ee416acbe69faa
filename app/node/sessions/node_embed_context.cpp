#include "node/sessions/node_embed_context.h"

#include "frame/state/state.h"

namespace vorlen::node_sessions {

namespace {
[[noreturn]] void lacks(const char* what) {
  throw state::StateError(QStringLiteral("当前内容来源不提供 ") + QLatin1String(what));
}
}  // namespace

qint64 ProblemContentSource::spectrumId() const {
  if (kind != Kind::ownedSpectrum || !ownedSpectrumId) lacks("spectrumId");
  return *ownedSpectrumId;
}

qint64 ProblemContentSource::spectrumProductId() const {
  if (kind != Kind::publishedProduct || !productId) lacks("spectrumProductId");
  return *productId;
}

QString toString(ProblemContentSource::Kind kind) {
  switch (kind) {
    case ProblemContentSource::Kind::ownedSpectrum:
      return QStringLiteral("ProblemContentSourceKind.ownedSpectrum");
    case ProblemContentSource::Kind::publishedProduct:
      return QStringLiteral("ProblemContentSourceKind.publishedProduct");
    case ProblemContentSource::Kind::disabled:
      break;
  }
  return QStringLiteral("ProblemContentSourceKind.disabled");
}

qint64 ViewerPreviewSource::requireProductId() const {
  if (!spectrumProductId) lacks("spectrumProductId");
  return *spectrumProductId;
}

QString toString(ViewerPreviewSource::Kind kind) {
  switch (kind) {
    case ViewerPreviewSource::Kind::authorAnalytics:
      return QStringLiteral("ViewerPreviewSourceKind.authorAnalytics");
    case ViewerPreviewSource::Kind::authorProduct:
      return QStringLiteral("ViewerPreviewSourceKind.authorProduct");
    case ViewerPreviewSource::Kind::viewer:
      break;
  }
  return QStringLiteral("ViewerPreviewSourceKind.viewer");
}

QCoro::Task<void> EmbedSolutionFlowResolver::preloadFlows(QStringList ids) const {
  if (!hydrator) co_return;
  // A failed load stays failed for these ids: the flow views show the failure with their retry.
  try {
    co_await hydrator->ensureLoaded(std::move(ids));
  } catch (...) {
  }
}

std::shared_ptr<const EmbedSolutionFlowResolver> EmbedSolutionFlowResolver::loadingWith(BatchLoader batch) {
  auto hydrator = teacher::ProblemContentHydrator<SolutionFlow>::create(std::move(batch));
  auto resolver = std::make_shared<EmbedSolutionFlowResolver>();
  resolver->load = [hydrator](QStringList tokens) { return hydrator->load(std::move(tokens)); };
  resolver->hydrator = hydrator;
  return resolver;
}

ProblemContentSource NodeEmbedContext::contentSource() const {
  if (explicitContentSource) return *explicitContentSource;
  if (readOnly) return ProblemContentSource::disabled();
  return ProblemContentSource::ownedSpectrum(spectrumId);
}

}  // namespace vorlen::node_sessions
