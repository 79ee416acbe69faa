#include "spectrum/document/save_service.h"

#include <QTimer>

#include "client/api_client.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/helpers/app_log.h"
#include "richtext/plain_text.h"
#include "spectrum/document/document_seams.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/flow_topology.h"
#include "spectrum/document/local_cache.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/notice_dialog.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/document/sync_coordinator.h"
#include "spectrum/document/sync_plan.h"
#include "spectrum_ops.h"

namespace vorlen::spectrum {

using state::StateError;

namespace {

constexpr int kLongestSaveRetryMs = 60 * 1000;

bool canSaveAndSync(state::StateContainer& container) {
  return container.read(mindmapEditorCapabilitiesProvider).canSaveAndSync;
}

// "Bad state: <message>" for a state error, the error's text otherwise.
QString failureTextForm(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const StateError& e) {
    return QStringLiteral("Bad state: ") + e.message();
  } catch (...) {
    return errorText(error);
  }
}

bool userHasAuthorId(state::StateContainer& container) {
  const auto* user = container.peek(app_state::userRecordSourceProvider);
  const auto* record = user ? user->valueOrNull() : nullptr;
  return record && *record && (*record)->authorId;
}

bool userStillLoading(state::StateContainer& container) {
  const auto* user = container.peek(app_state::userRecordSourceProvider);
  return user && user->isLoading();
}

QCoro::Task<void> showReaderPaymentNotice(QPointer<QWidget> context) {
  co_await showNoticeDialog(context, QStringLiteral("暂不支持"),
                            QStringLiteral("目前暂不开放读者应用内付费功能，仅作者可付费并购买服务"),
                            QStringLiteral("知道了"));
}

}  // namespace

QCoro::Task<std::optional<bool>> RechargeOffer::offer(QPointer<QWidget>, qint64, std::optional<qint64>, bool,
                                                      QString) {
  // No recharge here yet: the offer closes without a decision.
  co_return std::nullopt;
}

const state::Holder<std::shared_ptr<RechargeOffer>> rechargeOfferProvider(
    QStringLiteral("rechargeOfferProvider"), [](state::Ref) { return std::make_shared<RechargeOffer>(); },
    state::Life::keepAlive);

MindmapSaveService::MindmapSaveService(state::StateContainer* container) : container_(container) {}

EditMindmap* MindmapSaveService::editMindmap() const {
  if (!container_) return nullptr;
  return &container_->notifier(editMindmapProvider);
}

void MindmapSaveService::toast(const QPointer<QWidget>& context, const QString& title,
                               const QString& description) const {
  if (container_) showMindmapToast(*container_, context, title, description);
}

std::optional<EditMindmapState> MindmapSaveService::readEditorState() const {
  EditMindmap* mindmap = editMindmap();
  return mindmap ? mindmap->current() : std::nullopt;
}

EditMindmapState MindmapSaveService::requireEditorState(const QString& label) const {
  std::optional<EditMindmapState> state = readEditorState();
  if (!state) throw StateError(QStringLiteral("题谱尚未加载完成，无法执行") + label);
  return *state;
}

