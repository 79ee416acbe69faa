// The jump from a row of the to-do list: the caret target it leaves for the editors, the wide window's
// layout, selection and right pane, and the narrow window's editor sheet with its save.
#include <QPushButton>
#include <QtTest>

#include "await_task.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/prefs/preferences.h"
#include "frame/views/scoped_dialogs.h"
#include "richtext/editors/todo/todo_locate_request.h"
#include "richtext/editors/todo/todo_location.h"
#include "todo_fixture.h"

using namespace vorlen;
using namespace vorlen::todo;
using feature_holders::WorkspaceLayout;
using test::SignedInWorld;
using test::TodoWindow;

namespace {

// Three different ids, so that a mix-up of node, parent and question would show in the
// comparisons.
const Uuid kNode = Uuid::fromText(u"1c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f");
const Uuid kParent = Uuid::fromText(u"2c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f");
const Uuid kQuestion = Uuid::fromText(u"3c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f");

TodoListEntry entryOf(TodoSourceKind source) {
  TodoListEntry entry;
  entry.node.id = kNode;
  entry.node.title = QStringLiteral("二次函数的最值");
  entry.occurrence.todo.id = QStringLiteral("todo-7");
  entry.source = source;
  // Flow entries carry a question as well. When a jump to one of them leaves no caret request, the
  // cause is therefore the source kind and not a missing question id. A lecture text entry has
  // neither an index nor a question id.
  if (source != TodoSourceKind::sectionBody) {
    entry.problemIndex = 1;
    entry.problemContentId = kQuestion;
  }
  return entry;
}

// The fake workspace keeps a reference to this log, so the log must outlive it. Shown contexts and
// committed nodes pile up, while committedFlows holds the flows of the latest commit.
struct SheetLog {
  std::vector<node_sessions::NodeEmbedContext> shown;
  std::vector<ServerNode> committed;
  std::vector<SolutionFlow> committedFlows;
};

// A workspace whose node is live as asked; its sheet saves the node at once with one pending flow.
TodoJumpWorkspace fakeWorkspace(SheetLog& log, std::optional<qint64> spectrumId, bool live) {
  TodoJumpWorkspace w;
  w.spectrumId = spectrumId;
  // Only kNode has a parent here, so a selection that carries kParent must have asked for the
  // parent of the right node.
  w.firstParentOf = [](const Uuid& id) -> std::optional<Uuid> {
    return id == kNode ? std::optional<Uuid>(kParent) : std::nullopt;
  };
  w.isNodeLive = [live](const Uuid&) { return live; };
  w.commitNodeEdit = [&log](ServerNode node, std::vector<node_sessions::PendingChildLink>,
                            std::vector<SolutionFlow> flows) -> QCoro::Task<void> {
    log.committed.push_back(node);
    log.committedFlows = flows;
    co_return;
  };
  // Plays the whole life of a sheet in one go: it records the context, calls the save it was
  // handed with one pending flow, waits for it and returns, which counts as closing. The scope is
  // a local of the coroutine, so it stays alive across the wait.
  w.showWorkspaceSheet = [&log](QWidget*, node_sessions::NodeEmbedContext context,
                                TodoJumpWorkspace::SheetSave save) -> QCoro::Task<void> {
    log.shown.push_back(context);
    node_sessions::PendingChildLinks scope;
    scope.pendingSolutionFlowDrafts.push_back(SolutionFlow{});
    auto saving = save(*context.node, scope);
    co_await std::move(saving);
  };
  return w;
}

// The list as a dialog with one row, the row the jump starts from.
struct ListDialog {
  std::shared_ptr<test::Outcome<std::optional<bool>>> closed;
  // The button is created inside the dialog's builder, so the builder needs a place to leave it.
  // The shared pointer lets the builder's lambda hold that place without referring to this object,
  // and the QPointer turns null once the button is destroyed with its dialog.
  std::shared_ptr<QPointer<QPushButton>> row = std::make_shared<QPointer<QPushButton>>();

  explicit ListDialog(TodoWindow& shown) {
    auto slot = row;
    closed = test::start(views::showScopedDialog<bool>(shown.page, [slot]() -> QWidget* {
      auto* button = new QPushButton(QStringLiteral("补充图像"));
      *slot = button;
      return button;
    }));
    // Without the list there is no row to jump from, so the whole run ends here instead of going
    // on with a null widget.
    if (!shown.waitForDialog<QPushButton>()) qFatal("the list did not open");
  }
  QPushButton* rowView() const { return row->data(); }
};

// The width decides between the two ways of jumping: at 1200 the node goes to the right pane, at
// 900 it opens in a sheet.
constexpr int kWide = 1200;
constexpr int kNarrow = 900;

// A window of the width with the list open, the layout kept in preferences, and the workspace's doings.
struct JumpDesk {
  // The window is held by pointer because it needs the container, which is made in the
  // constructor's body once the preferences are filled.
  SignedInWorld world;
  MemoryPreferences preferences;
  std::unique_ptr<TodoWindow> shown;
  SheetLog log;
  std::shared_ptr<test::Outcome<std::optional<bool>>> listClosed;

