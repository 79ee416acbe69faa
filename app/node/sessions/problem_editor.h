#pragma once
// The editor state of one problem: its prepared content, the controllers of its content and answer
// fields (released with the holder) and the builders its embeds are drawn with, rebuilt whenever the
// content's media change.
#include <qcoro/qcorotask.h>
#include <QHash>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "media/pending_media_upload.h"
#include "node/sessions/node_embed_context.h"
#include "records.h"
#include "richtext/editor/embed_builder.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::node_sessions {

// The key of a question's editor: equal for the same owner editor (by identity, not by value) and the
// same identity key, whatever else changed in the question: a rename keeps its editor and caret.
struct ProblemEditorArgs {
  NodeEditorOwner owner;
  Problem problem;
  QString identityKey;
  // The spectrum of the question's owner: its media requests and pending uploads belong to it.
  std::optional<qint64> spectrumId;

  // The spectrum defaults to the owner's.
  static ProblemEditorArgs of(NodeEditorOwner owner, Problem problem,
                              std::optional<qint64> spectrumId = std::nullopt);
  bool operator==(const ProblemEditorArgs& other) const {
    return owner == other.owner && identityKey == other.identityKey;
  }
};

using richtext::editor::RichTextController;

struct ProblemEditorState {
  ProblemContent content;
  std::shared_ptr<RichTextController> contentController;
  std::shared_ptr<RichTextController> answerController;
  // What the content and answer editors draw their embeds with.
  richtext::editor::EmbedBuilders embedBuilders;

  // The same controllers over another content (and, when given, other builders).
  ProblemEditorState copyWith(ProblemContent nextContent,
                              std::optional<richtext::editor::EmbedBuilders> builders = std::nullopt) const;
  // Disposes both controllers (one controller shared by both once); each at most once, whichever copy
  // of the state asks.
  void disposeControllers() const;
};

// The upload belongs to the content: by its server id when the content has one, else by its temp id.
bool pendingUploadBelongsToContent(const media::PendingMediaUpload& upload, const ProblemContent& content);

class ProblemEditor : public state::AsyncNotifier<ProblemEditorState> {
 public:
  explicit ProblemEditor(ProblemEditorArgs args) : args_(std::move(args)) {}
  ~ProblemEditor() override;

  QCoro::Task<ProblemEditorState> build(state::Ref ref) override;

  // The builders of the content's embeds: its pending uploads (of this spectrum and content, not of the
  // answer), its media, then formulas, tables and author to-dos.
  richtext::editor::EmbedBuilders editableEmbedBuilders(const ProblemContent& content) const;

  // Media the user removed: the entry of the key leaves the content's media (the builders follow);
  // a source names its key as cos://owner/key; a pending upload also leaves the pending media store.
  void removeEntry(const QString& key);
  void removeSource(const QString& source);
  void removePendingUpload(const QString& embedUuid);
  // A media record the content gained (an insertion's upload record), published with new builders.
  void addUploadRecord(const CosIndex& record);
  // Publishes a new state of the current controllers.
  void publish(ProblemEditorState next);
  // Renews, all at once, the addresses of the content's stored media that are missing, stored under
  // another owner in the document, or about to expire; publishes only when an address changed. One run
  // at a time: a call during a run does nothing. The owner is the content's id, else the fallback (then
  // stored as its id). Failures reach the caller, nothing published.
  QCoro::Task<void> refreshSignedMediaUrls(std::optional<Uuid> fallbackOwner = std::nullopt);
  bool isRefreshingMedia() const { return refreshingMedia_; }

  const ProblemEditorArgs& args() const { return args_; }
  // Disposes the live state's controllers before the holder is invalidated, so that the next read
  // builds them again from the stored question.
  void releaseState();
  // The spectrum the editor's media belong to.
  std::optional<qint64> spectrumId() const { return args_.spectrumId; }

 private:
  const ProblemEditorState* current() const;
  state::Ref latestRef() const;
  // Undo brought back an embed whose media the user removed: its entry (and pending upload) return.
  void restoreRemovedMediaOf(const richtext::Delta& change);
  void watchForRestoredMedia(RichTextController* controller);
  // Publishes the current content with builders made afresh, once, after the current work.
  void rebuildBuildersLater();

  ProblemEditorArgs args_;
  bool disposed_ = false;
  // The state whose controllers are live; disposed with the holder or when a newer build replaces it.
  std::optional<ProblemEditorState> current_;
  // The handle of the build in progress or done; the builders' handlers reach the editor through it.
  std::optional<state::Ref> buildRef_;
  // What removals took, by key, so that an undo can give it back.
  QHash<QString, CosIndex> removedEntries_;
  QHash<QString, media::PendingMediaUpload> removedUploads_;
  bool refreshingMedia_ = false;
  bool rebuildQueued_ = false;
  // The builders' removal handlers hold this weakly: they do nothing once the editor is gone.
  std::shared_ptr<ProblemEditor*> self_ = std::make_shared<ProblemEditor*>(this);
};

extern const state::Family<ProblemEditorArgs, state::AsyncNotifierHolder<ProblemEditor>>
    problemEditorProvider;

}  // namespace vorlen::node_sessions
