// The working document's index, its history rules and the structure operations on small trees.
#include <QtTest>

#include "frame/state/state_error.h"
#include "spectrum/document/branch_removal.h"
#include "spectrum/document/mindmap_history.h"
#include "spectrum/document/node_content_commit.h"
#include "spectrum/document/structure_ops.h"
#include "tree_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::describe;
using vorlen::test::idOf;
using vorlen::test::parseTree;
using vorlen::test::stateOf;

namespace {

// The document after applying the patch to the state, as the history records it.
MindmapDocument applied(const EditMindmapState& state, const MindmapDocumentPatch& patch,
                        IdSet protectedIds = {}) {
  // The state's document is the only entry, so the patch is recorded on top of it. The result is
  // copied out because the history ends with this function, and the state itself is left
  // unchanged.
  MindmapHistory history({state.document});
  return *history.push(patch, protectedIds).entry;
}

// The id is derived from the name, so a test can find the node again with idOf. It has no children
// and belongs to no tree until a patch inserts it.
ServerNode fresh(const QString& name, ServerNodeKind kind = ServerNodeKind::problem) {
  ServerNode n;
  n.id = idOf(name);
  n.title = name;
  n.kind = kind;
  return n;
}

}  // namespace

// Most tests follow one path: a tree in short notation becomes a state, an operation turns the
// state into a patch, a history records the patch, and the resulting document is written back in
// the same notation for comparison.
class TestMindmapStructure : public QObject {
  Q_OBJECT

