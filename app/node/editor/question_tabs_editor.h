#pragma once
// The question section of a question-type node: a toolbar (the question name control; when the question
// list may change, the arrows, "新增题目" and delete; the help bubbles), one tab per question (its name
// or "题目 " and its position, a red dot when it references removed data) and the problem editor of the
// selected question. The list lives in the node's content (EditContent); every toolbar action reports
// the change and calls the change callback. Locate events go to the selected question's editor; one for
// a question's name switches to that question and opens the name dialog once.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "frame/views/tab_strip.h"
#include "node/editor/problem_editor_view.h"
#include "node/fields/issue_locate.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/edit_content.h"
#include "node/sessions/node_edit_sessions.h"

class QAbstractButton;
class QStackedWidget;
class QHBoxLayout;

namespace vorlen::node_editor {

class QuestionNameControl;

struct QuestionTabsEditorInputs {
  node_sessions::NodeEditorOwner owner;
  QString editorScopeId;
  std::shared_ptr<node_sessions::PendingChildLinks> draftScope;
  bool active = true;
  std::function<void()> onChanged;
  std::function<void(qint64 serial)> onLocateHandled;
  // Handed to every problem editor; absent ones are not offered.
  std::function<void(richtext::editor::RichTextController*)> onInsertImage;
  std::function<void(richtext::editor::RichTextController*)> onInsertVideo;
  std::function<void()> onImportDocx;
  std::function<void()> onIntroduceChildNodes;
  // How a node referenced in the question's flow opens; absent: such references do not open.
  node_sessions::NodeReferencePreview openReferencedNode;
};

class QuestionTabsEditor : public QWidget {
  Q_OBJECT
 public:
  QuestionTabsEditor(state::StateContainer& container, QuestionTabsEditorInputs inputs,
                     QWidget* parent = nullptr);

  views::TabStrip* tabs() const { return tabs_; }
  QWidget* toolbar() const { return toolbar_; }
  QuestionNameControl* nameControl() const { return nameControl_; }
  // The selected question's editor; null while the content loads.
  ProblemEditorView* selectedEditor() const;
  QAbstractButton* button(const QString& objectName) const;
  // The field the floating toolbar would serve (the selected question's content).
  QWidget* toolbarField() const;
  const std::shared_ptr<bool>& nameDialogBusy() const { return busy_; }

  void setActive(bool active);
  void setLocateEvent(const std::optional<node_fields::IssueLocateEvent>& event);

  // The toolbar's actions.
  void moveSelected(int delta);
  void addQuestion();
  // Asks first; removes the selected question when confirmed.
  void deleteSelected();

 signals:
  // The selected question or its editor changed (after the frame).
  void selectionSettled();

 private:
  void onContent();
  void rebuildToolbar(int count, bool mayChange, bool anyDirty);
  void syncEditors(const node_sessions::NodeContentState& state);
  void reactToLocate();
  void openNameDialogFor(qint64 serial);
  bool hasDirtyReference(const Problem& problem) const;
  node_sessions::EditContent& content() const;
  int selectedIndex() const;
  void reportChange();

  state::StateContainer& container_;
  QuestionTabsEditorInputs inputs_;
  QWidget* toolbar_ = nullptr;
  QHBoxLayout* toolbarRow_ = nullptr;
  QuestionNameControl* nameControl_ = nullptr;
  views::TabStrip* tabs_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QPointer<QWidget> loading_;
  // One editor per question, by its identity key.
  std::map<QString, QPointer<ProblemEditorView>> editors_;
  std::optional<node_sessions::NodeContentState> shown_;
  std::optional<std::tuple<int, bool, bool>> toolbarShape_;
  std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);
  std::optional<node_fields::IssueLocateEvent> locateEvent_;
  std::optional<qint64> handledSerial_;
  std::optional<qint64> waitingSerial_;
};

}  // namespace vorlen::node_editor
