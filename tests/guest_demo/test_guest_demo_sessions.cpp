// The learn and review walks as steps over small trees: each row presses a series of buttons and reads
// where the walk then stands.
#include <QtTest>

#include "demo_tree.h"
#include "guest_demo/guest_demo_learn_session.h"
#include "guest_demo/guest_demo_review_session.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// D (intro) → C → Q, R; C's flow references Q and R. P is a plain problem beside D; T a composite
// with two questions over U.
Tree composite(bool withPlain = false, bool twoQuestions = false) {
  Tree t;
  t.node('D', ServerNodeKind::directory, {'C'}, kIntro).problem('C', {'Q', 'R'}).problem('Q').problem('R');
  t.question('C', {'Q', 'R'}).question('Q', {}, false).question('R', {}, false);
  // A second question with the same references makes C's path come round twice, which the
  // two-questions review row relies on.
  if (twoQuestions) t.question('C', {'Q', 'R'});
  if (withPlain) t.problem('P').question('P', {}, true);
  // P comes after D, so it is the next root once C is through.
  t.roots(withPlain ? std::initializer_list<char>{'D', 'P'} : std::initializer_list<char>{'D'});
  return t;
}

// Sorted by letter, so the text does not hang on the order in which the set is walked: R, C and Q
// give CQR.
QString names(const GuestDemoIdSet& set) {
  QString out;
  for (const QString& id : set) out += name(id);
  std::sort(out.begin(), out.end());
  return out;
}

QString learnPhase(GuestDemoLearnPhase phase) {
  return guestDemoLearnPhaseName(phase);
}

// "C check done=QR", "intro D before Q", "complete done=CQR".
QString learnState(const GuestDemoLearnSession& s) {
  const auto& p = s.progress;
  // Completion is tested first and a waiting intro second, so the phase shows up in the text just
  // for a walk that stands on a problem.
  if (p.complete) return QStringLiteral("complete done=") + names(p.doneIds);
  if (p.pendingDirectoryId)
    return QStringLiteral("intro %1 before %2").arg(name(p.pendingDirectoryId), name(p.currentNodeId));
  return QStringLiteral("%1 %2 done=%3").arg(name(p.currentNodeId), learnPhase(p.phase), names(p.doneIds));
}

// "Q under C", "C await", "C path passed flow", "P flow", "complete".
QString reviewState(const GuestDemoReviewSession& s) {
  const auto& p = s.progress;
  if (p.complete) return QStringLiteral("complete done=") + names(p.doneIds);
  QString out = name(p.currentNodeId);
  if (p.drillParentId) out += QStringLiteral(" under ") + name(p.drillParentId);
  if (p.gate == GuestDemoReviewGate::awaitChoice) out += QStringLiteral(" await");
  // Anything but a true gatePassed reads as practise. The flow is noted separately, as it also
  // appears without a gate, as in "P flow".
  if (p.gate == GuestDemoReviewGate::shownPath)
    out += p.gatePassed == true ? QStringLiteral(" path passed") : QStringLiteral(" path practise");
  if (p.showFlow) out += QStringLiteral(" flow");
  return out;
}

}  // namespace

class TestGuestDemoSessions : public QObject {
  Q_OBJECT

 private slots:
  // Steps and expected run in parallel: each expected text is the state after the step at the same
  // place. In the first row ack opens Q, and two steps per node then take Q, R and C in turn, so
  // eight steps end with CQR done.
  void learnWalk_data() {
    QTest::addColumn<QString>("presented");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("intro first, children before their parent")
        << "" << QStringList{"start", "ack", "reveal", "mastered", "reveal", "mastered", "reveal", "mastered"}
        << QStringList{"intro D before Q", "Q check done=",   "Q rate done=",   "R check done=Q",
                       "R rate done=Q",    "C check done=QR", "C rate done=QR", "complete done=CQR"};
    QTest::newRow("an acknowledged intro is not shown again")
        << "D" << QStringList{"start"} << QStringList{"Q check done="};
    QTest::newRow("study, self-test and back to study")
        << "D" << QStringList{"start", "reveal", "study", "selfTest", "study", "selfTest", "mastered"}
        << QStringList{"Q check done=", "Q rate done=",     "Q study done=", "Q selfTest done=",
                       "Q study done=", "Q selfTest done=", "R check done=Q"};
    QTest::newRow("buttons of another phase do nothing")
        << "D" << QStringList{"start", "mastered", "selfTest", "study", "reveal", "reveal"}
        << QStringList{"Q check done=", "Q check done=", "Q check done=",
                       "Q check done=", "Q rate done=",  "Q rate done="};
    QTest::newRow("nothing steps while the intro waits")
        << "" << QStringList{"start", "reveal", "mastered"}
        << QStringList{"intro D before Q", "intro D before Q", "intro D before Q"};
  }
  void learnWalk() {
    QFETCH(QString, presented);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    GuestDemoIdSet shown;
    for (QChar c : presented) shown.insert(id(char(c.unicode())));
    GuestDemoLearnSession s;
    QStringList seen;
    // The state is recorded after an ignored step too; that is how the rows show a button without
    // effect, as the same text twice.
    for (const QString& step : steps) {
      if (step == "start") s = GuestDemoLearnSession::start(composite().snapshot, shown);
      if (step == "ack") s.acknowledgeDirectory();
      if (step == "reveal") s.revealAnswer();
      if (step == "study") s.beginStudy();
      if (step == "selfTest") s.beginSelfTest();
      if (step == "mastered") s.markMastered();
      seen << learnState(s);
    }
    QCOMPARE(seen, expected);
    if (s.progress.complete) QCOMPARE(s.progress.presentedDirectoryIds, ids({'D'}));
  }

