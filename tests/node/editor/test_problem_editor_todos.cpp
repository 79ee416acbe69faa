// To-dos in the question editor: the to-do chord opens the item dialog at the caret, and the jump from
// the to-do list puts the caret on its to-do in the question that holds it, and only there.
#include <QVBoxLayout>
#include <QtTest>

#include "await_task.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "node/editor/problem_editor_page.h"
#include "richtext/editors/todo/todo_form_widgets.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/editors/todo/todo_locate_request.h"
#include "signed_in_world.h"
#include "todo_embed.h"

using namespace vorlen;
using richtext::editor::RichTextEditor;
using richtext::editor::TextSelection;
using test::SignedInWorld;

namespace {

const Uuid kRichQuestion = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e31");
const Uuid kPhysicsQuestion = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e32");
const QString kSeededTodo = QStringLiteral("7c1d2e3f-4a5b-4c6d-9e7f-8a9b0c1d2e3f");
constexpr qint64 kSpectrum = 1;

void seed(SignedInWorld& world) {
  QFile file(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed_questions.json"));
  if (!file.open(QIODevice::ReadOnly)) qFatal("the question seed is missing");
  world.server.seed(Json{{"spectra", {{{"id", kSpectrum}, {"owner", test::kMe.text().toStdString()}}}}});
  world.server.seed(parseJson(file.readAll()));
}

struct EditorWindow {
  QWidget window;
  node_sessions::NodeEmbedContext context;
  node_editor::ProblemEditorPage* page;

  EditorWindow(SignedInWorld& world, const Uuid& question)
      : context(node_editor::problemEditorContext(kSpectrum, question)) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scope = new state::StateScope(world.container.get());
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    auto* themed = new theme::ThemeScope(
        theme::themeFor({.mode = theme::AppThemeModeOption::light}, theme::Brightness::light));
    auto* themedLayout = new QVBoxLayout(themed);
    themedLayout->setContentsMargins(0, 0, 0, 0);
    page = new node_editor::ProblemEditorPage(*world.container, context);
    themedLayout->addWidget(page);
    scopeLayout->addWidget(themed);
    layout->addWidget(scope);
    window.resize(760, 620);
    window.show();
  }
  RichTextEditor* waitForContent() {
    QSignalSpy ready(page, &node_editor::ProblemEditorPage::editorsReady);
    if (!page->contentEditor()) ready.wait(10000);
    return page->contentEditor();
  }
  todo::TodoLocateRequest requestFor(const std::optional<Uuid>& question) const {
    return {context.node->id, QStringLiteral("  ") + kSeededTodo, question};
  }
};

qint64 seededTodoOffset(RichTextEditor* editor) {
  for (const auto& occurrence : richtext::collectTodoEmbeds(editor->controller()->document()))
    if (occurrence.todo.id == kSeededTodo) return occurrence.offset;
  return -1;
}

}  // namespace

class ProblemEditorTodosTest : public QObject {
  Q_OBJECT
 private slots:
  void theTodoChordInsertsAtTheCaret() {
    SignedInWorld world;
    seed(world);
    EditorWindow shown(world, kRichQuestion);
    RichTextEditor* content = shown.waitForContent();
    QVERIFY(content);
    const qint64 before = content->controller()->length();
    content->setFocus();
    content->controller()->updateSelection(TextSelection::collapsed(2));
    QTest::keyClick(content, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    todo::TodoItemDialog* dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = shown.window.findChild<todo::TodoItemDialog*>()), 5000);
    dialog->findChild<todo::TodoContentField*>()->setText(QStringLiteral("换一个更自然的情境"));
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("todo-item-confirm")),
                      Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(content->controller()->length(), before + 1, 5000);
    const auto todos = richtext::collectTodoEmbeds(content->controller()->document());
    QVERIFY(std::any_of(todos.begin(), todos.end(), [](const auto& o) {
      return o.offset == 2 && o.todo.content == QStringLiteral("换一个更自然的情境");
    }));
    QCOMPARE(content->controller()->selection(), TextSelection::collapsed(3));
  }

  void aRequestForThisQuestionMovesTheCaretToItsTodo_data() {
    QTest::addColumn<bool>("thisQuestion");
    QTest::newRow("this question") << true;
    QTest::newRow("another question") << false;
  }
  void aRequestForThisQuestionMovesTheCaretToItsTodo() {
    QFETCH(bool, thisQuestion);
    SignedInWorld world;
    seed(world);
    EditorWindow shown(world, kRichQuestion);
    // The request is there before the editor: the jump sets it, then the node opens.
    const todo::TodoLocateRequest request = shown.requestFor(thisQuestion ? kRichQuestion : kPhysicsQuestion);
    world.container->notifier(todo::todoLocateRequestProvider).set(request);
    RichTextEditor* content = shown.waitForContent();
    QVERIFY(content);
    const qint64 offset = seededTodoOffset(content);
    QVERIFY(offset > 0);
    if (thisQuestion) {
      QTRY_COMPARE_WITH_TIMEOUT(content->controller()->selection(), TextSelection::collapsed(offset), 5000);
      QVERIFY(!world.container->read(todo::todoLocateRequestProvider));
    } else {
      QTest::qWait(0);
      QCoreApplication::processEvents();
      QCOMPARE(content->controller()->selection(), TextSelection::collapsed(0));
      QCOMPARE(world.container->read(todo::todoLocateRequestProvider), std::optional(request));
    }
  }

  void aRequestArrivingForAnOpenEditorIsTakenToo() {
    SignedInWorld world;
    seed(world);
    EditorWindow shown(world, kRichQuestion);
    RichTextEditor* content = shown.waitForContent();
    QVERIFY(content);
    world.container->notifier(todo::todoLocateRequestProvider).set(shown.requestFor(std::nullopt));
    QTRY_COMPARE_WITH_TIMEOUT(content->controller()->selection(),
                              TextSelection::collapsed(seededTodoOffset(content)), 5000);
    QVERIFY(!world.container->read(todo::todoLocateRequestProvider));
  }
};

QTEST_MAIN(ProblemEditorTodosTest)
#include "test_problem_editor_todos.moc"
