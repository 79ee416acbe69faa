/*
 * Builds the form for one to-do and passes the finished map to a submit callback or, without one,
 * to the controller's selection. The chosen type lives in typeId_, not in the combo box: a pick, a
 * change of the type list and the manager's result all go through the reset rule and then redraw
 * the select. Submitting is a coroutine because a new to-do may have to wait for the user record.
 * The dialog's coroutines hold QPointers and test them again after a wait, since the dialog can
 * close meanwhile. A tap on an existing embed reaches the same form through editTodoOnTap and
 * editTodoEmbedAt.
 */
#include "todo_item_dialog.h"

#include <qcoro/qcorosignal.h>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "frame/shell/guarded_action.h"
#include "frame/state/state_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "richtext/editors/todo/todo_form_widgets.h"
#include "richtext/editors/todo/todo_item.h"
#include "richtext/editors/todo/todo_style.h"
#include "richtext/editors/todo/todo_type_holders.h"
#include "richtext/editors/todo/todo_type_manager_dialog.h"
#include "todo_embed.h"

namespace vorlen::todo {

namespace {

using UserValue = state::AsyncValue<std::optional<User>>;

// The signed-in author's key; 0 without a user or author record (loading and failures count as none).
qint64 authorKeyOf(const UserValue* user) {
  // Two layers can be empty: the state may have no value, and a value may hold no user. Each is
  // tested before it is dereferenced.
  if (!user || user->isLoading() || !user->valueOrNull()) return 0;
  const std::optional<User>& record = *user->valueOrNull();
  if (!record || !record->authorId) return 0;
  return richtext::todoAuthorKey(record->authorId->text());
}

}  // namespace

TodoItemDialog::TodoItemDialog(state::StateContainer& container,
                               richtext::editor::RichTextController* controller,
                               std::optional<Json> existingTodo, TodoSubmit onSubmit, QWidget* parent)
    : QWidget(parent),
      container_(&container),
      controller_(controller),
      existing_(std::move(existingTodo)),
      onSubmit_(std::move(onSubmit)) {
  setObjectName(QStringLiteral("todo-item-dialog"));
  // Reads the member, because the parameter was already moved from in the initializer list.
  const TodoItemChoice start = choiceOf(existing_);
  typeId_ = start.typeId;

  auto* body = new QWidget;
  body->setFixedWidth(style::kItemDialogWidth);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kFieldSpacing);

  content_ = new TodoContentField;
  content_->setObjectName(QStringLiteral("todo-item-content"));
  content_->setPlaceholderText(QStringLiteral("请输入待办事项内容"));
  content_->setText(start.content);
  column->addWidget(todo::labeledField(QStringLiteral("待办内容"), content_));

  type_ = new TodoSelect(QStringLiteral("选择待办类型"));
  type_->setObjectName(QStringLiteral("todo-item-type"));
  // QComboBox emits activated only for a choice by the user, so entries set from code in
  // refreshSelect do not come back here.
  connect(type_, &QComboBox::activated, this,
          [this](int index) { selectType(type_->itemData(index).toLongLong()); });
  auto* manage = new TodoIconButton(TodoActionIcon::manageTypes, QStringLiteral("管理类型"));
  manage->setObjectName(QStringLiteral("todo-item-manage-types"));
  connect(manage, &QAbstractButton::clicked, this, &TodoItemDialog::manageTypes);
  auto* typeRow = new QWidget;
  auto* row = new QHBoxLayout(typeRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kRowGap);
  row->addWidget(type_, 1);
  row->addWidget(manage, 0, Qt::AlignBottom);
  // The label belongs to the select; the button sits beside it at its height.
  auto* typeField = todo::labeledField(QStringLiteral("待办类型"), typeRow);
  column->addWidget(typeField);

  // Only edit mode creates the check box. For a new to-do resolved_ stays null, which
  // submitWhenUserKnown tests before reading it.
  if (isEditing()) {
    resolved_ = new TodoCheckBox(QStringLiteral("已解决"));
    resolved_->setObjectName(QStringLiteral("todo-item-resolved"));
    resolved_->setChecked(start.isResolved);
    column->addWidget(resolved_, 0, Qt::AlignLeft);
  }