  explicit JumpDesk(int width) {
    // The author left the workspace on one pane.
    preferences.setValue(QString::fromLatin1(feature_holders::kWorkspaceLayoutKey), QStringLiteral("single"));
    // The stored layout must be written before this container exists so that the layout holder
    // starts from "single", and the window must come after it because it is built on the new
    // container.
    world.makeContainer(std::nullopt,
                        {feature_holders::workspacePreferencesProvider.overrideWithValue(&preferences)});
    shown = std::make_unique<TodoWindow>(*world.container, false, QSize(width, 700));
  }
  state::StateContainer& container() { return *world.container; }
  // Presses the list's row; the jump's outcome.
  std::shared_ptr<test::Outcome<void>> jump(TodoSourceKind source, std::optional<qint64> spectrumId = 5,
                                            bool live = true) {
    // The list object is a local and is gone when the function returns, so the outcome of its
    // dialog is kept in listClosed for tests that wait for the list to close.
    ListDialog list(*shown);
    listClosed = list.closed;
    return test::run(
        openTodoLocation(list.rowView(), container(), entryOf(source), fakeWorkspace(log, spectrumId, live)));
  }
};

}  // namespace

class TodoLocationTest : public QObject {
  Q_OBJECT
 private slots:
  // Lecture text and question content leave a caret target for the editors, the latter with its
  // question's id. The three flow sources leave none.
  void theCaretTargetFollowsTheSource_data() {
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("requested");
    QTest::addColumn<bool>("withQuestion");
    QTest::newRow("lecture text") << int(TodoSourceKind::sectionBody) << true << false;
    QTest::newRow("question content") << int(TodoSourceKind::problemContent) << true << true;
    QTest::newRow("flow derivation") << int(TodoSourceKind::flowDerivation) << false << false;
    QTest::newRow("flow output") << int(TodoSourceKind::flowOutput) << false << false;
    QTest::newRow("flow narrative") << int(TodoSourceKind::flowNarrative) << false << false;
  }
  void theCaretTargetFollowsTheSource() {
    QFETCH(int, source);
    QFETCH(bool, requested);
    QFETCH(bool, withQuestion);
    JumpDesk desk(kWide);
    // A request left from an earlier jump.
    desk.container()
        .notifier(todoLocateRequestProvider)
        .set(TodoLocateRequest{kParent, u"older"_qs, std::nullopt});
    const auto jumped = desk.jump(TodoSourceKind(source));
    QVERIFY(jumped->done && !jumped->error);
    const auto& pending = desk.container().read(todoLocateRequestProvider);
    if (!requested) {
      QVERIFY(!pending);
      return;
    }
    QVERIFY(pending);
    QCOMPARE(pending->nodeId, kNode);
    QCOMPARE(pending->todoId, u"todo-7"_qs);
    QCOMPARE(pending->problemContentId, withQuestion ? std::optional<Uuid>(kQuestion) : std::nullopt);
  }

  void aWideWindowShowsTheNodeInTheRightPane() {
    JumpDesk desk(kWide);
    QObject watcher;
    // The watch gives the selection a listener for the length of the test. The watcher is declared
    // after the desk, so it is destroyed before the container.
    desk.container().watch(feature_holders::workspaceSelectedNodeProvider, &watcher);
    QCOMPARE(desk.container().read(feature_holders::workspaceLayoutProvider).layout, WorkspaceLayout::single);
    const auto jumped = desk.jump(TodoSourceKind::problemContent);
    QVERIFY(jumped->done && !jumped->error);
    QVERIFY(test::waitDone(*desk.listClosed));
    QCOMPARE(desk.shown->openDialogs(), 0);
    // The jump has to switch from one pane to two, since a single pane has no right side to show
    // the node in. The change is also written to the preferences, which the new container below
    // reads.
    QCOMPARE(desk.container().read(feature_holders::workspaceLayoutProvider).layout, WorkspaceLayout::dual);
    QCOMPARE(desk.preferences.getString(QString::fromLatin1(feature_holders::kWorkspaceLayoutKey)),
             u"dual"_qs);
    // The selection pairs the node with the parent that firstParentOf returned for it.
    QCOMPARE(desk.container().read(feature_holders::workspaceSelectedNodeProvider),
             (feature_holders::WorkspaceSelection{kNode, kParent}));
    QCOMPARE(desk.container().read(feature_holders::workspaceRightPaneModeProvider),
             feature_holders::WorkspaceRightPaneMode::edit);
    // The wide window has its own editor pane, so the workspace is not asked for a sheet.
    QVERIFY(desk.log.shown.empty());
    // The two panes stay: a new container starts from the stored layout.
    desk.world.makeContainer(
        std::nullopt, {feature_holders::workspacePreferencesProvider.overrideWithValue(&desk.preferences)});
    QCOMPARE(desk.container().read(feature_holders::workspaceLayoutProvider).layout, WorkspaceLayout::dual);
  }

