// The author aids of the workspace: the understanding path (post-order of question nodes, lecture and
// guide nodes and repeats left out), the to-do list (every open to-do of bodies, questions and flow
// steps, newest first, with the jump to its node) and their dialogs from the drawer.
#include <QtTest>

#include "delta.h"
#include "dialogs.h"
#include "embed_forms.h"
#include "frame/feature_holders/workspace_holders.h"
#include "plain_text.h"
#include "richtext/editors/todo/todo_locate_request.h"
#include "spectrum/workspace/author_todo_list.h"
#include "spectrum/workspace/understanding_path.h"
#include "spectrum/workspace/workspace_neighbours.h"
#include "todo_embed.h"
#include "tree_fixture.h"
#include "workspace_fixture.h"

using namespace vorlen;
using test::idOf;
using todo::TodoSourceKind;

namespace {

// A stored text holding the to-do, after the words.
QString textWithTodo(const QString& words, const QString& id, const QString& content,
                     std::optional<QString> createdAt, bool resolved = false, qint64 typeId = 0) {
  // The text is a JSON array of three insert operations: the words, the to-do as an embed, and a
  // closing line break, which a Delta document needs at its end.
  Json ops = Json::array();
  ops.push_back(Json{{"insert", toStdString(words)}});
  // Without a date the embed gets a null string as its creation time. The undated "t-problem"
  // below is made this way and has to sort behind the dated to-dos.
  const Json bare = createdAt ? richtext::createAuthorTodoEmbed(id, typeId, content, resolved, 0, *createdAt)
                              : richtext::createAuthorTodoEmbed(id, typeId, content, resolved, 0, QString());
  ops.push_back(Json{{"insert", richtext::wrapCustom(bare)}});
  ops.push_back(Json{{"insert", "\n"}});
  return QString::fromUtf8(dumpJson(ops));
}

// Makes a flow of one step whose to-do sits in the step's output. kind and ref name the problem or
// section the flow belongs to; the collector has to find a node for that ref, so a ref matching
// nothing makes an orphan flow.
SolutionFlow flowWithTodo(SolutionFlowScopeKind kind, const QString& ref, const QString& id,
                          const QString& createdAt) {
  SolutionFlow flow;
  flow.scopeKind = kind;
  flow.scopeRefId = ref;
  SolutionSegment step;
  step.outputDelta = textWithTodo(QStringLiteral("结论"), id, QStringLiteral("核对结论"), createdAt);
  flow.segments.push_back(step);
  return flow;
}

// Writes the path of a tree given in shorthand as "name@depth" strings, so that a row of test data
// stays readable: "A(B(C)) D" becomes C@2, B@1, A@0, D@0.
QStringList pathOf(const QString& treeText) {
  const test::Tree tree = test::parseTree(treeText);
  const spectrum::MindMapIndex index = spectrum::MindMapIndex::build(tree.nodes, tree.roots);
  QStringList out;
  for (const auto& entry : workspace::computeUnderstandingPath(index))
    out << QStringLiteral("%1@%2").arg(tree.nameOf(entry.node->id)).arg(entry.depth);
  return out;
}

}  // namespace

// The slots share no state: a test that needs a server or an app builds its own. Path order and
// to-do collection are checked on plain trees first, then the same features are driven through a
// workspace window.
class TestAuthorAids : public QObject {
  Q_OBJECT

