#include "node/sessions/flow_editor_node.h"

#include "frame/helpers/app_log.h"
#include "node/sessions/node_edit_sessions.h"

namespace vorlen::node_sessions {

std::optional<ServerNode> lookupFlowEditorNode(state::StateContainer& container, const Uuid& nodeId,
                                               const PendingChildLinks* scope, const MindMapIndex* index) {
  if (!container.isDisposed()) {
    if (const NodeEditSession* session = container.read(nodeEditSessionStackProvider).sessionFor(nodeId)) {
      if (!session->buildCurrentNode) return session->node;
      try {
        return session->buildCurrentNode();
      } catch (...) {
        appLog(QStringLiteral("lookupFlowEditorNode: ") + errorText(std::current_exception()));
        return session->node;
      }
    }
  }
  if (auto found = findNodeInScopeOrIndex(scope, index, nodeId)) return found;
  return findBaseNodeInChain(scope, nodeId);
}

}  // namespace vorlen::node_sessions
