#include "frame/node_content/edit_mindmap.h"

#include "frame/errors/app_error.h"

namespace vorlen::node_content {

using state::Ref;

bool DraftDetectionMixin::sessionHasPendingDraft(const EditMindmapState& state,
                                                 const NodeEditSession& session) const {
  try {
    if (!state.nodeById(session.node.id)) return false;
    return draftDiffersFromDocument(state, session);
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("DraftDetectionMixin.sessionHasPendingDraft"),
                           errors::ErrorDisplayMode::silent);
    return false;
  }
}

bool DraftDetectionMixin::draftDiffersFromDocument(const EditMindmapState&,
                                                   const NodeEditSession& session) const {
  return session.pendingChildLinks && !session.pendingChildLinks->pendingSolutionFlowDrafts.empty();
}

bool DraftDetectionMixin::hasPendingDraftForNode(const std::optional<EditMindmapState>& document,
                                                 const NodeEditSessions& stack, const Uuid& nodeId) const {
  if (!document || stack.sessions.empty()) return false;
  const NodeEditSession* session = stack.sessionFor(nodeId);
  return session && sessionHasPendingDraft(*document, *session);
}

const state::Holder<std::shared_ptr<const DraftDetectionMixin>> draftDetectionProvider(
    QStringLiteral("draftDetectionProvider"),
    [](Ref) { return std::make_shared<const DraftDetectionMixin>(); });

std::optional<EditMindmapState> documentOf(const state::AsyncValue<EditMindmapState>& value) {
  if (value.isLoading() || value.hasError() || !value.valueOrNull()) return std::nullopt;
  return *value.valueOrNull();
}

const state::Holder<std::optional<EditMindmapState>> editMindmapDocumentProvider(
    QStringLiteral("editMindmapDocumentProvider"),
    [](Ref ref) { return documentOf(ref.watch(editMindmapProvider)); });

}  // namespace vorlen::node_content
