// The to-do item dialog against the stand-in: inserting at the selection, editing in place, the type
// reset rule, blank content, the author of a new to-do, and choosing and creating types through the
// manager from the dialog.
#include <QRegularExpression>
#include <QUuid>
#include <QtTest>

#include "await_task.h"
#include "delta.h"
#include "embed_forms.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/await_holder.h"
#include "frame/views/kit_button.h"
#include "json_util.h"
#include "richtext/editors/todo/todo_form_widgets.h"
#include "richtext/editors/todo/todo_item.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/editors/todo/todo_type_badge.h"
#include "richtext/editors/todo/todo_type_editor_dialog.h"
#include "richtext/editors/todo/todo_type_holders.h"
#include "richtext/editors/todo/todo_type_manager_dialog.h"
#include "todo_embed.h"
#include "todo_fixture.h"

using namespace vorlen;
using namespace vorlen::todo;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;
using test::SignedInWorld;
using test::TodoWindow;

namespace {

// A document closes with a line break that counts toward its length, so "abc" becomes a delta of
// length 4 and the last caret position before the break is 3.
richtext::Delta textDocument(const QString& text) {
  richtext::Delta d;
  d.insert(text + QLatin1Char('\n'));
  return d;
}

// The to-do record of the embed at the offset, as the document stores it (inside the custom wrapper).
std::optional<Json> storedTodoAt(const RichTextController& controller, qint64 offset) {
  // Walks the ops and sums their lengths until the sum equals the offset. An embed counts as one
  // position, so in "ab", embed, "cd" the embed is found at 2. An offset that falls on or inside a
  // text op matches nothing and yields nullopt.
  qint64 at = 0;
  for (const auto& op : controller.document().ops()) {
    if (at == offset && op.isEmbedInsert()) {
      const Json& insert = op.embed();
      const Json* custom = richtext::member(insert, "custom");
      // The record is encoded twice: "custom" holds a string, that string decodes to an object
      // with the single key "author_todo", and its value is again a string holding the to-do's
      // JSON. An extra key beside "author_todo" is treated as no to-do at all.
      if (!custom || !custom->is_string()) return std::nullopt;
      const auto inner = richtext::decodeJson(std::string_view(custom->get_ref<const std::string&>()));
      if (!inner || inner->size() != 1 || !inner->contains("author_todo")) return std::nullopt;
      return richtext::decodeJson(std::string_view(inner->at("author_todo").get_ref<const std::string&>()));
    }
    at += op.length();
  }
  return std::nullopt;
}

// Returns the keys in the object's own iteration order. The list the new to-do is compared with is
// not alphabetical, so the comparison pins the order in which the keys are written as well as
// their names.
QStringList keysOf(const Json& object) {
  QStringList keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys << QString::fromStdString(it.key());
  return keys;
}

// Replaces the field's whole text directly instead of sending key presses, so spaces, tabs and
// line breaks reach the dialog exactly as given.
void typeContent(TodoItemDialog* dialog, const QString& text) {
  dialog->findChild<TodoContentField*>(QStringLiteral("todo-item-content"))->setText(text);
}

void chooseType(TodoItemDialog* dialog, qint64 typeId) {
  auto* select = dialog->findChild<TodoSelect*>(QStringLiteral("todo-item-type"));
  // Looks the entry up by the type id stored as its data, not by its label, so a test doesn't
  // depend on the order of the entries. An id that isn't offered gives -1.
  const int index = select->findData(typeId);
  // A failed check here marks the running test as failed but returns from this helper only; the
  // calling test carries on with its next line.
  QVERIFY2(index >= 0, "the type is not offered");
  // The signal is emitted by hand to stand for the user's pick. The dialog is thus driven through
  // the same signal as a real choice, without opening the popup.
  emit select->activated(index);
}

void click(QWidget* root, const QString& name) {
  auto* button = root->findChild<QAbstractButton*>(name);
  // Stops before the mouse event when no button has that object name, and reports the name that
  // was looked for.
  QVERIFY2(button, qPrintable(name));
  QTest::mouseClick(button, Qt::LeftButton);
}

void waitForTypes(SignedInWorld& world) {
  // Runs the wait for the type list to its end before returning, so what follows sees the outcome
  // of the first load instead of the loading state.
  test::runTask(app_state::awaitHolderValue(*world.container, todoTypesProvider));
}

// The label the select displays, which can differ from the dialog's selectedTypeId(): while the
// list is still loading, a stored type 9 is displayed as the built-in type.
QString shownType(TodoItemDialog* dialog) {
  return dialog->findChild<TodoSelect*>(QStringLiteral("todo-item-type"))->shownText();
}

// Type 11 is one of the two seeded types, so a loaded list can name it. The time has three
// fraction digits and no zone, which lets the editing test see it written back with six.
const Json kStoredTodo{{"id", "4a1f2b3c-0000-4000-8000-00000000aaaa"},
                       {"type_id", 11},
                       {"content", "补充图像"},
                       {"is_resolved", false},
                       {"author_id", 77},
                       {"created_at", "2025-03-01T08:05:09.123"}};

// "ab", the stored to-do, "cd".
std::unique_ptr<RichTextController> documentWithTodo(const Json& todo) {
  richtext::Delta d;
  d.insert(QStringLiteral("ab"));
  // Encodes the record the way storedTodoAt decodes it: the to-do becomes a string under
  // "author_todo", and that object is wrapped again. The embed sits at offset 2, "cd" at 3 and 4,
  // the final break at 5, so the document's length is 6.
  d.insertEmbed(richtext::wrapCustom(Json{{"author_todo", richtext::compactJson(todo)}}));
  d.insert(QStringLiteral("cd\n"));
  return std::make_unique<RichTextController>(d);
}

// Follows the embed at the offset through later changes.
TodoEmbedLocator locatorOf(RichTextController& controller, qint64 offset) {
  // The locator holds the embed's leaf instead of its offset, so it asks the controller anew each
  // time it is called: after two characters are inserted at the start it answers 4 instead of 2.
  // The QPointer makes it answer nullopt once the controller has been destroyed.
  QPointer<RichTextController> target(&controller);
  const auto leaf = controller.leafAt(offset).leaf;
  return [target, leaf]() -> std::optional<qint64> { return target ? target->offsetOf(leaf) : std::nullopt; };
}

// A user state that the test moves from loading to an author.
class UserSource : public state::Notifier<state::AsyncValue<std::optional<User>>> {
 public:
  // Stays in the loading state until the test calls arrive(), so the moment at which the author
  // becomes known is under the test's control.
  state::AsyncValue<std::optional<User>> build(state::Ref) override {
    return state::AsyncValue<std::optional<User>>::loading();
  }
  void arrive(User user) { setState(state::AsyncValue<std::optional<User>>::data(std::move(user))); }
};
const state::NotifierHolder<UserSource> testUserSource(QStringLiteral("testUserSource"),
                                                       state::Life::keepAlive);

// The signed-in author with the two seeded types, and a page to open dialogs from.
struct AuthorDesk {
  // The order of these two members matters: the window's initializer reads the container out of
  // world, so world must be built first. Destruction runs the other way round, and the window goes
  // before the container it uses.
  SignedInWorld world;
  TodoWindow shown{*world.container};
  explicit AuthorDesk(bool loadTypes = true) {
    test::seedTodoAuthor(world);
    if (loadTypes) waitForTypes(world);
  }
};

}  // namespace

