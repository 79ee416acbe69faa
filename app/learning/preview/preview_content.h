#pragma once
// The content of a node as its read-only preview loads it, one holder per node context (by value), so
// every preview of the same context shares its selection and its reload. The editor's build (questions
// with their contents, a blank one for an editable node without any, the selected index clamped), then
// refined: a viewer source asks the server for the node's preview (a question node's questions by their
// tokens, a lecture's body), an editable lecture gets signed addresses for its stored media.
#include <QSet>

#include "media/pending_media_upload.h"
#include "node/sessions/edit_content.h"

namespace vorlen::learning {

// The author of questions a preview builds without a stored one to take it from.
extern const Uuid kPreviewPlaceholderAuthorId;

class PreviewContent : public node_sessions::EditContent {
 public:
  explicit PreviewContent(const node_sessions::NodeEmbedContext& context)
      : EditContent(node_sessions::makeNodeEditorOwner(context)) {}

  QCoro::Task<node_sessions::NodeContentState> build(state::Ref ref) override;

  // Shows another version of the node in this holder, keeping the selected question where it still
  // exists; questions without a content are left out. Nothing while the holder has no value.
  void reloadWithNode(const ServerNode& node);

  // A lecture's body from the server's preview (read-only) or with signed media (editable); any other
  // node unchanged.
  QCoro::Task<ServerNode> loadSectionPreview(ServerNode node);
  // The stored media of the body signed, all at once, but those still waiting to upload (no address);
  // a failed signing is logged and the node comes back signed as far as it got.
  QCoro::Task<ServerNode> hydrateAuthorSection(ServerNode node);
  QCoro::Task<ServerNode> loadViewerSectionPreview(ServerNode node);
  // The question node as the viewer source shows it: title, note and one question per token, paired
  // by position with the node's stored questions; the flows of the tokens preloaded.
  QCoro::Task<ServerNode> loadViewerProblemPreview(ServerNode node);
  QCoro::Task<Problem> loadPreviewProblem(QString token, std::optional<Problem> stored);
};

// The upload waits to go into that node's lecture body.
bool pendingMediaTargetsIntroBody(const media::PendingMediaUpload& upload, const Uuid& nodeId);
// The keys of the uploads that wait for the node's lecture body, read once.
QSet<QString> pendingIntroBodyMediaKeys(const state::Ref& ref, const Uuid& nodeId);

extern const state::Family<node_sessions::NodeEmbedContext, state::AsyncNotifierHolder<PreviewContent>>
    previewContentProvider;

}  // namespace vorlen::learning
