#include "node/sessions/pending_draft.h"

#include "node/sessions/edit_mindmap.h"
#include "node/sessions/node_edit_sessions.h"

namespace vorlen::node_sessions {

using state::Ref;

const state::Family<Uuid, state::Holder<SessionDraftPresence>> sessionDraftPresenceProvider(
    QStringLiteral("sessionDraftPresenceProvider"), [](Ref ref, const Uuid& nodeId) {
      const NodeEditSession* session = ref.watch(nodeEditSessionStackProvider).sessionFor(nodeId);
      if (!session) return SessionDraftPresence{};
      return SessionDraftPresence{.sessionOpen = true,
                                  .pendingLinksHoldAnything = session->links && session->links->hasPending()};
    });

const state::Family<Uuid, state::Holder<bool>> pendingDraftForNodeProvider(
    QStringLiteral("pendingDraftForNodeProvider"), [](Ref ref, const Uuid& nodeId) {
      if (!ref.watch(sessionDraftPresenceProvider(nodeId)).sessionOpen) return false;
      const std::optional<EditMindmapState>& document = ref.watch(editMindmapDocumentProvider);
      return ref.read(draftDetectionProvider)
          ->hasPendingDraftForNode(document, ref.read(nodeEditSessionStackProvider), nodeId);
    });

}  // namespace vorlen::node_sessions
