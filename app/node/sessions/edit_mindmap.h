#pragma once
// What the node editors read of the author's working copy: its document without the loading state,
// and the check whether an open editor holds a draft that the document does not have yet.
#include <QPointer>
#include <memory>
#include <optional>
#include <set>

#include "frame/state/state.h"
#include "node/sessions/node_edit_sessions.h"
#include "spectrum/document/edit_mindmap.h"

namespace vorlen::node_sessions {

using spectrum::EditMindmap;
using spectrum::editMindmapProvider;
using spectrum::EditMindmapState;

class DraftDetectionMixin {
 public:
  // The container gives the nodes edited in this session and the stack that stale sessions leave.
  explicit DraftDetectionMixin(state::StateContainer* container = nullptr) : container_(container) {}
  virtual ~DraftDetectionMixin() = default;

  // True at once when the session's scope holds drafts; false (and the session scheduled for removal)
  // when its node is gone from the document or the comparison fails, which is reported silently.
  bool sessionHasPendingDraft(const EditMindmapState& state, const NodeEditSession& session) const;
  // Whether the node's open session holds a pending draft; false without a document or open session.
  bool hasPendingDraftForNode(const std::optional<EditMindmapState>& document, const NodeEditSessions& stack,
                              const Uuid& nodeId) const;
  // The nodes, in stack order, whose sessions hold pending drafts.
  spectrum::IdSet pendingDraftNodeIds(const std::optional<EditMindmapState>& document,
                                      const NodeEditSessions& stack) const;
  // Removes the node's sessions in a microtask; once per node until that ran. A cleanup for a node gone
  // from the document leaves the sessions when a redo brought the node back before it ran.
  void scheduleStaleSessionCleanup(const Uuid& nodeId, bool onlyWhileMissing = false) const;

 protected:
  // The rebuilt node against the document's, both normalised, with the two forgiveness rules; may throw.
  virtual bool draftDiffersFromDocument(const EditMindmapState& state, const NodeEditSession& session) const;
  spectrum::IdSet editedNodeIds() const;

 private:
  QPointer<state::StateContainer> container_;
  std::shared_ptr<std::set<QString>> cleanup_ = std::make_shared<std::set<QString>>();
};

// The draft check the editors use; tests put their own in.
extern const state::Holder<std::shared_ptr<const DraftDetectionMixin>> draftDetectionProvider;

// The document of an edit mind-map value: none while it loads or when it failed.
std::optional<EditMindmapState> documentOf(const state::AsyncValue<EditMindmapState>& value);

// editMindmapProvider reduced to its document, so watchers ignore changes of the loading state alone.
extern const state::Holder<std::optional<EditMindmapState>> editMindmapDocumentProvider;

// The nodes whose open sessions hold pending drafts; the empty set, without reading the working copy,
// while no editor is open.
extern const state::Holder<spectrum::IdSet> pendingDraftNodeIdsProvider;

}  // namespace vorlen::node_sessions
