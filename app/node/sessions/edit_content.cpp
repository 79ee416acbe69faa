#include "node/sessions/edit_content.h"

#include <algorithm>

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/helpers/value_helpers.h"
#include "node/sessions/problem_content.h"

namespace vorlen::node_sessions {

using state::Ref;

EditContent::EditContent(NodeEditorOwner owner)
    : owner_(owner ? std::move(owner) : makeNodeEditorOwner({})) {}

void EditContent::selectProblem(int index) {
  const NodeContentState* current = state().valueOrNull();
  if (!current || state().isLoading()) return;
  NodeContentState next = *current;
  next.selectedProblemIndex = index;
  setState(state::AsyncValue<NodeContentState>::data(std::move(next)));
}

QCoro::Task<NodeContentState> EditContent::build(Ref ref) {
  contentUnavailable_ = false;
  ServerNode node = context().node ? *context().node : newBlankProblemNodeForUser(signedInUserOf(ref));
  if (node.kind != ServerNodeKind::section && node.kind != ServerNodeKind::directory) {
    ServerNode hydrated = co_await hydrateProblems(std::move(node));
    node = std::move(hydrated);
  }
  NodeContentState result;
  result.problems = node.problems;
  result.selectedProblemIndex = *clampToIndexRange(int(result.problems.size()), context().problemIndex);
  result.title = node.title;
  result.contentUnavailable = contentUnavailable_;
  result.node = std::move(node);
  co_return result;
}

QCoro::Task<ServerNode> EditContent::hydrateProblems(ServerNode node) {
  contentUnavailable_ = false;
  if (node.problems.empty()) {
    if (context().readOnly) {
      contentUnavailable_ = true;
    } else {
      node.problems = {newBlankProblem(signedInUserOf(ref()))};
    }
    co_return node;
  }
  const auto lacksContent = [](const Problem& p) { return !p.content; };
  if (std::any_of(node.problems.begin(), node.problems.end(), lacksContent)) {
    if (context().readOnly) {
      std::erase_if(node.problems, lacksContent);
      if (node.problems.empty()) {
        contentUnavailable_ = true;
        co_return node;
      }
    } else {
      std::vector<Problem> fetched = co_await fetchProblemContents(node.problems);
      node.problems = std::move(fetched);
    }
  }
  for (Problem& problem : node.problems) {
    if (problem.content) problem.content = prepareProblemContentForEditing(*problem.content);
  }
  co_return node;
}

QCoro::Task<std::vector<Problem>> EditContent::fetchProblemContents(std::vector<Problem> problems) {
  const ProblemContentSource source = context().contentSource();
  if (source.kind == ProblemContentSource::Kind::disabled) co_return problems;
  // Taken before the call: the computation may be replaced while it runs.
  ApiClient& client = ref().read(app_state::serverAccessProvider).requireClient();
  std::vector<Problem> filled;
  if (source.kind == ProblemContentSource::Kind::publishedProduct) {
    filled = co_await client.endpoints().problem.getProductProblemContents(std::move(problems), source.id);
  } else {
    filled = co_await client.endpoints().problem.getOwnedProblemContents(std::move(problems), source.id);
  }
  co_return filled;
}

const state::Family<NodeEditorOwner, state::AsyncNotifierHolder<EditContent>> editContentProvider(
    QStringLiteral("editContentProvider"),
    [](const NodeEditorOwner& owner) { return std::make_unique<EditContent>(owner); },
    state::Life::keepAlive);

}  // namespace vorlen::node_sessions
