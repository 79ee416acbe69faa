#pragma once
// The question name control above the question tabs: a ghost button "题目名称" (tooltip "设置题目名称")
// that opens the question name field as a dialog and stores the confirmed name in the node's content.
// A busy flag shared with the tabs editor keeps a second dialog from opening; after the dialog the
// tabs editor's focus widget takes the focus again.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "frame/state/state.h"
#include "node/sessions/node_embed_context.h"
#include "node/sessions/problem_identity.h"
#include "records.h"

class QPushButton;

namespace vorlen::node_editor {

struct QuestionNameControlInputs {
  state::StateContainer* container = nullptr;
  // Keys the node's content (editContentProvider).
  node_sessions::NodeEditorOwner owner;
  Problem question;
  int index = 0;
  std::function<void()> onNameChanged;
  QPointer<QWidget> focusAfter;
  std::shared_ptr<bool> busy = std::make_shared<bool>(false);
};

class QuestionNameControl : public QWidget {
  Q_OBJECT
 public:
  explicit QuestionNameControl(QuestionNameControlInputs inputs, QWidget* parent = nullptr);

  QPushButton* button() const { return button_; }
  // The question shown now (the tabs editor's selection).
  void setQuestion(const Problem& question, int index);
  // True when a dialog ran, false when one was already open.
  QCoro::Task<bool> openQuestionNameDialog();
  // The dialog's confirm: true when a name was stored.
  bool renameQuestion(const QString& submitted);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void refreshIcon();

  QuestionNameControlInputs inputs_;
  QPushButton* button_ = nullptr;
  // The question's identity taken when the dialog opened.
  std::optional<node_sessions::ProblemIdentity> renaming_;
};

}  // namespace vorlen::node_editor
