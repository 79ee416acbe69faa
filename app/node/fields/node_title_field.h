#pragma once
// The node title: a one-line rich field labelled "标题" at the top of every node editor, with formulas,
// symbols and author to-dos but no line breaks, images, videos, tables or child nodes.
//
// Usage (the node editor body): make the title controller (an editable one, see
// clipboard::createRichTextController), build the field with it, the placeholder of the node's kind
// (placeholderFor) and whether the body is the one the author works in; read the title from the
// controller when the node is saved. `editor()` is the field's focus node. While it has the focus the
// app's keyboard scope is titleEditor with the controller; a field that turns inactive gives its
// focus up after the frame. Enter inserts nothing; the formula button edits the formula at the caret or
// inserts one; "/todo" and Ctrl+Shift+T open the to-do dialog.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "frame/state/state.h"
#include "node/fields/slash_todo_trigger.h"
#include "records.h"
#include "richtext/editor/rich_text_editor.h"

class QAbstractButton;
class QHBoxLayout;

namespace vorlen::node_fields {

struct NodeTitleFieldInputs {
  std::shared_ptr<richtext::editor::RichTextController> controller;
  QString placeholder;
  bool active = true;
};

class NodeTitleField : public QWidget {
  Q_OBJECT
 public:
  // "请输入精讲标题", "请输入导学标题" or "请输入题型标题".
  static QString placeholderFor(ServerNodeKind kind);

  NodeTitleField(state::StateContainer& container, NodeTitleFieldInputs inputs, QWidget* parent = nullptr);
  ~NodeTitleField() override;

  richtext::editor::RichTextEditor* editor() const { return editor_; }
  richtext::editor::RichTextController* controller() const { return inputs_.controller.get(); }
  QAbstractButton* formulaButton() const { return formulaButton_; }
  QWidget* symbolButton() const { return symbolButton_; }
  // The field's own key, made once.
  const QString& editorKey() const { return editorKey_; }
  bool isActive() const { return inputs_.active; }

  void setController(std::shared_ptr<richtext::editor::RichTextController> controller);
  void setPlaceholder(const QString& placeholder);
  void setActive(bool active);

  // What the formula button does: the formula at the caret is edited, else a new one goes in there.
  void openFormulaDialog();
  // The to-do dialog at the caret.
  void openTodoDialog();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyKeyBindings();
  void onFocusChange();
  void leaveWhenInactive();
  void fitHeight();

  state::StateContainer& container_;
  NodeTitleFieldInputs inputs_;
  QString editorKey_;
  richtext::editor::RichTextEditor* editor_ = nullptr;
  QAbstractButton* formulaButton_ = nullptr;
  QWidget* symbolButton_ = nullptr;
  SlashTodoTrigger* slashTodo_ = nullptr;
  QHBoxLayout* row_ = nullptr;
};

}  // namespace vorlen::node_fields
