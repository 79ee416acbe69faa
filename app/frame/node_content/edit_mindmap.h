#pragma once
// What the node editors read of the author's working copy: its document without the loading state,
// and the check whether an open editor holds a draft that the document does not have yet.
#include <memory>
#include <optional>

#include "frame/node_content/node_edit_sessions.h"
#include "frame/state/state.h"
#include "spectrum/document/edit_mindmap.h"

namespace vorlen::node_content {

using spectrum::EditMindmap;
using spectrum::editMindmapProvider;
using spectrum::EditMindmapState;

class DraftDetectionMixin {
 public:
  virtual ~DraftDetectionMixin() = default;

  // True when the session holds a draft that differs from the document; false when its node is gone
  // from the document. Failures are reported silently and answer false.
  bool sessionHasPendingDraft(const EditMindmapState& state, const NodeEditSession& session) const;
  // Whether the first open session on this node holds a pending draft; false without a document.
  bool hasPendingDraftForNode(const std::optional<EditMindmapState>& document, const NodeEditSessions& stack,
                              const Uuid& nodeId) const;

 protected:
  // The comparison itself; may throw.
  virtual bool draftDiffersFromDocument(const EditMindmapState& state, const NodeEditSession& session) const;
};

// The draft check the editors use; tests put their own in.
extern const state::Holder<std::shared_ptr<const DraftDetectionMixin>> draftDetectionProvider;

// The document of an edit mind-map value: none while it loads or when it failed.
std::optional<EditMindmapState> documentOf(const state::AsyncValue<EditMindmapState>& value);

// editMindmapProvider reduced to its document, so watchers ignore changes of the loading state alone.
extern const state::Holder<std::optional<EditMindmapState>> editMindmapDocumentProvider;

}  // namespace vorlen::node_content
