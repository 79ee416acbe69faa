#pragma once
// What a node editor is opened on: the node, the problem to show first, whether it may be edited, and
// where the contents of its problems are loaded from.
#include <qcoro/qcorotask.h>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "records.h"
#include "teacher/problem_content_hydrator.h"

namespace vorlen::node_sessions {

struct ProblemContentSource {
  enum class Kind { ownedSpectrum, publishedProduct, disabled };

  Kind kind = Kind::disabled;
  std::optional<qint64> ownedSpectrumId;
  std::optional<qint64> productId;

  static ProblemContentSource ownedSpectrum(qint64 spectrumId) {
    return {Kind::ownedSpectrum, spectrumId, {}};
  }
  static ProblemContentSource publishedProduct(qint64 spectrumProductId) {
    return {Kind::publishedProduct, {}, spectrumProductId};
  }
  static ProblemContentSource disabled() { return {}; }
  // The id the kind carries; a state error "当前内容来源不提供 spectrumId" / "…spectrumProductId" otherwise.
  qint64 spectrumId() const;
  qint64 spectrumProductId() const;
  bool operator==(const ProblemContentSource&) const = default;
};
QString toString(ProblemContentSource::Kind kind);

// Who looks at a read-only node whose contents the server hands out as previews: a reader on his own
// learning spectrum, an author on a reader's learning spectrum of his product, an author on his
// published product (no learning spectrum: 0).
struct ViewerPreviewSource {
  enum class Kind { viewer, authorAnalytics, authorProduct };
  Kind kind = Kind::viewer;
  qint64 learningSpectrumId = 0;
  std::optional<qint64> spectrumProductId;

  static ViewerPreviewSource viewer(qint64 learningSpectrumId) {
    return {Kind::viewer, learningSpectrumId, {}};
  }
  static ViewerPreviewSource authorAnalytics(qint64 spectrumProductId, qint64 learningSpectrumId) {
    return {Kind::authorAnalytics, learningSpectrumId, spectrumProductId};
  }
  static ViewerPreviewSource authorProduct(qint64 spectrumProductId) {
    return {Kind::authorProduct, 0, spectrumProductId};
  }
  // The product the two author kinds name; a state error "当前内容来源不提供 spectrumProductId" without it.
  qint64 requireProductId() const;
  bool operator==(const ViewerPreviewSource&) const = default;
};
// "ViewerPreviewSourceKind.viewer" and so on.
QString toString(ViewerPreviewSource::Kind kind);

// Where the embeds of a preview find the solution flows of questions, by the questions' tokens: the
// flows found, those of questions without one left out.
struct EmbedSolutionFlowResolver {
  std::function<QCoro::Task<std::vector<SolutionFlow>>(QStringList problemTokens)> load;
  // The loader behind `load` where the flows come from the server; a failed load shows a retry.
  std::shared_ptr<teacher::ProblemContentHydrator<SolutionFlow>> hydrator;

  // Loads the flows of the ids once through the hydrator (a failed list is not asked again); at once
  // without one.
  QCoro::Task<void> preloadFlows(QStringList ids) const;

  // A resolver whose hydrator loads with `batch`.
  using BatchLoader = teacher::ProblemContentHydrator<SolutionFlow>::Loader;
  static std::shared_ptr<const EmbedSolutionFlowResolver> loadingWith(BatchLoader batch);
};

struct NodeEmbedContext {
  // None for an editor opened on a new node.
  std::optional<ServerNode> node;
  int problemIndex = 0;
  bool readOnly = false;
  qint64 spectrumId = 0;
  // Set where the editor loads from somewhere other than its own spectrum.
  std::optional<ProblemContentSource> explicitContentSource;
  // Set where the node's lectures and questions come from the server as previews (read-only only).
  std::optional<ViewerPreviewSource> viewerPreviewSource;
  // Set where flows come from somewhere other than the working copy (a published product).
  std::shared_ptr<const EmbedSolutionFlowResolver> solutionFlowResolver;

  // The explicit source, else disabled when read-only, else the owned spectrum.
  ProblemContentSource contentSource() const;
  // A reader's view: the problem contents come from the server.
  bool isViewer() const {
    return viewerPreviewSource && viewerPreviewSource->kind == ViewerPreviewSource::Kind::viewer;
  }
  bool operator==(const NodeEmbedContext&) const = default;
};

// The context of one open editor as a shared object: the editor's content holder and its questions'
// editors are keyed by this object's identity, so two editors on equal contexts stay apart.
using NodeEditorOwner = std::shared_ptr<const NodeEmbedContext>;
inline NodeEditorOwner makeNodeEditorOwner(NodeEmbedContext context) {
  return std::make_shared<const NodeEmbedContext>(std::move(context));
}

}  // namespace vorlen::node_sessions
