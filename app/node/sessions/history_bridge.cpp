#include "node/sessions/history_bridge.h"

#include "frame/errors/app_error.h"
#include "node/sessions/node_edit_sessions.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/save_service.h"

namespace vorlen::node_sessions {

QCoro::Task<bool> SessionCommitter::commitSessionForNode(Uuid nodeId) {
  const QString key = nodeId.text();
  // One at a time per node: wait for the running commit first.
  while (running_.count(key)) {
    frame::Completion previous = running_.at(key);
    co_await previous;
  }
  frame::Completion mine;
  running_.insert_or_assign(key, mine);
  struct Done {
    std::map<QString, frame::Completion>& running;
    QString key;
    frame::Completion mine;
    ~Done() {
      if (auto it = running.find(key); it != running.end() && it->second.sameAs(mine)) running.erase(it);
      mine.complete();
    }
  } done{running_, key, mine};

  QPointer<state::StateContainer> container = container_;
  if (!container || container->isDisposed()) co_return false;
  const auto* value = container->peek(spectrum::editMindmapProvider);
  const spectrum::EditMindmapState* mindmap = value ? value->valueOrNull() : nullptr;
  if (!mindmap || !mindmap->document->pendingNodeIds.count(nodeId)) co_return false;
  const NodeEditSession* session = container->read(nodeEditSessionStackProvider).sessionFor(nodeId);
  if (!session) co_return false;
  const ServerNode node = session->buildCurrentNode ? session->buildCurrentNode() : session->node;
  container->notifier(spectrum::editMindmapProvider).commitNodeContent(node, false);
  const std::shared_ptr<spectrum::MindmapSaveService> service =
      container->read(spectrum::mindmapSaveServiceProvider);
  if (container->read(spectrum::mindmapEditorCapabilitiesProvider).canSaveAndSync) {
    co_await service->saveLocal(true);
  } else {
    service->clearDirtyWhenNoLocalSave();
  }
  co_return true;
}

const state::Holder<std::shared_ptr<SessionCommitter>> sessionCommitterProvider(
    QStringLiteral("sessionCommitterProvider"),
    [](state::Ref ref) { return std::make_shared<SessionCommitter>(&ref.container()); },
    state::Life::keepAlive);

namespace {
QCoro::Task<void> commitQuietly(std::shared_ptr<SessionCommitter> committer, Uuid nodeId) {
  try {
    co_await committer->commitSessionForNode(nodeId);
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("PendingDraftToHistoryBridge.commit"),
                           errors::ErrorDisplayMode::silent);
  }
}
}  // namespace

std::monostate PendingDraftToHistoryBridge::build(state::Ref ref) {
  ref.onDispose([this] { disposeTimers(); });
  return {};
}

void PendingDraftToHistoryBridge::disposeTimers() {
  *alive_ = false;
  for (const auto& [key, timer] : timers_) frame::Clock::current().cancelTimer(timer);
  timers_.clear();
}

void PendingDraftToHistoryBridge::cancel(const Uuid& nodeId) {
  if (auto it = timers_.find(nodeId.text()); it != timers_.end()) {
    frame::Clock::current().cancelTimer(it->second);
    timers_.erase(it);
  }
}

void PendingDraftToHistoryBridge::schedule(const Uuid& nodeId) {
  cancel(nodeId);
  QPointer<state::StateContainer> container(&ref().container());
  timers_[nodeId.text()] = frame::Clock::current().startTimer(
      kPendingDraftCommitDelayMs, [this, alive = alive_, container, nodeId] {
        if (!*alive) return;
        timers_.erase(nodeId.text());
        if (!container || container->isDisposed()) return;
        commitQuietly(container->read(sessionCommitterProvider), nodeId);
      });
}

const state::NotifierHolder<PendingDraftToHistoryBridge> pendingDraftToHistoryBridgeProvider(
    QStringLiteral("pendingDraftToHistoryBridgeProvider"), state::Life::keepAlive);

}  // namespace vorlen::node_sessions
