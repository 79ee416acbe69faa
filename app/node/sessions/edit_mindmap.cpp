#include "node/sessions/edit_mindmap.h"

#include "frame/errors/app_error.h"
#include "frame/phase/frame_phase.h"
#include "node/sessions/draft_compare.h"

namespace vorlen::node_sessions {

using state::Ref;

namespace {
void reportSilently(const QString& context) {
  errors::reportAppError(std::current_exception(), std::nullopt, context, errors::ErrorDisplayMode::silent);
}
}  // namespace

bool DraftDetectionMixin::sessionHasPendingDraft(const EditMindmapState& state,
                                                 const NodeEditSession& session) const {
  if (session.links && session.links->hasPending()) return true;
  if (!state.nodeById(session.node.id)) {
    scheduleStaleSessionCleanup(session.node.id, true);
    return false;
  }
  try {
    return draftDiffersFromDocument(state, session);
  } catch (...) {
    reportSilently(QStringLiteral("DraftDetectionMixin.sessionHasPendingDraft"));
    scheduleStaleSessionCleanup(session.node.id);
    return false;
  }
}

spectrum::IdSet DraftDetectionMixin::editedNodeIds() const {
  state::StateContainer* c = container_.data();
  if (!c || c->isDisposed()) return {};
  return c->notifier(editMindmapProvider).editedNodeIds;
}

bool DraftDetectionMixin::draftDiffersFromDocument(const EditMindmapState& state,
                                                   const NodeEditSession& session) const {
  const ServerNode* documentNode = state.nodeById(session.node.id);
  if (!documentNode) return false;
  const ServerNode hydrated = hydrateProblemsFromSession(*documentNode, session.node).second;
  const ServerNode rebuilt = withDocumentChildren(
      documentNode, session.buildCurrentNode ? session.buildCurrentNode() : session.node);
  if (nodesEquivalentForDraft(hydrated, rebuilt)) return false;
  const QString path = firstMismatchPath(rebuilt, hydrated);
  const spectrum::IdSet edited = editedNodeIds();
  if (classifyStaleFieldMismatch(path, edited, session.node.id)) return false;
  return !classifyHydrationGap(rebuilt, hydrated, path, edited, session.node.id);
}

void DraftDetectionMixin::scheduleStaleSessionCleanup(const Uuid& nodeId, bool onlyWhileMissing) const {
  if (!cleanup_->insert(nodeId.text()).second) return;
  frame::scheduleMicrotask([cleanup = cleanup_, container = container_, nodeId, onlyWhileMissing] {
    try {
      if (container && !container->isDisposed()) {
        const auto* value = container->peek(editMindmapProvider);
        const EditMindmapState* document = value ? value->valueOrNull() : nullptr;
        const bool back = onlyWhileMissing && document && document->nodeById(nodeId);
        if (!back) container->notifier(nodeEditSessionStackProvider).removeSessionsForNode(nodeId);
      }
    } catch (...) {
      reportSilently(QStringLiteral("DraftDetectionMixin._scheduleStaleSessionCleanup"));
    }
    cleanup->erase(nodeId.text());
  });
}

bool DraftDetectionMixin::hasPendingDraftForNode(const std::optional<EditMindmapState>& document,
                                                 const NodeEditSessions& stack, const Uuid& nodeId) const {
  if (!document || stack.sessions.empty()) return false;
  const NodeEditSession* session = stack.sessionFor(nodeId);
  return session && sessionHasPendingDraft(*document, *session);
}

spectrum::IdSet DraftDetectionMixin::pendingDraftNodeIds(const std::optional<EditMindmapState>& document,
                                                         const NodeEditSessions& stack) const {
  spectrum::IdSet ids;
  if (!document || stack.sessions.empty()) return ids;
  for (const SessionPtr& session : stack.sessions) {
    if (sessionHasPendingDraft(*document, *session)) ids.insert(session->node.id);
  }
  return ids;
}

const state::Holder<std::shared_ptr<const DraftDetectionMixin>> draftDetectionProvider(
    QStringLiteral("draftDetectionProvider"),
    [](Ref ref) { return std::make_shared<const DraftDetectionMixin>(&ref.container()); });

std::optional<EditMindmapState> documentOf(const state::AsyncValue<EditMindmapState>& value) {
  if (value.isLoading() || value.hasError() || !value.valueOrNull()) return std::nullopt;
  return *value.valueOrNull();
}

const state::Holder<std::optional<EditMindmapState>> editMindmapDocumentProvider(
    QStringLiteral("editMindmapDocumentProvider"),
    [](Ref ref) { return documentOf(ref.watch(editMindmapProvider)); });

const state::Holder<spectrum::IdSet> pendingDraftNodeIdsProvider(
    QStringLiteral("pendingDraftNodeIdsProvider"), [](Ref ref) -> spectrum::IdSet {
      const NodeEditSessions& stack = ref.watch(nodeEditSessionStackProvider);
      if (stack.sessions.empty()) return {};
      const auto& document = ref.watch(editMindmapDocumentProvider);
      return ref.read(draftDetectionProvider)->pendingDraftNodeIds(document, stack);
    });

}  // namespace vorlen::node_sessions
