/*
 * Keeps track of which node a menu's entries act on while menus open, close and run actions.
 * Session ids decide who may write: a call carrying an id that is no longer open or no longer the
 * owner changes nothing, so a late close cannot disturb a newer menu. The first action of a
 * session freezes its target, and the matching last end drops the frozen copy, the session and the
 * shared target. Readers go through contextMenuTargetNode, which turns the recorded target into
 * the document's present node.
 */
#include "spectrum/document/node_menu_sessions.h"

#include "spectrum/document/edit_mindmap.h"

namespace vorlen::spectrum {

const state::NotifierHolder<NodeActionTargetNotifier> contextMenuTargetNodeProvider(
    QStringLiteral("contextMenuTargetNodeProvider"), state::Life::keepAlive);

NodeMenuSessions& nodeMenuSessions() {
  static NodeMenuSessions sessions;
  return sessions;
}

std::optional<int> NodeMenuSessions::beginMenuSession() {
  // This runs before the check for a running action, so the open menu is asked to close even when
  // no new session results. The function is copied first because ending the session inside it
  // would destroy the stored one while it runs.
  if (openSession_ && openSession_->onClose) {
    // The callback may end the session at once.
    const std::function<void()> close = openSession_->onClose;
    close();
  }
  if (actionDepth_ > 0) return std::nullopt;
  const int id = ++lastSessionId_;
  openSession_ = Session{id, {}, std::nullopt};
  targetOwnerId_ = id;
  return id;
}

void NodeMenuSessions::setSessionTarget(state::StateContainer& container, int id, const ServerNode& node,
                                        const std::optional<ServerNode>& parent) {
  NodeActionTarget target{node, parent};
  if (openSession_ && openSession_->id == id) openSession_->target = target;
  if (targetOwnerId_ == id) container.notifier(contextMenuTargetNodeProvider).set(std::move(target));
}

void NodeMenuSessions::setSessionOnClose(int id, std::function<void()> onClose) {
  if (openSession_ && openSession_->id == id) openSession_->onClose = std::move(onClose);
}

void NodeMenuSessions::endMenuSession(int id) {
  // While an action runs the session stays open, and endMenuAction drops it once the depth is back
  // at zero.
  if (openSession_ && openSession_->id == id && actionDepth_ == 0) openSession_.reset();
}

void NodeMenuSessions::releaseMenuTarget(state::StateContainer& container, int id) {
  if (actionDepth_ > 0 || targetOwnerId_ != id) return;
  targetOwnerId_.reset();
  container.notifier(contextMenuTargetNodeProvider).set(std::nullopt);
}

// Calls of one session nest: two begins give depth 2, the first end leaves 1 with the target still
// frozen, and the second end clears it.
bool NodeMenuSessions::beginMenuAction(state::StateContainer& container, int id) {
  if (runningSessionId_ && *runningSessionId_ != id) return false;
  if (!runningSessionId_) {
    runningSessionId_ = id;
    // The session's own target goes first, since a tap may have replaced the shared one; the
    // shared one serves a session that has none or is no longer open.
    if (openSession_ && openSession_->id == id && openSession_->target) {
      capturedTarget_ = openSession_->target;
    } else {
      const auto* shared = container.peek(contextMenuTargetNodeProvider);
      capturedTarget_ = shared ? *shared : std::nullopt;
    }
  }
  ++actionDepth_;
  return true;
}

void NodeMenuSessions::endMenuAction(state::StateContainer& container, int id) {
  if (runningSessionId_ != id) return;
  actionDepth_ = std::max(0, actionDepth_ - 1);
  if (actionDepth_ > 0) return;
  runningSessionId_.reset();
  capturedTarget_.reset();
  if (openSession_ && openSession_->id == id) openSession_.reset();
  // Works only after the depth has reached zero, because releaseMenuTarget does nothing during an
  // action.
  releaseMenuTarget(container, id);
}

bool NodeMenuSessions::tryMarkMenuBusy(int id) {
  return busySessions_.insert(id).second;
}

void NodeMenuSessions::clearMenuBusy(int id) {
  busySessions_.erase(id);
}

std::optional<NodeActionTarget> NodeMenuSessions::pinnedMenuTarget(int id) const {
  if (openSession_ && openSession_->id == id) return openSession_->target;
  return std::nullopt;
}

std::optional<int> NodeMenuSessions::openSessionId() const {
  return openSession_ ? std::optional(openSession_->id) : std::nullopt;
}

void NodeMenuSessions::takeTargetForTap(state::StateContainer& container, NodeActionTarget target) {
  if (actionDepth_ > 0) return;
  // The menu that set the old target must not clear this one when it closes.
  targetOwnerId_.reset();
  container.notifier(contextMenuTargetNodeProvider).set(std::move(target));
}

void openNodeContextMenu(state::StateContainer& container, const ServerNode& node,
                         const std::optional<ServerNode>& parent) {
  nodeMenuSessions().takeTargetForTap(container, NodeActionTarget{node, parent});
}

std::optional<NodeActionTarget> contextMenuTargetNode(state::StateContainer& container) {
  const NodeMenuSessions& sessions = nodeMenuSessions();
  std::optional<NodeActionTarget> target = sessions.capturedTarget();
  if (!target) target = sessions.menuTargetOverride();
  if (!target) {
    if (const auto* shared = container.peek(contextMenuTargetNodeProvider)) target = *shared;
  }
  const std::optional<EditMindmapState> state = container.notifier(editMindmapProvider).current();
  if (target) {
    if (!state) return target;
    const MindMapIndex& index = state->index();
    const ServerNode* node = index.nodeById(target->node.id);
    // A target whose node has left the document gives none instead of falling back to the selected
    // node. Otherwise node and first parent are read afresh, so edits made since the menu opened
    // are seen.
    if (!node) return std::nullopt;
    const NodeList& parents = index.parentsOf(node->id);
    return NodeActionTarget{*node,
                            parents.empty() ? std::nullopt : std::optional<ServerNode>(*parents.front())};
  }
  const auto* selected = container.peek(workspaceSelectedNodeProvider);
  if (!selected || !*selected || !state) return std::nullopt;
  const ServerNode* node = state->nodeById((*selected)->nodeId);
  if (!node) return std::nullopt;
  std::optional<ServerNode> parent;
  if ((*selected)->parentId) {
    if (const ServerNode* p = state->nodeById(*(*selected)->parentId)) parent = *p;
  }
  return NodeActionTarget{*node, parent};
}

}  // namespace vorlen::spectrum
