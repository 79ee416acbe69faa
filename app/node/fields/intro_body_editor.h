#pragma once
// The body of a lecture ("精讲内容") or guide ("导学引导语") node: a labelled rich field with the node
// toolbar above it while the author works in it, bound to the overlay host's floating toolbar under the
// body's editor scope id (scope sectionEditor). "/todo" and Ctrl+Shift+T open the to-do dialog, a jump
// from the to-do list puts the caret on its to-do, a locate event for "node.intro" is revealed once per
// serial, and events no node field can show are acknowledged.
//
// The node editor body owns the controller and the media index list (it saves both) and gives the
// media, Word import and child-node actions; removals by key and by address update the index list. Node
// references name the node as the author sees it now and open its preview on a tap.
#include <qcoro/qcorotask.h>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "media/pending_media_upload.h"
#include "node/fields/body_media_refresh.h"
#include "node/fields/editor_focus_handoff.h"
#include "node/fields/issue_locate.h"
#include "node/fields/slash_todo_trigger.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/node_embed_context.h"
#include "records.h"
#include "richtext/editor/rich_text_editor.h"

namespace vorlen::toolbar {
class NodeRichToolbar;
}

namespace vorlen::node_fields {

// "精讲内容" for a lecture, "导学引导语" for a guide.
QString bodyFieldLabel(ServerNodeKind kind);

struct IntroBodyEditorInputs {
  Uuid nodeId;
  // section (lecture) or directory (guide).
  ServerNodeKind kind = ServerNodeKind::section;
  std::optional<qint64> spectrumId;
  std::shared_ptr<richtext::editor::RichTextController> controller;
  QString editorScopeId;
  // The body's media references; the editor drops removed ones from it.
  std::shared_ptr<std::vector<CosIndex>> mediaIndexes = std::make_shared<std::vector<CosIndex>>();
  bool active = true;
  // The insert actions of the inline and floating toolbars; absent ones are not offered.
  std::function<void(richtext::editor::RichTextController*)> onInsertImage;
  std::function<void(richtext::editor::RichTextController*)> onInsertVideo;
  std::function<void()> onImportDocx;
  std::function<void()> onIntroduceChildNodes;
  // Builders the body adds before the editor's own, after those of the node's pending uploads.
  richtext::editor::EmbedBuilders leadingBuilders;
  // The editor's node context: its stored node keeps the media index list in step. None: no stored entries.
  node_sessions::NodeEditorOwner context;
  // Fresh signed addresses of the media; by default cos.getSectionContentSignedUrl through the run's client.
  SectionMediaFetch fetchMediaUrls;
  std::function<void(qint64 serial)> onLocateHandled;
  // The body's node references: the draft scope they resolve in (before the live index) and how a tap
  // opens one (absent: they do not open); their owner is the context above.
  std::function<std::shared_ptr<node_sessions::PendingChildLinks>()> draftScope;
  node_sessions::NodeReferencePreview openReferencedNode;
  // Placed at the end of the label's row (the Word import's progress); absent: nothing there.
  std::function<QWidget*()> labelTrailing;
  // Edits the lecture's solution flow (at the target when given) with the body's builders for the flow's
  // fields; completes once the flow editor is gone. Absent: a flow event stays unhandled.
  std::function<QCoro::Task<void>(std::optional<SolutionFlowLocateFocus>, std::optional<ModerationHitLocator>,
                                  std::function<richtext::editor::EmbedBuilders()>)>
      openSolutionFlow;
};

class IntroBodyEditor : public QWidget {
  Q_OBJECT
 public:
  IntroBodyEditor(state::StateContainer& container, IntroBodyEditorInputs inputs, QWidget* parent = nullptr);
  ~IntroBodyEditor() override;

  richtext::editor::RichTextEditor* editor() const { return editor_; }
  // Shown while the author works in the body; null while hidden.
  toolbar::NodeRichToolbar* inlineToolbar() const { return toolbar_; }
  QWidget* toolbarArea() const { return toolbarArea_; }
  EditorFocusHandoff* handoff() const { return handoff_; }
  const QString& editorKey() const { return editorKey_; }
  const IntroBodyEditorInputs& inputs() const { return inputs_; }
  bool isToolbarShown() const { return toolbar_ != nullptr; }

  void setActive(bool active);
  // The introduce-child dialog of the host is open: the toolbar stays.
  void setChildDialogOpen(bool open);
  // The body's locate event (none clears); handled once per serial while active.
  void setLocateEvent(const std::optional<IssueLocateEvent>& event);
  std::optional<qint64> lastLocatedSerial() const { return lastSerial_; }
  // The lecture's solution flow in the flow editor; nothing without the opener.
  QCoro::Task<void> openSolutionFlowEditor(std::optional<SolutionFlowLocateFocus> target = {},
                                           std::optional<ModerationHitLocator> locator = {});

  void openTodoDialog();
  // The media removals of the body's embeds.
  void removeMediaKey(const QString& key);
  void removeMediaAddress(const QString& address);
  // Drops the pending upload and its index entries (its embed was deleted).
  void removePendingMedia(const QString& embedUuid);
  // The node's pending body uploads, as the editor last saw them.
  const std::vector<media::PendingMediaUpload>& pendingUploads() const { return pending_; }
  BodyMediaRefresh* mediaRefresh() const { return mediaRefresh_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // With the child-node builder for the body itself, without it for the flow's fields.
  richtext::editor::EmbedBuilders builders(bool withChildReferences = true);
  void rebuildBuilders();
  void onPendingMedia();
  void syncMedia();
  void restoreRemovedMedia(const richtext::Delta& change);
  void updateToolbar();
  void registerBinding();
  void takeTodoLocateRequest();
  void leaveWhenInactive();
  void reactToLocate();
  QString locatedText() const;

  state::StateContainer& container_;
  IntroBodyEditorInputs inputs_;
  QString editorKey_;
  richtext::editor::RichTextEditor* editor_ = nullptr;
  QWidget* toolbarArea_ = nullptr;
  toolbar::NodeRichToolbar* toolbar_ = nullptr;
  EditorFocusHandoff* handoff_ = nullptr;
  SlashTodoTrigger* slashTodo_ = nullptr;
  QPointer<NodeEditorOverlayHostState> boundHost_;
  bool childDialogOpen_ = false;
  std::optional<IssueLocateEvent> locateEvent_;
  std::optional<qint64> lastSerial_;
  std::vector<media::PendingMediaUpload> pending_;
  // Removed pending uploads with their entries, for an undo that brings their embeds back.
  QHash<QString, std::pair<media::PendingMediaUpload, std::optional<CosIndex>>> removedPending_;
  BodyMediaRefresh* mediaRefresh_ = nullptr;
};

}  // namespace vorlen::node_fields
