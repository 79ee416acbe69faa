// The recycle bin: which nodes only a branch holds, how removed nodes group into entries, restoring an
// entry, and the permanent deletion on the stand-in with its refusals.
#include <QtTest>

#include "spectrum/document/branch_handling.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/document/recycle_bin.h"
#include "spectrum_world.h"
#include "tree_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using test::AuthorApp;
using test::idOf;
using test::nodeTitled;
using test::parseTree;
using test::StandInHost;

namespace {

// Keeps the order of the nodes it is given, and the tests compare whole lists, so they check the
// order of a result as well as its members.
QStringList namesOf(const NodeList& nodes, const test::Tree& tree) {
  QStringList names;
  for (const NodePtr& node : nodes) names << tree.nameOf(node->id);
  return names;
}

// The id is worked out from the name alone, without asking the tree, so a name the tree lacks
// still gets an id. The groups test needs this: "ghost" becomes a removed id that no node record
// answers to.
IdList idsOf(const QStringList& names) {
  IdList ids;
  for (const QString& name : names) ids.push_back(idOf(name));
  return ids;
}

// Puts the root branch of the title into the recycle bin and syncs, so the bin holds a synced entry.
const ServerNode* recycleSynced(AuthorApp& app, const QString& title) {
  // The app must have a spectrum open already; a title that the open document lacks ends in null
  // here, before anything is changed.
  const ServerNode* node = nodeTitled(app.state(), title);
  if (!node) return nullptr;
  // The pointer was taken from the state that the deletion is about to change, so the call works
  // on a copy that does not depend on it.
  const ServerNode copy = *node;
  if (!app.mindmap().deleteBranch({.moveToPasteBoard = false, .moveToRecycleBin = true}, copy, std::nullopt))
    return nullptr;
  // The sync task being done is not enough: the document has to have settled too before its nodes
  // are read again.
  if (!test::run(app.service().sync(nullptr))->done || !app.waitForDocument()) return nullptr;
  // Looked up anew because the earlier pointer belongs to the state before the deletion and the
  // sync. The node is still found, since a recycled node keeps its record and is merely listed in
  // removedNodeIds.
  return nodeTitled(app.state(), title);
}

// The root "运动" recycled and synced, then also listed in the staging library and synced again.
std::optional<ServerNode> recycledAndStaged(AuthorApp& app) {
  // Opens spectrum 1 itself, so a test that starts from here does not call open first, unlike one
  // that uses recycleSynced directly.
  if (!app.open(1)) return std::nullopt;
  const ServerNode* recycled = recycleSynced(app, QStringLiteral("运动"));
  if (!recycled) return std::nullopt;
  const ServerNode node = *recycled;
  // The workspace keeps the staging library alive; so does the test.
  app.container->watch(pasteBoardProvider, app.owner.get());
  // After this the same id stands in two places, the bin and the staging library, so a deletion
  // that clears just one of them shows up in the tests below.
  app.container->notifier(pasteBoardProvider).addNodeId(node.id);
  // A deletion syncs an unsynced staging library first; this one is on the server already.
  if (!test::run(app.service().sync(nullptr, true))->done || !app.waitForDocument()) return std::nullopt;
  return node;
}

// Asks the server's stored copy and not the app's state, which tells a change that reached the
// server from one made locally. The title is matched as a part of the stored one, so a longer
// title holding the text counts as well.
bool storedHasTitle(StandInHost& host, const QString& title) {
  for (const ServerNode& node : host.stored(1).nodes) {
    if (node.title.contains(title)) return true;
  }
  return false;
}

}  // namespace

class TestRecycleBin : public QObject {
  Q_OBJECT

