/*
 * Shows the open editors to the save service: openSessions turns each session of the stack into a
 * draft, and clearScope resets the edit buffers of one session. Both fetch the container through
 * its guarded pointer at each call and do nothing once it is gone or disposed.
 */
#include "node/sessions/session_drafts_port.h"

#include "frame/values/pending_links_ops.h"
#include "node/sessions/edit_mindmap.h"

namespace vorlen::node_sessions {

std::vector<spectrum::SessionDraft> StackDraftSessions::openSessions() const {
  std::vector<spectrum::SessionDraft> out;
  state::StateContainer* c = container_.data();
  if (!c || c->isDisposed()) return out;
  const NodeEditSessions& stack = c->read(nodeEditSessionStackProvider);
  if (stack.sessions.empty()) return out;
  const std::optional<EditMindmapState> document = documentOf(c->read(editMindmapProvider));
  const auto detection = c->read(draftDetectionProvider);
  for (const SessionPtr& session : stack.sessions) {
    spectrum::SessionDraft draft;
    draft.nodeId = session->node.id;
    try {
      // A session without a rebuild function gives its stored node. If the rebuild throws,
      // draft.node stays unassigned, but the draft is still added, so the remaining sessions are
      // reported too.
      draft.node = session->buildCurrentNode ? session->buildCurrentNode() : session->node;
    } catch (...) {
      // The save names the node whose editor could not be rebuilt.
    }
    if (session->links) draft.flowDrafts = session->links->flowsView();
    // Without a loaded document there is nothing to compare with, and the flag is false.
    draft.hasPendingDraft = document && detection->sessionHasPendingDraft(*document, *session);
    out.push_back(std::move(draft));
  }
  return out;
}

void StackDraftSessions::clearScope(const Uuid& nodeId) {
  state::StateContainer* c = container_.data();
  if (!c || c->isDisposed()) return;
  const NodeEditSession* session = c->read(nodeEditSessionStackProvider).sessionFor(nodeId);
  if (session && session->links) values::resetEditBuffers(*session->links);
}

state::Override stackDraftSessionsOverride() {
  return spectrum::nodeDraftSessionsProvider.overrideWith(
      [](state::Ref ref) -> std::shared_ptr<spectrum::NodeDraftSessions> {
        return std::make_shared<StackDraftSessions>(&ref.container());
      });
}

}  // namespace vorlen::node_sessions
