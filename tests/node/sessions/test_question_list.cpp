// The question list of a node editor's content: the selection after moves and removals, the range errors,
// the last question staying, errata and signed-out refusals, names; and the commit that drops the flows
// of removed questions (the removal itself keeps them).
#include <QtTest>

#include "frame/app_state/app_sources.h"
#include "node/sessions/edit_content.h"
#include "runtime/errors.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/node_content_commit.h"

using namespace vorlen;
using node_sessions::EditContent;
using node_sessions::editContentProvider;

namespace {

Problem question(const QString& name) {
  Problem p;
  p.contentId = Uuid::generate();
  p.name = name;
  ProblemContent content;
  content.id = p.contentId;
  content.content = QStringLiteral(R"([{"insert":"%1\n"}])").arg(name);
  p.content = content;
  return p;
}

struct ListWorld {
  state::StateContainer container;
  node_sessions::NodeEditorOwner owner;
  explicit ListWorld(int count, int selected, bool errata = false)
      : container(
            {app_state::serverAccessProvider.overrideWithValue(app_state::ServerAccess{}),
             spectrum::mindmapEditorCapabilitiesProvider.overrideWithValue(
                 spectrum::MindmapEditorCapabilities::of(errata ? router::MindmapEditorMode::errata
                                                                : router::MindmapEditorMode::editable))}) {
    ServerNode node;
    node.id = Uuid::generate();
    node.kind = ServerNodeKind::problem;
    const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (int i = 0; i < count; ++i) node.problems.push_back(question(names[i]));
    owner = node_sessions::makeNodeEditorOwner({.node = node, .problemIndex = selected});
    container.watch(editContentProvider(owner), nullptr);
    QTRY_VERIFY(container.read(editContentProvider(owner)).valueOrNull());
  }
  EditContent& content() { return container.notifier(editContentProvider(owner)); }
  QString names() {
    QString out;
    for (const Problem& p : content().state().valueOrNull()->problems)
      out += p.name.value_or(QStringLiteral("-"));
    return out;
  }
  int selected() { return content().state().valueOrNull()->selectedProblemIndex; }
  bool edited() {
    return container.notifier(spectrum::editMindmapProvider).editedNodeIds.count(owner->node->id);
  }
};

}  // namespace

class TestQuestionList : public QObject {
  Q_OBJECT
 private slots:
  void theSelectionStaysOnItsQuestion_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("names");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("A to the end, B selected") << 1 << "move" << 0 << 2 << "BCA" << 0;
    QTest::newRow("B forward") << 1 << "move" << 1 << 2 << "ACB" << 2;
    QTest::newRow("C to the front, B selected") << 1 << "move" << 2 << 0 << "CAB" << 2;
    QTest::newRow("beyond the end is clamped") << 0 << "move" << 0 << 9 << "BCA" << 2;
    QTest::newRow("remove A, B selected") << 1 << "remove" << 0 << 0 << "BC" << 0;
    QTest::newRow("remove B, B selected") << 1 << "remove" << 1 << 0 << "AC" << 1;
    QTest::newRow("remove C, C selected") << 2 << "remove" << 2 << 0 << "AB" << 1;
    QTest::newRow("remove C, A selected") << 0 << "remove" << 2 << 0 << "AB" << 0;
  }
  void theSelectionStaysOnItsQuestion() {
    QFETCH(int, selected);
    QFETCH(QString, op);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, names);
    QFETCH(int, selectedAfter);
    ListWorld world(3, selected);
    if (op == u"move") {
      world.content().moveProblem(a, b);
    } else {
      world.content().removeProblemAt(a);
    }
    QCOMPARE(world.names(), names);
    QCOMPARE(world.selected(), selectedAfter);
    QVERIFY(world.edited());
    // The node itself carries the same list.
    QCOMPARE(int(world.content().state().valueOrNull()->node.problems.size()), names.size());
  }

  void indexesOutsideTheListAreRangeErrors() {
    ListWorld world(3, 0);
    try {
      world.content().moveProblem(3, 0);
      QFAIL("no error");
    } catch (const RangeError& e) {
      QVERIFY(e.message().contains(QStringLiteral("fromIndex")));
    }
    try {
      world.content().removeProblemAt(-1);
      QFAIL("no error");
    } catch (const RangeError& e) {
      QVERIFY(e.message().contains(QStringLiteral("index")));
    }
    QCOMPARE(world.names(), QStringLiteral("ABC"));
    QVERIFY(!world.edited());
  }

  void theLastQuestionStays() {
    ListWorld world(1, 0);
    world.content().removeProblemAt(0);
    world.content().moveProblem(0, 1);
    QCOMPARE(world.names(), QStringLiteral("A"));
    QVERIFY(!world.edited());
  }

  void errataChangesNothing() {
    ListWorld world(2, 0, true);
    world.content().moveProblem(0, 1);
    world.content().removeProblemAt(0);
    world.content().addProblem();
    QCOMPARE(world.names(), QStringLiteral("AB"));
    QVERIFY(!world.edited());
  }

  void addingSignedOutFails() {
    ListWorld world(2, 0);
    try {
      world.content().addProblem();
      QFAIL("no error");
    } catch (const state::StateError& e) {
      QCOMPARE(e.message(), QStringLiteral("当前未登录，无法创建空白题目"));
    }
    QCOMPARE(world.names(), QStringLiteral("AB"));
  }

  void aNameIsStoredAndMarksTheNode() {
    ListWorld world(2, 1);
    world.content().renameProblemAt(1, QStringLiteral("追及"));
    world.content().renameProblemAt(0, std::nullopt);
    QCOMPARE(world.names(), QStringLiteral("-追及"));
    QCOMPARE(world.selected(), 1);
    QVERIFY(world.edited());
  }

  // Removing a question leaves its flow in the working copy; committing the node without it drops it.
  void theCommitDropsTheFlowsOfRemovedQuestions() {
    const Problem a = question(QStringLiteral("A"));
    const Problem b = question(QStringLiteral("B"));
    ServerNode node;
    node.id = Uuid::generate();
    node.kind = ServerNodeKind::problem;
    node.problems = {a, b};
    spectrum::MindmapDocument document;
    document.nodes = {std::make_shared<const ServerNode>(node)};
    const auto flowOf = [](SolutionFlowScopeKind kind, const QString& ref) {
      SolutionFlow flow;
      flow.scopeKind = kind;
      flow.scopeRefId = ref;
      return flow;
    };
    document.solutionFlows = {flowOf(SolutionFlowScopeKind::problem, a.contentId->text()),
                              flowOf(SolutionFlowScopeKind::problem, b.contentId->text()),
                              flowOf(SolutionFlowScopeKind::section, a.contentId->text())};
    spectrum::EditMindmapState state;
    state.document = std::make_shared<const spectrum::MindmapDocument>(document);

    ServerNode same = node;
    same.problems = {b, a};
    QVERIFY(!spectrum::commitNodeContentPatch(state, same, false).solutionFlows);

    ServerNode withoutA = node;
    withoutA.problems = {b};
    const auto patch = spectrum::commitNodeContentPatch(state, withoutA, false);
    QVERIFY(patch.solutionFlows);
    QCOMPARE(int(patch.solutionFlows->size()), 2);
    QCOMPARE(patch.solutionFlows->at(0).scopeRefId, b.contentId->text());
    // A lecture's flow of the same id is no question's.
    QCOMPARE(patch.solutionFlows->at(1).scopeKind, SolutionFlowScopeKind::section);
  }
};

QTEST_MAIN(TestQuestionList)
#include "test_question_list.moc"