  auto* cancel = new views::KitButton(QStringLiteral("取消"), views::ButtonVariant::outline);
  cancel->setObjectName(QStringLiteral("todo-item-cancel"));
  connect(cancel, &QPushButton::clicked, this, [this] { views::closeScopedDialog(this, std::any()); });
  auto* confirm = new views::KitButton(isEditing() ? QStringLiteral("更新") : QStringLiteral("插入"),
                                       views::ButtonVariant::primary);
  confirm->setObjectName(QStringLiteral("todo-item-confirm"));
  connect(confirm, &QPushButton::clicked, this, &TodoItemDialog::submit);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(
      new views::KitDialog(isEditing() ? QStringLiteral("编辑待办事项") : QStringLiteral("插入待办事项"),
                           body, {cancel, confirm}));

  auto* types = container.watch(todoTypesProvider, this);
  connect(types, &state::Subscription::changed, this, &TodoItemDialog::onTypesChanged);
  // The direct call fills the select from what the provider holds now; the connection above covers
  // the changes after that.
  onTypesChanged();
  setFocusProxy(content_);
}

// The rule runs first so that the select is drawn with the id that remains after it.
void TodoItemDialog::onTypesChanged() {
  applyResetRule();
  refreshSelect();
}

void TodoItemDialog::selectType(qint64 typeId) {
  typeId_ = typeId;
  applyResetRule();
  refreshSelect();
}

void TodoItemDialog::applyResetRule() {
  if (!container_) return;
  const auto* value = container_->peek(todoTypesProvider);
  const std::vector<TodoTypeView>* loaded = value ? loadedTodoTypesOf(*value) : nullptr;
  // Only a list that says which types exist may take a stored type away: not one from a failed load, and
  // not the list of before a reload that runs now.
  if (!loaded) return;
  // With loaded ids 3 and 5, a typeId_ of 5 stays, while 7 finds no match and becomes 0.
  const bool known =
      std::any_of(loaded->begin(), loaded->end(), [this](const auto& t) { return t.id == typeId_; });
  if (!known) typeId_ = 0;
}

void TodoItemDialog::refreshSelect() {
  if (!container_) return;
  const std::vector<TodoTypeView> types = todoTypeListOf(container_->peek(todoTypesProvider));
  std::vector<SelectEntry> entries;
  for (const auto& type : types)
    entries.push_back({type.name, type.icon, parseTodoTypeColor(type.color), true, type.id});
  type_->setEntries(entries);
  // The id is passed on unchanged even when the name comes from the fallback, so a stored id
  // survives while the list is not loaded and only its label differs.
  type_->setShown(findTodoTypeOrDefault(types, typeId_).name, typeId_);
}

void TodoItemDialog::manageTypes() {
  openManager(QPointer<TodoItemDialog>(this), container_, typeId_);
}

// Static with guarded pointers, because manageTypes does not await the task and the dialog may be
// destroyed while the manager is open.
QCoro::Task<void> TodoItemDialog::openManager(QPointer<TodoItemDialog> self,
                                              QPointer<state::StateContainer> container, qint64 typeId) {
  if (!self || !container) co_return;
  try {
    auto managing = showTodoTypeManager(self, *container, typeId);
    const std::optional<qint64> chosen = co_await std::move(managing);
    // Without a choice typeId_ stays as it is; a list changed in the manager arrives through the
    // subscription instead.
    if (chosen && self) self->selectType(*chosen);
  } catch (...) {
    // Nothing awaits this task, so an exception has to be reported here or it would go unnoticed.
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("TodoItemDialog.manageTypes"), errors::ErrorDisplayMode::toast,
                           self.data());
  }
}

void TodoItemDialog::submit() {
  if (submitting_ || !container_) return;
  const QString content = content_->text().trimmed();
  if (content.isEmpty()) {
    errors::ErrorToast::show(this, QStringLiteral("请输入待办内容"));
    return;
  }
  // Set before the call, because the coroutine runs at once and can finish inside it when the user
  // is already known. After a success it stays set, as finish closes the dialog.
  submitting_ = true;
  submitWhenUserKnown(QPointer<TodoItemDialog>(this), container_, content);
}

