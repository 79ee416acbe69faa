#pragma once
// "插入待办事项" / "编辑待办事项": the one dialog that creates an author to-do at the caret of a rich-text
// field or edits an existing one (its content, type and resolved flag).
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/embed_views/todo_embed_view.h"
#include "runtime/json.h"

namespace vorlen::views {
class KitButton;
}

namespace vorlen::todo {

class TodoCheckBox;
class TodoContentField;
class TodoSelect;

// Receives the finished map instead of the default insertion.
using TodoSubmit = std::function<void(const Json& todoMap)>;

class TodoItemDialog : public QWidget {
  Q_OBJECT
 public:
  // Edit mode exactly when an existing to-do's map is given.
  TodoItemDialog(state::StateContainer& container, richtext::editor::RichTextController* controller,
                 std::optional<Json> existingTodo, TodoSubmit onSubmit, QWidget* parent = nullptr);

  bool isEditing() const { return existing_.has_value(); }
  qint64 selectedTypeId() const { return typeId_; }
  bool isSubmitting() const { return submitting_; }
  // The confirm action: refuses blank content with a toast; a second press while one runs does nothing.
  void submit();

 private:
  void onTypesChanged();
  void selectType(qint64 typeId);
  // A type id that the loaded list does not hold falls back to the built-in type.
  void applyResetRule();
  void refreshSelect();
  void manageTypes();
  void finish(const Json& map);
  static QCoro::Task<void> submitWhenUserKnown(QPointer<TodoItemDialog> self,
                                               QPointer<state::StateContainer> container, QString content);
  static QCoro::Task<void> openManager(QPointer<TodoItemDialog> self,
                                       QPointer<state::StateContainer> container, qint64 typeId);

  QPointer<state::StateContainer> container_;
  QPointer<richtext::editor::RichTextController> controller_;
  std::optional<Json> existing_;
  TodoSubmit onSubmit_;
  qint64 typeId_ = 0;
  bool submitting_ = false;
  TodoContentField* content_;
  TodoSelect* type_;
  TodoCheckBox* resolved_ = nullptr;
};

// Shows the dialog for the controller, through the focus-scoped dialog, and completes when it closes.
// Without an existing map a new to-do is inserted at the caret; with onSubmit the map goes there instead.
QCoro::Task<void> openTodoEmbedDialog(QWidget* context, richtext::editor::RichTextController* controller,
                                      std::optional<Json> existingTodo = std::nullopt,
                                      TodoSubmit onSubmit = {});

// Where the tapped embed is in the document now (none once it has gone).
using TodoEmbedLocator = std::function<std::optional<qint64>()>;

// What a tap on a to-do in an editable field does: opens the dialog on the embed's data and puts the
// edited to-do in place of the tapped one, wherever it is by then, the caret right after it.
QCoro::Task<void> editTodoEmbedAt(QWidget* context, richtext::editor::RichTextController* controller,
                                  TodoEmbedLocator locate, Json embedData);

// The tap handler of to-do views in editable fields: editTodoEmbedAt on the tapped embed, for as long as
// the tapped view lives.
richtext::TodoEmbedTap editTodoOnTap();

}  // namespace vorlen::todo
