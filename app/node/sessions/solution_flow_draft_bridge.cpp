/*
 * Writes edited solution flows into their draft scope through one chain of writes for each key. An
 * edit first waits out a debounce timer; enqueueOn then links a coroutine behind the key's last
 * one, and persistStep commits media, replaces the scope's drafts and notifies. Each edit, write
 * or discard raises the key's generation, and a write with an outdated number stops at its next
 * check. Failures are kept by key and published as the notifier's state, and saveNow and flushAll
 * rethrow them. The shared Core lets running coroutines outlive the bridge.
 */
#include "node/sessions/solution_flow_draft_bridge.h"

#include "frame/helpers/app_log.h"
#include "frame/phase/frame_clock.h"
#include "frame/phase/frame_phase.h"

namespace vorlen::node_sessions {

// Timers, requests, running writes, generations and failures are all found by this text, so
// callers must build the key for one flow from the same parts.
QString solutionFlowDraftKey(const Uuid& nodeId, SolutionFlowScopeKind kind, const QString& scopeRefId) {
  const std::string_view name = EnumTraits<SolutionFlowScopeKind>::kNames[size_t(kind)];
  return nodeId.text() + QStringLiteral("::") + QString::fromLatin1(name.data(), qsizetype(name.size())) +
         QStringLiteral("::") + scopeRefId;
}

// Gives the new draft list without touching the scope. The written flow replaces its earlier draft
// and goes to the end: writing B into A, B, C gives A, C, B.
std::vector<SolutionFlow> flowsWithDraftWritten(const std::vector<SolutionFlow>& current, SolutionFlow flow,
                                                const SolutionFlowHostContext& context) {
  if (context.problemContentId) {
    const std::vector<CosIndex> records =
        context.currentUploadRecords ? context.currentUploadRecords() : std::vector<CosIndex>{};
    flow = spectrum::normalizeFlowMediaEmbeds(std::move(flow), records, context.problemContentId->text());
  }
  std::vector<SolutionFlow> next;
  // Outside a resolved question, a draft is the same one when its kind and trimmed ref agree.
  if (flow.scopeKind != SolutionFlowScopeKind::problem || !context.resolvedContent) {
    const QString ref = flow.scopeRefId.trimmed();
    for (const SolutionFlow& f : current) {
      if (f.scopeKind != flow.scopeKind || f.scopeRefId.trimmed() != ref) next.push_back(f);
    }
    next.push_back(std::move(flow));
    return next;
  }
  // A resolved question may have drafts under several ids. All of those scopes are dropped and the
  // flow is stored under the primary id, so that one question does not end up with two drafts.
  next = spectrum::flowsExcludingScopes(current, spectrum::nonEmptyTexts(*context.resolvedContent));
  flow.scopeRefId = context.resolvedContent->primaryId;
  next.push_back(std::move(flow));
  return next;
}

struct SolutionFlowDraftBridge::Core {
  struct Request {
    HostContextPtr context;
    SolutionFlow flow;
  };
  std::map<QString, frame::Clock::TimerId> timers;
  std::map<QString, Request> pending;
  // Holds the last link of each key's chain; the next write waits for it, and awaitPersist follows
  // it.
  std::map<QString, frame::Completion> running;
  // Entries stay for the life of the Core. A count that started again at 1 could make an old write
  // look current.
  std::map<QString, int> generations;
  // The failure of a key's latest write, until a later write of the key succeeds or it is discarded,
  // with the draft scope the write went to.
  struct Failure {
    std::exception_ptr error;
    // Weak, so that a remembered failure does not keep the drafts of a closed editor alive.
    std::weak_ptr<PendingChildLinks> scope;
  };
  std::map<QString, Failure> failures;
  // Tells the notifier's watchers which keys failed.
  std::function<void(FlowDraftWriteFailures)> publish;

  void publishFailures() const {
    if (!publish) return;
    FlowDraftWriteFailures out;
    for (const auto& [key, failure] : failures) out.texts.emplace(key, errorText(failure.error));
    publish(std::move(out));
  }
  void fail(const QString& key, std::exception_ptr error, const std::shared_ptr<PendingChildLinks>& scope) {
    failures[key] = Failure{std::move(error), scope};
    publishFailures();
  }
  void clearFailure(const QString& key) {
    if (failures.erase(key)) publishFailures();
  }