// The dialog tests share one course: test::start launches the dialog's task and keeps its outcome
// in closed, waitForDialog fetches the open window, the test acts on it, and waitDone lets the
// task finish before the document is examined. Reading the document earlier could miss a write the
// task still has to make.
class TodoItemDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void insertionRanges_data() {
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("base");
    QTest::addColumn<qint64>("extent");
    QTest::addColumn<qint64>("index");
    QTest::addColumn<qint64>("replaced");
    QTest::newRow("caret") << qint64(6) << qint64(2) << qint64(2) << qint64(2) << qint64(0);
    // The selection may run in either direction: base 4 and extent 1 give the lower end 1 as the
    // index and 4 - 1 = 3 as the length to replace.
    QTest::newRow("range backwards") << qint64(6) << qint64(4) << qint64(1) << qint64(1) << qint64(3);
    // A base and extent of -1 mean no selection. The insertion then goes to length - 1, here 6 - 1
    // = 5, so that the document still ends with its line break.
    QTest::newRow("no selection goes before the final break")
        << qint64(6) << qint64(-1) << qint64(-1) << qint64(5) << qint64(0);
    QTest::newRow("empty document") << qint64(1) << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    // The extent 9 is cut back to 5, the position of the final break, which leaves 5 - 3 = 2
    // characters to replace. The break itself is not part of what gets replaced.
    QTest::newRow("past the end keeps the final break")
        << qint64(6) << qint64(3) << qint64(9) << qint64(3) << qint64(2);
  }
  void insertionRanges() {
    QFETCH(qint64, length);
    QFETCH(qint64, base);
    QFETCH(qint64, extent);
    QFETCH(qint64, index);
    QFETCH(qint64, replaced);
    // The parentheses around the braced value are needed: without them the macro would take the
    // comma between index and replaced as the start of another argument.
    QCOMPARE(todoInsertionRange(length, TextSelection{base, extent}), (TodoInsertionRange{index, replaced}));
  }

  void aNewTodoReplacesTheSelectionWithTheSixKeys() {
    AuthorDesk desk;
    auto& [world, shown] = desk;
    // The selection covers "bc" in a document of length 7, six letters and the final break.
    RichTextController controller(textDocument(QStringLiteral("abcdef")), TextSelection{1, 3});
    const auto closed = test::start(openTodoEmbedDialog(shown.page, &controller));
    auto* dialog = shown.waitForDialog<TodoItemDialog>();
    QVERIFY(dialog);
    QVERIFY(!dialog->isEditing());
    // The resolved box belongs to editing; a new to-do offers none and is stored below as not
    // resolved.
    QVERIFY(!dialog->findChild<TodoCheckBox*>());
    QCOMPARE(dialog->findChild<views::KitButton*>(QStringLiteral("todo-item-confirm"))->text(), u"插入"_qs);
    QCOMPARE(shownType(dialog), u"默认"_qs);
    // The spaces at both ends and the trailing line break must be gone from the stored content,
    // while the text between them stays as typed.
    typeContent(dialog, QStringLiteral("  补充图像的坐标刻度 \n"));
    chooseType(dialog, 12);
    QCOMPARE(shownType(dialog), u"查资料"_qs);
    click(dialog, QStringLiteral("todo-item-confirm"));
    QVERIFY(test::waitDone(*closed));

    // Two characters went and one embed came: 7 - 2 + 1 = 6. The caret is left right behind the
    // embed, at 1 + 1 = 2.
    QCOMPARE(controller.length(), qint64(6));
    QCOMPARE(controller.selection(), TextSelection::collapsed(2));
    const auto todo = storedTodoAt(controller, 1);
    QVERIFY(todo);
    QCOMPARE(keysOf(*todo),
             (QStringList{"id", "type_id", "content", "is_resolved", "author_id", "created_at"}));
    QVERIFY(!QUuid::fromString(QString::fromStdString(todo->at("id").get<std::string>())).isNull());
    // QUuid also parses the form with braces, which has 38 characters. The size of 36, 32 digits
    // and 4 hyphens, pins the form without them.
    QCOMPARE(todo->at("id").get<std::string>().size(), size_t(36));
    QCOMPARE(todo->at("type_id").get<qint64>(), 12);
    QCOMPARE(todo->at("content").get<std::string>(), std::string("补充图像的坐标刻度"));
    QCOMPARE(todo->at("is_resolved").get<bool>(), false);
    QCOMPARE(todo->at("author_id").get<qint64>(), richtext::todoAuthorKey(test::kMe.text()));
    // Local time, six fraction digits, no zone.
    const QString created = QString::fromStdString(todo->at("created_at").get<std::string>());
    QVERIFY2(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{6}$"_qs)
                 .match(created)
                 .hasMatch(),
             qPrintable(created));
    QCOMPARE(shown.openDialogs(), 0);
  }

  void editingKeepsIdAuthorAndTime_data() {
    QTest::addColumn<QString>("storedTime");
    QTest::addColumn<QString>("writtenTime");
    // A local time is written back with its fraction filled up to six digits, .123 becoming
    // .123000, and still without a zone. The second row shows that a trailing Z survives, so a UTC
    // time isn't turned into a local one.
    QTest::newRow("local") << "2025-03-01T08:05:09.123"
                           << "2025-03-01T08:05:09.123000";
    QTest::newRow("utc") << "2025-03-01T08:05:09.123456Z"
                         << "2025-03-01T08:05:09.123456Z";
  }
  void editingKeepsIdAuthorAndTime() {
    QFETCH(QString, storedTime);
    QFETCH(QString, writtenTime);
    AuthorDesk desk;
    auto& [world, shown] = desk;
    Json stored = kStoredTodo;
    stored["created_at"] = storedTime.toStdString();
    auto controller = documentWithTodo(stored);
    // The to-do is passed here as encoded text, while the test of the stored type passes the
    // decoded object; the dialog has to open from either form.
    const auto closed = test::start(editTodoEmbedAt(shown.page, controller.get(), locatorOf(*controller, 2),
                                                    richtext::compactJson(stored)));
    auto* dialog = shown.waitForDialog<TodoItemDialog>();
    QVERIFY(dialog);
    // The document moves on while the dialog is open: the edit lands where the to-do is then.
    controller->replaceText(0, 0, QStringLiteral("xy"));
    QVERIFY(dialog->isEditing());
    QCOMPARE(dialog->findChild<views::KitButton*>(QStringLiteral("todo-item-confirm"))->text(), u"更新"_qs);
    QCOMPARE(dialog->findChild<TodoContentField*>()->text(), u"补充图像"_qs);
    QCOMPARE(shownType(dialog), u"排版优化"_qs);
    typeContent(dialog, QStringLiteral("补充图像与刻度"));
    // Zero is the id of the built-in type, so choosing it stores 0 instead of leaving the key out.
    chooseType(dialog, 0);
    dialog->findChild<TodoCheckBox*>(QStringLiteral("todo-item-resolved"))->setChecked(true);
    click(dialog, QStringLiteral("todo-item-confirm"));
    QVERIFY(test::waitDone(*closed));

    // The two inserted characters make 6 + 2 = 8, and replacing one embed with another adds
    // nothing. The to-do has moved from 2 to 4, and the caret ends behind it at 5.
    QCOMPARE(controller->length(), qint64(8));
    QCOMPARE(controller->selection(), TextSelection::collapsed(5));
    const auto todo = storedTodoAt(*controller, 4);
    QVERIFY(todo);
    // Id, author and time come from the stored record and not from the person editing or the
    // moment of the edit; the type, the content and the resolved flag are what the dialog changes.
    QCOMPARE(todo->at("id"), stored.at("id"));
    QCOMPARE(todo->at("author_id").get<qint64>(), 77);
    QCOMPARE(QString::fromStdString(todo->at("created_at").get<std::string>()), writtenTime);
    QCOMPARE(todo->at("type_id").get<qint64>(), 0);
    QCOMPARE(todo->at("content").get<std::string>(), std::string("补充图像与刻度"));
    QCOMPARE(todo->at("is_resolved").get<bool>(), true);
  }

  void blankContentIsRefusedAndNothingIsWritten() {
    AuthorDesk desk(false);
    auto& [world, shown] = desk;
    RichTextController controller(textDocument(QStringLiteral("abc")));
    const auto closed = test::start(openTodoEmbedDialog(shown.page, &controller));
    auto* dialog = shown.waitForDialog<TodoItemDialog>();
    QVERIFY(dialog);
    // A space, a line break, a tab and a space: the content isn't empty as typed, yet nothing of
    // it is left after trimming.
    typeContent(dialog, QStringLiteral(" \n\t "));
    click(dialog, QStringLiteral("todo-item-confirm"));
    QCOMPARE(shown.toasts(), QStringList{u"请输入待办内容"_qs});
    QCOMPARE(controller.document(), textDocument(QStringLiteral("abc")));
    // The refusal leaves the dialog open with its task pending, so the author can go on typing.
    // Only the cancel below ends it, and that writes nothing either.
    QVERIFY(!closed->done);
    click(dialog, QStringLiteral("todo-item-cancel"));
    QVERIFY(test::waitDone(*closed));
    QCOMPARE(controller.document(), textDocument(QStringLiteral("abc")));
  }

  // The stored type of an existing item gives way to the built-in type only once a list says it is gone.
  void theStoredTypeIsResetOnlyByALoadedList_data() {
    QTest::addColumn<bool>("loadFails");
    QTest::addColumn<qint64>("saved");
    // The two rows differ in what is known: a list that loaded without type 9 proves the type gone
    // and resets it to 0, while a failed load proves nothing, so 9 must be saved back unchanged.
    QTest::newRow("loaded without it") << false << qint64(0);
    QTest::newRow("load failed") << true << qint64(9);
  }
  void theStoredTypeIsResetOnlyByALoadedList() {
    QFETCH(bool, loadFails);
    QFETCH(qint64, saved);
    AuthorDesk desk(false);
    auto& [world, shown] = desk;
    // The failure has to be in place before the first request for the types, which is why the desk
    // was built without waiting for them.
    if (loadFails) standin::todoTypeDataOf(world.server).failing.insert(u"getTodoTypes"_qs);
    Json stored = kStoredTodo;
    // The seeded types are 11 and 12, so a list that loads can't contain 9.
    stored["type_id"] = 9;
    auto controller = documentWithTodo(stored);
    const auto closed =
        test::start(editTodoEmbedAt(shown.page, controller.get(), locatorOf(*controller, 2), stored));
    auto* dialog = shown.waitForDialog<TodoItemDialog>();
    QVERIFY(dialog);
    // Before the first load has finished the item keeps its type; the select shows the built-in one.
    QCOMPARE(dialog->selectedTypeId(), 9);
    QCOMPARE(shownType(dialog), u"默认"_qs);
    waitForTypes(world);
    QCOMPARE(dialog->selectedTypeId(), saved);
    // Nothing has been edited, so the stored content passes the blank check and the saved type
    // shows the effect of the load alone.
    click(dialog, QStringLiteral("todo-item-confirm"));
    QVERIFY(test::waitDone(*closed));
    QCOMPARE(storedTodoAt(*controller, 2)->at("type_id").get<qint64>(), saved);
  }

  // A to-do confirmed while the user state still loads waits for its author instead of being written for
  // nobody; pressing again meanwhile does nothing.
  void aNewTodoWaitsForItsAuthor() {
    SignedInWorld world;
    test::seedTodoAuthor(world);
    // The container is replaced after seeding and before the window is made, because the window is
    // tied to the container it is given; AuthorDesk would already have built its window on the
    // earlier one. Server access still leads to the world's own clients and session, while the
    // user record now follows testUserSource.
    world.container = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{app_state::serverAccessProvider.overrideWithValue(
                                         {world.client.get(), &world.session, world.streamClient.get()}),
                                     app_state::userRecordSourceProvider.overrideWith(
                                         [](state::Ref ref) { return ref.watch(testUserSource); })});
    TodoWindow shown(*world.container);
    RichTextController controller(textDocument(QStringLiteral("abc")), TextSelection::collapsed(1));
    const auto closed = test::start(openTodoEmbedDialog(shown.page, &controller));
    auto* dialog = shown.waitForDialog<TodoItemDialog>();
    QVERIFY(dialog);
    typeContent(dialog, QStringLiteral("核对答案"));
    click(dialog, QStringLiteral("todo-item-confirm"));
    QVERIFY(dialog->isSubmitting());
    // The second press comes while the first still waits for the author. Pending events are then
    // run, so that a write made too early would show as a length other than 4.
    click(dialog, QStringLiteral("todo-item-confirm"));
    QCoreApplication::processEvents();
    QCOMPARE(controller.length(), qint64(4));
    world.container->notifier(testUserSource)
        .arrive(User{.id = test::kMe, .authUserId = test::kMe, .authorId = test::kMe});
    QVERIFY(test::waitDone(*closed));
    // Exactly one embed was added to the four positions of "abc" and its break; if both presses
    // had been carried out, the length would be 6.
    QCOMPARE(controller.length(), qint64(5));
    QCOMPARE(storedTodoAt(controller, 1)->at("author_id").get<qint64>(),
             richtext::todoAuthorKey(test::kMe.text()));
  }

  // Through the manager: the list with its kinds, a new type (trimmed name) that the item then takes.
  void typesAreManagedFromTheItemDialog() {
    AuthorDesk desk;
    auto& [world, shown] = desk;
    RichTextController controller(textDocument(QStringLiteral("abc")));
    const auto closed = test::start(openTodoEmbedDialog(shown.page, &controller));
    auto* item = shown.waitForDialog<TodoItemDialog>();
    QVERIFY(item);
    // Type 11 is chosen first so that the manager has a current type to mark, the row at index 1.
    chooseType(item, 11);
    click(item, QStringLiteral("todo-item-manage-types"));
    auto* manager = shown.waitForDialog<TodoTypeManagerDialog>();
    QVERIFY(manager);
    const auto rows = manager->rows();
    // The built-in type comes first, followed by the two seeded ones. Only the built-in row lacks
    // a delete button.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0]->type().name, u"默认"_qs);
    QVERIFY(!rows[0]->findChild<QAbstractButton*>(QStringLiteral("todo-type-delete")));
    QVERIFY(rows[1]->findChild<QAbstractButton*>(QStringLiteral("todo-type-delete")));
    QVERIFY(rows[1]->isSelectedType());
    QCOMPARE(rows[1]->findChild<QAbstractButton*>(QStringLiteral("todo-type-delete"))->toolTip(), u"删除"_qs);

    click(manager, QStringLiteral("todo-type-manager-add"));
    auto* editor = shown.waitForDialog<TodoTypeEditorDialog>();
    QVERIFY(editor);
    auto* name = editor->findChild<QLineEdit*>(QStringLiteral("todo-type-name"));
    name->setText(QStringLiteral("   "));
    click(editor, QStringLiteral("todo-type-save"));
    QCOMPARE(shown.toasts(), QStringList{u"请输入类型名称"_qs});
    QCOMPARE(world.server.callCount(u"todoType"_qs, u"createTodoType"_qs), 0);
    // The preview shows the spaces as typed while the created type below carries the trimmed name,
    // so trimming belongs to saving and not to typing.
    name->setText(QStringLiteral("  补图 "));
    // The preview follows the name as typed.
    QCOMPARE(editor->findChild<TodoTypeBadge*>(QStringLiteral("todo-type-preview"))->name(), u"  补图 "_qs);
    click(editor, QStringLiteral("todo-type-swatch-7"));
    QCOMPARE(editor->colorText(), u"#F43F5E"_qs);
    click(editor, QStringLiteral("todo-type-save"));
    // Both the editor and the manager close; the item takes the new type once the list has reloaded.
    QTRY_COMPARE_WITH_TIMEOUT(shown.openDialogs(), 1, 5000);
    const auto& created = standin::todoTypeDataOf(world.server).types[test::kMe].back();
    QCOMPARE(created.name, u"补图"_qs);
    // No icon was picked in this test, so this is the one the editor starts with.
    QCOMPARE(created.icon, u"checklist"_qs);
    QCOMPARE(created.color, u"#F43F5E"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(item->selectedTypeId(), *created.id, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(shownType(item), u"补图"_qs, 5000);
    QCOMPARE(item->selectedTypeId(), *created.id);

    typeContent(item, QStringLiteral("补图"));
    click(item, QStringLiteral("todo-item-confirm"));
    QVERIFY(test::waitDone(*closed));
    // The controller was created without an explicit selection, and the to-do lands at offset 0,
    // in front of "abc".
    QCOMPARE(storedTodoAt(controller, 0)->at("type_id").get<qint64>(), *created.id);
  }

  void aRowChosenInTheManagerIsTaken() {
    AuthorDesk desk;
    auto& [world, shown] = desk;
    RichTextController controller(textDocument(QStringLiteral("abc")));
    const auto closed = test::start(openTodoEmbedDialog(shown.page, &controller));
    auto* item = shown.waitForDialog<TodoItemDialog>();
    click(item, QStringLiteral("todo-item-manage-types"));
    auto* manager = shown.waitForDialog<TodoTypeManagerDialog>();
    QVERIFY(manager);
    // The press goes to the row widget itself and not to one of its buttons. Index 2 is the second
    // seeded type, 12.
    QTest::mouseClick(manager->rows()[2], Qt::LeftButton, {}, QPoint(20, 10));
    // The choice travels back through the manager's closing, so it is polled for instead of being
    // read at once.
    QTRY_COMPARE_WITH_TIMEOUT(item->selectedTypeId(), 12, 5000);
    QCOMPARE(shownType(item), u"查资料"_qs);
    click(item, QStringLiteral("todo-item-cancel"));
    QVERIFY(test::waitDone(*closed));
    // Choosing a type changes the dialog's state alone; after cancelling, the document is as it
    // was.
    QCOMPARE(controller.document(), textDocument(QStringLiteral("abc")));
  }
};

QTEST_MAIN(TodoItemDialogTest)
#include "test_todo_item_dialog.moc"
