#pragma once
// The open node editors: one session per editor, bottom of the stack first.
#include <memory>
#include <vector>

#include "node/sessions/draft_scope.h"
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::node_sessions {

struct NodeEditSession {
  // The node as it was when the editor opened.
  ServerNode node;
  // Shared by every copy of the session: the editor grows its lists in place.
  std::shared_ptr<PendingChildLinks> pendingChildLinks = std::make_shared<PendingChildLinks>();

  bool operator==(const NodeEditSession&) const = default;
};

struct NodeEditSessions {
  std::vector<NodeEditSession> sessions;
  // Bumped when a session's draft lists changed in place, so that watchers hear it.
  quint64 draftRevision = 0;

  // The first session (bottom first) opened on this node, or null.
  const NodeEditSession* sessionFor(const Uuid& nodeId) const;
  bool operator==(const NodeEditSessions&) const = default;
};

class NodeEditSessionStack : public state::Notifier<NodeEditSessions> {
 public:
  NodeEditSessions build(state::Ref) override { return {}; }
  void push(NodeEditSession session);
  // Closes the top editor; nothing when none is open.
  void pop();
  // Tells watchers that a session's pending lists changed.
  void markDraftsChanged();
};

extern const state::NotifierHolder<NodeEditSessionStack> nodeEditSessionStackProvider;

}  // namespace vorlen::node_sessions
