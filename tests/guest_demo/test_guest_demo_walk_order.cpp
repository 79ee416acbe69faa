// The demo walks' order over small trees: breadth first for the challenge and the review root, children
// before their parent for the learn walk, the directory intros that gate a node, and trees that loop.
#include <QtTest>

#include "demo_tree.h"
#include "guest_demo/guest_demo_walk_order.h"

using namespace vorlen;
using namespace vorlen::test;

// Each test builds a small tree whose nodes have one-letter names, calls the walk functions on its
// snapshot and compares the name of the node they pick, with "-" for none. The functions get all
// progress as sets of ids passed in, so successive calls with growing sets replay a walk step by
// step. The challenge walk and the review root search by level, the learn walk goes down to the
// children first, and the directory check climbs from a node towards the root.
class TestGuestDemoWalkOrder : public QObject {
  Q_OBJECT

 private slots:
  void challengeOrderIsBreadthFirst_data() {
    // Each letter in done and excluded stands for one node, so "PC" is the set of P and C.
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("excluded");
    QTest::addColumn<QString>("expected");
    // D → P, C; C → Q1 (Q), Q2 (R)
    QTest::newRow("first problem") << ""
                                   << ""
                                   << "P";
    QTest::newRow("P done") << "P"
                            << ""
                            << "C";
    QTest::newRow("P excluded") << ""
                                << "P"
                                << "C";
    // Q and R are not done themselves, but a done composite closes the way to them, so nothing is
    // left.
    QTest::newRow("done composite hides its children") << "PC"
                                                       << ""
                                                       << "-";
    // This is where excluded differs from done: P is done, C is passed over but still opened, and
    // its first child Q comes next.
    QTest::newRow("excluded composite still opens its children") << "P"
                                                                 << "C"
                                                                 << "Q";
    QTest::newRow("then the second child") << "PQ"
                                           << "C"
                                           << "R";
  }
  void challengeOrderIsBreadthFirst() {
    QFETCH(QString, done);
    QFETCH(QString, excluded);
    QFETCH(QString, expected);
    Tree t;
    t.roots({'D'}).node('D', ServerNodeKind::directory, {'P', 'C'}).problem('P').problem('C', {'Q', 'R'});
    t.problem('Q').problem('R');
    auto toSet = [](const QString& names) {
      GuestDemoIdSet set;
      // Narrowing to char loses nothing here, as the names are plain ASCII letters.
      for (QChar c : names) set.insert(id(char(c.unicode())));
      return set;
    };
    QCOMPARE(name(nextGuestDemoNode(t.snapshot, toSet(done), toSet(excluded))), expected);
  }

  void learnOrderPutsChildrenFirst() {
    Tree t;
    // S is a section and X a root id without a node; the walk has to pass over both.
    t.roots({'D', 'X'}).node('D', ServerNodeKind::directory, {'S', 'C'}).node('S', ServerNodeKind::section);
    t.problem('C', {'Q', 'R'}).problem('Q').problem('R');
    // D leads to S, which is no problem, then to C, whose children come before it: Q, then R, then
    // C itself.
    QCOMPARE(name(nextGuestDemoLearnNode(t.snapshot, {})), QString("Q"));
    QCOMPARE(name(nextGuestDemoLearnNode(t.snapshot, ids({'Q'}))), QString("R"));
    QCOMPARE(name(nextGuestDemoLearnNode(t.snapshot, ids({'Q', 'R'}))), QString("C"));
    QCOMPARE(name(nextGuestDemoLearnNode(t.snapshot, ids({'Q', 'R', 'C'}))), QString("-"));  // X is no node
  }

  void subProblemsFollowTheFirstFlow() {
    Tree t;
    t.roots({'D'}).node('D', ServerNodeKind::directory, {'A', 'C'}).problem('A').problem('C', {'Q', 'R'});
    t.problem('Q').problem('R').node('S', ServerNodeKind::section);
    // References to a directory, a section, an unknown id and a repeated node; a second question's flow is
    // not consulted.
    t.question('C', {'R', 'D', 'S', 'Z', 'Q', 'R'}).question('C', {'A'}).question('A');
    // The order is the flow's, R before Q, not that of the child list. D, S and Z are dropped
    // because they are not problems in the tree, and the second R because it is a repeat.
    QCOMPARE(guestDemoSubProblemIds(t.snapshot, id('C')), (std::vector<QString>{id('R'), id('Q')}));
    QVERIFY(guestDemoSubProblemIds(t.snapshot, id('A')).empty());
    // Q has no question at all, while A has one whose flow references nothing; both give an empty
    // list.
    QVERIFY(guestDemoSubProblemIds(t.snapshot, id('Q')).empty());
    // The composite wins over the plain problem met first, unless excluded.
    QCOMPARE(name(pickGuestDemoReviewRoot(t.snapshot)), QString("C"));
    // With C excluded the choice falls on A, which lies a level above C's children.
    QCOMPARE(name(pickGuestDemoReviewRoot(t.snapshot, ids({'C'}))), QString("A"));
    QCOMPARE(name(pickGuestDemoReviewRoot(t.snapshot, ids({'A', 'C', 'Q', 'R'}))), QString("-"));
  }

