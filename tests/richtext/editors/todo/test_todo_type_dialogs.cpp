// The type editor and the type manager on their own: the editor's choices and preview, a failed save
// that keeps the dialog, a second save while one runs; deleting from the manager, also when it fails;
// and the looks of the four dialogs, light and dark.
#include <QtTest>

#include "await_task.h"
#include "frame/app_state/await_holder.h"
#include "frame/views/kit_button.h"
#include "richtext/editors/todo/todo_form_widgets.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/editors/todo/todo_type_badge.h"
#include "richtext/editors/todo/todo_type_editor_dialog.h"
#include "richtext/editors/todo/todo_type_holders.h"
#include "richtext/editors/todo/todo_type_manager_dialog.h"
#include "todo_fixture.h"

using namespace vorlen;
using namespace vorlen::todo;
using test::SignedInWorld;
using test::TodoWindow;

namespace {

// Waits until the shared holder has a value, so a dialog opened afterwards starts from the loaded
// list and the getTodoTypes call belonging to that load is already counted.
void waitForTypes(SignedInWorld& world) {
  test::runTask(app_state::awaitHolderValue(*world.container, todoTypesProvider));
}

// The lookup is recursive and by object name, so root can be a whole dialog or a single manager
// row. QVERIFY2 returns from this helper alone: a missing button records a failure, but the
// calling test goes on to its next line.
void click(QWidget* root, const QString& name) {
  auto* button = root->findChild<QAbstractButton*>(name);
  QVERIFY2(button, qPrintable(name));
  QTest::mouseClick(button, Qt::LeftButton);
}

// Keeps the order in which the rows are listed, so a comparison checks the order as well as the
// names.
QStringList rowNames(TodoTypeManagerDialog* manager) {
  QStringList names;
  for (auto* row : manager->rows()) names << row->type().name;
  return names;
}

}  // namespace

