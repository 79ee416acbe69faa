#include "frame/node_content/edit_mindmap.h"

#include "frame/errors/app_error.h"

namespace vorlen::node_content {

using state::Ref;

std::optional<ServerNode> EditMindmapState::nodeById(const Uuid& id) const {
  if (const ServerNode* node = index.nodeById(id)) return *node;
  return std::nullopt;
}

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

QCoro::Task<EditMindmapState> EditMindmap::build(Ref) {
  co_return EditMindmapState{};
}

std::optional<EditMindmapState> documentOf(const state::AsyncValue<EditMindmapState>& value) {
  if (value.isLoading() || value.hasError() || !value.valueOrNull()) return std::nullopt;
  return *value.valueOrNull();
}

std::optional<EditMindmapState> EditMindmap::currentDocument() const {
  if (!mounted()) return std::nullopt;
  return documentOf(state());
}

bool EditMindmap::hasPendingDraftForNode(const NodeEditSessions& stack, const Uuid& nodeId) const {
  const std::optional<EditMindmapState> document = currentDocument();
  if (!document || stack.sessions.empty()) return false;
  const NodeEditSession* session = stack.sessionFor(nodeId);
  return session && sessionHasPendingDraft(*document, *session);
}

const state::AsyncNotifierHolder<EditMindmap> editMindmapProvider(QStringLiteral("editMindmapProvider"));

const state::Holder<std::optional<EditMindmapState>> editMindmapDocumentProvider(
    QStringLiteral("editMindmapDocumentProvider"),
    [](Ref ref) { return documentOf(ref.watch(editMindmapProvider)); });

}  // namespace vorlen::node_content