QCoro::Task<void> MindmapSaveService::saveLocal(bool silent, QPointer<QWidget> context) {
  auto self = shared_from_this();
  if (!container_ || !canSaveAndSync(*container_)) co_return;
  const std::optional<EditMindmapState> state = readEditorState();
  if (!state) co_return;
  const auto& session = container_->read(editMindmapInitProvider);
  if (!session.valueOrNull()) throw StateError(QStringLiteral("编辑快照尚未初始化，无法执行本地保存"));
  const WorkingCopyPtr loaded = *session.valueOrNull();
  std::optional<qint64> spectrumId = state->spectrum->id;
  if (!spectrumId) spectrumId = loaded->editSpectrum.spectrumId;
  if (!spectrumId) throw StateError(QStringLiteral("题谱信息缺失，无法执行本地保存"));

  const MindmapDocument& document = *state->document;
  Spectrum working = state->spectrum->copyWith(
      {.nodes = nodeValues(document.nodes), .rootNodeOrder = document.rootNodeOrder});
  working = withProblemPaths(working, document.solutionFlows);
  const std::optional<qint64> version = working.spectrumVersion;
  EditSpectrum workingCopy = loaded->editSpectrum;
  workingCopy.spectrumId = spectrumId;
  workingCopy.spectrum = std::move(working);
  workingCopy.pastedNodes = pasteBoardIds(*container_).value_or(state->savedPasteBoardIds);
  workingCopy.removedNodes = document.removedNodeIds;
  workingCopy.problemContentNodeRef = document.problemContentNodeRefs;
  workingCopy.removedProblemContentIds = document.removedProblemContentIds;

  EditSpectrum baseline;
  if (state->syncedToCloud) {
    baseline = workingCopy;
  } else {
    baseline = loaded->remoteBaseline ? *loaded->remoteBaseline : loaded->editSpectrum;
    baseline.spectrumId = spectrumId;
    baseline.spectrum = withProblemPaths(*state->spectrum, flowsOf(*state->spectrum));
  }
  std::shared_ptr<MindmapLocalCache> cache = container_->read(mindmapLocalCacheProvider);
  co_await cache->write(std::move(workingCopy), std::move(baseline), *spectrumId, version,
                        document.pendingNodeIds);
  if (!container_) co_return;
  // A change made while the file was written is not in it: it stays unsaved.
  const std::optional<EditMindmapState> now = readEditorState();
  if (now && now->document == state->document) editMindmap()->markSavedLocally();
  if (!silent) toast(context, QStringLiteral("已保存到本地"));
}

QCoro::Task<void> MindmapSaveService::saveLocalSilently() {
  auto self = shared_from_this();
  try {
    co_await saveLocal(true);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    appLog(QStringLiteral("[mindmap-lifecycle] silent saveLocal failed: %1\n%2")
               .arg(errorText(error), stackTraceOf(error)));
  }
}

QCoro::Task<void> MindmapSaveService::saveLocalSilentlyOnce() {
  auto self = shared_from_this();
  if (silentSaveRunning_ || !container_) co_return;
  if (container_->read(mindmapVersionConflictProvider)) co_return;
  const std::optional<EditMindmapState> state = readEditorState();
  if (!state || !state->hasUnsavedChanges) co_return;
  silentSaveRunning_ = true;
  co_await saveLocalSilently();
  silentSaveRunning_ = false;
}

void MindmapSaveService::markForLocalWrite() {
  EditMindmapState state = requireEditorState(QStringLiteral("落盘"));
  if (!state.savedLocally) return;
  state.savedLocally = false;
  editMindmap()->replaceState(std::move(state));
}

void MindmapSaveService::clearDirtyWhenNoLocalSave() {
  if (!container_ || canSaveAndSync(*container_)) return;
  std::optional<EditMindmapState> state = readEditorState();
  if (!state || !state->hasUnsavedChanges) return;
  state->hasUnsavedChanges = false;
  editMindmap()->replaceState(std::move(*state));
}