// Each test builds its own world and window, starts a dialog as a task and keeps the handle in
// `closed`. The dialog is then looked up in the window and driven through object names, and
// `closed` finishes once the dialog goes away. Waiting on it at the end keeps a running dialog
// from outliving the window it sits in.
class TodoTypeDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void theEditorOffersTheSixIconsInTheChosenColour() {
    SignedInWorld world;
    test::seedTodoAuthor(world);
    TodoWindow shown(*world.container);
    // Started without waiting, because the task ends when the dialog closes and the test has to
    // operate the dialog in between.
    const auto closed = test::start(showTodoTypeEditor(shown.page, *world.container));
    auto* editor = shown.waitForDialog<TodoTypeEditorDialog>();
    QVERIFY(editor);
    auto* preview = editor->findChild<TodoTypeBadge*>(QStringLiteral("todo-type-preview"));
    QCOMPARE(preview->name(), u"预览效果"_qs);
    auto* icons = editor->findChild<TodoSelect*>(QStringLiteral("todo-type-icon"));
    QCOMPARE(icons->shownText(), u"checklist"_qs);
    // The swatch is picked before the entries are read, since every icon entry must carry the
    // chosen colour, #10B981, and not the one the editor opened with.
    click(editor, QStringLiteral("todo-type-swatch-4"));
    QStringList keys;
    for (const auto& entry : icons->entries()) {
      keys << entry.text;
      QCOMPARE(entry.iconKey, entry.text);
      QCOMPARE(entry.color.rgba(), QColor(0x10, 0xB9, 0x81).rgba());
    }
    QCOMPARE(keys, (QStringList{"checklist", "bug", "note", "idea", "warning", "flag"}));
    // Emitting the signal stands for picking an entry from the list. The index counts from zero:
    // checklist 0, bug 1, note 2, idea 3.
    emit icons->activated(3);
    QCOMPARE(editor->iconKey(), u"idea"_qs);
    QCOMPARE(icons->shownText(), u"idea"_qs);
    // Exactly the chosen swatch is marked.
    int chosen = 0;
    for (auto* swatch : editor->findChildren<ColorSwatch*>()) chosen += swatch->isChosen() ? 1 : 0;
    QCOMPARE(chosen, 1);
    QVERIFY(editor->findChild<ColorSwatch*>(QStringLiteral("todo-type-swatch-4"))->isChosen());
    QCOMPARE(editor->findChild<ColorSwatch*>(QStringLiteral("todo-type-swatch-4"))->toolTip(), u"翡翠"_qs);
    click(editor, QStringLiteral("todo-type-cancel"));
    QVERIFY(test::waitDone(*closed));
    // Cancelling ends the task with an empty result, and the call count below shows that nothing
    // was sent.
    QVERIFY(!closed->get());
    QCOMPARE(world.server.callCount(u"todoType"_qs, u"createTodoType"_qs), 0);
  }

  // A failed create is reported and leaves the dialog open with its save action back.
  void aFailedSaveKeepsTheDialog() {
    SignedInWorld world;
    test::seedTodoAuthor(world);
    waitForTypes(world);
    standin::todoTypeDataOf(world.server).failing.insert(u"createTodoType"_qs);
    TodoWindow shown(*world.container);
    const auto closed = test::start(showTodoTypeEditor(shown.page, *world.container));
    auto* editor = shown.waitForDialog<TodoTypeEditorDialog>();
    QVERIFY(editor);
    editor->findChild<QLineEdit*>(QStringLiteral("todo-type-name"))->setText(QStringLiteral("排版"));
    auto* save = editor->findChild<views::KitButton*>(QStringLiteral("todo-type-save"));
    QTest::mouseClick(save, Qt::LeftButton);
    // Checked directly after the click, while the request is still running; once it has ended the
    // label and the enabled state are back to normal.
    QVERIFY(editor->isSaving());
    QCOMPARE(save->text(), u"保存中..."_qs);
    QVERIFY(!save->isEnabled());
    // A second save while the first runs sends nothing more.
    editor->save();
    QTRY_VERIFY_WITH_TIMEOUT(!editor->isSaving(), 5000);
    // The click and the direct save() call together must give one request.
    QCOMPARE(world.server.callCount(u"todoType"_qs, u"createTodoType"_qs), 1);
    QCOMPARE(save->text(), u"保存"_qs);
    QVERIFY(save->isEnabled());
    QVERIFY(!shown.toasts().isEmpty());
    QVERIFY(!closed->done);
    // This is the load from waitForTypes. A failed create must not fetch the list again, which
    // would make it 2.
    QCOMPARE(world.server.callCount(u"todoType"_qs, u"getTodoTypes"_qs), 1);
    click(editor, QStringLiteral("todo-type-cancel"));
    QVERIFY(test::waitDone(*closed));
  }

  void theManagerDeletesOwnTypesAndKeepsARowWhoseDeleteFailed() {
    SignedInWorld world;
    test::seedTodoAuthor(world);
    waitForTypes(world);
    TodoWindow shown(*world.container);
    // The last argument is the id of the currently selected type. 0 is the built-in one, so row 0
    // is expected to be marked.
    const auto closed = test::start(showTodoTypeManager(shown.page, *world.container, 0));
    auto* manager = shown.waitForDialog<TodoTypeManagerDialog>();
    QVERIFY(manager);
    QCOMPARE(rowNames(manager), (QStringList{u"默认"_qs, u"排版优化"_qs, u"查资料"_qs}));
    QVERIFY(manager->rows()[0]->isSelectedType());
    // Row 1 is 排版优化. After its removal 查资料 moves up to row 1, which is why the second delete below
    // uses the same index.
    click(manager->rows()[1], QStringLiteral("todo-type-delete"));
    QTRY_COMPARE_WITH_TIMEOUT(rowNames(manager), (QStringList{u"默认"_qs, u"查资料"_qs}), 5000);
    QVERIFY(!closed->done);

    standin::todoTypeDataOf(world.server).failing.insert(u"deleteTodoType"_qs);
    click(manager->rows()[1], QStringLiteral("todo-type-delete"));
    // The toast is awaited first because the row names are the same before and after a failed
    // delete, so they could not tell that the request has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!shown.toasts().isEmpty(), 5000);
    QCOMPARE(rowNames(manager), (QStringList{u"默认"_qs, u"查资料"_qs}));
    QVERIFY(!closed->done);

    // The built-in type can still be chosen.
    QTest::mouseClick(manager->rows()[0], Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(test::waitDone(*closed));
    // Id 0 is a real choice, so the result is compared with a filled optional; testing the number
    // for truth would confuse it with no choice.
    QCOMPARE(closed->get(), std::optional<qint64>(0));
  }

  void pictures_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  // The four dialogs open one after another in the same window. Each block closes its dialog and
  // waits for the task before the next begins, so a picture holds one dialog at a time. The types
  // are loaded up front so that the pictures do not depend on when the list arrives.
  void pictures() {
    QFETCH(bool, dark);
    const QString suffix = dark ? u"-dark"_qs : u"-light"_qs;
    SignedInWorld world;
    test::seedTodoAuthor(world);
    waitForTypes(world);
    TodoWindow shown(*world.container, dark);
    richtext::editor::RichTextController controller;
    {
      const auto closed = test::start(openTodoEmbedDialog(shown.page, &controller));
      auto* item = shown.waitForDialog<TodoItemDialog>();
      QVERIFY(item);
      item->findChild<TodoContentField*>()->setText(QStringLiteral("补充第 3 问的受力分析图，并核对单位"));
      VORLEN_CHECK_VIEW(&shown.window, u"todo-item-insert"_qs + suffix);
      click(item, QStringLiteral("todo-item-cancel"));
      QVERIFY(test::waitDone(*closed));
    }
    {
      // Fixed values keep the picture the same on each run. Type 12 is the seeded 查资料, so the
      // dialog opens on one of the author's own types.
      const Json stored{{"id", "4a1f2b3c-0000-4000-8000-00000000aaaa"},
                        {"type_id", 12},
                        {"content", "查一下这道题的原始出处"},
                        {"is_resolved", true},
                        {"author_id", 1},
                        {"created_at", "2025-03-01T08:05:09.123"}};
      const auto closed =
          test::start(openTodoEmbedDialog(shown.page, &controller, stored, [](const Json&) {}));
      auto* item = shown.waitForDialog<TodoItemDialog>();
      QVERIFY(item);
      VORLEN_CHECK_VIEW(&shown.window, u"todo-item-edit"_qs + suffix);
      click(item, QStringLiteral("todo-item-cancel"));
      QVERIFY(test::waitDone(*closed));
    }
    {
      const auto closed = test::start(showTodoTypeEditor(shown.page, *world.container));
      auto* editor = shown.waitForDialog<TodoTypeEditorDialog>();
      QVERIFY(editor);
      editor->findChild<QLineEdit*>(QStringLiteral("todo-type-name"))->setText(QStringLiteral("排版优化"));
      click(editor, QStringLiteral("todo-type-swatch-5"));
      VORLEN_CHECK_VIEW(&shown.window, u"todo-type-editor"_qs + suffix);
      click(editor, QStringLiteral("todo-type-cancel"));
      QVERIFY(test::waitDone(*closed));
    }
    {
      // Opened with 12, so the marked row is 查资料 and not the built-in type as in the delete test.
      const auto closed = test::start(showTodoTypeManager(shown.page, *world.container, 12));
      auto* manager = shown.waitForDialog<TodoTypeManagerDialog>();
      QVERIFY(manager);
      VORLEN_CHECK_VIEW(&shown.window, u"todo-type-manager"_qs + suffix);
      click(manager, QStringLiteral("todo-type-manager-close"));
      QVERIFY(test::waitDone(*closed));
    }
  }
};

QTEST_MAIN(TodoTypeDialogsTest)
#include "test_todo_type_dialogs.moc"
