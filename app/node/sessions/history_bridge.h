#pragma once
// The structure draft of a pending node (a node added in this edit and not confirmed yet) reaches the
// working copy and its history 400 ms after the editor's last change, one commit per node at a time.
#include <qcoro/qcorotask.h>
#include <functional>
#include <map>
#include <memory>
#include <variant>

#include "frame/phase/completion.h"
#include "frame/phase/frame_clock.h"
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::node_sessions {

inline constexpr int kPendingDraftCommitDelayMs = 400;

// Commits the open editor's node into the working copy when the working copy is loaded, lists the node
// as pending and the session stack holds an editor of it; then saves locally (or, where local saving is
// not allowed, leaves the document marked changed). True when it committed. One commit per node at a
// time: a second call waits for the first.
class SessionCommitter {
 public:
  explicit SessionCommitter(state::StateContainer* container) : container_(container) {}
  virtual ~SessionCommitter() = default;
  virtual QCoro::Task<bool> commitSessionForNode(Uuid nodeId);

 private:
  QPointer<state::StateContainer> container_;
  std::map<QString, frame::Completion> running_;
};
extern const state::Holder<std::shared_ptr<SessionCommitter>> sessionCommitterProvider;

class PendingDraftToHistoryBridge : public state::Notifier<std::monostate> {
 public:
  std::monostate build(state::Ref ref) override;
  // (Re)starts the node's 400 ms timer; when it fires the node's session is committed.
  void schedule(const Uuid& nodeId);
  void cancel(const Uuid& nodeId);
  bool isScheduled(const Uuid& nodeId) const { return timers_.count(nodeId.text()) > 0; }

 private:
  void disposeTimers();
  std::map<QString, frame::Clock::TimerId> timers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
// Not disposed by itself; its disposal cancels every timer.
extern const state::NotifierHolder<PendingDraftToHistoryBridge> pendingDraftToHistoryBridgeProvider;

}  // namespace vorlen::node_sessions
