#pragma once
// The author's working copy of a spectrum as the node editors see it: its node index, and the check
// whether an open editor holds a draft that the document does not have yet.
#include <optional>

#include "frame/node_content/mind_map_index.h"
#include "frame/node_content/node_edit_sessions.h"
#include "frame/state/state.h"

namespace vorlen::node_content {

struct EditMindmapState {
  MindMapIndex index;

  std::optional<ServerNode> nodeById(const Uuid& id) const;
  bool operator==(const EditMindmapState&) const = default;
};

class DraftDetectionMixin {
 public:
  virtual ~DraftDetectionMixin() = default;

  // True when the session holds a draft that differs from the document; false when its node is gone
  // from the document. Failures are reported silently and answer false.
  bool sessionHasPendingDraft(const EditMindmapState& state, const NodeEditSession& session) const;

 protected:
  // The comparison itself; may throw.
  virtual bool draftDiffersFromDocument(const EditMindmapState& state, const NodeEditSession& session) const;
};

class EditMindmap : public state::AsyncNotifier<EditMindmapState>, public DraftDetectionMixin {
 public:
  // The document loading lives with the spectrum editor; on its own the working copy is empty.
  QCoro::Task<EditMindmapState> build(state::Ref ref) override;

  // The document, or none while it loads or after a failure.
  std::optional<EditMindmapState> currentDocument() const;
  // Whether the first open session on this node holds a pending draft.
  bool hasPendingDraftForNode(const NodeEditSessions& stack, const Uuid& nodeId) const;
};

extern const state::AsyncNotifierHolder<EditMindmap> editMindmapProvider;

// The document of an edit mind-map value: none while it loads or when it failed.
std::optional<EditMindmapState> documentOf(const state::AsyncValue<EditMindmapState>& value);

// editMindmapProvider reduced to its document, so watchers ignore changes of the loading state alone.
extern const state::Holder<std::optional<EditMindmapState>> editMindmapDocumentProvider;

}  // namespace vorlen::node_content