  int raise(const QString& key) { return ++generations[key]; }
  bool live(const QString& key, int generation) const {
    const auto it = generations.find(key);
    return it != generations.end() && it->second == generation;
  }
  void cancelTimer(const QString& key) {
    if (auto it = timers.find(key); it != timers.end()) {
      frame::Clock::current().cancelTimer(it->second);
      timers.erase(it);
    }
  }
  // Publishing is cut first, because the callback holds a pointer to the notifier and a running
  // write may still fail later. Debounced requests are dropped unwritten, and raising every
  // generation stops running writes at their next check.
  void dispose() {
    publish = nullptr;
    for (const auto& [key, timer] : timers) frame::Clock::current().cancelTimer(timer);
    timers.clear();
    pending.clear();
    for (auto& [key, generation] : generations) ++generation;
  }
};

namespace {
// Takes handed-over uploads back out: each from the store unless it was pending at launch, and the
// records the launch did not have.
void releaseHandedOver(const SolutionFlowHostContext& context, const QSet<QString>& uuids) {
  // The two tests are independent. With u1 and u2 handed over, u1 pending at launch and u2 on
  // record at launch, u2 leaves the pending store and the record of u1 is removed.
  for (const QString& uuid : uuids) {
    if (!context.launchPendingEmbeds.contains(uuid) && context.removePendingUpload)
      context.removePendingUpload(uuid);
  }
  QSet<QString> launchKeys;
  for (const CosIndex& record : context.launchUploadRecords) launchKeys.insert(record.stringUuidKey);
  QSet<QString> added;
  for (const QString& uuid : uuids) {
    if (!launchKeys.contains(uuid)) added.insert(uuid);
  }
  if (!added.isEmpty() && context.removeUploadRecords) context.removeUploadRecords(added);
}

// The handed-over uploads a field lost that the written flow no longer references leave the store.
void releaseDroppedMedia(const SolutionFlowHostContext& context, const SolutionFlow& written) {
  const QSet<QString> released = context.tracker->takeReleasable(written);
  if (!released.isEmpty()) releaseHandedOver(context, released);
}

void commitPendingMedia(const SolutionFlowHostContext& context, const SolutionFlow& flow) {
  if (!context.tracker) return;
  const media::PendingMediaCommit commit = context.tracker->collectReferenced(flow);
  if (isEmpty(commit)) return;
  if (context.commitMedia) context.commitMedia(commit);
  std::vector<QString> uuids;
  for (const auto& upload : commit.uploads) uuids.push_back(upload.embedUuid);
  // Marked only after the commit has returned: if it throws, the uploads do not count as handed
  // over.
  context.tracker->markHandedOver(uuids);
}

// The stages of one write, each only while the key's generation is the write's own. True when the
// flow reached the scope.
template <class CorePtr>
QCoro::Task<bool> persistStep(CorePtr core, QString key, HostContextPtr context, SolutionFlow flow,
                              int generation) {
  if (!core->live(key, generation)) co_return false;
  frame::NextMicrotask yield;
  // Yields once before anything is touched, so a newer edit made in the meantime can outdate this
  // write. The check is repeated after the commit, because that runs callbacks which may raise the
  // generation.
  co_await yield;
  if (!core->live(key, generation)) co_return false;
  commitPendingMedia(*context, flow);
  if (!core->live(key, generation) || !context->scope) co_return false;
  // Uploads the fields lost are released against the flow as written (kept only while some are lost).
  std::optional<SolutionFlow> written;
  // Copied now because the next statement moves the flow away.
  if (context->tracker && !context->tracker->dropped().isEmpty()) written = flow;
  const std::vector<SolutionFlow> flows =
      flowsWithDraftWritten(context->scope->pendingSolutionFlowDrafts, std::move(flow), *context);
  context->scope->replaceFlowDrafts(flows);
  // The flow is already in the scope, so the write counts as done; only the media release and the
  // notification are left out when it has become outdated.
  if (!core->live(key, generation)) co_return true;
  if (written) releaseDroppedMedia(*context, *written);
  if (context->onDraftChanged) context->onDraftChanged(flows);
  co_return true;
}

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// references would dangle at the first suspension.
template <class CorePtr>
QCoro::Task<void> runLink(CorePtr core, QString key, frame::Completion previous, frame::Completion link,
                          HostContextPtr context, SolutionFlow flow, int generation) {
  try {
    co_await previous;
  } catch (...) {
    // The chain goes on after a failed write: each write stands on its own.
  }
  // Kept aside because the context is moved into the write, and a failure still has to name its
  // scope.
  const std::shared_ptr<PendingChildLinks> scope = context ? context->scope : nullptr;
  try {
    const bool wrote = co_await persistStep(core, key, std::move(context), std::move(flow), generation);
    if (wrote) core->clearFailure(key);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    core->fail(key, error, scope);
    appLog(QString::fromUtf8(kPersistFailedLog) + errorText(error) + u'\n' + stackTraceOf(error));
  }
  // A later write may have become the tail already; erasing its entry would let awaitPersist
  // return too early.
  if (auto it = core->running.find(key); it != core->running.end() && it->second.sameAs(link)) {
    core->running.erase(it);
  }
  // Completes normally even after a failure, so waiters must look in the failures map. The entry
  // is erased first, so a resumed waiter does not find this same link again.
  link.complete();
}
}  // namespace

SolutionFlowDraftBridge::SolutionFlowDraftBridge() : core_(std::make_shared<Core>()) {}

FlowDraftWriteFailures SolutionFlowDraftBridge::build(state::Ref ref) {
  ref.onDispose([core = core_] { core->dispose(); });
  core_->publish = [this](FlowDraftWriteFailures failures) {
    if (mounted()) setState(std::move(failures));
  };
  return {};
}

namespace {
frame::Completion enqueueOn(const std::shared_ptr<SolutionFlowDraftBridge::Core>& core, const QString& key,
                            HostContextPtr context, SolutionFlow flow) {
  // Raising here outdates writes still queued for the key. If write 1 is waiting when write 2
  // arrives, the generation becomes 2 and write 1 ends without touching the scope.
  const int generation = core->raise(key);
  const auto tail = core->running.find(key);
  frame::Completion previous = tail == core->running.end() ? frame::Completion::done() : tail->second;
  frame::Completion link;
  // Registered before the coroutine starts, since it looks for this entry when it finishes. The
  // task returned by runLink can be dropped: a QCoro task starts at once and runs on without its
  // handle.
  core->running.insert_or_assign(key, link);
  runLink(core, key, previous, link, std::move(context), std::move(flow), generation);
  return link;
}
}  // namespace

frame::Completion SolutionFlowDraftBridge::enqueuePersist(const QString& key, HostContextPtr context,
                                                          SolutionFlow flow) {
  return enqueueOn(core_, key, std::move(context), std::move(flow));
}

void SolutionFlowDraftBridge::changed(const QString& key, HostContextPtr context, SolutionFlow flow) {
  // Raised at once rather than when the timer fires, so a write of the older text stops early. The
  // request replaces the waiting one, and restarting the timer means that only the last edit of a
  // burst is written.
  core_->raise(key);
  core_->pending.insert_or_assign(key, Core::Request{std::move(context), std::move(flow)});
  core_->cancelTimer(key);
  // The timer holds the Core weakly, so a waiting timer does not keep it alive.
  std::weak_ptr<Core> weak = core_;
  core_->timers[key] = frame::Clock::current().startTimer(kFlowDraftDebounceMs, [weak, key] {
    const auto core = weak.lock();
    if (!core) return;
    core->timers.erase(key);
    auto it = core->pending.find(key);
    if (it == core->pending.end()) return;
    Core::Request request = std::move(it->second);
    core->pending.erase(it);
    enqueueOn(core, key, std::move(request.context), std::move(request.flow));
  });
}

// Drops only the debounced request; a write already running goes on, as the generation is not
// raised.
void SolutionFlowDraftBridge::cancelPending(const QString& key) {
  core_->cancelTimer(key);
  core_->pending.erase(key);
}

QCoro::Task<void> SolutionFlowDraftBridge::awaitPersist(QString key) {
  const auto core = core_;
  // Looks the key up again after each wait, because another write may have joined the chain. The
  // link is copied, since its map entry can vanish while this coroutine is suspended.
  for (auto it = core->running.find(key); it != core->running.end(); it = core->running.find(key)) {
    frame::Completion tail = it->second;
    co_await tail;
  }
}

QCoro::Task<void> SolutionFlowDraftBridge::saveNow(QString key, HostContextPtr context, SolutionFlow flow) {
  const auto core = core_;
  // The waiting request must go first; its timer would otherwise write the older flow after this
  // one.
  cancelPending(key);
  frame::Completion link = enqueuePersist(key, std::move(context), std::move(flow));
  co_await link;
  co_await awaitPersist(key);
  // The links carry no error, so the failure is read from the map; a later successful write of the
  // key has already cleared it.
  if (auto it = core->failures.find(key); it != core->failures.end())
    std::rethrow_exception(it->second.error);
}

QCoro::Task<void> SolutionFlowDraftBridge::flushAll(std::shared_ptr<PendingChildLinks> scope) {
  const auto core = core_;
  // The keys are copied out first, because the maps change while the loop below is suspended.
  std::vector<QString> keys;
  const auto add = [&keys](const QString& key) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  };
  for (const auto& [key, timer] : core->timers) add(key);
  for (const auto& [key, request] : core->pending) add(key);
  for (const auto& [key, link] : core->running) add(key);
  for (const QString& key : keys) {
    core->cancelTimer(key);
    if (auto it = core->pending.find(key); it != core->pending.end()) {
      Core::Request request = std::move(it->second);
      core->pending.erase(it);
      frame::Completion link = enqueuePersist(key, std::move(request.context), std::move(request.flow));
      co_await link;
    }
    co_await awaitPersist(key);
  }
  // Another editor's failed flow is that editor's to settle.
  for (const auto& [key, failure] : core->failures) {
    // With no scope given, the first failure in key order is thrown. With one, a failure whose
    // scope has expired does not match.
    if (!scope || failure.scope.lock() == scope) std::rethrow_exception(failure.error);
  }
}

