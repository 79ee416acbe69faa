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
  // The spectrum id (ownedSpectrum) or the spectrum product id (publishedProduct).
  qint64 id = 0;

  static ProblemContentSource ownedSpectrum(qint64 spectrumId) { return {Kind::ownedSpectrum, spectrumId}; }
  static ProblemContentSource publishedProduct(qint64 spectrumProductId) {
    return {Kind::publishedProduct, spectrumProductId};
  }
  static ProblemContentSource disabled() { return {}; }
  bool operator==(const ProblemContentSource&) const = default;
};

// Who looks at a node shown read-only; an author looking at a published product names it.
struct NodeViewingContext {
  enum class Kind { authorAnalytics, authorProduct, viewer };
  Kind kind = Kind::viewer;
  std::optional<qint64> productId;
  bool operator==(const NodeViewingContext&) const = default;
};

// Where the embeds of a preview find the solution flows of questions, by the questions' tokens: the
// flows found, those of questions without one left out.
struct EmbedSolutionFlowResolver {
  std::function<QCoro::Task<std::vector<SolutionFlow>>(QStringList problemTokens)> load;
  // The loader behind `load` where the flows come from the server; a failed load shows a retry.
  std::shared_ptr<teacher::ProblemContentHydrator<SolutionFlow>> hydrator;
};

struct NodeEmbedContext {
  // None for an editor opened on a new node.
  std::optional<ServerNode> node;
  int problemIndex = 0;
  bool readOnly = false;
  qint64 spectrumId = 0;
  // Set where the editor loads from somewhere other than its own spectrum.
  std::optional<ProblemContentSource> explicitContentSource;
  std::optional<NodeViewingContext> viewingContext;
  // Set where flows come from somewhere other than the working copy (a published product).
  std::shared_ptr<const EmbedSolutionFlowResolver> solutionFlowResolver;

  // The explicit source, else disabled when read-only, else the owned spectrum.
  ProblemContentSource contentSource() const;
  // A reader's view: the problem contents come from the server.
  bool isViewer() const { return viewingContext && viewingContext->kind == NodeViewingContext::Kind::viewer; }
  bool operator==(const NodeEmbedContext&) const = default;
};

// The context of one open editor as a shared object: the editor's content holder and its questions'
// editors are keyed by this object's identity, so two editors on equal contexts stay apart.
using NodeEditorOwner = std::shared_ptr<const NodeEmbedContext>;
inline NodeEditorOwner makeNodeEditorOwner(NodeEmbedContext context) {
  return std::make_shared<const NodeEmbedContext>(std::move(context));
}

}  // namespace vorlen::node_sessions