 private slots:
  // In the shorthand "g:" marks a guide, "s:" a lecture, and a bare letter a question node;
  // brackets hold the children. Depth counts levels from the root, and a node left out of the path
  // still takes up its level.
  void thePathIsAPostOrderOfQuestionNodes_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QStringList>("path");
    QTest::newRow("guide root") << "g:G(A B)" << QStringList{"A@1", "B@1"};
    QTest::newRow("deepest first") << "A(B(C)) D" << QStringList{"C@2", "B@1", "A@0", "D@0"};
    QTest::newRow("lecture left out, depth kept") << "s:S(A) B" << QStringList{"A@1", "B@0"};
    // Q hangs under both guides. Its first visit, under G1, lists it; under G2 it is a repeat, so
    // R alone is added there.
    QTest::newRow("two parents, first place") << "g:G1(Q) g:G2(Q R)" << QStringList{"Q@1", "R@1"};
    // A turns up again below B, and the walk must stop at that repeat or it would not end. B is
    // therefore finished first at depth 2, then A at 1 and R at 0.
    QTest::newRow("cycle ends") << "R(A(B(A)))" << QStringList{"B@2", "A@1", "R@0"};
    QTest::newRow("only lectures") << "s:S(s:T)" << QStringList{};
  }
  void thePathIsAPostOrderOfQuestionNodes() {
    QFETCH(QString, tree);
    QFETCH(QStringList, path);
    QCOMPARE(pathOf(tree), path);
  }

  // Bodies, questions and flow steps; resolved ones and flows of unknown scopes left out; newest first,
  // undated last.
  void theOpenTodosAreCollectedNewestFirst() {
    // Guide G holds question Q and lecture S. To-dos go into a guide body, a lecture body, two
    // questions and three flows, so that one call has to collect from each kind of place.
    test::Tree tree = test::parseTree("g:G(Q s:S)");
    tree.node("G").introBody = textWithTodo(QStringLiteral("引导"), "t-guide", QStringLiteral("写引导"),
                                            QStringLiteral("2026-01-02T08:00:00.000000"));
    // The resolved to-do has the newest date of the test, 9 January. If resolved ones were not
    // filtered out, it would be the first row.
    tree.node("S").introBody = textWithTodo(QStringLiteral("精讲"), "t-done", QStringLiteral("已完成"),
                                            QStringLiteral("2026-01-09T08:00:00.000000"), true);
    // This id ties three things together: the problem, its content and the scope reference of the
    // flow "t-flow". Through it that flow is traced to node Q and problem index 0.
    const Uuid content = Uuid::generate();
    Problem first;
    first.contentId = content;
    first.content = ProblemContent{
        .id = content, .content = textWithTodo(QStringLiteral("题干"), "t-problem", QString(), std::nullopt)};
    // The second question is given a tempId and no content id, and its to-do must be found all the
    // same.
    Problem second;
    second.content =
        ProblemContent{.content = textWithTodo(QStringLiteral("题干"), "t-second", QStringLiteral("第二题"),
                                               QStringLiteral("2026-01-01T08:00:00.000000")),
                       .tempId = QStringLiteral("tmp-2")};
    tree.node("Q").problems = {first, second};
    // The document is copied out of the state, given its flows and put back with withDocument, so
    // the collector sees flows and nodes in one state.
    spectrum::EditMindmapState state = test::stateOf(tree);
    spectrum::MindmapDocument document = *state.document;
    // The first flow refers to Q's question by content id, the second to S by node id. The third
    // has a fresh id that matches nothing, and its date of 8 January would put it on top if
    // orphans were kept.
    document.solutionFlows = {
        flowWithTodo(SolutionFlowScopeKind::problem, content.text(), "t-flow", "2026-01-05T08:00:00.000000"),
        flowWithTodo(SolutionFlowScopeKind::section, idOf("S").text(), "t-lecture-flow",
                     "2026-01-03T08:00:00.000000"),
        flowWithTodo(SolutionFlowScopeKind::problem, Uuid::generate().text(), "t-orphan",
                     "2026-01-08T08:00:00.000000")};
    state = test::withDocument(state, document);

    QStringList rows;
    // A row reads to-do id, label, node name and problem index, with "-" where the to-do belongs
    // to no question.
    for (const todo::TodoListEntry& item : workspace::collectAuthorTodoItems(state)) {
      rows << QStringLiteral("%1|%2|%3|%4")
                  .arg(item.occurrence.todo.id, item.label, tree.nameOf(item.node.id))
                  .arg(item.problemIndex ? QString::number(*item.problemIndex) : QStringLiteral("-"));
    }
    // The dates run 5, 3, 2 and 1 January, then the undated one. Labels count questions from one
    // while the index counts from zero, so index 1 is "题目 2". "t-problem" has empty content and is
    // still listed.
    QCOMPARE(rows, (QStringList{"t-flow|逻辑环节 · 最终得出|Q|0", "t-lecture-flow|逻辑环节 · 最终得出|S|-",
                                "t-guide|导学引导语|G|-", "t-second|题目 2|Q|1", "t-problem|题目 1|Q|0"}));
  }

  // The dialog from the drawer's neighbour: rows with type, place and node; an unknown type shows as the
  // default one; a row selects its node beside the editor on a wide window with the caret target set.
  void theTodoDialogListsAndJumps() {
    for (const bool dark : {false, true}) {
      test::StandInHost host;
      standin::StoredSpectrum& stored = host.stored(1);
      // The to-do is put into the server's copy before the app starts, so it reaches the dialog by
      // the normal loading of the document. 777 serves as the type id that is unknown to the app.
      for (ServerNode& node : stored.nodes) {
        if (node.kind == ServerNodeKind::section &&
            richtext::deltaPlainTextWithPlaceholders(node.title).contains("配方"))
          node.introBody = textWithTodo(QStringLiteral("配方步骤"), "t-body", QStringLiteral("补充配方的图"),
                                        QStringLiteral("2026-02-01T08:00:00.000000"), false, 777);
      }
      // The app keeps a reference to the host's server, and the window works on the app. Declared
      // in this order, they are destroyed in reverse, users first.
      test::AuthorApp app(host.server, host.folder.path());
      test::WorkspaceWindow w(app, dark);
      QVERIFY(w.page());
      auto neighbours = app.container->read(workspace::workspaceNeighboursProvider);
      neighbours->showTodoList(w.page());
      QVERIFY(w.waitForOverlay());
      QWidget* dialog = nullptr;
      // The lookup is an assignment inside the retried condition: it repeats until the dialog
      // exists and leaves the pointer set for the lines below.
      QTRY_VERIFY((dialog = test::openDialogNamed("author-todo-dialog")));
      QWidget* row = nullptr;
      QTRY_VERIFY((row = dialog->findChild<QWidget*>("todo-list-row-0")));
      QCOMPARE(row->findChild<QLabel*>("todo-list-title")->text(), QStringLiteral("补充配方的图"));
      // The whole text is compared, with its trailing separator: the default type's name standing
      // in for 777, then the place.
      QCOMPARE(row->findChild<QLabel*>("todo-list-place")->text(), QStringLiteral("默认 · 精讲正文 · "));
      VORLEN_CHECK_VIEW(&w.window, dark ? QStringLiteral("author-todo-dialog-dark")
                                        : QStringLiteral("author-todo-dialog-light"));
      QTest::mouseClick(row, Qt::LeftButton);
      // The click must close the dialog too; what it left in the providers is read after that.
      QVERIFY(w.waitForOverlay(false));
      // The click leaves a locate request for the caret and a selected node. Both must name the
      // same node, or the caret would be sought in an editor that is not the one opened.
      const auto& request = app.container->read(todo::todoLocateRequestProvider);
      QVERIFY(request);
      QCOMPARE(request->todoId, QStringLiteral("t-body"));
      const auto& selected = app.container->read(feature_holders::workspaceSelectedNodeProvider);
      QVERIFY(selected);
      QCOMPARE(selected->nodeId, request->nodeId);
      QCOMPARE(app.container->read(feature_holders::workspaceRightPaneModeProvider),
               feature_holders::WorkspaceRightPaneMode::edit);
    }
  }

  // On a narrow window the row opens the node's edit page instead.
  void aNarrowWindowOpensTheNodesEditor() {
    test::StandInHost host;
    Uuid lecture;
    for (ServerNode& node : host.stored(1).nodes) {
      if (node.kind == ServerNodeKind::section &&
          richtext::deltaPlainTextWithPlaceholders(node.title).contains("配方")) {
        node.introBody = textWithTodo(QStringLiteral("配方步骤"), "t-body", QStringLiteral("补充配方的图"),
                                      QStringLiteral("2026-02-01T08:00:00.000000"));
        // Remembered from the seed, so the page opened at the end can be checked against the very
        // node that holds the to-do.
        lecture = node.id;
      }
    }
    test::AuthorApp app(host.server, host.folder.path());
    // The width of 900 is what selects the narrow layout here; the wide test above uses the
    // window's default width.
    test::WorkspaceWindow w(app, false, 900);
    QVERIFY(w.page());
    auto neighbours = app.container->read(workspace::workspaceNeighboursProvider);
    neighbours->showTodoList(w.page());
    QWidget* row = nullptr;
    QTRY_VERIFY((row = w.window.findChild<QWidget*>("todo-list-row-0")));
    QTest::mouseClick(row, Qt::LeftButton);
    node_edit::NodeEditPage* page = w.editPage();
    QVERIFY(page);
    QCOMPARE(*page->body()->nodeId(), lecture);
  }

  // An empty map shows the guide card, light and dark.
  void anEmptyMapShowsTheGuide() {
    for (const bool dark : {false, true}) {
      test::StandInHost host;
      // Nodes and root order are cleared together, since an order naming removed nodes would not
      // be an empty map but an inconsistent one.
      host.stored(1).nodes.clear();
      host.stored(1).rootNodeOrder.clear();
      test::AuthorApp app(host.server, host.folder.path());
      test::WorkspaceWindow w(app, dark);
      QVERIFY(w.page());
      QWidget* guide = nullptr;
      // The assignment comes first, so isVisible() is reached with a found widget. Existence alone
      // is not enough, as a widget can exist hidden.
      QTRY_VERIFY((guide = w.page()->findChild<QWidget*>("first-tree-guide")) && guide->isVisible());
      VORLEN_CHECK_VIEW(&w.window, dark ? QStringLiteral("first-tree-guide-dark")
                                        : QStringLiteral("first-tree-guide-light"));
    }
  }

  // The seeded tree holds no to-do, so the list is built directly, without its dialog. It is
  // declared after the window and thus destroyed before the page it was given.
  void anEmptyListSaysSo() {
    test::StandInHost host;
    test::AuthorApp app(host.server, host.folder.path());
    test::WorkspaceWindow w(app);
    QVERIFY(w.page());
    workspace::AuthorTodoList list(*app.container, w.page());
    QVERIFY(list.findChild<QLabel*>("todo-list-empty"));
    QCOMPARE(list.findChild<QLabel*>("todo-list-empty")->text(), QStringLiteral("暂无待办事项"));
  }

  // "理解路径预览" over the working copy: the count line, depth and question counts, light and dark.
  void thePathDialogShowsTheWorkingCopy() {
    for (const bool dark : {false, true}) {
      test::StandInHost host;
      test::AuthorApp app(host.server, host.folder.path());
      test::WorkspaceWindow w(app, dark);
      QVERIFY(w.page());
      auto neighbours = app.container->read(workspace::workspaceNeighboursProvider);
      neighbours->showPathPreview(w.page());
      QWidget* dialog = nullptr;
      QTRY_VERIFY((dialog = test::openDialogNamed("understanding-path-dialog")));
      // The seed has two question nodes, 最值 and 运动; the directory 函数 and the sections 配方 and 单调 do
      // not count. Rows here are numbered from 1, unlike the to-do rows, which start at 0.
      QCOMPARE(dialog->findChild<QLabel*>("understanding-path-header")->text(),
               QStringLiteral("共 2 个题型节点（后序遍历，跳过精讲/导学与重复）"));
      // 最值 under the guide root, then the root question 运动 without a depth line.
      QVERIFY(dialog->findChild<QWidget*>("understanding-path-row-1")
                  ->findChild<QLabel*>("understanding-path-depth"));
      QVERIFY(!dialog->findChild<QWidget*>("understanding-path-row-2")
                   ->findChild<QLabel*>("understanding-path-depth"));
      QVERIFY(dialog->findChild<QWidget*>("understanding-path-info")
                  ->toolTip()
                  .contains("精讲节点与导学节点不在此路径中。"));
      VORLEN_CHECK_VIEW(&w.window, dark ? QStringLiteral("understanding-path-dark")
                                        : QStringLiteral("understanding-path-light"));
      QTest::mouseClick(test::buttonInOpenDialog("understanding-path-close"), Qt::LeftButton);
      // The dialog has to be gone before the turn ends, where window, app and host are destroyed.
      QVERIFY(w.waitForOverlay(false));
    }
  }

  // The list widget takes computed entries and not a container, so an empty list of them needs
  // neither server nor app.
  void anEmptyPathSaysSo() {
    workspace::UnderstandingPathPreviewList list({});
    QCOMPARE(list.findChild<QLabel*>("understanding-path-empty")->text(), QStringLiteral("暂无理解路径"));
  }
};

// Supplies main() with the application object the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAuthorAids)
#include "test_author_aids.moc"