QCoro::Task<SessionDraftCommitSummary> MindmapSaveService::commitAllSessionDrafts(QPointer<QWidget> context) {
  auto self = shared_from_this();
  SessionDraftCommitSummary summary;
  if (!container_) co_return summary;
  std::shared_ptr<NodeDraftSessions> sessions = container_->read(nodeDraftSessionsProvider);
  std::shared_ptr<FlowSaveChecks> checks = container_->read(flowSaveChecksProvider);
  for (const SessionDraft& draft : sessions->openSessions()) {
    const std::optional<EditMindmapState> state = readEditorState();
    if (!state) continue;
    if (!state->nodeById(draft.nodeId)) {
      sessions->clearScope(draft.nodeId);
      editMindmap()->editedNodeIds.erase(draft.nodeId);
      continue;
    }
    if (!draft.node) {
      // An editor whose node cannot be rebuilt holds edits that would be lost: the save stops and says
      // which node it is.
      const QString title = richtext::deltaPlainTextWithPlaceholders(state->nodeById(draft.nodeId)->title)
                                .replace(u'\n', u' ')
                                .trimmed();
      errors::reportAppError(
          std::make_exception_ptr(StateError(QStringLiteral("node rebuild failed: ") + draft.nodeId.text())),
          std::nullopt, QStringLiteral("MindmapSaveService._commitSessionDraft"),
          errors::ErrorDisplayMode::silent);
      summary.blockedNodeIds.push_back(draft.nodeId);
      if (!summary.firstBlockingMessage) {
        summary.firstBlockingMessage = QStringLiteral("节点“%1”的编辑内容无法读取").arg(title);
      }
      continue;
    }
    std::vector<SolutionFlow> flows = draft.flowDrafts;
    if (!flows.empty()) {
      const FlowSaveCheck check = checks->checkFlowsForSave(state->index().childIdSetOf(draft.nodeId), flows);
      if (!check.blockingMessages.empty() || !check.warnings.empty()) {
        summary.blockedNodeIds.push_back(draft.nodeId);
        if (!summary.firstBlockingMessage && !check.blockingMessages.empty()) {
          summary.firstBlockingMessage = check.blockingMessages.front();
        }
        continue;
      }
      flows = check.normalizedFlows;
    }
    if (draft.hasPendingDraft || !flows.empty()) {
      editMindmap()->commitNodeContent(*draft.node, false, flows);
      summary.committedNodeIds.push_back(draft.nodeId);
      sessions->clearScope(draft.nodeId);
    }
    editMindmap()->editedNodeIds.erase(draft.nodeId);
  }
  if (!summary.blockedNodeIds.empty()) {
    if (summary.firstBlockingMessage) {
      toast(context, QStringLiteral("Vorlen存在须修复项，无法保存：") + *summary.firstBlockingMessage);
    } else {
      toast(context, QStringLiteral("Vorlen存在未修复提示，需要确认后才能保存"));
    }
  } else if (!summary.committedNodeIds.empty()) {
    clearDirtyWhenNoLocalSave();
  }
  co_return summary;
}

QCoro::Task<bool> MindmapSaveService::solidifyPendingDrafts(QPointer<QWidget> context) {
  auto self = shared_from_this();
  const SessionDraftCommitSummary summary = co_await commitAllSessionDrafts(context);
  if (!summary.blockedNodeIds.empty()) co_return false;
  const EditMindmapState state = requireEditorState(QStringLiteral("固化"));
  auto confirmed = std::make_shared<MindmapDocument>(*state.document);
  confirmed->pendingNodeIds.clear();
  editMindmap()->resetHistory({confirmed}, false);
  co_return true;
}

bool MindmapSaveService::ensureNoPendingDrafts(const QString& label, QPointer<QWidget> context) {
  const EditMindmapState state = requireEditorState(label);
  if (state.document->pendingNodeIds.empty()) return true;
  toast(context, QStringLiteral("存在未固化的待确认节点，无法") + label);
  return false;
}

QCoro::Task<void> MindmapSaveService::save(QPointer<QWidget> context) {
  auto self = shared_from_this();
  const bool solid = co_await solidifyPendingDrafts(context);
  if (!solid) co_return;
  if (!container_) co_return;
  if (!canSaveAndSync(*container_)) {
    toast(context, QStringLiteral("勘误模式不会保存本地草稿，如需生效请直接发布勘误"));
    co_return;
  }
  if (!ensureNoPendingDrafts(QStringLiteral("保存"), context)) co_return;
  markForLocalWrite();
  try {
    co_await saveLocal(false, context);
  } catch (...) {
    toast(context, QStringLiteral("保存到本地失败：") + errorText(std::current_exception()));
  }
}