  // With no node to stand on, start() answers with a finished walk and not with an error.
  void learnWalkOfAnEmptyTreeIsComplete() {
    const auto s = GuestDemoLearnSession::start(GuestDemoPublicSnapshot{}, {});
    QVERIFY(s.progress.complete);
  }

  void reviewWalk_data() {
    QTest::addColumn<bool>("strict");
    QTest::addColumn<bool>("withPlain");
    QTest::addColumn<bool>("twoQuestions");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    // Not mastering C drills into Q and R. After the last of them the walk stands at C again and
    // awaits a choice; passed shows the path with the flow, and leaving the path completes the
    // walk.
    QTest::newRow("robust: drill down, back at the composite, then complete")
        << false << false << false << QStringList{"start", "not", "mastered", "mastered", "passed", "path"}
        << QStringList{"C", "Q under C", "R under C", "C await", "C path passed flow", "complete done=CQR"};
    QTest::newRow("robust: a mastered composite moves to the next root")
        << false << true << false << QStringList{"start", "mastered"} << QStringList{"C", "P"};
    QTest::newRow("strict starts below the composite")
        << true << false << false << QStringList{"start", "mastered", "mastered"}
        << QStringList{"Q under C", "R under C", "C await"};
    // While the flow is open a grade is ignored: the fourth step, mastered, leaves "Q under C
    // flow" unchanged until continue moves on to R.
    QTest::newRow("a drilled child not mastered shows its flow, then goes on")
        << false << false << false << QStringList{"start", "not", "not", "mastered", "continue"}
        << QStringList{"C", "Q under C", "Q under C flow", "Q under C flow", "R under C"};
    // The final Q has no parent: after C and P the walk reaches it on its own and not as a drill
    // from C.
    QTest::newRow("a plain root not mastered shows its flow, then the next root")
        << false << true << false << QStringList{"start", "mastered", "not", "continue"}
        << QStringList{"C", "P", "P flow", "Q"};
    // Passing the first question leads from the path back to "C await" for the second. There
    // practise shows the path again, and leaving it goes on to P.
    QTest::newRow("two questions: the next question asks again; more practice ends the composite")
        << true << true << true
        << QStringList{"start", "mastered", "mastered", "passed", "path", "practise", "path"}
        << QStringList{
               "Q under C", "R under C", "C await", "C path passed flow", "C await", "C path practise flow",
               "P"};
  }
  void reviewWalk() {
    QFETCH(bool, strict);
    QFETCH(bool, withPlain);
    QFETCH(bool, twoQuestions);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    const auto track = strict ? GuestDemoReviewTrack::strict : GuestDemoReviewTrack::robust;
    GuestDemoReviewSession s;
    // In and out for continueAfterPath(), which moves it from 0 to 1 when C has a second question.
    // Nothing here sets it, so the last comparison checks the session's work: it is still 1 after
    // C has been left.
    int question = 0;
    QStringList seen;
    for (const QString& step : steps) {
      if (step == "start")
        s = GuestDemoReviewSession::start(composite(withPlain, twoQuestions).snapshot, track);
      if (step == "mastered") s.gradeMastered();
      if (step == "not") s.gradeNotMastered();
      if (step == "continue") s.continueAfterFlow();
      if (step == "passed") s.choosePassed();
      if (step == "practise") s.chooseMorePractice();
      if (step == "path") s.continueAfterPath(question);
      seen << reviewState(s);
    }
    QCOMPARE(seen, expected);
    QCOMPARE(question, twoQuestions ? 1 : 0);
  }

  // restore() refuses when nothing is stored and when the stored node, here Z, is not in the tree.
  // With R it keeps the parent too, so the drill goes on under C.
  void restoreNeedsTheStoredNode() {
    const auto snapshot = composite().snapshot;
    QVERIFY(!GuestDemoReviewSession::restore(snapshot, std::nullopt));
    GuestDemoReviewProgress stored;
    stored.currentNodeId = id('Z');
    QVERIFY(!GuestDemoReviewSession::restore(snapshot, stored));
    stored.currentNodeId = id('R');
    stored.drillParentId = id('C');
    const auto resumed = GuestDemoReviewSession::restore(snapshot, stored);
    QVERIFY(resumed);
    QCOMPARE(reviewState(*resumed), QStringLiteral("R under C"));
    // A finished walk comes back as finished, whatever its node.
    QVERIFY(GuestDemoReviewSession::restore(snapshot, GuestDemoReviewProgress::finished()));
  }
};

// The sessions need no widgets, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestGuestDemoSessions)
#include "test_guest_demo_sessions.moc"
