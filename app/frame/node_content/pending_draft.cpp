#include "frame/node_content/pending_draft.h"

#include "frame/node_content/edit_mindmap.h"
#include "frame/node_content/node_edit_sessions.h"

namespace vorlen::node_content {

using state::Ref;

const state::Family<Uuid, state::Holder<SessionDraftPresence>> sessionDraftPresenceProvider(
    QStringLiteral("sessionDraftPresenceProvider"), [](Ref ref, const Uuid& nodeId) {
      const NodeEditSession* session = ref.watch(nodeEditSessionStackProvider).sessionFor(nodeId);
      if (!session) return SessionDraftPresence{};
      return SessionDraftPresence{.sessionOpen = true,
                                  .pendingLinksHoldAnything = session->pendingChildLinks &&
                                                              session->pendingChildLinks->holdsAnything()};
    });

const state::Family<Uuid, state::Holder<bool>> pendingDraftForNodeProvider(
    QStringLiteral("pendingDraftForNodeProvider"), [](Ref ref, const Uuid& nodeId) {
      if (!ref.watch(sessionDraftPresenceProvider(nodeId)).sessionOpen) return false;
      const std::optional<EditMindmapState>& document = ref.watch(editMindmapDocumentProvider);
      return ref.read(draftDetectionProvider)
          ->hasPendingDraftForNode(document, ref.read(nodeEditSessionStackProvider), nodeId);
    });

}  // namespace vorlen::node_content