  void flowsReachSubProblems_data() {
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("expected");
    QTest::newRow("flow references the children") << 0 << true;
    // The flow still references Q, but C has no problem children here, so there is nothing it
    // would have to reach.
    QTest::newRow("no problem children") << 1 << true;
    QTest::newRow("composite without flow") << 2 << false;
    QTest::newRow("composite flow without refs") << 3 << false;
    // One bad reference is enough to fail, even beside the valid one to Q.
    QTest::newRow("a ref to a directory") << 4 << false;
    QTest::newRow("a ref the tree lacks") << 5 << false;
    QTest::newRow("composite without entry") << 6 << false;
  }
  void flowsReachSubProblems() {
    QFETCH(int, variant);
    QFETCH(bool, expected);
    Tree t;
    t.roots({'D'}).node('D', ServerNodeKind::directory, {'C'});
    // Q stays in the tree in both cases; variant 1 only takes it out of C's child list.
    if (variant == 1)
      t.problem('C', {}).problem('Q');
    else
      t.problem('C', {'Q'}).problem('Q');
    switch (variant) {
      case 0:
      case 1:
        t.question('C', {'Q'});
        break;
      case 2:
        t.question('C', {}, false);
        break;
      case 3:
        t.question('C', {});
        break;
      case 4:
        t.question('C', {'Q', 'D'});
        break;
      case 5:
        t.question('C', {'Z'});
        break;
      // Variant 6 ends here: C has a child but gets no question, and so no entry.
      default:
        break;
    }
    QCOMPARE(guestDemoFlowsReachSubProblems(t.snapshot), expected);
  }

  void nearestUnshownDirectoryGates() {
    Tree t;
    t.roots({'O'})
        .node('O', ServerNodeKind::directory, {'I'}, kIntro)
        .node('I', ServerNodeKind::directory, {'B'}, kIntro);
    // The intro of B, the directory closest to P, is only white space. It counts as no intro, so B
    // does not gate.
    t.node('B', ServerNodeKind::directory, {'P'}, QStringLiteral(R"([{"insert":"  \n"}])")).problem('P');
    QCOMPARE(name(pendingGuestDemoDirectory(t.snapshot, id('P'), {})), QString("I"));
    QCOMPARE(name(pendingGuestDemoDirectory(t.snapshot, id('P'), ids({'I'}))), QString("O"));
    QCOMPARE(name(pendingGuestDemoDirectory(t.snapshot, id('P'), ids({'I', 'O'}))), QString("-"));
    // A directory is not gated by its own intro, and O has nothing above it.
    QCOMPARE(name(pendingGuestDemoDirectory(t.snapshot, id('O'), {})), QString("-"));
  }

  // A child list that points back at an ancestor: every walk ends, each node met once.
  void loopsEnd() {
    Tree t;
    // D is listed twice as a root and again as a child of C, and C and Q name each other, so walks
    // down and climbs up both meet a loop.
    t.roots({'D', 'D'})
        .node('D', ServerNodeKind::directory, {'C'}, kIntro)
        .problem('C', {'Q', 'D'})
        .problem('Q', {'C'});
    t.question('C', {'Q'});
    QCOMPARE(name(nextGuestDemoNode(t.snapshot, ids({'C'}), {})), QString("-"));
    QCOMPARE(name(nextGuestDemoNode(t.snapshot, {}, ids({'C'}))), QString("Q"));
    QCOMPARE(name(nextGuestDemoNode(t.snapshot, {}, ids({'C', 'Q'}))), QString("-"));
    QCOMPARE(name(pickGuestDemoReviewRoot(t.snapshot, ids({'C'}))), QString("Q"));
    // C is offered although its child D is still open further up the path: a node met again does
    // not hold back its parent.
    QCOMPARE(name(nextGuestDemoLearnNode(t.snapshot, ids({'Q'}))), QString("C"));
    QCOMPARE(name(nextGuestDemoLearnNode(t.snapshot, ids({'C', 'Q'}))), QString("-"));
    // The climb from Q can circle between C and Q; it has to end with nothing, since D has already
    // been shown.
    QCOMPARE(name(pendingGuestDemoDirectory(t.snapshot, id('Q'), ids({'D'}))), QString("-"));
  }

  void questionsOfANode() {
    Tree t;
    t.roots({'P'}).problem('P').problem('R').question('P').question('R').question('P');
    // The index counts only the node's own questions: the entries are P, R, P, so index 1 of P is
    // entry 2. Comparing addresses shows that the result points into the snapshot, which must
    // outlive it.
    QCOMPARE(guestDemoProblemEntryAt(t.snapshot, id('P'), 1), &t.snapshot.problems[2]);
    QVERIFY(!guestDemoProblemEntryAt(t.snapshot, id('P'), 2));
    // The number is the question now shown, and the answer tells whether another follows: P has
    // two, so 0 gives yes and 1 gives no.
    QVERIFY(hasMoreGuestDemoQuestions(t.snapshot, id('P'), 0));
    QVERIFY(!hasMoreGuestDemoQuestions(t.snapshot, id('P'), 1));
    QVERIFY(!hasMoreGuestDemoQuestions(t.snapshot, id('R'), 0));
    // R hangs under no root but is found all the same: the list of nodes counts here, not whether
    // a walk could reach it.
    QVERIFY(guestDemoTreeHasNode(t.snapshot, id('R')));
    QVERIFY(!guestDemoTreeHasNode(t.snapshot, id('Z')));
  }
};

QTEST_MAIN(TestGuestDemoWalkOrder)
#include "test_guest_demo_walk_order.moc"