QCoro::Task<void> MindmapSaveService::commitNodeEdit(ServerNode node, std::vector<SolutionFlow> flows,
                                                     QPointer<QWidget> context) {
  auto self = shared_from_this();
  if (!container_ || refusesEdits(context)) co_return;
  if (!flows.empty()) {
    const std::optional<EditMindmapState> state = readEditorState();
    IdSet children;
    if (state) children = state->index().childIdSetOf(node.id);
    children.insert(node.childrenIds.begin(), node.childrenIds.end());
    const FlowSaveCheck check = container_->read(flowSaveChecksProvider)->checkFlowsForSave(children, flows);
    if (!check.blockingMessages.empty()) {
      toast(context, QStringLiteral("Vorlen存在须修复项，无法保存：") + check.blockingMessages.front());
      throw StateError(QStringLiteral("Vorlen存在须修复项，无法保存"));
    }
  }
  const std::optional<EditMindmapState> state = readEditorState();
  const bool confirmPending = state && state->document->pendingNodeIds.count(node.id);
  editMindmap()->commitNodeContent(node, confirmPending, flows);
  if (!canSaveAndSync(*container_)) {
    clearDirtyWhenNoLocalSave();
  } else {
    try {
      co_await saveLocal(true);
    } catch (...) {
      toast(context, QStringLiteral("保存到本地失败：") + errorText(std::current_exception()));
    }
  }
  if (EditMindmap* mindmap = editMindmap()) mindmap->editedNodeIds.erase(node.id);
}

bool MindmapSaveService::saveEnabled() const {
  if (!container_ || !canSaveAndSync(*container_)) return false;
  const std::optional<EditMindmapState> state = readEditorState();
  if (!state) return false;
  const EditMindmap* mindmap = editMindmap();
  return nodeSyncPlanOf(*state, mindmap->hasPendingNodeDrafts(), mindmap->hasPasteBoardChanges())
      .needsLocalSave;
}

bool MindmapSaveService::syncEnabled() const {
  if (!container_ || !canSaveAndSync(*container_)) return false;
  const std::optional<EditMindmapState> state = readEditorState();
  if (!state || state->isSyncing) return false;
  const EditMindmap* mindmap = editMindmap();
  return nodeSyncPlanOf(*state, mindmap->hasPendingNodeDrafts(), mindmap->hasPasteBoardChanges())
      .needsRemoteSync;
}

bool MindmapSaveService::refusesEdits(QPointer<QWidget> context) const {
  const std::optional<EditMindmapState> state = readEditorState();
  if (!state || !state->isSyncing) return false;
  toast(context, QStringLiteral("同步进行中，请稍候"));
  return true;
}

void MindmapSaveService::clearSyncingFlag() {
  std::optional<EditMindmapState> state = readEditorState();
  if (!state || !state->isSyncing) return;
  state->isSyncing = false;
  editMindmap()->replaceState(std::move(*state));
}

void MindmapSaveService::scheduleSaveRetry() {
  // Until it succeeds, each wait twice as long as the one before, up to a minute.
  const int delay = std::min(kLongestSaveRetryMs, saveRetryDelayMs << std::min(saveRetries_, 10));
  ++saveRetries_;
  std::weak_ptr<MindmapSaveService> weak = weak_from_this();
  QTimer::singleShot(delay, [weak] {
    std::shared_ptr<MindmapSaveService> self = weak.lock();
    if (!self) return;
    [](std::shared_ptr<MindmapSaveService> service) -> QCoro::Task<void> {
      try {
        co_await service->saveLocal(true);
        service->saveRetries_ = 0;
      } catch (...) {
        appLog(QStringLiteral("[sync] local save after sync failed again: ") +
               errorText(std::current_exception()));
        service->scheduleSaveRetry();
      }
    }(self);
  });
}