  void aNarrowWindowOpensTheSheetAtTheEntrysQuestion_data() {
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("problemIndex");
    QTest::newRow("question content") << int(TodoSourceKind::problemContent) << 1;
    // An entry without a question index opens the sheet at 0, while the question entry keeps its
    // own index 1.
    QTest::newRow("lecture text") << int(TodoSourceKind::sectionBody) << 0;
  }
  void aNarrowWindowOpensTheSheetAtTheEntrysQuestion() {
    QFETCH(int, source);
    QFETCH(int, problemIndex);
    JumpDesk desk(kNarrow);
    const auto jumped = desk.jump(TodoSourceKind(source));
    QVERIFY(jumped->done && !jumped->error);
    QCOMPARE(desk.shown->openDialogs(), 0);
    const auto& shownSheets = desk.log.shown;
    QCOMPARE(shownSheets.size(), size_t(1));
    QCOMPARE(shownSheets[0].node->id, kNode);
    QCOMPARE(shownSheets[0].problemIndex, problemIndex);
    QCOMPARE(shownSheets[0].spectrumId, qint64(5));
    QVERIFY(!shownSheets[0].readOnly);
    // The sheet's save commits the node with the sheet's pending flows.
    QCOMPARE(desk.log.committed.size(), size_t(1));
    // The single flow is the draft the fake sheet put into its scope, so the save must pass on the
    // sheet's pending work together with the node.
    QCOMPARE(desk.log.committedFlows.size(), size_t(1));
    // The narrow way leaves the workspace alone: no node becomes selected and the layout stays on
    // one pane.
    QVERIFY(!desk.container().read(feature_holders::workspaceSelectedNodeProvider));
    QCOMPARE(desk.container().read(feature_holders::workspaceLayoutProvider).layout, WorkspaceLayout::single);
  }

  // A node deleted or recycled while its sheet was open is not committed; the author hears why, even
  // though the list the jump started from has gone.
  void aSheetOfAGoneNodeDoesNotSave() {
    JumpDesk desk(kNarrow);
    // The last argument makes isNodeLive answer false. The fake sheet still calls its save, so it
    // is the save that has to ask and refuse before committing.
    const auto jumped = desk.jump(TodoSourceKind::problemContent, 5, false);
    // The refusal is told through a toast and not as an error of the jump, which finishes
    // normally.
    QVERIFY(jumped->done && !jumped->error);
    QVERIFY(desk.log.committed.empty());
    QCOMPARE(desk.shown->toasts().size(), 1);
    QVERIFY(desk.shown->toasts()[0].startsWith(u"无法保存该节点\n该节点可能已被删除或移入回收站"_qs));
  }

  void aNarrowJumpWithoutASpectrumFails() {
    JumpDesk desk(kNarrow);
    // The sheet's context needs a spectrum id. With none at hand the jump ends in a StateError
    // before a sheet is shown, and the list doesn't stay open either.
    const auto jumped = desk.jump(TodoSourceKind::sectionBody, std::nullopt);
    const auto* failure = test::failureAs<state::StateError>(*jumped);
    QVERIFY(failure);
    QCOMPARE(failure->message(), u"题谱尚未加载完成"_qs);
    QVERIFY(desk.log.shown.empty());
    QCOMPARE(desk.shown->openDialogs(), 0);
  }

  void theRequestTargetsItsNodeAndQuestion() {
    const TodoLocateRequest forQuestion{kNode, u"t"_qs, kQuestion};
    // A request with a question matches that question in that node and nothing else; an editor
    // that names no question doesn't match. A request without a question looks at the node alone,
    // so it matches whichever question is named.
    QVERIFY(forQuestion.targets(kNode, kQuestion));
    QVERIFY(!forQuestion.targets(kNode, kParent));
    QVERIFY(!forQuestion.targets(kNode, std::nullopt));
    QVERIFY(!forQuestion.targets(kParent, kQuestion));
    const TodoLocateRequest forText{kNode, u"t"_qs, std::nullopt};
    QVERIFY(forText.targets(kNode, kQuestion));
    QVERIFY(forText.targets(kNode, std::nullopt));

    // Offsets count an embed as one: "ab" takes 0 and 1, the first to-do 2, "c" 3 and the second
    // to-do 4.
    richtext::Delta text;
    text.insert(u"ab"_qs);
    text.insertEmbed(Json{{"author_todo", R"({"id":"one"})"}});
    text.insert(u"c"_qs);
    text.insertEmbed(Json{{"author_todo", R"({"id":" two "})"}});
    text.insert(u"\n"_qs);
    // Both sides are trimmed before comparing: the stored id has a space at each end, the one
    // asked for has two in front. A blank id finds nothing, just like an unknown one.
    QCOMPARE(todoOffsetIn(text, u"  two"_qs), std::optional<qint64>(4));
    QCOMPARE(todoOffsetIn(text, u"one"_qs), std::optional<qint64>(2));
    QCOMPARE(todoOffsetIn(text, u"three"_qs), std::nullopt);
    QCOMPARE(todoOffsetIn(text, u"  "_qs), std::nullopt);
  }
};

QTEST_MAIN(TodoLocationTest)
#include "test_todo_location.moc"
