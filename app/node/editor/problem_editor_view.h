#pragma once
// The problem editor of one question tab: "题目内容" with the node's rich toolbar, "最终答案" with the
// inline format toolbar, and "详细解析", the question's solution flow section. The documents live in the
// question's editor state (problemEditorProvider); the view reports every change to the working copy
// and its host, keeps the keyboard scope and the toolbars on the field the author works in, registers
// the content's toolbar binding with the overlay host (the answer registers none), takes to-do jumps
// and locate events once per serial, and rewrites an answer that normalises differently once.
//
// The toolbar target: the answer when it is engaged (focus, a pending press or its toolbar in use) and
// holds the app's scope; else the content when engaged (or its child dialog is open); else the answer
// when engaged; else none, and no toolbar shows.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "node/fields/editor_focus_handoff.h"
#include "node/fields/issue_locate.h"
#include "node/fields/problem_editor_helpers.h"
#include "node/fields/slash_todo_trigger.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/problem_editor.h"
#include "richtext/docx_import/docx_import_run.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/toolbar/inline_format_toolbar.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"

namespace vorlen::node_editor {

class ProblemMediaRefresh;

struct ProblemEditorViewInputs {
  node_sessions::NodeEditorOwner owner;
  Problem problem;
  int problemIndex = 0;
  QString editorScopeId;
  bool selectedTab = true;
  bool hostActive = true;
  // The node editor's draft scope, for the flow section when the node has no session.
  std::shared_ptr<node_sessions::PendingChildLinks> draftScope;
  std::function<void(const QString& toolbarKey)> reportToolbarKey;
  std::function<void()> onChanged;
  std::function<void(qint64 serial)> onLocateHandled;
  // The content's insert actions; absent ones are not offered (never on the answer).
  std::function<void(richtext::editor::RichTextController*)> onInsertImage;
  std::function<void(richtext::editor::RichTextController*)> onInsertVideo;
  std::function<void()> onImportDocx;
  std::function<void()> onIntroduceChildNodes;
  // How a node referenced in the question's content or flow opens; absent: such references do not open.
  node_sessions::NodeReferencePreview openReferencedNode;
};

enum class ProblemEditorTarget { none, content, answer };

class ProblemEditorView : public QWidget {
  Q_OBJECT
 public:
  ProblemEditorView(state::StateContainer& container, ProblemEditorViewInputs inputs,
                    QWidget* parent = nullptr);
  ~ProblemEditorView() override;

  // Null until the question's state is there.
  richtext::editor::RichTextEditor* contentEditor() const { return content_; }
  richtext::editor::RichTextEditor* answerEditor() const { return answer_; }
  // The content's controller; null until the question's state is there.
  const std::shared_ptr<richtext::editor::RichTextController>& contentController() const {
    return shownController_;
  }
  toolbar::NodeRichToolbar* richToolbar() const { return richToolbar_; }
  toolbar::InlineFormatToolbar* answerToolbar() const { return answerToolbar_; }
  QWidget* flowSection() const { return flowSection_; }
  node_fields::EditorFocusHandoff* handoff() const { return handoff_; }
  ProblemEditorTarget target() const { return target_; }
  bool isActive() const { return inputs_.hostActive && inputs_.selectedTab; }
  const QString& toolbarSlotKey() const { return toolbarSlotKey_; }
  const ProblemEditorViewInputs& inputs() const { return inputs_; }
  const node_sessions::ProblemEditorArgs& args() const { return args_; }
  // The Word import into the content: one run at a time, its spinner beside the content's label.
  docx_import::DocxImportRun* docxImport() const { return docxImport_; }
  // The widget the floating toolbar would serve now (the content editor, or none).
  QWidget* toolbarField() const;

  void setActive(bool hostActive, bool selectedTab);
  void setProblem(const Problem& problem, int problemIndex);
  void setChildDialogOpen(bool open);
  // The locate event of the selected question (none clears); consumed once per serial while active.
  void setLocateEvent(const std::optional<node_fields::IssueLocateEvent>& event);
  void openTodoDialog();
  // Ctrl+M in the answer: edits the formula at the caret, else inserts one.
  void openAnswerFormula();
  // Edits the question's solution flow in the flow editor page (at the target when given); completes
  // once the page is gone and its result applied.
  QCoro::Task<void> openProblemSolutionFlowEditor(
      std::optional<node_fields::SolutionFlowLocateFocus> target = {},
      std::optional<node_fields::ModerationHitLocator> locator = {});
  // Bumped by every draft change of the flow editor; the flow section is named "flow-draft-<n>".
  int flowSectionRevision() const { return flowRevision_; }

 signals:
  void editorsReady();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onState();
  void buildFields(const node_sessions::ProblemEditorState& state);
  // The content's builders: the question's, its flow notices, then its node references.
  richtext::editor::EmbedBuilders contentBuilders(const node_sessions::ProblemEditorState& state);
  void showBody(QWidget* body);
  void updateToolbars();
  ProblemEditorTarget computeTarget() const;
  void registerBinding();
  void onContentChanged();
  void onAnswerChanged();
  void takeTodoLocateRequest();
  void reactToLocate();
  void afterActivityChange(bool wasActive);
  QString storedAnswer() const;
  void markEdited(QWidget* focus);
  void rebuildFlowSection();

  state::StateContainer& container_;
  ProblemEditorViewInputs inputs_;
  node_sessions::ProblemEditorArgs args_;
  QString contentEditorKey_;
  QString toolbarSlotKey_;
  QPointer<QWidget> body_;
  std::shared_ptr<richtext::editor::RichTextController> shownController_;
  QPointer<richtext::editor::RichTextEditor> content_;
  QPointer<richtext::editor::RichTextEditor> answer_;
  QPointer<QWidget> toolbarSlot_;
  QPointer<QWidget> answerToolbarSlot_;
  QPointer<toolbar::NodeRichToolbar> richToolbar_;
  QPointer<toolbar::InlineFormatToolbar> answerToolbar_;
  QPointer<QWidget> flowSection_;
  QPointer<QWidget> flowField_;
  int flowRevision_ = 0;
  node_fields::EditorFocusHandoff* handoff_ = nullptr;
  node_fields::SlashTodoTrigger* slashTodo_ = nullptr;
  node_fields::FirstChangeMarker* firstChange_ = nullptr;
  node_fields::AnswerDocumentReplacer* answerReplacer_ = nullptr;
  QPointer<node_fields::NodeEditorOverlayHostState> boundHost_;
  QPointer<state::Subscription> stateSubscription_;
  // Renews the question's media addresses while it is shown.
  ProblemMediaRefresh* mediaRefresh_ = nullptr;
  docx_import::DocxImportRun* docxImport_ = nullptr;
  ProblemEditorTarget target_ = ProblemEditorTarget::none;
  ProblemEditorTarget lastTarget_ = ProblemEditorTarget::content;
  bool childDialogOpen_ = false;
  std::optional<node_fields::IssueLocateEvent> locateEvent_;
  std::optional<qint64> lastLocated_;
};

// The question's flow section: the notice for a question never saved, else its solution flow as the
// editor would open it, with its blocking issues, in the scoped flow view; the edit button calls onEdit
// and an issue that leads somewhere calls onLocate.
QWidget* buildProblemFlowSection(
    state::StateContainer& container, const Problem& problem,
    const std::shared_ptr<node_sessions::PendingChildLinks>& draftScope,
    const node_sessions::NodeEmbedContext& context, std::function<void()> onEdit = {},
    std::function<void(const node_fields::SolutionFlowLocateFocus&)> onLocate = {});

}  // namespace vorlen::node_editor