QCoro::Task<void> MindmapSaveService::sync(QPointer<QWidget> context, bool force) {
  auto self = shared_from_this();
  if (!container_) co_return;
  if (!canSaveAndSync(*container_)) {
    toast(context, QStringLiteral("勘误模式不支持同步，请直接发布勘误"));
    co_return;
  }
  std::optional<EditMindmapState> state = readEditorState();
  if (!state) {
    toast(context, QStringLiteral("题谱尚未加载完成，请稍后再试"));
    co_return;
  }
  if (state->isSyncing) {
    toast(context, QStringLiteral("同步进行中，请稍候"));
    co_return;
  }
  EditMindmap* mindmap = editMindmap();
  const NodeSyncStatus plan =
      nodeSyncPlanOf(*state, mindmap->hasPendingNodeDrafts(), mindmap->hasPasteBoardChanges());
  if (!force && !plan.needsRemoteSync) {
    toast(context, QStringLiteral("暂无需要同步的内容"));
    co_return;
  }
  std::shared_ptr<PendingMediaPort> media = container_->read(pendingMediaPortProvider);
  state->isSyncing = true;
  mindmap->replaceState(*state);
  std::optional<qint64> balanceRequired;
  bool succeeded = false;
  try {
    const bool solid = co_await solidifyPendingDrafts(context);
    if (!solid) {
      clearSyncingFlag();
      co_return;
    }
    EditMindmapState current = requireEditorState(QStringLiteral("同步"));
    if (!ensureNoPendingDrafts(QStringLiteral("同步"), context)) {
      clearSyncingFlag();
      co_return;
    }
    if (plan.needsLocalSave) {
      markForLocalWrite();
      co_await saveLocal(true);
      current = requireEditorState(QStringLiteral("同步"));
    }
    const NodeSyncStatus again = nodeSyncPlanOf(current, false, editMindmap()->hasPasteBoardChanges());
    if (!force && !again.needsRemoteSync) {
      clearSyncingFlag();
      toast(context, QStringLiteral("暂无需要同步的内容"));
      co_return;
    }
    const SyncOutcome outcome = co_await syncWithServer(*container_, current);
    if (!container_) co_return;
    current = requireEditorState(QStringLiteral("同步"));
    auto document = std::make_shared<MindmapDocument>();
    document->nodes = outcome.nodes;
    document->removedNodeIds = outcome.removedNodeIds;
    document->rootNodeOrder = outcome.rootNodeOrder;
    document->rootOrderExplicit = outcome.rootOrderExplicit;
    document->problemContentNodeRefs = outcome.problemContentNodeRefs;
    document->solutionFlows = outcome.solutionFlows;
    document->removedProblemContentIds = current.document->removedProblemContentIds;
    document->detachedParents = current.document->detachedParents;
    Spectrum synced = current.spectrum->copyWith({.nodes = nodeValues(outcome.nodes),
                                                  .rootNodeOrder = outcome.rootNodeOrder,
                                                  .spectrumVersion = outcome.spectrumVersion});
    synced = withProblemPaths(synced, outcome.solutionFlows);
    editMindmap()->resetHistory({document}, true, std::make_shared<const Spectrum>(std::move(synced)), false,
                                outcome.violationMarkers);
    try {
      co_await saveLocal(true);
    } catch (...) {
      // The server holds the edits; the local copy is written again shortly.
      toast(context, QStringLiteral("同步成功，但写入本地缓存失败，将自动重试：") +
                         errorText(std::current_exception()));
      scheduleSaveRetry();
    }
    if (!container_) co_return;
    editMindmap()->editedNodeIds.clear();
    // The server's copy is read again: it carries the version the sync replaced for the rollback compare.
    co_await container_->notifier(editMindmapInitProvider).load(true);
    toast(context, QStringLiteral("同步成功"));
    succeeded = true;
  } catch (const SpectrumIntegrityException& e) {
    clearSyncingFlag();
    toast(context, e.issues().empty() ? QStringLiteral("题谱存在结构或引用异常，请修复后重试同步")
                                      : e.issues().front().message);
  } catch (const SpectrumValidationException&) {
    clearSyncingFlag();
    toast(context, QStringLiteral("同步失败，题谱数据校验未通过，请刷新后重试"));
  } catch (const StaleLocalSnapshotException& e) {
    clearSyncingFlag();
    toast(context, QStringLiteral("检测到快照已过期、编辑会话失效，或存在不合法子节点引用（服务端版本 %1），"
                                  "请刷新并修复后重试同步")
                       .arg(e.serverVersion()));
  } catch (const SyncInsufficientBalanceError& e) {
    clearSyncingFlag();
    balanceRequired = e.requiredPoints();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    toast(context, QStringLiteral("同步失败: ") + failureTextForm(error));
    clearSyncingFlag();
    throw;
  }
  if (balanceRequired) co_await syncBalancePath(context, *balanceRequired);
  if (succeeded) co_await uploadPendingMedia(context, std::move(media));
}