 private slots:
  void indexRoots_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QStringList>("rootOrder");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QStringList>("roots");
    // The given order decides, not the order of the nodes: C comes before A.
    QTest::newRow("root order names the roots")
        << "A(B) C" << QStringList{"C", "A"} << true << QStringList{"C", "A"};
    // B is skipped because A lists it as a child. A has no parent, but the order does not name it,
    // so in strict mode C alone is left.
    QTest::newRow("a child in the root order is no root")
        << "A(B) C" << QStringList{"B", "C"} << true << QStringList{"C"};
    // The strict flag matters for an empty order: here the parentless nodes step in, while the
    // next row keeps the order as given and has no roots.
    QTest::newRow("empty order, not strict: every parentless node")
        << "A(B) C" << QStringList{} << false << QStringList{"A", "C"};
    QTest::newRow("empty order, strict: no roots") << "A(B) C" << QStringList{} << true << QStringList{};
  }
  void indexRoots() {
    QFETCH(QString, tree);
    QFETCH(QStringList, rootOrder);
    QFETCH(bool, strict);
    QFETCH(QStringList, roots);
    const test::Tree t = parseTree(tree);
    IdList order;
    for (const QString& name : rootOrder) order.push_back(idOf(name));
    const MindMapIndex index = MindMapIndex::build(t.nodes, order, strict);
    QStringList got;
    for (const NodePtr& root : index.roots()) got << t.nameOf(root->id);
    QCOMPARE(got, roots);
  }

  void indexKeepsEveryParentOfANode() {
    const test::Tree t = parseTree("A(C) B(C)");
    const MindMapIndex index = MindMapIndex::build(t.nodes, t.roots, true);
    // C is a single node listed by both A and B, so the index must hold a list of parents and not
    // just one.
    QCOMPARE(index.parentsOf(idOf("C")).size(), size_t(2));
    QCOMPARE(index.childrenOf(idOf("B")).front()->id, idOf("C"));
    // The edge holds child, parent and position, and positions count from 1: C is the first child
    // of A.
    QCOMPARE(index.childEdgesUnder(idOf("A")).front(), (MindMapEdge{idOf("C"), idOf("A"), 1}));
    // An unknown id gives an empty list and does not throw.
    QVERIFY(index.parentsOf(Uuid::generate()).empty());
  }

  void indexRefusesAMissingChild() {
    test::Tree t = parseTree("A");
    const Uuid ghost = Uuid::generate();
    // A now lists a child id that no node carries.
    t.node("A").childrenIds.push_back(ghost);
    try {
      MindMapIndex::build(t.nodes);
      QFAIL("built an index over a missing child");
    } catch (const state::StateError& e) {
      // The whole text is compared, including which id is named as the parent and which as the
      // child.
      QCOMPARE(e.message(), QStringLiteral("MindMapIndex: parent %1 references missing child %2.")
                                .arg(idOf("A").text(), ghost.text()));
    }
  }

  void stateIndexIsBuiltOncePerDocument() {
    const EditMindmapState state = stateOf(parseTree("A(B)"));
    // Addresses are compared, not contents, since the point is whether the index was built again.
    const MindMapIndex* first = &state.index();
    EditMindmapState flagsOnly = state;
    flagsOnly.savedLocally = false;
    // A copy of the state that differs only in a flag still has the same document, so it shares
    // the index.
    QCOMPARE(&flagsOnly.index(), first);
    // The content is equal, but it is a new document, so it gets an index of its own.
    const EditMindmapState other = test::withDocument(state, *state.document);
    QVERIFY(&other.index() != first);
  }

  void historyMovesWithinItsEntries() {
    const EditMindmapState state = stateOf(parseTree("A"));
    MindmapHistory history({state.document});
    // The push leaves two entries with the second as current.
    history.push(insertRootNodePatch(state, {}, fresh("B"), 2), {});
    // Targets out of range are clamped: -5 lands on index 0, where nothing can be undone, and 9
    // below lands on 1, the last entry.
    QVERIFY(!history.moveTo(-5).canUndo);
    QCOMPARE(history.index(), 0);
    QVERIFY(!history.moveTo(9).canRedo);
    QCOMPARE(history.index(), 1);
    // An overwrite after an undo keeps the step that was undone.
    history.moveTo(0);
    MindmapDocumentPatch overwrite;
    overwrite.changedNodeIds = IdSet{idOf("A")};
    overwrite.replaceCurrent = true;
    // The history stands at index 0, so replaceCurrent rewrites that entry and leaves the one
    // after it, which keeps the length at 2 and redo possible.
    history.push(overwrite, {});
    QCOMPARE(history.length(), 2);
    QVERIFY(history.position().canRedo);
    // A new step after an undo drops it.
    history.push(MindmapDocumentPatch{}, {});
    // The undone entry goes and the new one is added, so the length is 2 again. Only canRedo tells
    // this apart from the overwrite above.
    QCOMPARE(history.length(), 2);
    QVERIFY(!history.position().canRedo);
    try {
      // A history needs a current entry, so an empty stack is refused with an error and not
      // accepted as a cleared history.
      history.replaceStack({}, 0);
      QFAIL("replaced the stack with nothing");
    } catch (const state::StateError& e) {
      QCOMPARE(e.message(), QStringLiteral("History stack cannot be empty"));
    }
    // The index is clamped here as well: -3 becomes 0.
    QCOMPARE(history.replaceStack({state.document, state.document}, -3).entry, state.document);
    QCOMPARE(history.index(), 0);
  }

  void rootOrderIsResolvedWhenRecorded_data() {
    QTest::addColumn<QStringList>("patchRoots");  // empty: no root order in the patch
    QTest::addColumn<bool>("explicitBefore");
    QTest::addColumn<QStringList>("expected");
    // The patch asks for B X B A. The second B is a repeat and X is dropped, which leaves B A in
    // the order asked for.
    QTest::newRow("removed and repeated ids drop out")
        << QStringList{"B", "X", "B", "A"} << true << QStringList{"B", "A"};
    // Neither the patch nor the document gives an order, so it is inferred from the parentless
    // nodes A B X S, without X and S.
    QTest::newRow("implicit order becomes the inferred roots")
        << QStringList{} << false << QStringList{"A", "B"};
  }
  void rootOrderIsResolvedWhenRecorded() {
    QFETCH(QStringList, patchRoots);
    QFETCH(bool, explicitBefore);
    QFETCH(QStringList, expected);
    const test::Tree t = parseTree("A B X S");
    EditMindmapState state = stateOf(t, {idOf("X")});
    MindmapDocument doc = *state.document;
    doc.rootOrderExplicit = explicitBefore;
    // The list is emptied along with the flag, so no old order is left to fall back on.
    if (!explicitBefore) doc.rootNodeOrder.clear();
    state = test::withDocument(state, doc);
    MindmapDocumentPatch patch;
    // With no names the patch's root order stays unset, which means "not given" and differs from
    // an empty list.
    if (!patchRoots.isEmpty()) {
      IdList roots;
      for (const QString& name : patchRoots) roots.push_back(idOf(name));
      patch.rootNodeOrder = roots;
    }
    // S sits in the staging library: the fallback never makes it a root.
    const MindmapDocument next = applied(state, patch, IdSet{idOf("S"), idOf("X")});
    QCOMPARE(test::namesOf(next.rootNodeOrder, t), expected);
    // Recording a document settles its order, so even an inferred one is explicit from then on.
    QVERIFY(next.rootOrderExplicit);
  }

  // Positions count from 1 and are clamped for roots: 0 goes first like 1, and 9 in a list of two
  // goes to the end. For children, 2 lands between B and C, and 3 lands after both. The parent
  // case takes its place from an edge and does not use the position.
  void insertions_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root at 1") << "root" << 1 << "N A(B C) D";
    QTest::newRow("root at 0 goes first") << "root" << 0 << "N A(B C) D";
    QTest::newRow("root past the end appends") << "root" << 9 << "A(B C) D N";
    QTest::newRow("child at 2") << "child" << 2 << "A(B N C) D";
    QTest::newRow("child at the end") << "child" << 3 << "A(B C N) D";
    QTest::newRow("parent above the second root") << "parent" << 0 << "A(B C) N(D)";
  }
  void insertions() {
    QFETCH(QString, operation);
    QFETCH(int, position);
    QFETCH(QString, expected);
    test::Tree t = parseTree("A(B C) D");
    // N is not in the parsed tree, so its name has to be registered before describe can write it.
    t.names.insert(idOf("N").text(), "N");
    const EditMindmapState state = stateOf(t);
    const ServerNode n = fresh("N");
    MindmapDocumentPatch patch;
    if (operation == u"root") patch = insertRootNodePatch(state, {}, n, position);
    if (operation == u"child") patch = insertChildNodePatch(state, {}, position, n, idOf("A"));
    if (operation == u"parent") {
      // The second root edge is the one of D. N takes D's place among the roots and D becomes its
      // child.
      patch = insertParentNodePatch(state, {}, n, idOf("D"), state.index().rootEdges()[1]);
    }
    const MindmapDocument next = applied(state, patch);
    QCOMPARE(describe(next, t), expected);
    // An inserted node counts as both pending and changed, whichever operation put it in.
    QVERIFY(next.pendingNodeIds.count(n.id));
    QVERIFY(next.changedNodeIds.count(n.id));
  }

  void insertingAKnownNodeReplacesIt() {
    test::Tree t = parseTree("A B");
    const EditMindmapState state = stateOf(t);
    ServerNode b = t.node("B");
    b.title = QStringLiteral("B2");
    // B is already in the document as a root. Its record is replaced and not added again, so there
    // are still two nodes, and it moves from the roots to under A.
    const MindmapDocument next = applied(state, insertChildNodePatch(state, {}, 1, b, idOf("A")));
    QCOMPARE(next.nodes.size(), size_t(2));
    QCOMPARE(next.nodeById(idOf("B"))->title, QStringLiteral("B2"));
    QCOMPARE(describe(next, t), QStringLiteral("A(B)"));
  }

  void placementChecks_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("refusal");  // -1 allowed, else PlacementRefusal
    QTest::newRow("under itself") << "A"
                                  << "A" << int(PlacementRefusal::selfParent);
    // C hangs below A through B, so placing A under C would close a loop.
    QTest::newRow("under a descendant") << "A"
                                        << "C" << int(PlacementRefusal::cycleOrDuplicate);
    // A already lists B, and a second listing is refused with the same value as a loop.
    QTest::newRow("under a parent that lists it") << "B"
                                                  << "A" << int(PlacementRefusal::cycleOrDuplicate);
    // Having one parent does not rule out another: C may hang under both B and D.
    QTest::newRow("under a second parent") << "C"
                                           << "D" << -1;
    QTest::newRow("among the roots") << "C"
                                     << "" << -1;
  }
  void placementChecks() {
    QFETCH(QString, node);
    QFETCH(QString, parent);
    QFETCH(int, refusal);
    test::Tree t = parseTree("A(B(C)) D");
    const EditMindmapState state = stateOf(t);
    // A null parent stands for the root level.
    const ServerNode* p = parent.isEmpty() ? nullptr : state.nodeById(idOf(parent));
    const std::optional<PlacementRefusal> got = checkPlacement(*state.nodeById(idOf(node)), state.index(), p);
    // The optional refusal is folded into one int, with -1 for allowed, so that a single column
    // covers both outcomes.
    QCOMPARE(got ? int(*got) : -1, refusal);
  }

  void placingUnderASecondParentKeepsTheFirst() {
    test::Tree t = parseTree("A(B(C)) D");
    const EditMindmapState state = stateOf(t);
    // C is listed under D without being taken from B, so the result shows it twice.
    const MindmapDocument next = applied(state, placeNodePatch(state, {}, idOf("D"), t.node("C"), 1));
    QCOMPARE(describe(next, t), QStringLiteral("A(B(C)) D(C)"));
    // This patch starts from the first state again, not from the document above. With no parent
    // given, D is placed among the roots at position 1, ahead of A.
    const MindmapDocument moved = applied(state, placeNodePatch(state, {}, std::nullopt, t.node("D"), 1));
    QCOMPARE(describe(moved, t), QStringLiteral("D A(B(C))"));
  }

  void movingAmongSiblings() {
    test::Tree t = parseTree("P(A B C D E)");
    const EditMindmapState state = stateOf(t);
    const ServerNode& c = t.node("C");
    const SiblingPosition position = siblingPositionOf(state, c, state.nodeById(idOf("P")));
    // The index counts from 0, unlike the insert positions, so C, the third child, is at 2.
    QCOMPARE(position.index, 2);
    QCOMPARE(position.count, 5);
    // Moving to 0 puts C in front and shifts A and B back by one, while D and E keep their places.
    const auto patch = moveAmongSiblingsPatch(state, {}, c, position, 0);
    QVERIFY(patch);
    QCOMPARE(describe(applied(state, *patch), t), QStringLiteral("P(C A B D E)"));
    // The target is C's own index, so there is nothing to record and no patch comes back.
    QVERIFY(!moveAmongSiblingsPatch(state, {}, c, position, 2));
    // With five siblings the last index is 4, so 5 is out of range and is refused, not clamped.
    QVERIFY(!moveAmongSiblingsPatch(state, {}, c, position, 5));
    // The only child cannot move.
    const test::Tree single = parseTree("P(A)");
    const EditMindmapState s2 = stateOf(single);
    QVERIFY(!siblingPositionOf(s2, single.nodes[1], s2.nodeById(idOf("P"))).movable());
  }

  void contentCommitsKeepTheTreeAndFollowTheIntent() {
    test::Tree t = parseTree("A(B)");
    EditMindmapState state = stateOf(t);
    MindmapDocument doc = *state.document;
    doc.pendingNodeIds = {idOf("B")};
    state = test::withDocument(state, doc);
    ServerNode edited = t.node("A");
    edited.title = QStringLiteral("A2");
    edited.childrenIds.clear();  // an editor's children never reach the tree
    // A is not pending, so the commit becomes a history step of its own even without confirmation.
    const MindmapDocumentPatch stable = commitNodeContentPatch(state, edited, false);
    QVERIFY(!stable.replaceCurrent);
    // The children come from the document: the edited copy has none, yet A still lists B.
    QCOMPARE(applied(state, stable).nodeById(idOf("A"))->childrenIds, IdList{idOf("B")});
    ServerNode b = t.node("B");
    // B is pending and not confirmed, so the commit overwrites the current entry and B stays
    // pending. Repeated edits of a pending node thus add no history steps.
    const MindmapDocumentPatch keep = commitNodeContentPatch(state, b, false);
    QVERIFY(keep.replaceCurrent);
    QVERIFY(keep.pendingNodeIds->count(idOf("B")));
    // Confirming takes B out of the pending ids and records a new step, so it can be undone.
    const MindmapDocumentPatch confirm = commitNodeContentPatch(state, b, true);
    QVERIFY(!confirm.replaceCurrent);
    QVERIFY(confirm.pendingNodeIds->empty());
  }

  void branchDeletion_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("recycle");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<bool>("detached");
    QTest::newRow("leaf into the recycle bin") << "A(B C)"
                                               << "B"
                                               << "A" << true << "A(C)" << QStringList{"B"} << true;
    // A has no parent to be cut from, so it is not recorded as detached. B hangs only under A and
    // is removed with it.
    QTest::newRow("a root leaves the roots") << "A(B) D"
                                             << "A"
                                             << "" << true << "D" << QStringList{"A", "B"} << false;
    // C also hangs under D, so the removal stops at B, and C keeps its child E.
    QTest::newRow("a grandchild with another parent stays")
        << "A(B(C(E))) D(C)"
        << "B"
        << "A" << true << "A D(C(E))" << QStringList{"B"} << true;
    // With no option checked the link to A is cut, but B is not marked as removed.
    QTest::newRow("unchecked options only detach") << "A(B C)"
                                                   << "B"
                                                   << "A" << false << "A(C)" << QStringList{} << true;
    // Recycling is asked for, but C has a second parent, so it is only taken from A and stays
    // whole under B.
    QTest::newRow("two parents: only the link is cut") << "A(C) B(C)"
                                                       << "C"
                                                       << "A" << true << "A B(C)" << QStringList{} << true;
  }
  void branchDeletion() {
    QFETCH(QString, tree);
    QFETCH(QString, node);
    QFETCH(QString, parent);
    QFETCH(bool, recycle);
    QFETCH(QString, expected);
    QFETCH(QStringList, removed);
    QFETCH(bool, detached);
    test::Tree t = parseTree(tree);
    const EditMindmapState state = stateOf(t);
    const ServerNode* p = parent.isEmpty() ? nullptr : state.nodeById(idOf(parent));
    // The caller works this out from the index. A root, with no parents, also counts as at most
    // one.
    const bool atMostOne = state.index().parentsOf(idOf(node)).size() < 2;
    const BranchDeletion deletion = deleteBranchPatch(
        state, {}, BranchDeleteOptions{.moveToPasteBoard = false, .moveToRecycleBin = recycle},
        *state.nodeById(idOf(node)), false, atMostOne, p);
    QVERIFY(deletion.patch);
    const MindmapDocument next = applied(state, *deletion.patch);
    QCOMPARE(describe(next, t), expected);
    QStringList got = test::namesOf(next.removedNodeIds, t);
    // Sorted because the rows list the names alphabetically, while the removed ids may come in
    // another order.
    got.sort();
    QCOMPARE(got, removed);
    QCOMPARE(next.detachedParents.count(idOf(node)) == 1, detached);
    // Deleting erases no node record. A removed node is marked in removedNodeIds and drops out of
    // the tree, so the number of nodes stays the same.
    QCOMPARE(next.nodes.size(), state.document->nodes.size());
  }

  void aBranchReachableFromOutsideHasNothingToRecycle() {
    // Asked through a parent it no longer hangs under, B is reached only from outside its branch.
    const test::Tree t = parseTree("A(B) C");
    const EditMindmapState state = stateOf(t);
    // The index says B hangs under A, so the given parent C does not match and no removal plan is
    // made.
    QVERIFY(!planBranchRemoval(state, {}, *state.nodeById(idOf("B")), state.nodeById(idOf("C"))));
    const BranchDeletion deletion = deleteBranchPatch(
        state, {}, BranchDeleteOptions{}, *state.nodeById(idOf("B")), false, true, state.nodeById(idOf("C")));
    // Callers must expect a deletion without a patch; here nothing is meant for the paste board
    // either.
    QVERIFY(!deletion.patch);
    QVERIFY(!deletion.addToPasteBoard);
  }
};

QTEST_MAIN(TestMindmapStructure)
#include "test_mindmap_structure.moc"
