// The staging library's model against the stand-in: references, independent copies with their flows,
// question contents fetched before copying, the undo of a placement out of the library, and the shelf
// kept with the working copy across a restart and a sync.
#include <QtTest>

#include "spectrum/document/paste_board.h"
#include "spectrum/document/paste_board_copy.h"
#include "spectrum/document/recycle_bin.h"
#include "spectrum/workspace/paste_board_actions.h"
#include "spectrum/workspace/paste_board_add_sheet.h"
#include "spectrum_world.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using test::AuthorApp;
using test::nodeTitled;
using test::StandInHost;

namespace {

const Uuid kStoredContent = Uuid::fromText(QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002"));

SolutionFlow flowOf(SolutionFlowScopeKind kind, const QString& scope, int segments) {
  SolutionFlow flow;
  flow.id = Uuid::generate();
  flow.scopeKind = kind;
  flow.scopeRefId = scope;
  for (int i = 0; i < segments; ++i)
    flow.segments.push_back(SolutionSegment{.role = SolutionSegmentRole::main});
  return flow;
}

// The author's app on spectrum 1 with the staging library watched, as the workspace does.
struct ShelfWorld {
  StandInHost host;
  AuthorApp app{host.server, host.folder.path()};
  bool open() {
    if (!app.open(1)) return false;
    app.container->watch(pasteBoardProvider, app.owner.get());
    return true;
  }
  IdList shelf() { return pasteBoardIds(*app.container).value_or(IdList{}); }
  PasteBoard& board() { return app.container->notifier(pasteBoardProvider); }
  ServerNode node(const QString& title) { return *nodeTitled(app.state(), title); }

  // "运动" with one question known only by its content id and a flow of that question; the server
  // answers the content fetch with `answer`.
  ServerNode questionWithStoredContent(bool serverReturnsIt) {
    ServerNode question = node(QStringLiteral("运动"));
    question.problems = {Problem{.contentId = kStoredContent}};
    app.mindmap().replaceNode(question, std::vector<SolutionFlow>{flowOf(SolutionFlowScopeKind::problem,
                                                                         kStoredContent.text(), 3)});
    host.server.on(QStringLiteral("problem"), QStringLiteral("getOwnedProblemContents"),
                   [serverReturnsIt](const standin::Call&) {
                     Json list = Json::array();
                     if (serverReturnsIt) {
                       Problem answer{
                           .content = ProblemContent{.id = kStoredContent,
                                                     .content = QStringLiteral("[{\"insert\":\"q\\n\"}]"),
                                                     .answer = QStringLiteral("[]")},
                           .contentId = kStoredContent};
                       list.push_back(answer.toJson());
                     }
                     return list;
                   });
    return question;
  }
};

template <class T>
bool finished(const std::shared_ptr<test::Outcome<T>>& outcome) {
  return outcome->done && !outcome->error;
}

}  // namespace

class TestPasteBoard : public QObject {
  Q_OBJECT

 private slots:
  void referencesAreAddedOnce() {
    ShelfWorld world;
    QVERIFY(world.open());
    const ServerNode node = world.node(QStringLiteral("函数"));
    for (int i = 0; i < 2; ++i)
      test::run(workspace::addNodeToPasteBoard(nullptr, world.app.container.get(), node));
    QCOMPARE(world.shelf(), IdList{node.id});
    // Duplicates keep their first place.
    const Uuid other = world.node(QStringLiteral("运动")).id;
    world.board().replaceNodes({other, node.id, other});
    QCOMPARE(world.shelf(), (IdList{other, node.id}));
  }

  // The staged nodes as the holder gives them: in the board's order, ids the working copy lacks left
  // out; before the working copy has a value the holder fails.
  void theStagedNodesHolder() {
    ShelfWorld w;
    QVERIFY(!w.app.container->peek(pasteBoardNodesProvider));
    QVERIFY(w.open());
    const ServerNode a = w.node(QStringLiteral("运动"));
    const ServerNode b = w.node(QStringLiteral("单调"));
    w.board().replaceNodes({a.id, Uuid::generate(), b.id});
    const std::vector<ServerNode>& staged = w.app.container->read(pasteBoardNodesProvider);
    QCOMPARE(staged.size(), size_t(2));
    QCOMPARE(staged[0].id, a.id);
    QCOMPARE(staged[1].id, b.id);
  }