void SolutionFlowDraftBridge::removeScopeFlow(const SolutionFlowHostContext& context) {
  if (!context.scope) return;
  const auto& flows = context.scope->pendingSolutionFlowDrafts;
  std::vector<SolutionFlow> next;
  if (!context.resolvedContent) {
    const QString ref = context.scopeRefId.trimmed();
    for (const SolutionFlow& f : flows) {
      if (f.scopeKind != context.scopeKind || f.scopeRefId.trimmed() != ref) next.push_back(f);
    }
  } else {
    next = spectrum::flowsExcludingScopes(flows, spectrum::nonEmptyTexts(*context.resolvedContent));
  }
  context.scope->replaceFlowDrafts(next);
}

void SolutionFlowDraftBridge::releaseSessionMedia(const SolutionFlowHostContext& context) {
  if (!context.tracker) return;
  const QSet<QString> handed = context.tracker->handedOver();
  releaseHandedOver(context, handed);
  context.tracker->reset();
}

QCoro::Task<void> SolutionFlowDraftBridge::discardToEntrySnapshot(QString key, HostContextPtr context,
                                                                  FlowEntrySnapshot entry) {
  const auto core = core_;
  cancelPending(key);
  // Raised before the wait too: a write still waiting for its predecessor stops before the scope.
  core->raise(key);
  // Older writes must have ended before the scope is restored, or one could still put the
  // discarded text back.
  co_await awaitPersist(key);
  core->raise(key);
  // Discarding settles the failure, so a later flush does not throw it again.
  core->clearFailure(key);
  // The entry draft goes through the same replacement as a normal write, so it takes the place of
  // the edited one. The session's media is released first.
  if (entry.hadDraft && entry.entryFlow) {
    releaseSessionMedia(*context);
    if (context->scope) {
      const std::vector<SolutionFlow> flows =
          flowsWithDraftWritten(context->scope->pendingSolutionFlowDrafts, *entry.entryFlow, *context);
      context->scope->replaceFlowDrafts(flows);
      if (context->onDraftChanged) context->onDraftChanged(flows);
    }
    co_return;
  }
  // A draft existed but its flow was not captured, so there is nothing to restore; this is logged
  // and the scope's draft is removed as if there had been none.
  if (entry.hadDraft) appLog(QString::fromUtf8(kDiscardWithoutEntryLog));
  removeScopeFlow(*context);
  releaseSessionMedia(*context);
  // The views that showed the discarded draft show the entry state again.
  if (context->scope && context->onDraftChanged)
    context->onDraftChanged(context->scope->pendingSolutionFlowDrafts);
}

bool SolutionFlowDraftBridge::hasPending(const QString& key) const {
  // Counts debounced requests only, not writes that are already running.
  return core_->pending.count(key) > 0;
}

int SolutionFlowDraftBridge::generationOf(const QString& key) const {
  const auto it = core_->generations.find(key);
  // 0 means that the key was never raised, since the first raise gives 1.
  return it == core_->generations.end() ? 0 : it->second;
}

std::optional<QString> flowDraftFailureNotice(const FlowDraftWriteFailures& failures, const QString& key) {
  const auto it = failures.texts.find(key);
  if (it == failures.texts.end()) return std::nullopt;
  return QStringLiteral("流程草稿写入失败：%1。请重新保存或放弃修改。").arg(it->second);
}

const state::NotifierHolder<SolutionFlowDraftBridge> solutionFlowDraftBridgeProvider(
    QStringLiteral("solutionFlowDraftBridgeProvider"), state::Life::keepAlive);

}  // namespace vorlen::node_sessions
