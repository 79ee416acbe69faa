#include "learning/preview/preview_content.h"

#include <algorithm>

#include "node/sessions/problem_content.h"

namespace vorlen::learning {

void PreviewContent::reloadWithNode(const ServerNode& node) {
  const node_sessions::NodeContentState* current = state().valueOrNull();
  if (!current) return;
  node_sessions::NodeContentState next;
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
  setState(state::AsyncValue<node_sessions::NodeContentState>::data(std::move(next)));
}

const state::Family<node_sessions::NodeEmbedContext, state::AsyncNotifierHolder<PreviewContent>>
    previewContentProvider(QStringLiteral("previewContentProvider"),
                           [](const node_sessions::NodeEmbedContext& context) {
                             return std::make_unique<PreviewContent>(context);
                           });

}  // namespace vorlen::learning
