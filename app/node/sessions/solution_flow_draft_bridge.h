#pragma once
// Writes the solution-flow editor's changes into the draft scope of the node's editor: debounced per
// draft key, one ordered chain of writes per key, a generation per key that makes overtaken writes give
// up, and the flush the node editor awaits before it saves.
#include <qcoro/qcorotask.h>
#include <QSet>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "frame/phase/completion.h"
#include "frame/state/state.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/pending_media_tracker.h"
#include "spectrum/document/flow_scopes.h"

namespace vorlen::node_sessions {

// The debounce of a flow change before it is written.
inline constexpr int kFlowDraftDebounceMs = 400;
inline constexpr char kPersistFailedLog[] = "SolutionFlowDraftBridge._enqueuePersist: persist 失败: ";
inline constexpr char kDiscardWithoutEntryLog[] =
    "SolutionFlowDraftBridge.discardToEntrySnapshot: entryFlow 为空，按无 entry 草稿移除 scope";

// Node id, scope kind member name and scope ref id joined by "::".
QString solutionFlowDraftKey(const Uuid& nodeId, SolutionFlowScopeKind kind, const QString& scopeRefId);

// One flow-editing launch as the bridge sees it; the launcher fills it.
struct SolutionFlowHostContext {
  std::shared_ptr<PendingChildLinks> scope;
  Uuid nodeId;
  SolutionFlowScopeKind scopeKind = SolutionFlowScopeKind::problem;
  QString scopeRefId;
  std::optional<Uuid> problemContentId;
  // The embed UUIDs the pending-media store held for this question when the launch began.
  QSet<QString> launchPendingEmbeds;
  std::vector<CosIndex> launchUploadRecords;
  std::optional<spectrum::ResolvedProblemContent> resolvedContent;
  std::function<void(const std::vector<SolutionFlow>&)> onDraftChanged;
  std::shared_ptr<PendingMediaTracker> tracker = std::make_shared<PendingMediaTracker>();
  std::function<void(const media::PendingMediaCommit&)> commitMedia;
  std::function<void(const QString& embedUuid)> removePendingUpload;
  std::function<void(const QSet<QString>& keys)> removeUploadRecords;
  std::function<std::vector<CosIndex>()> currentUploadRecords;
};
using HostContextPtr = std::shared_ptr<SolutionFlowHostContext>;

// What the flow editor had when it opened: whether a draft flow existed and which.
struct FlowEntrySnapshot {
  bool hadDraft = false;
  std::optional<SolutionFlow> entryFlow;
};

// The scope's flows after writing the flow: with a problem content id its rich texts get the media
// pass first; a question flow with a resolved content replaces every flow of the content's ids and is
// filed under its primary id; any other flow replaces the flow of the same scope.
std::vector<SolutionFlow> flowsWithDraftWritten(const std::vector<SolutionFlow>& current, SolutionFlow flow,
                                                const SolutionFlowHostContext& context);

// The keys whose latest write failed, with the failure's text: until a later write of the key
// succeeds or the key is discarded.
struct FlowDraftWriteFailures {
  std::map<QString, QString> texts;
  bool operator==(const FlowDraftWriteFailures&) const = default;
};

class SolutionFlowDraftBridge : public state::Notifier<FlowDraftWriteFailures> {
 public:
  SolutionFlowDraftBridge();
  FlowDraftWriteFailures build(state::Ref ref) override;

  // A change from the flow editor: written 400 ms after the key's last change.
  void changed(const QString& key, HostContextPtr context, SolutionFlow flow);
  // Writes the flow now and waits for every write of the key; fails when that write failed.
  QCoro::Task<void> saveNow(QString key, HostContextPtr context, SolutionFlow flow);
  // Back to the draft the editor opened with (or to none), after the key's running write ended.
  QCoro::Task<void> discardToEntrySnapshot(QString key, HostContextPtr context, FlowEntrySnapshot entry);
  // Drops the key's timer and its change not yet written.
  void cancelPending(const QString& key);
  // Takes the launch's flow out of the draft scope.
  void removeScopeFlow(const SolutionFlowHostContext& context);
  // Removes what the launch handed over beyond what was pending at its start, then empties its tracker.
  void releaseSessionMedia(const SolutionFlowHostContext& context);

  // Adds a write to the key's chain; it runs after the key's previous write, whatever that came to.
  // The completion ends normally also when the write failed (it is logged, never shown).
  frame::Completion enqueuePersist(const QString& key, HostContextPtr context, SolutionFlow flow);
  // Waits until the key has no running write.
  QCoro::Task<void> awaitPersist(QString key);
  // Writes every waiting change, then waits for every running write; fails when the latest write of a
  // key into the scope failed (of any key without a scope), so that the save of that editor stops
  // instead of losing the flow while other editors still save.
  QCoro::Task<void> flushAll(std::shared_ptr<PendingChildLinks> scope = nullptr);

  // Whether the key has a change that waits for its timer.
  bool hasPending(const QString& key) const;
  int generationOf(const QString& key) const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

// Not disposed by itself; disposal stops timers and raises every generation. Its value names the keys
// whose latest write failed.
extern const state::NotifierHolder<SolutionFlowDraftBridge> solutionFlowDraftBridgeProvider;

// What the flow editor's page says while the key's latest write failed; none otherwise.
std::optional<QString> flowDraftFailureNotice(const FlowDraftWriteFailures& failures, const QString& key);

}  // namespace vorlen::node_sessions
