#include "node/sessions/node_edit_sessions.h"

namespace vorlen::node_sessions {

const NodeEditSession* NodeEditSessions::sessionFor(const Uuid& nodeId) const {
  for (const NodeEditSession& session : sessions) {
    if (session.node.id.text() == nodeId.text()) return &session;
  }
  return nullptr;
}

void NodeEditSessionStack::push(NodeEditSession session) {
  NodeEditSessions next = state();
  next.sessions.push_back(std::move(session));
  setState(std::move(next));
}

void NodeEditSessionStack::pop() {
  if (state().sessions.empty()) return;
  NodeEditSessions next = state();
  next.sessions.pop_back();
  setState(std::move(next));
}

void NodeEditSessionStack::markDraftsChanged() {
  NodeEditSessions next = state();
  ++next.draftRevision;
  setState(std::move(next));
}

const state::NotifierHolder<NodeEditSessionStack> nodeEditSessionStackProvider(
    QStringLiteral("nodeEditSessionStackProvider"));

}  // namespace vorlen::node_sessions
