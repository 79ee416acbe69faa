#include "node/sessions/edit_content.h"

#include <algorithm>

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/helpers/value_helpers.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/problem_content.h"
#include "runtime/errors.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/editor_route.h"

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

namespace {

bool mayChangeProblemList(state::StateContainer& container) {
  return spectrum::readMindmapEditorCapabilities(container).canEditProblemList;
}

// The new list in the node and the state, published as loaded data.
NodeContentState withProblems(NodeContentState state, std::vector<Problem> problems, int selected) {
  state.node.problems = problems;
  state.problems = std::move(problems);
  state.selectedProblemIndex = selected;
  return state;
}

void markEdited(state::StateContainer& container, const Uuid& nodeId) {
  auto& mindmap = container.notifier(spectrum::editMindmapProvider);
  mindmap.markNodeEdited(nodeId);
  mindmap.markUnsaved();
}

void reportListChange(state::StateContainer& container, const Uuid& nodeId) {
  markEdited(container, nodeId);
  // A stack nobody holds is not made for this.
  if (container.contains(nodeEditSessionStackProvider))
    container.notifier(nodeEditSessionStackProvider).refreshTop();
}

}  // namespace

void EditContent::addProblem() {
  const NodeContentState* current = state().valueOrNull();
  state::StateContainer& container = ref().container();
  if (!current || state().isLoading() || !mayChangeProblemList(container)) return;
  std::vector<Problem> problems = current->problems;
  problems.push_back(newBlankProblem(signedInUserOf(ref())));
  const int selected = int(problems.size()) - 1;
  const Uuid nodeId = current->node.id;
  setState(state::AsyncValue<NodeContentState>::data(withProblems(*current, std::move(problems), selected)));
  reportListChange(container, nodeId);
}

void EditContent::moveProblem(int from, int to) {
  const NodeContentState* current = state().valueOrNull();
  state::StateContainer& container = ref().container();
  if (!current || state().isLoading() || !mayChangeProblemList(container)) return;
  const int count = int(current->problems.size());
  if (count <= 1) return;
  if (from < 0 || from >= count)
    throw RangeError(QStringLiteral("fromIndex: %1 is not in 0..%2").arg(from).arg(count - 1));
  to = std::clamp(to, 0, count - 1);
  if (to == from) return;
  std::vector<Problem> problems = current->problems;
  Problem moved = problems[size_t(from)];
  problems.erase(problems.begin() + from);
  problems.insert(problems.begin() + to, std::move(moved));
  const int e = current->selectedProblemIndex;
  int selected = e;
  if (from == e) {
    selected = to;
  } else if (from < to) {
    if (from < e && e <= to) selected = e - 1;
  } else if (to <= e && e < from) {
    selected = e + 1;
  }
  const Uuid nodeId = current->node.id;
  setState(state::AsyncValue<NodeContentState>::data(withProblems(*current, std::move(problems), selected)));
  reportListChange(container, nodeId);
}

void EditContent::removeProblemAt(int index) {
  const NodeContentState* current = state().valueOrNull();
  state::StateContainer& container = ref().container();
  if (!current || state().isLoading() || !mayChangeProblemList(container)) return;
  const int count = int(current->problems.size());
  if (count <= 1) return;
  if (index < 0 || index >= count)
    throw RangeError(QStringLiteral("index: %1 is not in 0..%2").arg(index).arg(count - 1));
  std::vector<Problem> problems = current->problems;
  problems.erase(problems.begin() + index);
  const int e = current->selectedProblemIndex;
  int selected = e;
  if (index < e) {
    selected = e - 1;
  } else if (index == e) {
    selected = std::min(index, int(problems.size()) - 1);
  }
  const Uuid nodeId = current->node.id;
  setState(state::AsyncValue<NodeContentState>::data(withProblems(*current, std::move(problems), selected)));
  reportListChange(container, nodeId);
}

void EditContent::renameProblemAt(int index, const std::optional<QString>& name) {
  const NodeContentState* current = state().valueOrNull();
  if (!current || state().isLoading() || index < 0 || index >= int(current->problems.size())) return;
  state::StateContainer& container = ref().container();
  std::vector<Problem> problems = current->problems;
  problems[size_t(index)].name = name;
  const Uuid nodeId = current->node.id;
  markEdited(container, nodeId);
  setState(state::AsyncValue<NodeContentState>::data(
      withProblems(*current, std::move(problems), current->selectedProblemIndex)));
}

void EditContent::setProblemAnswer(int index, const QString& answer) {
  const NodeContentState* current = state().valueOrNull();
  if (!current || index < 0 || index >= int(current->problems.size())) return;
  const Problem& problem = current->problems[size_t(index)];
  if (!problem.content || problem.content->answer == answer) return;
  std::vector<Problem> problems = current->problems;
  problems[size_t(index)].content->answer = answer;
  setState(state::AsyncValue<NodeContentState>::data(
      withProblems(*current, std::move(problems), current->selectedProblemIndex)));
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
    const qint64 productId = source.spectrumProductId();
    filled = co_await client.endpoints().problem.getProductProblemContents(std::move(problems), productId);
  } else {
    const qint64 spectrumId = source.spectrumId();
    filled = co_await client.endpoints().problem.getOwnedProblemContents(std::move(problems), spectrumId);
  }
  co_return filled;
}

const state::Family<NodeEditorOwner, state::AsyncNotifierHolder<EditContent>> editContentProvider(
    QStringLiteral("editContentProvider"),
    [](const NodeEditorOwner& owner) { return std::make_unique<EditContent>(owner); },
    state::Life::keepAlive);

}  // namespace vorlen::node_sessions
