/*
 * Runs one sync of the working document with the server and builds the result that follows from
 * the answer. syncWithServer compares versions, gathers nodes, flows, references and pasted ids,
 * validates them, sends the snapshot, and then either throws a typed error or carries the server's
 * ids into the data. The id mapping, the pending media and the paste board are updated only after
 * the answer has passed its checks, while the new nodes, root order and flows are returned to the
 * caller. As a coroutine it takes the state by value and tests the container again after each
 * wait.
 */
#include "spectrum/document/sync_coordinator.h"

#include <QSet>

#include "client/api_client.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/helpers/app_log.h"
#include "richtext/plain_text.h"
#include "spectrum/document/document_seams.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/flow_topology.h"
#include "spectrum/document/mindmap_history.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/document/sync_validation.h"

namespace vorlen::spectrum {

using state::StateError;

namespace {

// Names the code for the generic failure text in syncWithServer; the codes with their own
// exception type do not pass through here. A value outside the listed cases also ends as unknown.
QString syncErrorCodeText(SyncErrorCode code) {
  switch (code) {
    case SyncErrorCode::insufficientBalance:
      return QStringLiteral("SyncErrorCode.insufficientBalance");
    case SyncErrorCode::staleSnapshot:
      return QStringLiteral("SyncErrorCode.staleSnapshot");
    case SyncErrorCode::invalidTagFormat:
      return QStringLiteral("SyncErrorCode.invalidTagFormat");
    case SyncErrorCode::invalidSpectrumData:
      return QStringLiteral("SyncErrorCode.invalidSpectrumData");
    case SyncErrorCode::uploadTooLarge:
      return QStringLiteral("SyncErrorCode.uploadTooLarge");
    case SyncErrorCode::unknown:
      break;
  }
  return QStringLiteral("SyncErrorCode.unknown");
}

}  // namespace

// The text reads issues_.size() after the parameter has been moved away, which relies on issues_
// being declared before text_ in the class.
SpectrumIntegrityException::SpectrumIntegrityException(std::vector<SpectrumDirtyDataIssue> issues)
    : issues_(std::move(issues)),
      text_(QStringLiteral("检测到题谱结构或引用异常（%1 项）").arg(issues_.size()).toUtf8()) {}

const char* SpectrumValidationException::what() const noexcept {
  // Built on the first call and kept for the life of the program, so the returned pointer outlives
  // the exception object.
  static const QByteArray text = QStringLiteral("题谱数据校验未通过，无法同步").toUtf8();
  return text.constData();
}

QString formatHundredths(qint64 value) {
  const qint64 whole = value / 100;
  const qint64 cents = std::abs(value % 100);
  // Integer division drops the sign when the whole part is 0, so it is put back by hand: -5 gives
  // whole 0 and cents 5, shown as -0.05. For -150 the whole part is already -1, which gives -1.50.
  const QString sign = value < 0 && whole == 0 ? QStringLiteral("-") : QString();
  return sign + QStringLiteral("%1.%2").arg(whole).arg(cents, 2, 10, QLatin1Char('0'));
}

QString syncBalanceInterruptedMessage(qint64 requiredPoints) {
  // Zero or less means the amount is not known, and the text then leaves it out; 1250 is shown as
  // 12.50.
  if (requiredPoints > 0)
    return QStringLiteral("余额不足（需 %1 积分），同步已中断").arg(formatHundredths(requiredPoints));
  return QStringLiteral("余额不足，同步已中断");
}

QString mediaBalanceInsufficientMessage(qint64 requiredPoints) {
  if (requiredPoints > 0)
    return QStringLiteral("媒体上传余额不足（需 %1 积分）").arg(formatHundredths(requiredPoints));
  return QStringLiteral("媒体上传余额不足");
}

SyncInsufficientBalanceError::SyncInsufficientBalanceError(qint64 requiredPoints)
    : InsufficientBalanceAppError(requiredPoints, QStringLiteral("余额不足，同步已中断"),
                                  syncBalanceInterruptedMessage(requiredPoints)) {}

QCoro::Task<SyncOutcome> syncWithServer(state::StateContainer& containerRef, EditMindmapState current) {
  // Becomes null when the container is destroyed, which can happen during a wait. containerRef may
  // be used after a wait only once this pointer has been tested.
  QPointer<state::StateContainer> container(&containerRef);
  const auto& session = containerRef.read(editMindmapInitProvider);
  if (!session.valueOrNull()) throw StateError(QStringLiteral("The edit session has not loaded"));
  const WorkingCopyPtr loaded = *session.valueOrNull();
  const QString sessionId = containerRef.read(editorSessionIdProvider);
  // Read again after each wait: the run's client may be gone by then.
  const app_state::ServerAccess access = containerRef.read(app_state::serverAccessProvider);

  const Spectrum* loadedSpectrum = loaded->editSpectrum.spectrum.get();
  // The id is taken from the current state first, then from the loaded spectrum, then from the
  // edit record. The state's spectrum and document must both be set, as they are dereferenced
  // directly.
  std::optional<qint64> spectrumId = current.spectrum->id;
  if (!spectrumId && loadedSpectrum) spectrumId = loadedSpectrum->id;
  if (!spectrumId) spectrumId = loaded->editSpectrum.spectrumId;
  std::optional<qint64> localVersion = current.spectrum->spectrumVersion;
  if (!localVersion && loadedSpectrum) localVersion = loadedSpectrum->spectrumVersion;

  // Without both an id and a local version there is nothing to compare, and the request goes out
  // without this check. The version can still change between the two requests, so the answer's
  // staleSnapshot code is handled as well.
  if (spectrumId && localVersion) {
    const qint64 serverVersion =
        co_await access.requireClient().endpoints().spectrum.getEditSpectrumVersion(*spectrumId);
    if (serverVersion != *localVersion) throw StaleLocalSnapshotException(serverVersion);
    if (!container) throw StateError(QStringLiteral("The editor was closed"));
  }

  const MindmapDocument& document = *current.document;
  std::vector<ServerNode> nodes = nodeValues(document.nodes);
  const IdList pasteIds = pasteBoardIds(containerRef).value_or(IdList{});
  const IdList removedIds = document.removedNodeIds;
  // The shared pointer keeps the port alive across the wait for the sync answer.
  std::shared_ptr<PendingMediaPort> media = containerRef.read(pendingMediaPortProvider);

  // Fixed before sending, so the media later advance for the nodes this request covers. Nodes with
  // intro media are added only if they are still in the document.
  IdSet syncedNodeIds = problemNodeIdsNeedingSync(document.changedNodeIds, nodes);
  for (const Uuid& id : media->introBodyNodeIds()) {
    if (std::any_of(nodes.begin(), nodes.end(), [&](const ServerNode& n) { return n.id == id; })) {
      syncedNodeIds.insert(id);
    }
  }
  // The keys are remembered so that, after the answer, the update flags are cleared only for
  // problems that were part of this request.
  const std::set<QString> sentKeys = problemKeysNeedingUpload(nodes);
  std::vector<ProblemContent> contents = newProblemContents(nodes);
  const ProblemIdMapping mapping = containerRef.read(problemIdMappingProvider);
  // The reconciled flows are used for both the validation and the request, so what was checked is
  // what is sent.
  std::vector<SolutionFlow> flows = reconcileProblemFlows(document.solutionFlows, nodes);

  std::vector<SpectrumDirtyDataIssue> issues = validateSpectrumStructure(
      nodes, pasteIds, document.problemContentNodeRefs, mapping, removedIds, document.rootNodeOrder, flows);
  // A body naming an upload that can never go up would leave every reader a broken picture: the node
  // stays unsynced until the author replaces the medium.
  for (const auto& [nodeId, fileName] : media->lostUploads()) {
    const auto node =
        std::find_if(nodes.begin(), nodes.end(), [&](const ServerNode& n) { return n.id == nodeId; });
    // A lost upload whose node has left the document does not block the sync.
    if (node == nodes.end()) continue;
    SpectrumDirtyDataIssue issue;
    issue.code = QStringLiteral("pendingMediaLost");
    issue.severity = QStringLiteral("error");
    issue.nodeId = nodeId;
    // The two-argument arg fills both places in one pass, so a title that itself contains %2 is
    // not expanded.
    issue.message = QStringLiteral("节点「%1」中的媒体「%2」本地文件已丢失，无法上传，请删除后重新插入再同步")
                        .arg(richtext::deltaPlainTextWithPlaceholders(node->title).trimmed(), fileName);
    issues.push_back(std::move(issue));
  }
  // Local and media issues are thrown together, so the author sees the whole list at once and no
  // snapshot is sent.
  if (!issues.empty()) throw SpectrumIntegrityException(std::move(issues));

  if (!loaded->editSpectrum.id) throw StateError(QStringLiteral("EditSpectrum.id is null"));
  // nodes is copied rather than moved, because the mappings in the answer are applied to the same
  // list below.
  EditSpectrumSnapshot snapshot{.editSpectrumId = *loaded->editSpectrum.id,
                                .clientSpectrumVersion = localVersion,
                                .editorSessionId = sessionId,
                                .nodes = nodes,
                                .rootNodeOrder = document.rootNodeOrder,
                                .pastedNodes = pasteIds,
                                .removedNodes = removedIds,
                                .problemPaths = flows,
                                .solutionFlows = std::nullopt,
                                .removedProblemContentIds = document.removedProblemContentIds,
                                .newProblemContents = std::move(contents),
                                .incRefProblemIds = {},
                                .problemContentNodeRef = document.problemContentNodeRefs};
  const SyncResult result = co_await access.requireClient().endpoints().node.sync(std::move(snapshot));
  if (!container) throw StateError(QStringLiteral("The editor was closed"));

  // Every listed code throws, so a refused sync leaves the id mapping, the pending media and the
  // paste board as they were.
  if (result.errorCode) {
    switch (*result.errorCode) {
      case SyncErrorCode::insufficientBalance:
        // An amount missing from the answer becomes 0, which selects the message without a number.
        throw SyncInsufficientBalanceError(result.requiredPoints.value_or(0));
      case SyncErrorCode::staleSnapshot:
        throw StaleLocalSnapshotException(result.spectrumVersion);
      case SyncErrorCode::invalidTagFormat:
        throw SpectrumValidationException();
      case SyncErrorCode::invalidSpectrumData:
        throw SpectrumIntegrityException(
            result.dirtyDataIssues.value_or(std::vector<SpectrumDirtyDataIssue>{}));
      case SyncErrorCode::uploadTooLarge:
      case SyncErrorCode::unknown:
        throw StateError(QStringLiteral("同步失败：") + syncErrorCodeText(*result.errorCode));
    }
  }
  // Also guards the dereferences further down: one of the two flow lists and the markers must be
  // present. It stands before the first local update, so an incomplete answer changes nothing.
  if ((!result.problemPaths && !result.solutionFlows) || !result.violationMarkers) {
    throw StateError(
        QStringLiteral("同步协议版本不匹配：服务端未返回 problemPaths/solutionFlows 或 "
                       "violationMarkers，请升级服务端后重试"));
  }

  std::map<QString, Uuid> uploads;
  QStringList sample;
  for (const PendingCosUpload& upload : result.pendingUploads) {
    // An entry without its embed or its problem names nothing the pending media could move on.
    if (!upload.embedUuid || !upload.problemId) continue;
    uploads[*upload.embedUuid] = *upload.problemId;
    // The sample only keeps the log line short; the count logged below includes the skipped
    // entries too.
    if (sample.size() < 5) sample << *upload.embedUuid;
  }
  appLog(QStringLiteral("[sync] pendingUploads count=%1").arg(result.pendingUploads.size()));
  if (!sample.isEmpty())
    appLog(QStringLiteral("[sync] pendingUploads sample=") + sample.join(QLatin1Char(',')));

  const ProblemIdMapping problemMap = problemIdMappingOf(result.problemMappings);
  // A new version of a content the document does not hold names no question here: it moves no flow.
  QSet<QString> heldContents;
  // Collected before the mappings run, so these are the content ids as they were sent, which is
  // what tempId is compared with.
  for (const ServerNode& node : nodes)
    for (const Problem& problem : node.problems)
      if (problem.contentId) heldContents.insert(problem.contentId->text());
  VersionMapping versionMap;
  for (const ProblemIdLink& link : result.versionMappings) {
    if (const std::optional<Uuid> old = Uuid::parse(link.tempId)) {
      if (heldContents.contains(old->text())) versionMap[*old] = link.problemId;
    } else {
      // One unreadable id is reported without disturbing the user, and the remaining links are
      // still processed.
      errors::reportAppError(std::make_exception_ptr(StateError(
                                 QStringLiteral("versionMappings tempId is no UUID: ") + link.tempId)),
                             std::nullopt, QStringLiteral("MindmapSyncCoordinator.versionMappings"),
                             errors::ErrorDisplayMode::silent);
    }
  }
  // Runs before the mappings rewrite the nodes, since sentKeys was computed from the nodes in
  // their earlier form.
  clearSyncedNeedUpdate(nodes, sentKeys);
  containerRef.notifier(problemIdMappingProvider).set(problemMap);
  applyProblemMapping(nodes, problemMap);
  media->setProblemIdMapping(problemMap);
  applyVersionMapping(nodes, versionMap);
  media->advance(problemMap, uploads, syncedNodeIds);
  appLog(QStringLiteral("[sync] readyForUpload=%1").arg(media->uploadableCount()));
  // A StateError from the paste board ends here, so the outcome of a sync the server has already
  // accepted still reaches the caller.
  try {
    containerRef.notifier(pasteBoardProvider).replaceNodes(pasteIds);
  } catch (const StateError&) {
  }

  SyncOutcome outcome;
  outcome.nodes = shareNodes(nodes);
  // Pasted and removed nodes are kept out of the root order.
  IdSet excluded(pasteIds.begin(), pasteIds.end());
  excluded.insert(removedIds.begin(), removedIds.end());
  outcome.rootNodeOrder = resolveRootOrder(outcome.nodes, document.rootNodeOrder, !document.rootOrderExplicit,
                                           excluded, removedIds);
  outcome.removedNodeIds = removedIds;
  outcome.rootOrderExplicit = document.rootOrderExplicit;
  outcome.problemContentNodeRefs = remapNodeRefs(document.problemContentNodeRefs, problemMap, versionMap);
  // problemPaths wins when the answer holds both lists; the check above ensures that one of them
  // exists.
  std::vector<SolutionFlow> returned = result.problemPaths ? *result.problemPaths : *result.solutionFlows;
  if (!problemMap.empty()) returned = remapFlowsWithMapping(returned, problemMap);
  // Applied after the problem mapping, the same order as for the nodes. remapFlowsWithMapping
  // takes text keys, so the UUID keys are converted first.
  if (!versionMap.empty()) {
    ProblemIdMapping asText;
    for (const auto& [from, to] : versionMap) asText.insert(from.text(), to);
    returned = remapFlowsWithMapping(returned, asText);
  }
  // The returned flows are reconciled with the nodes after mapping, so both sides carry the new
  // ids.
  outcome.solutionFlows = reconcileProblemFlows(returned, nodes);
  outcome.violationMarkers = *result.violationMarkers;
  outcome.spectrumVersion = result.spectrumVersion;
  co_return outcome;
}

}  // namespace vorlen::spectrum