  void aDirectCopyFetchesContentsAndOwnsItsFlows() {
    ShelfWorld world;
    QVERIFY(world.open());
    const ServerNode source = world.questionWithStoredContent(true);
    const std::vector<SolutionFlow> flowsBefore = world.app.state().document->solutionFlows;
    const auto result = test::run(saveNodeAsToShelf(*world.app.container, source, true));
    QVERIFY(finished(result) && result->get().succeeded());
    QCOMPARE(
        world.host.server.callCount(QStringLiteral("problem"), QStringLiteral("getOwnedProblemContents")), 1);
    QCOMPARE(world.shelf().size(), size_t(1));
    const EditMindmapState state = world.app.state();
    const ServerNode* copy = state.nodeById(world.shelf()[0]);
    QVERIFY(copy && copy->id != source.id);
    QVERIFY(copy->title.contains(QStringLiteral("运动(另存)")));
    QCOMPARE(copy->problems.size(), size_t(1));
    const Problem& question = copy->problems[0];
    QVERIFY(!question.contentId);
    QCOMPARE(question.previousContentId, std::optional<Uuid>(kStoredContent));
    QVERIFY(question.needUpdate && question.content && question.content->tempId);
    QVERIFY(state.document->changedNodeIds.count(copy->id));
    // The copy's flow is filed under its own temporary id; the source's flow is untouched.
    QCOMPARE(state.document->solutionFlows.size(), flowsBefore.size() + 1);
    QCOMPARE(state.document->solutionFlows.back().scopeRefId, *question.content->tempId);
    QVERIFY(state.document->solutionFlows.back().id != flowsBefore.back().id);
    QCOMPARE(state.nodeById(source.id)->problems[0].contentId, std::optional<Uuid>(kStoredContent));
    QVERIFY(!state.nodeById(source.id)->problems[0].content);
  }

  void contentsTheServerDoesNotReturnAddNothing() {
    ShelfWorld world;
    QVERIFY(world.open());
    const ServerNode source = world.questionWithStoredContent(false);
    const size_t nodes = world.app.state().document->nodes.size();
    QWidget context;
    const auto saved =
        test::run(workspace::saveNodeAsToPasteBoard(world.app.container.get(), source, nullptr, &context));
    QVERIFY(finished(saved) && !saved->get());
    QVERIFY(world.shelf().empty());
    QCOMPARE(world.app.state().document->nodes.size(), nodes);
    QCOMPARE(world.app.toasts->last(), QStringLiteral("无法另存为副本|未能加载完整题目内容，请稍后重试"));
    const auto result = test::run(saveNodeAsToShelf(*world.app.container, source, true));
    QCOMPARE(result->get().failure, std::optional(PasteBoardSaveAsFailureKind::remoteContentMissing));
  }

  void failureToasts() {
    ShelfWorld world;
    QVERIFY(world.open());
    QWidget context;
    const struct {
      std::optional<PasteBoardSaveAsFailureKind> failure;
      bool afterEdit;
      QString toast;
    } cases[] = {
        {std::nullopt, false, QStringLiteral("副本已加入暂存库|已复制为独立节点，后续修改不会影响原节点")},
        {std::nullopt, true,
         QStringLiteral("编辑后的副本已加入暂存库|已保存本次编辑，并作为独立节点加入暂存库")},
        {PasteBoardSaveAsFailureKind::remoteContentMissing, false,
         QStringLiteral("无法另存为副本|未能加载完整题目内容，请稍后重试")},
        {PasteBoardSaveAsFailureKind::contentNotReady, false,
         QStringLiteral("无法另存为副本|题目内容尚未准备完成，请先打开确认后再另存")},
        {PasteBoardSaveAsFailureKind::unexpected, true,
         QStringLiteral("无法另存为副本|另存为副本失败，请稍后重试")},
    };
    for (const auto& c : cases) {
      workspace::showSaveAsCopyResult(*world.app.container, c.afterEdit, PasteBoardSaveAsResult{c.failure},
                                      &context);
      QCOMPARE(world.app.toasts->last(), c.toast);
    }
    QCOMPARE(saveAsFailureKindOf(std::make_exception_ptr(ProblemContentHydrationException(
                 ProblemContentHydrationKind::prefetchedMapMissing, QStringLiteral("x")))),
             PasteBoardSaveAsFailureKind::remoteContentMissing);
    QCOMPARE(saveAsFailureKindOf(std::make_exception_ptr(std::runtime_error("x"))),
             PasteBoardSaveAsFailureKind::unexpected);
  }

