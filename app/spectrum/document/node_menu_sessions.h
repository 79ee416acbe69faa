#pragma once
// The registry of node menu sessions, one per process. A menu that opens gets a fresh id (ids only
// grow) and owns the shared node target until it ends; opening a menu asks the open one to close first;
// while an action of a menu runs no other menu opens, no other session touches the target, and the
// target is frozen for the action. Used by the node context menu and its item runner:
//
//   id = sessions.beginMenuSession()             // none while an action runs
//   sessions.setSessionTarget(container, *id, node, parent)
//   sessions.setSessionOnClose(*id, [menu] { menu->close(); })
//   ... an entry: tryMarkMenuBusy(id), beginMenuAction(container, id), run, endMenuAction, clearMenuBusy
//   ... closed: endMenuSession(id), releaseMenuTarget(container, id)
//
// Plain state of the UI thread.
#include <functional>
#include <optional>
#include <set>

#include "spectrum/document/node_action_target.h"

namespace vorlen::spectrum {

class NodeMenuSessions {
 public:
  // Asks the open menu to close; none while an action runs, else the new session's id, which now owns
  // the target.
  std::optional<int> beginMenuSession();
  // The session's target; also the shared target while this session owns it.
  void setSessionTarget(state::StateContainer& container, int id, const ServerNode& node,
                        const std::optional<ServerNode>& parent);
  void setSessionOnClose(int id, std::function<void()> onClose);
  // Forgets the open session when it is this one and no action runs.
  void endMenuSession(int id);
  // Clears the shared target when this session owns it and no action runs.
  void releaseMenuTarget(state::StateContainer& container, int id);

  // False while another session's action runs; freezes the target on the first call of a session.
  bool beginMenuAction(state::StateContainer& container, int id);
  void endMenuAction(state::StateContainer& container, int id);
  // One item of a session at a time: false when the session runs one already.
  bool tryMarkMenuBusy(int id);
  void clearMenuBusy(int id);
  // Runs `run` with the override in force and restores the previous one afterwards, also on error.
  template <class F>
  decltype(auto) withMenuTargetOverride(std::optional<NodeActionTarget> target, F&& run) {
    struct Restore {
      NodeMenuSessions* self;
      std::optional<NodeActionTarget> previous;
      ~Restore() { self->menuTargetOverride_ = std::move(previous); }
    } restore{this, std::exchange(menuTargetOverride_, std::move(target))};
    return run();
  }

  bool actionRunning() const { return actionDepth_ > 0; }
  int actionDepth() const { return actionDepth_; }
  const std::optional<NodeActionTarget>& capturedTarget() const { return capturedTarget_; }
  const std::optional<NodeActionTarget>& menuTargetOverride() const { return menuTargetOverride_; }
  // The open session's target when the open session is this one.
  std::optional<NodeActionTarget> pinnedMenuTarget(int id) const;
  std::optional<int> openSessionId() const;
  std::optional<int> targetOwnerId() const { return targetOwnerId_; }
  // A tap's target (openNodeContextMenu): unless an action runs, it replaces the shared target, which
  // then belongs to no session.
  void takeTargetForTap(state::StateContainer& container, NodeActionTarget target);

 private:
  struct Session {
    int id = 0;
    std::function<void()> onClose;
    std::optional<NodeActionTarget> target;
  };
  int lastSessionId_ = 0;
  std::optional<Session> openSession_;
  std::optional<int> targetOwnerId_;
  std::optional<int> runningSessionId_;
  int actionDepth_ = 0;
  std::optional<NodeActionTarget> capturedTarget_;
  std::optional<NodeActionTarget> menuTargetOverride_;
  std::set<int> busySessions_;
};

// The process's registry.
NodeMenuSessions& nodeMenuSessions();

}  // namespace vorlen::spectrum