 private slots:
  // In the tree text, parentheses hold a node's children and blanks separate siblings. A name
  // written twice is one node with two parents: in "A(B(C) D) E(C)" the node C hangs under both B
  // and E.
  void branchUsage_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QStringList>("unreferenced");
    // The branch of A reaches B, C and D. C has a second parent E outside the branch, so deleting
    // A would leave it in use, and B and D remain as the answer.
    QTest::newRow("a node also held outside stays") << "A(B(C) D) E(C)"
                                                    << "A" << QStringList{"B", "D"};
    // A is held outside too, yet it belongs to the branch: its own child goes with it.
    QTest::newRow("below a node held outside") << "R(A(K)) P(A)"
                                               << "R" << QStringList{"K"};
    // D has two parents, but B and C both lie in the branch, so D counts as held by the branch
    // alone and is listed once.
    QTest::newRow("several parents all inside") << "A(B(D) C(D))"
                                                << "A" << QStringList{"B", "C", "D"};
    // The walk comes back to A through B. It has to end there, and the top is not listed among its
    // own unreferenced nodes.
    QTest::newRow("the top under its own descendant") << "A(B(A))"
                                                      << "A" << QStringList{"B"};
    QTest::newRow("a lone node") << "A B"
                                 << "A" << QStringList{};
    // An id without a record gives an empty result and no error.
    QTest::newRow("a node the index lacks") << "A(B)"
                                            << "Z" << QStringList{};
  }
  void branchUsage() {
    QFETCH(QString, tree);
    QFETCH(QString, top);
    QFETCH(QStringList, unreferenced);
    const test::Tree t = parseTree(tree);
    // Just the id is filled in. The expected names can therefore come from nowhere but the state:
    // the function has to look the children up by id and cannot rely on the childrenIds of the
    // node passed in.
    ServerNode asked;
    asked.id = idOf(top);
    const BranchUsage usage = collectBranchUsage(asked, test::stateOf(t));
    QCOMPARE(namesOf(usage.unreferencedNodes, t), unreferenced);
    QCOMPARE(usage.hasUnreferencedNodes, !unreferenced.isEmpty());
  }

  void groups_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("expected");  // groups split by "|"
    // X heads a group because its parent R is not removed; Y and Z hang below it and join, though
    // Y comes first in the removed list. V was not removed and stays out, "ghost" has no record,
    // and W stands alone, which gives "X Y Z|W".
    QTest::newRow("inner removed nodes join their group, missing ids skipped")
        << "R X(Y(Z) V) W" << QStringList{"Y", "X", "ghost", "Z", "W"} << "X Y Z|W";
    // Each of the two has a removed parent, so neither is a natural top. They must not vanish from
    // the bin for that: each becomes a group of its own.
    QTest::newRow("a cycle of removed nodes") << "P(Q(P))" << QStringList{"P", "Q"} << "P|Q";
    QTest::newRow("only ids without records") << "A" << QStringList{"ghost"} << "";
  }
  void groups() {
    QFETCH(QString, tree);
    QFETCH(QStringList, removed);
    QFETCH(QString, expected);
    const test::Tree t = parseTree(tree);
    QStringList written;
    // The second argument of stateOf sets the state's removed ids, in the order of the row.
    for (const RecycleBinGroup& group : recycleBinGroupsOf(test::stateOf(t, idsOf(removed))))
      written << namesOf(group.nodes, t).join(u' ');
    QCOMPARE(written.join(u'|'), expected);
  }

  void restoreTakesTheWholeGroupAndIsOneUndoableStep() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const ServerNode* top = nodeTitled(app.state(), QStringLiteral("函数"));
    QVERIFY(top);
    const ServerNode copy = *top;
    QVERIFY(app.mindmap().deleteBranch({.moveToPasteBoard = false, .moveToRecycleBin = true}, copy, {}));
    // One entry for the whole branch: 函数, with 最值, 配方 and 单调 below it, makes four nodes in a
    // single group.
    QCOMPARE(recycleBinGroupsOf(app.state()).size(), size_t(1));
    QCOMPARE(recycleBinGroupsOf(app.state()).front().nodes.size(), size_t(4));
    // Read after the deletion, so the difference checked below is the restoring step alone.
    const int before = app.state().historyLength;

    restoreRecycleBinGroup(*app.container, copy);
    QVERIFY(app.state().document->removedNodeIds.empty());
    QCOMPARE(app.state().historyLength, before + 1);
    // The staging library may have no list to give; value_or turns that into an empty list, which
    // then fails the comparison like any wrong list. Just the top is listed, as the nodes below it
    // come along with their parent.
    QCOMPARE(pasteBoardIds(*app.container).value_or(IdList{}), IdList{copy.id});

    // Restoring again while it is listed leaves the staging library as it is.
    app.mindmap().undo();
    // The undo puts all four ids back into the bin but leaves the staging library's list alone, so
    // the next restore meets an id that is already there and must not add it twice.
    QCOMPARE(app.state().document->removedNodeIds.size(), size_t(4));
    restoreRecycleBinGroup(*app.container, copy);
    QCOMPARE(pasteBoardIds(*app.container).value_or(IdList{}), IdList{copy.id});
  }

  void referencingFromTheBinClearsTheNodesWholeSubtree() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    app.container->watch(pasteBoardProvider, app.owner.get());
    const ServerNode top = *nodeTitled(app.state(), QStringLiteral("函数"));
    QVERIFY(app.mindmap().deleteBranch({.moveToPasteBoard = false, .moveToRecycleBin = true}, top, {}));
    QCOMPARE(app.state().document->removedNodeIds.size(), size_t(4));
    const ServerNode most = *nodeTitled(app.state(), QStringLiteral("最值"));
    const Uuid child = nodeTitled(app.state(), QStringLiteral("配方"))->id;

    // False tells that the node was not in the staging library before. The call does three things
    // at once: it lists 最值 there, takes it out of its parent's children, and clears the bin marks
    // of 最值 and what lies below it.
    QVERIFY(!referenceNodeIntoPasteBoard(*app.container, most, top, true));
    IdList removed = app.state().document->removedNodeIds;
    // Of the four ids, 最值 and its child 配方 are gone; 函数 and 单调 stay in the bin.
    QCOMPARE(removed.size(), size_t(2));
    QVERIFY(!containsId(removed, most.id) && !containsId(removed, child));
    QVERIFY(!containsId(nodeTitled(app.state(), QStringLiteral("函数"))->childrenIds, most.id));
    QCOMPARE(pasteBoardIds(*app.container).value_or(IdList{}), IdList{most.id});

    // Undone, the node is back in place and in the bin; the staging library keeps it, so a second
    // reference still unlinks it and tells that it was there already.
    app.mindmap().undo();
    // The reference is two steps in the history, so it takes two undos. Were it one, the second
    // undo would already take back the deletion and the bin would be empty instead of holding
    // four.
    app.mindmap().undo();
    QCOMPARE(app.state().document->removedNodeIds.size(), size_t(4));
    QVERIFY(referenceNodeIntoPasteBoard(*app.container, *nodeTitled(app.state(), QStringLiteral("最值")),
                                        *nodeTitled(app.state(), QStringLiteral("函数")), true));
    QVERIFY(!containsId(nodeTitled(app.state(), QStringLiteral("函数"))->childrenIds, most.id));
    QCOMPARE(pasteBoardIds(*app.container).value_or(IdList{}), IdList{most.id});
  }

  void aNodeUnderAnotherParentIsNotMovedToTheBin() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const ServerNode child = *nodeTitled(app.state(), QStringLiteral("配方"));
    // Gives 配方 a second parent, 运动, beside 最值. A false result here means the placement went
    // through.
    QVERIFY(!app.mindmap().placeNode(nodeTitled(app.state(), QStringLiteral("运动"))->id, child, 1));
    // Taken after the placement, so an unchanged length shows that the refused move left no step
    // behind.
    const int steps = app.state().historyLength;
    QVERIFY(!moveBranchToRecycleBin(*app.container, child, *nodeTitled(app.state(), QStringLiteral("最值"))));
    QCOMPARE(app.toasts->last(), QStringLiteral("节点仍被其他分支引用，无法直接删除"));
    QCOMPARE(app.state().historyLength, steps);

    // A node held by one parent goes with its branch, in one undoable step.
    const ServerNode most = *nodeTitled(app.state(), QStringLiteral("最值"));
    QVERIFY(moveBranchToRecycleBin(*app.container, most, *nodeTitled(app.state(), QStringLiteral("函数"))));
    // 配方 lies below 最值 but is still held by 运动, so it does not go into the bin with the branch; 最值
    // is the single id there.
    QCOMPARE(app.state().document->removedNodeIds, IdList{most.id});
    QVERIFY(!containsId(nodeTitled(app.state(), QStringLiteral("函数"))->childrenIds, most.id));
    app.mindmap().undo();
    QVERIFY(app.state().document->removedNodeIds.empty());
  }

  void permanentDeletionReplacesTheDocumentWithTheServersCopy() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    const std::optional<ServerNode> staged = recycledAndStaged(app);
    QVERIFY(staged);
    const ServerNode node = *staged;

    QVERIFY(test::run(deleteNodeForeverFromEditor(*app.container, node))->done);
    // A copy of the state, so the checks below all look at the same moment.
    const EditMindmapState s = app.state();
    QVERIFY(!s.nodeById(node.id));
    QVERIFY(s.document->removedNodeIds.empty());
    QVERIFY(s.syncedToCloud);
    // The server's copy comes in as a freshly opened document: its history starts again at one
    // entry, and no undo can bring the deleted node back.
    QCOMPARE(s.historyLength, 1);
    QVERIFY(!s.canUndo);
    QVERIFY(!storedHasTitle(host, QStringLiteral("运动")));
    QVERIFY(host.stored(1).removedNodes.empty());
    QCOMPARE(pasteBoardIds(*app.container).value_or(IdList{}), IdList{});
    // The app must take over the version the server reached through the deletion along with the
    // nodes, or the two would disagree about which version is being edited.
    QCOMPARE(s.spectrum->spectrumVersion, std::optional<qint64>(host.server.spectra()[1].version));
    // The local cache holds the answer: a new start finds no trace of the node.
    const auto entry = test::run(app.cache().read(1))->get();
    QVERIFY(entry);
    for (const ServerNode& cached : entry->copy.editSpectrum.spectrum->nodes) QVERIFY(cached.id != node.id);
  }

  void aServerRefusalToastsAndChangesNothing() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    const std::optional<ServerNode> staged = recycledAndStaged(app);
    QVERIFY(staged);
    const ServerNode node = *staged;
    const DocumentPtr document = app.state().document;
    // Another session takes the lock: the server refuses the deletion.
    host.server.spectra()[1].lockHolder = QStringLiteral("someone-else");

    // A refused deletion still finishes: the task is done and carries an error, so a caller has to
    // look at both.
    const auto outcome = test::run(deleteNodeForeverFromEditor(*app.container, node));
    QVERIFY(outcome->done);
    QVERIFY(outcome->error);
    // The server's words, not its record.
    QCOMPARE(app.toasts->last(), QStringLiteral("删除失败: 当前会话未持有编辑锁"));
    // Compares the document pointers, so even an equal document put in the old one's place would
    // fail.
    QCOMPARE(app.state().document, document);
    QCOMPARE(pasteBoardIds(*app.container).value_or(IdList{}), IdList{node.id});
    QVERIFY(storedHasTitle(host, QStringLiteral("运动")));
  }

  void aSyncThatFailsStopsTheDeletionBeforeAnythingIsSent() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const ServerNode* recycled = recycleSynced(app, QStringLiteral("运动"));
    QVERIFY(recycled);
    const ServerNode node = *recycled;
    // An edit not yet synced, and a sync the server refuses.
    const ServerNode* other = nodeTitled(app.state(), QStringLiteral("单调"));
    const ServerNode copy = *other;
    // Deletes 单调 into the staging library, not the bin. What matters is that the document now
    // differs from the server's, which makes the deletion start with a sync.
    QVERIFY(app.mindmap().deleteBranch({.moveToPasteBoard = true, .moveToRecycleBin = false}, copy,
                                       nodeTitled(app.state(), QStringLiteral("函数"))->id));
    QVERIFY(!app.state().syncedToCloud);
    host.documents().nextSyncError = SyncErrorCode::staleSnapshot;
    const DocumentPtr document = app.state().document;
    // Earlier calls are forgotten, so the count below covers the deletion attempt alone.
    host.server.clearCalls();

    test::run(deleteNodeForeverFromEditor(*app.container, node));
    QCOMPARE(host.server.callCount(QStringLiteral("node"), QStringLiteral("deleteNodeForever")), 0);
    // The failed sync leaves the local edit unsynced and the node in the bin, so the deletion can
    // be tried again.
    QVERIFY(!app.state().syncedToCloud);
    QVERIFY(app.state().nodeById(node.id));
    QVERIFY(containsId(app.state().document->removedNodeIds, node.id));
  }

  void aSyncThatSucceedsLetsTheDeletionGoOn() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const ServerNode* recycled = recycleSynced(app, QStringLiteral("运动"));
    QVERIFY(recycled);
    const ServerNode node = *recycled;
    // A new root that the server has not seen yet makes the document unsynced.
    app.mindmap().insertRootNode(test::blankNode(QStringLiteral("未同步")), 0);
    QVERIFY(!app.state().syncedToCloud);

    QVERIFY(test::run(deleteNodeForeverFromEditor(*app.container, node))->done);
    QVERIFY(app.waitForDocument());
    QVERIFY(!app.state().nodeById(node.id));
    // The deletion replaces the local document with the server's copy. The new root can survive
    // that because the sync sent it to the server first; with the order turned round it would be
    // lost.
    QVERIFY(nodeTitled(app.state(), QStringLiteral("未同步")));
    QVERIFY(storedHasTitle(host, QStringLiteral("未同步")));
  }
};

// Supplies main with a Qt application. The test class is declared in a source file and not in a
// header, so the moc output has to be included after it.
QTEST_MAIN(TestRecycleBin)
#include "test_recycle_bin.moc"