  void anEditedCopyKeepsItsTitleAndTheLongerDraft() {
    ShelfWorld world;
    QVERIFY(world.open());
    ServerNode lecture = world.node(QStringLiteral("单调"));
    world.app.mindmap().replaceNode(
        lecture, std::vector<SolutionFlow>{flowOf(SolutionFlowScopeKind::section, lecture.id.text(), 2)});
    ServerNode edited = lecture;
    edited.title = QStringLiteral("[{\"insert\":\"改过的单调\\n\"}]");
    const std::vector<SolutionFlow> drafts{flowOf(SolutionFlowScopeKind::section, lecture.id.text(), 4)};
    const auto result = test::run(saveNodeAsToShelf(*world.app.container, edited, false, drafts));
    QVERIFY(finished(result) && result->get().succeeded());
    const EditMindmapState state = world.app.state();
    const ServerNode* copy = state.nodeById(world.shelf().back());
    QCOMPARE(copy->title, edited.title);
    const SolutionFlow& copied = state.document->solutionFlows.back();
    QCOMPARE(copied.scopeRefId, copy->id.text());
    QCOMPARE(copied.segments.size(), size_t(4));
    // The source keeps its title and its own flow.
    QVERIFY(state.nodeById(lecture.id)->title.contains(QStringLiteral("单调")));
    QVERIFY(!state.nodeById(lecture.id)->title.contains(QStringLiteral("改过")));
  }

  void undoingAPlacementPutsTheShelfEntryBack() {
    ShelfWorld world;
    QVERIFY(world.open());
    const Uuid first = world.node(QStringLiteral("运动")).id;
    world.board().addNodeId(first);
    ServerNode detached = test::blankNode(QStringLiteral("暂存"));
    QVERIFY(addDetachedNodeToShelf(*world.app.container, detached, std::nullopt));
    QVERIFY(!addDetachedNodeToShelf(*world.app.container, detached, std::nullopt));
    const Uuid parent = world.node(QStringLiteral("函数")).id;
    QVERIFY(!world.app.mindmap().placeNode(parent, detached, 1));
    QCOMPARE(world.shelf(), IdList{first});
    QVERIFY(containsId(world.app.state().nodeById(parent)->childrenIds, detached.id));
    world.app.mindmap().undo();
    QCOMPARE(world.shelf(), (IdList{first, detached.id}));
    QVERIFY(!containsId(world.app.state().nodeById(parent)->childrenIds, detached.id));
    world.app.mindmap().redo();
    QCOMPARE(world.shelf(), IdList{first});
  }

  void theShelfSurvivesARestartAndASync() {
    ShelfWorld world;
    QVERIFY(world.open());
    const Uuid referenced = world.node(QStringLiteral("单调")).id;
    ServerNode detached = test::blankNode(QStringLiteral("暂存"));
    QVERIFY(addDetachedNodeToShelf(*world.app.container, detached, std::nullopt));
    world.board().addNodeId(referenced);
    QVERIFY(world.app.mindmap().hasPasteBoardChanges());
    QVERIFY(finished(test::run(world.app.service().saveLocal(true))));
    world.app.restart();
    QVERIFY(world.open());
    QCOMPARE(world.shelf(), (IdList{detached.id, referenced}));
    QVERIFY(world.app.state().nodeById(detached.id));
    QVERIFY(test::run(world.app.service().sync(nullptr))->done);
    QVERIFY(world.app.waitForDocument());
    QCOMPARE(world.host.stored(1).pastedNodes.size(), size_t(2));
    QCOMPARE(world.shelf().size(), size_t(2));
  }

  void aPermanentDeletionKeepsUnsyncedShelfEntries() {
    ShelfWorld world;
    QVERIFY(world.open());
    ServerNode lone = test::blankNode(QStringLiteral("仅在暂存库"));
    QVERIFY(addDetachedNodeToShelf(*world.app.container, lone, std::nullopt));
    QVERIFY(finished(test::run(world.app.service().sync(nullptr))));
    QVERIFY(world.app.waitForDocument());
    // Staged after the sync: the server's answer to the deletion does not know it.
    const Uuid later = world.node(QStringLiteral("运动")).id;
    world.board().addNodeId(later);
    QVERIFY(world.app.state().syncedToCloud);
    QVERIFY(finished(test::run(deleteNodeForeverFromEditor(*world.app.container, lone))));
    QVERIFY(world.app.waitForDocument());
    QCOMPARE(world.shelf(), IdList{later});
    QVERIFY(!world.app.state().nodeById(lone.id));
  }

  void anEditThatRemovesStepsIsSaved() {
    ShelfWorld world;
    QVERIFY(world.open());
    const ServerNode lecture = world.node(QStringLiteral("单调"));
    world.app.mindmap().replaceNode(
        lecture, std::vector<SolutionFlow>{flowOf(SolutionFlowScopeKind::section, lecture.id.text(), 5)});
    QVERIFY(finished(test::run(world.app.service().commitNodeEdit(
        lecture, {flowOf(SolutionFlowScopeKind::section, lecture.id.text(), 2)}, nullptr))));
    const std::vector<SolutionFlow>& flows = world.app.state().document->solutionFlows;
    QCOMPARE(flows.size(), size_t(1));
    QCOMPARE(flows[0].segments.size(), size_t(2));
  }
};

QTEST_MAIN(TestPasteBoard)
#include "test_paste_board.moc"
