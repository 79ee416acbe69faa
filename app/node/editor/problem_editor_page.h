#pragma once
// The question editor: a question's content and its final answer in two rich-text fields, over the
// question's editor state. The page loads the node's content for the given context, then the state of
// the question at the context's index; edits stay in the state's controllers.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "frame/router/route.h"
#include "frame/state/state.h"
#include "node/editor/problem_media_insertion.h"
#include "node/editor/problem_media_refresh.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/node_embed_context.h"
#include "node/sessions/problem_editor.h"
#include "node/sessions/problem_editor_retention.h"
#include "richtext/docx_import/docx_import_run.h"
#include "richtext/editor/rich_text_editor.h"

namespace vorlen::node_editor {

class ProblemEditorPage : public QWidget {
  Q_OBJECT
 public:
  // A tap on a node reference in the content opens the node's preview through `openReferencedNode`
  // (its "编辑节点" only where the context may edit and the container has the working-copy host); none:
  // references do not open.
  ProblemEditorPage(state::StateContainer& container, node_sessions::NodeEmbedContext context,
                    node_sessions::NodeReferencePreview openReferencedNode = {}, QWidget* parent = nullptr);

  // The editors once the state is there; null before.
  richtext::editor::RichTextEditor* contentEditor() const { return contentEditor_; }
  richtext::editor::RichTextEditor* answerEditor() const { return answerEditor_; }
  // The preview of the question's solution flow; null without one.
  QWidget* flowPreview() const { return flowPreview_; }
  // How often an open question renews the signed addresses of its media that are about to expire.
  static void setMediaRefreshInterval(std::chrono::milliseconds interval);
  // The toolbar above the content field; null before the editors.
  QWidget* contentToolbar() const { return contentToolbar_; }
  // What the image and video buttons pick through; the file dialog and the gate's dialogs by default.
  void setMediaPick(GatedMediaPick pick) { mediaPick_ = std::move(pick); }
  // The image or video button: the pick, then a pending upload at the content's caret.
  void insertMedia(bool isVideo);
  // The toolbar's Word import into the content, one run at a time.
  void importDocx();
  bool isImportingDocx() const;
  // The question shown, once the node's content is there.
  const std::optional<node_sessions::ProblemEditorArgs>& args() const { return args_; }

 signals:
  // The editors were built for a new state.
  void editorsReady();
  // A Word import ended; `written` when the content took the document.
  void docxImportFinished(bool written);

 private:
  void onNodeContent();
  void onProblemState();
  // Puts the caret on the to-do the jump from the to-do list asked for, when this question holds it.
  void takeTodoLocateRequest();
  void setImportingDocx(bool importing);
  void show(QWidget* body);
  QWidget* loadingView();
  QWidget* fields(const node_sessions::ProblemEditorState& state);
  // The content editor's builders: the state's, the node references, then the obsolete flow references.
  richtext::editor::EmbedBuilders contentBuilders(const node_sessions::ProblemEditorState& state);
  // The content draws its node references anew (the working copy's nodes changed).
  void redrawReferences();

  state::StateContainer& container_;
  node_sessions::NodeEditorOwner owner_;
  node_sessions::NodeReferencePreview openReferencedNode_;
  // Releases the question states this page made once it closes.
  node_sessions::ProblemEditorRetention retention_;
  std::optional<node_sessions::ProblemEditorArgs> args_;
  QPointer<state::Subscription> problemSubscription_;
  QPointer<QWidget> body_;
  std::shared_ptr<richtext::editor::RichTextController> shownController_;
  richtext::editor::EmbedBuilders shownBuilders_;
  QPointer<richtext::editor::RichTextEditor> contentEditor_;
  QPointer<richtext::editor::RichTextEditor> answerEditor_;
  QPointer<QWidget> flowPreview_;
  QPointer<QWidget> contentToolbar_;
  docx_import::DocxImportRun* docxImport_ = nullptr;
  GatedMediaPick mediaPick_;
  // Renews the shown question's media addresses.
  ProblemMediaRefresh* mediaRefresh_ = nullptr;
};

// Where a question of a spectrum is edited.
QString problemEditorLocation(qint64 spectrumId, const Uuid& contentId);
// The context of that location: a question node holding the one question.
node_sessions::NodeEmbedContext problemEditorContext(qint64 spectrumId, const Uuid& contentId);
// The page of that location with a back button; the route's error page for unusable parameters.
QWidget* buildProblemEditorPage(state::StateContainer& container, const router::RouterState& state,
                                node_sessions::NodeReferencePreview openReferencedNode = {});

}  // namespace vorlen::node_editor