// The content is fixed at the press, while the type and the resolved flag are read after the wait,
// so a type reset by a list change in between is respected.
QCoro::Task<void> TodoItemDialog::submitWhenUserKnown(QPointer<TodoItemDialog> self,
                                                      QPointer<state::StateContainer> container,
                                                      QString content) {
  try {
    // A new to-do needs its author: while the user state still loads, the map waits for it.
    if (self && container && !self->isEditing()) {
      // A local owner ties the subscription to this block instead of the dialog's lifetime.
      QObject owner;
      state::Subscription* user = container->watch(app_state::userRecordSourceProvider, &owner);
      // A change may still leave the state loading, so the test is repeated after each signal. The
      // pointers come first, because either object may have gone during the wait.
      while (self && container && container->read(app_state::userRecordSourceProvider).isLoading()) {
        co_await qCoro(user, &state::Subscription::changed);
      }
    }
    if (!self || !container) co_return;
    const TodoItemChoice choice{content, self->typeId_, self->resolved_ && self->resolved_->isChecked()};
    // Edit mode did not wait, so this can be 0 there; buildTodoMap then keeps the author of the
    // existing to-do.
    const qint64 author = authorKeyOf(container->peek(app_state::userRecordSourceProvider));
    self->finish(buildTodoMap(self->existing_, choice, author, Timestamp::now().toLocal()));
  } catch (...) {
    // Lets the user press confirm again after a failure, with the dialog still open.
    if (self) self->submitting_ = false;
    errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("TodoItemDialog.submit"),
                           errors::ErrorDisplayMode::toast, self.data());
  }
}

// The callback takes precedence over the controller. With neither, for instance when the editor
// has gone, the dialog just closes. Closing comes last because the steps before it use the
// dialog's members.
void TodoItemDialog::finish(const Json& map) {
  if (onSubmit_) {
    onSubmit_(map);
  } else if (controller_) {
    insertTodoEmbedAtSelection(*controller_, map);
  }
  views::closeScopedDialog(this, std::any());
}

QCoro::Task<void> openTodoEmbedDialog(QWidget* context, richtext::editor::RichTextController* controller,
                                      std::optional<Json> existingTodo, TodoSubmit onSubmit) {
  state::StateContainer* container = state::StateScope::containerOf(context);
  // Thrown inside a coroutine, so the error reaches whoever awaits the task, not the plain call.
  if (!container) throw state::StateError(QStringLiteral("openTodoEmbedDialog needs a StateScope"));
  QPointer<richtext::editor::RichTextController> target(controller);
  auto showing =
      views::showScopedDialog<bool>(context, [container, target, existingTodo, onSubmit]() -> QWidget* {
        return new TodoItemDialog(*container, target.data(), existingTodo, onSubmit);
      });
  co_await std::move(showing);
}

QCoro::Task<void> editTodoEmbedAt(QWidget* context, richtext::editor::RichTextController* controller,
                                  TodoEmbedLocator locate, Json embedData) {
  QPointer<richtext::editor::RichTextController> target(controller);
  // The offset is asked for on submit, not on tap, because the document may change while the
  // dialog is open: an embed tapped at 12 is found at 17 after five characters are inserted before
  // it. If it has gone, nothing is written.
  auto replace = [target, locate](const Json& map) {
    if (!target || !locate) return;
    if (const std::optional<qint64> offset = locate()) replaceTodoEmbedAt(*target, *offset, map);
  };
  // Data that is no object gives no map, so the dialog opens in insert mode, yet its result still
  // replaces the tapped embed.
  auto editing = openTodoEmbedDialog(context, controller, todoMapOf(embedData), replace);
  co_await std::move(editing);
}

richtext::TodoEmbedTap editTodoOnTap() {
  return [](QWidget* context, richtext::editor::RichTextController* controller,
            const richtext::editor::EmbedContext& embed) {
    // The embed is captured by copy, since the handler only has a reference and the locator is
    // called long after the tap has returned.
    shell::startGuarded(QStringLiteral("TodoEmbed.edit"), context, [context, controller, embed] {
      return editTodoEmbedAt(
          context, controller, [embed] { return embed.offset(); }, embed.node.data);
    });
  };
}

}  // namespace vorlen::todo
