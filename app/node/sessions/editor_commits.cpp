#include "node/sessions/editor_commits.h"

namespace vorlen::node_sessions {

quint64 nextEditorTick() {
  static quint64 clock = 0;
  return ++clock;
}

void NodeEditorCommits::announce(NodeEditorCommit commit) {
  // Two commits of one node by one body are news each time.
  commit.serial = nextEditorTick();
  setState(std::move(commit));
}

const state::NotifierHolder<NodeEditorCommits> nodeEditorCommitsProvider(
    QStringLiteral("nodeEditorCommitsProvider"), state::Life::keepAlive);

}  // namespace vorlen::node_sessions