QCoro::Task<void> MindmapSaveService::uploadPendingMedia(QPointer<QWidget> context,
                                                         std::shared_ptr<PendingMediaPort> media) {
  auto self = shared_from_this();
  std::optional<qint64> required;
  try {
    co_await media->flushPending();
  } catch (const errors::InsufficientBalanceAppError& e) {
    required = e.requiredPoints();
  } catch (...) {
    toast(context, QStringLiteral("同步失败: ") + failureTextForm(std::current_exception()));
    throw;
  }
  if (required) co_await mediaBalancePath(context, *required);
}

QCoro::Task<std::optional<qint64>> MindmapSaveService::loadAuthorBalance() {
  auto self = shared_from_this();
  if (!container_) co_return std::nullopt;
  try {
    ApiClient& client = container_->read(app_state::serverAccessProvider).requireClient();
    const std::optional<AuthorBalance> balance = co_await client.endpoints().user.getAuthorBalance(100);
    if (!balance) co_return std::nullopt;
    co_return balance->balance;
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("MindmapSaveService._loadAuthorBalance"),
                           errors::ErrorDisplayMode::silent);
    co_return std::nullopt;
  }
}

QCoro::Task<void> MindmapSaveService::syncBalancePath(QPointer<QWidget> context, qint64 required) {
  auto self = shared_from_this();
  const QString interrupted = QStringLiteral("余额不足，请充值后重试同步");
  if (!context || !container_) {
    toast(context, interrupted);
    co_return;
  }
  const std::optional<qint64> balance = co_await loadAuthorBalance();
  if (!context || !container_) {
    toast(context, interrupted);
    co_return;
  }
  const std::optional<bool> answer = co_await confirmPointsConsumption(
      context, balance,
      QStringLiteral("同步需要消耗制作费。每月制作额度 100.00，只用于制作与上传；AI 建谱费不占用该额度。"
                     "体验额度与每月 Agent 额度不能买订阅或名额。超出部分按定价从余额扣除。"),
      required);
  if (answer && *answer) {
    if (!context) {
      toast(context, interrupted);
      co_return;
    }
    co_await sync(context, true);
  } else if (answer) {
    toast(context, QStringLiteral("支付确认中，到账后请重新同步"));
  } else {
    toast(context, syncBalanceInterruptedMessage(required));
  }
}

QCoro::Task<void> MindmapSaveService::mediaBalancePath(QPointer<QWidget> context, qint64 required) {
  auto self = shared_from_this();
  const QString shortOfBalance = QStringLiteral("媒体上传余额不足，请充值后重试");
  if (!context || !container_) {
    toast(context, shortOfBalance);
    co_return;
  }
  const std::optional<qint64> balance = co_await loadAuthorBalance();
  if (!context || !container_) {
    toast(context, shortOfBalance);
    co_return;
  }
  const std::optional<bool> answer =
      co_await confirmPointsConsumption(context, balance, QStringLiteral("媒体上传需要消耗积分"), required);
  if (answer && *answer) {
    if (!container_) co_return;
    co_await uploadPendingMedia(context, container_->read(pendingMediaPortProvider));
  } else if (answer) {
    toast(context, QStringLiteral("支付确认中，到账后请重试媒体上传"));
  } else {
    toast(context, mediaBalanceInsufficientMessage(required));
  }
}

QCoro::Task<std::optional<bool>> MindmapSaveService::confirmPointsConsumption(QPointer<QWidget> context,
                                                                              std::optional<qint64> balance,
                                                                              QString message,
                                                                              qint64 required) {
  auto self = shared_from_this();
  if (!container_) co_return std::nullopt;
  if (userHasAuthorId(*container_)) {
    std::shared_ptr<RechargeOffer> offer = container_->read(rechargeOfferProvider);
    co_return co_await offer->offer(context, required, balance, false, message);
  }
  if (!userStillLoading(*container_)) co_await showReaderPaymentNotice(context);
  co_return std::nullopt;
}

const state::Holder<std::shared_ptr<MindmapSaveService>> mindmapSaveServiceProvider(
    QStringLiteral("mindmapSaveServiceProvider"),
    [](state::Ref ref) { return std::make_shared<MindmapSaveService>(&ref.container()); },
    state::Life::keepAlive);

}  // namespace vorlen::spectrum
