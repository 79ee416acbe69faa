#pragma once
// The editing surface of one node: its title, the lecture or guide body (or the question section of a
// question-type node) and the confirm button "确定". It owns the editor's controllers, draft scope,
// session entry and dirty tracking; the host (the node edit page) owns leaving.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "frame/feature_holders/editor_holders.h"
#include "frame/state/state.h"
#include "node/edit_page/editor_fields.h"
#include "node/edit_page/node_save_flow.h"
#include "node/fields/issue_locate.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/editor_commits.h"
#include "node/sessions/node_editor_dirty_controller.h"
#include "node/sessions/node_embed_context.h"
#include "node/sessions/node_session_editors.h"
#include "node/sessions/problem_editor_retention.h"
#include "node/sessions/title_delta.h"

class QPushButton;

namespace vorlen::node_fields {
class TitleLocateReaction;
}

namespace vorlen::node_edit {

// The node is edited from another editor: the scope prepared for it, its parent, the base nodes.
struct NodeEditParentRequest {
  std::shared_ptr<node_sessions::PendingChildLinks> scope;
  std::optional<ServerNode> parent;
  std::vector<ServerNode> baseNodes;
};

struct NodeEditorBodyInputs {
  node_sessions::NodeEditorOwner context;
  NodeSaveCallback onSave;
  std::optional<NodeEditParentRequest> parentRequest;
  bool embeddedInPanel = false;
  bool closeAfterConfirm = true;
  bool active = true;
  // How a confirm closes the host.
  std::function<void()> close;
  // The container the fields are built with (an overlay host's scope); the outer one when null.
  QPointer<state::StateContainer> fieldContainer;
  // The issue to reveal: the title reacts itself, the body field and the question section get it.
  std::optional<node_fields::IssueLocateEvent> locateEvent;
};

// Asks the help bubble that watches the counter to open itself: |value| + 1.
void requestHelpAutoOpen(feature_holders::HelpAutoOpenNotifier& counter);
// The bubble acted on the request: a positive value turns negative.
void consumeHelpAutoOpen(feature_holders::HelpAutoOpenNotifier& counter);

class NodeEditorBody : public QWidget {
  Q_OBJECT
 public:
  NodeEditorBody(state::StateContainer& outer, NodeEditorBodyInputs inputs, QWidget* parent = nullptr);
  ~NodeEditorBody() override;

  std::optional<Uuid> nodeId() const;
  bool hasFields() const { return fields_ != nullptr; }
  bool saving() const { return saving_; }
  QPushButton* confirmButton() const;
  const std::shared_ptr<node_sessions::PendingChildLinks>& scope() const { return scope_; }
  // The node's children as the author sees them now, pending links included.
  std::set<Uuid> effectiveChildIds() const;
  node_sessions::NodeSessionEditors editors() const { return *editors_; }
  node_sessions::NodeEditorConfirmDecision confirmDecision() const;
  // Runs the confirm button's action, as a press does when it is enabled.
  void confirm();
  // The body's entry in the overlay host.
  const QString& editorScopeId() const { return editorScopeId_; }
  // The field the floating toolbar serves now: the lecture or guide body, or the selected question's
  // content; null for none.
  QWidget* toolbarField() const;
  // The locate event for the question section (none clears); a question's name, content, answer or
  // media is revealed once per serial and acknowledged through `questionLocateHandled`.
  void setQuestionLocateEvent(const std::optional<node_fields::IssueLocateEvent>& event);
  // A newer locate event for the whole editor: the title, the body field and the question section.
  void setLocateEvent(const std::optional<node_fields::IssueLocateEvent>& event);
  // Whether this is the visible editor (a pooled, hidden one is not): only an active body reacts to
  // locate events and takes the caret.
  void setActive(bool active);
  bool active() const { return inputs_.active; }
  // Whether this body should be built anew from the working copy after another body committed its
  // node: it holds no flow drafts, and no unsaved change of its own or none made since the committing
  // body was built (which then started from what this one held).
  bool yieldsTo(const node_sessions::NodeEditorCommit& commit) const;

 signals:
  void fieldsBuilt();
  void questionLocateHandled(qint64 serial);
  // The title, the body field or the question section acted on the locate event of that serial.
  void locateHandled(qint64 serial);
  void savingChanged(bool saving);

 private:
  // Removes the node's session entries; another live body of the node (a page's opener scope may
  // differ) pushes its own entry again after the frame.
  static void removeSessionKeepingOthers(QPointer<state::StateContainer> outer, const Uuid& node,
                                         const NodeEditorBody* leaving);
  void updateTitleLocate();
  void onContent();
  void show(QWidget* view);
  QWidget* skeleton(const node_sessions::NodeEmbedContext& context);
  void buildFields(const node_sessions::NodeContentState& content);
  void refreshConfirm();
  // A change in one of the fields: stamped, tracked, and the confirm button follows.
  void onFieldChanged(QWidget* focus, bool questions);
  void schedulePush();
  // Pushes the session again when the working copy holds the node once more but the stack lost its
  // entry (an undo removed the node, a redo brought it back).
  void restoreLostSession();
  void scheduleGuide();
  void setSaving(bool saving);
  node_sessions::NodeSaveRequest currentPayload() const;

  QPointer<state::StateContainer> outer_;
  NodeEditorBodyInputs inputs_;
  std::shared_ptr<node_sessions::PendingChildLinks> scope_;
  // What the session entry reads; updated in place when the fields are built anew.
  std::shared_ptr<node_sessions::NodeSessionEditors> editors_;
  QString editorScopeId_;
  std::shared_ptr<node_sessions::TitleDelta> titleDelta_;
  std::unique_ptr<node_sessions::NodeEditorDirtyController> dirty_;
  std::unique_ptr<node_sessions::ProblemEditorRetention> retention_;
  node_fields::TitleLocateReaction* titleLocate_ = nullptr;
  QWidget* current_ = nullptr;
  QWidget* fields_ = nullptr;
  QWidget* confirmRow_ = nullptr;
  QPushButton* confirm_ = nullptr;
  BuiltField title_;
  BuiltField body_;
  QPointer<QWidget> titleFocus_;
  QPointer<QWidget> bodyFocus_;
  QPointer<QWidget> bodyField_;
  BuiltQuestionSection questions_;
  std::optional<node_fields::IssueLocateEvent> questionLocate_;
  QPointer<state::Subscription> dirtySubscription_;
  // The node, stored title and body the fields were built from.
  std::optional<std::tuple<Uuid, QString, std::optional<QString>>> builtFrom_;
  std::optional<node_sessions::NodeEditorConfirmDecision> shownDecision_;
  std::optional<Uuid> guidedNodeId_;
  bool saving_ = false;
  // Stamps of `node_sessions::nextEditorTick`: the last build of the fields, the last change in them.
  quint64 builtAt_ = 0;
  quint64 changedAt_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorlen::node_edit
