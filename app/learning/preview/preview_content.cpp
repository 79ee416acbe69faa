#include "learning/preview/preview_content.h"

#include <algorithm>

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/helpers/app_log.h"
#include "frame/helpers/value_helpers.h"
#include "media/pending_media.h"
#include "node/sessions/problem_content.h"

namespace vorlen::learning {

using node_sessions::NodeContentState;
using node_sessions::ViewerPreviewSource;

const Uuid kPreviewPlaceholderAuthorId = Uuid::fromText(u"00000000-0000-4000-8000-000000000001");

namespace {

void logFailure(const char* label, const std::exception_ptr& error) {
  appLog(QString::fromLatin1(label) + errorText(error));
  appLog(stackTraceOf(error));
}

ApiClient& clientOf(const state::Ref& ref) {
  return ref.read(app_state::serverAccessProvider).requireClient();
}

// The node's preview as the source's audience reads it: its lecture (section) or its question tokens.
QCoro::Task<ViewerNodeView> fetchPreviewNode(ApiClient& client, ViewerPreviewSource source, Uuid nodeId,
                                             bool section) {
  Endpoints& e = client.endpoints();
  if (source.kind == ViewerPreviewSource::Kind::viewer) {
    if (section) co_return co_await e.viewerLearning.getSectionPreviewNode(source.learningSpectrumId, nodeId);
    co_return co_await e.viewerLearning.getProblemPreviewNode(source.learningSpectrumId, nodeId);
  }
  const qint64 product = source.requireProductId();
  if (source.kind == ViewerPreviewSource::Kind::authorAnalytics) {
    if (section)
      co_return co_await e.authorAnalytics.getSectionPreviewNode(product, source.learningSpectrumId, nodeId);
    co_return co_await e.authorAnalytics.getProblemPreviewNode(product, source.learningSpectrumId, nodeId);
  }
  if (section) co_return co_await e.problem.getProductSectionPreviewNode(product, nodeId);
  co_return co_await e.problem.getProductProblemPreviewNode(product, nodeId);
}

}  // namespace

bool pendingMediaTargetsIntroBody(const media::PendingMediaUpload& upload, const Uuid& nodeId) {
  return upload.node == nodeId && upload.deltaType == DeltaType::introBody;
}

QSet<QString> pendingIntroBodyMediaKeys(const state::Ref& ref, const Uuid& nodeId) {
  QSet<QString> keys;
  for (const auto& [key, upload] : ref.read(media::pendingMediaProvider)) {
    if (pendingMediaTargetsIntroBody(upload, nodeId)) keys.insert(upload.embedUuid);
  }
  return keys;
}

QCoro::Task<NodeContentState> PreviewContent::build(state::Ref ref) {
  NodeContentState base = co_await EditContent::build(ref);
  const node_sessions::NodeEmbedContext& c = context();
  const bool viewerQuestions =
      c.node && c.readOnly && c.node->kind == ServerNodeKind::problem && c.viewerPreviewSource;
  ServerNode refined;
  if (viewerQuestions) {
    refined = co_await loadViewerProblemPreview(*c.node);
  } else {
    refined = co_await loadSectionPreview(base.node);
  }
  NodeContentState result;
  result.problems = refined.problems;
  result.selectedProblemIndex = *clampToIndexRange(int(result.problems.size()), base.selectedProblemIndex);
  result.title = refined.title;
  result.contentUnavailable =
      c.readOnly && refined.kind == ServerNodeKind::problem && result.problems.empty();
  result.node = std::move(refined);
  co_return result;
}

QCoro::Task<ServerNode> PreviewContent::loadSectionPreview(ServerNode node) {
  if (node.kind != ServerNodeKind::section) co_return node;
  if (context().readOnly) co_return co_await loadViewerSectionPreview(std::move(node));
  co_return co_await hydrateAuthorSection(std::move(node));
}

QCoro::Task<ServerNode> PreviewContent::hydrateAuthorSection(ServerNode node) {
  std::vector<CosIndex> entries = node.introBodyCosIndexes.value_or(std::vector<CosIndex>{});
  if (entries.empty()) co_return node;
  const QSet<QString> pending = pendingIntroBodyMediaKeys(ref(), node.id);
  std::vector<size_t> toSign;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (pending.contains(entries[i].stringUuidKey)) {
      entries[i].stringUrl.reset();
    } else {
      toSign.push_back(i);
    }
  }
  if (!toSign.empty()) {
    const qint64 spectrumId = context().spectrumId;
    std::vector<QCoro::Task<std::optional<QString>>> running;
    std::exception_ptr failure;
    // Without a server (a signed-out run) the body shows unsigned, as after a failed signing.
    try {
      ApiClient& client = clientOf(ref());
      running.reserve(toSign.size());
      for (const size_t i : toSign) {
        running.push_back(client.endpoints().cos.getSectionContentSignedUrl(
            spectrumId, node.id, entries[i].stringUuidKey, CosType::GET));
      }
    } catch (...) {
      failure = std::current_exception();
    }
    for (size_t n = 0; n < running.size(); ++n) {
      try {
        std::optional<QString> url = co_await std::move(running[n]);
        entries[toSign[n]].stringUrl = std::move(url);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    // The body still shows; what could not be signed keeps no fresh address.
    if (failure) logFailure("[section_preview] hydrate author section failed: ", failure);
  }
  node.introBodyCosIndexes = std::move(entries);
  co_return node;
}

QCoro::Task<ServerNode> PreviewContent::loadViewerSectionPreview(ServerNode node) {
  if (!context().viewerPreviewSource) co_return node;
  const ViewerPreviewSource source = *context().viewerPreviewSource;
  try {
    ApiClient& client = clientOf(ref());
    const ViewerNodeView view = co_await fetchPreviewNode(client, source, node.id, true);
    node.title = view.title;
    node.ps = view.ps;
    node.introBody = view.contentDelta;
  } catch (...) {
    logFailure("[section_preview] load viewer section preview failed: ", std::current_exception());
    throw;
  }
  co_return node;
}

QCoro::Task<ServerNode> PreviewContent::loadViewerProblemPreview(ServerNode node) {
  if (!context().viewerPreviewSource) co_return node;
  const ViewerPreviewSource source = *context().viewerPreviewSource;
  try {
    ApiClient& client = clientOf(ref());
    const ViewerNodeView view = co_await fetchPreviewNode(client, source, node.id, false);
    std::vector<Problem> stored;
    for (const Problem& problem : node.problems) {
      if (problem.contentId) stored.push_back(problem);
    }
    std::vector<QCoro::Task<Problem>> running;
    running.reserve(view.problemTokens.size());
    for (size_t j = 0; j < view.problemTokens.size(); ++j) {
      std::optional<Problem> paired;
      if (j < stored.size()) paired = stored[j];
      running.push_back(loadPreviewProblem(view.problemTokens[j], std::move(paired)));
    }
    std::vector<Problem> built;
    built.reserve(running.size());
    for (auto& task : running) {
      Problem problem = co_await std::move(task);
      built.push_back(std::move(problem));
    }
    if (const auto& resolver = context().solutionFlowResolver) {
      QStringList tokens;
      for (const QString& token : view.problemTokens) tokens << token;
      co_await resolver->preloadFlows(tokens);
    }
    node.title = view.title;
    node.ps = view.ps;
    node.problems = std::move(built);
  } catch (...) {
    logFailure("[problem_preview] load preview-only problem failed: ", std::current_exception());
    throw;
  }
  co_return node;
}

QCoro::Task<Problem> PreviewContent::loadPreviewProblem(QString token, std::optional<Problem> stored) {
  const ViewerPreviewSource source = *context().viewerPreviewSource;
  ApiClient& client = clientOf(ref());
  ViewerProblemContent shown;
  if (source.kind == ViewerPreviewSource::Kind::viewer) {
    shown =
        co_await client.endpoints().viewerProblem.getPreviewProblemByToken(token, source.learningSpectrumId);
  } else if (source.kind == ViewerPreviewSource::Kind::authorAnalytics) {
    shown = co_await client.endpoints().authorAnalytics.getPreviewProblemByToken(
        token, source.requireProductId(), source.learningSpectrumId);
  } else {
    shown =
        co_await client.endpoints().problem.getProductPreviewProblemByToken(token, source.requireProductId());
  }
  Problem problem;
  ProblemContent content;
  content.content = shown.contentDelta;
  content.answer = shown.finalAnswerDelta;
  content.authUserId = kPreviewPlaceholderAuthorId;
  content.tempId = QStringLiteral("preview-") + token;
  if (stored) {
    problem.name = stored->name;
    problem.contentId = stored->contentId;
    if (stored->content && stored->content->authUserId) content.authUserId = stored->content->authUserId;
    if (stored->contentId) content.tempId = stored->contentId->text();
  }
  problem.content = std::move(content);
  co_return problem;
}

void PreviewContent::reloadWithNode(const ServerNode& node) {
  const NodeContentState* current = state().valueOrNull();
  if (!current) return;
  NodeContentState next;
  next.node = node;
  if (node.kind == ServerNodeKind::problem) {
    std::erase_if(next.node.problems, [](const Problem& p) { return !p.content; });
    for (Problem& problem : next.node.problems)
      problem.content = node_sessions::prepareProblemContentForEditing(*problem.content);
    next.contentUnavailable = next.node.problems.empty();
  }
  next.problems = next.node.problems;
  const int count = int(next.problems.size());
  next.selectedProblemIndex = count < 2 ? 0 : std::clamp(current->selectedProblemIndex, 0, count - 1);
  next.title = next.node.title;
  setState(state::AsyncValue<NodeContentState>::data(std::move(next)));
}

const state::Family<node_sessions::NodeEmbedContext, state::AsyncNotifierHolder<PreviewContent>>
    previewContentProvider(QStringLiteral("previewContentProvider"),
                           [](const node_sessions::NodeEmbedContext& context) {
                             return std::make_unique<PreviewContent>(context);
                           });

}  // namespace vorlen::learning
