// The challenge against the stand-in: questions breadth-first, the reader's verdicts, a failed verdict
// skipping the rest of its node, the node grades with the skipped list, and the end with its reset.
#include <QtTest>

#include "learning_world.h"

using namespace vorlen;
using namespace vorlen::learning;
using namespace vorlen::test;

namespace {

const char* kBfs = "viewerLearning.getChallengeModeBFS";
const char* kReset = "viewerLearning.resetChallengeModeProgress";
const char* kGrade = "viewerLearning.recordUnderstand";

// Keeps the order of the list, so the comparisons below fail on a token that is out of place or
// sent twice.
QStringList textsOf(const Json& list) {
  QStringList out;
  for (const Json& item : list) out << readString(item);
  return out;
}

}  // namespace

// Each test builds its own world, so progress on the server does not carry over. Breadth first,
// the seed gives motion ("匀速直线运动", two questions), then speed ("速度的定义", one question).
class TestChallengeMode : public QObject {
  Q_OBJECT

 private slots:
  void aRunSkipsWhatFailsAndGradesWhatPasses() {
    LearningWorld w;
    QVERIFY(w.built());
    runTask(w.notifier().startChallengeMode(w.context()));
    // With nothing failed yet the list goes out as null, not as an empty array.
    QVERIFY(w.calls(kBfs).back().at("sessionSkipNodeTokens").is_null());
    QCOMPARE(w.title(), QStringLiteral("匀速直线运动"));
    QCOMPARE(w.state().traversalMode, TraversalMode::bfs);
    // The guide's introduction first, as in learn mode.
    QVERIFY(w.state().pendingDirectoryGate && !w.state().currentProblemContent);
    runTask(w.notifier().markDirectoryPresentedAndReveal());
    QVERIFY(w.state().currentProblemContent);
    // The learn grades do nothing here.
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    QVERIFY(w.calls(kGrade).empty());

    // Failed on the node's first question: the rest of the node is skipped, the node not graded.
    runTask(w.notifier().answerChallengeGate(w.context(), false));
    // The answer is revealed for a failed verdict too; the run waits there until
    // continueChallenge.
    QVERIFY(w.state().isShowAnswer);
    QCOMPARE(w.state().challengeGatePassed, std::optional<bool>(false));
    // A second verdict is refused.
    runTask(w.notifier().answerChallengeGate(w.context(), true));
    QCOMPARE(w.state().challengeGatePassed, std::optional<bool>(false));
    runTask(w.notifier().continueChallenge(w.context()));
    const QString motion = w.nodeToken(QStringLiteral("motion"));
    // The failed node's token travels with the request for the next node, which is how the server
    // knows to pass over motion's second question.
    QCOMPARE(textsOf(w.calls(kBfs).back().at("sessionSkipNodeTokens")), QStringList{motion});
    QCOMPARE(w.title(), QStringLiteral("速度的定义"));
    QVERIFY(w.calls(kGrade).empty());
    // The verdict is cleared for the new node, while the skip list lasts for the whole run.
    QVERIFY(!w.state().challengeGatePassed && w.state().challengeSkipNodeTokens.contains(motion));

    // Passed on the node's last question: the node's "easy" with the list so far; nothing is left.
    runTask(w.notifier().answerChallengeGate(w.context(), true));
    runTask(w.notifier().continueChallenge(w.context()));
    const Json graded = w.calls(kGrade).back();
    // speed has passed, so it is not on the list itself: the grade carries only motion.
    QCOMPARE(graded.at("understandType"), Json("easy"));
    QCOMPARE(graded.at("traversalMode"), Json("bfs"));
    QCOMPARE(textsOf(graded.at("sessionSkipNodeTokens")), QStringList{motion});
    // The dialog gets the mode learn; what sets a challenge apart is the traversal, bfs.
    QCOMPARE(w.ui->completeDialogs, std::vector<LearningMode>{LearningMode::learn});
    QVERIFY(!w.state().currentNode);
    // The server's model keeps node keys here, while the calls carry node tokens.
    QVERIFY(w.model().challengePassed.contains(QStringLiteral("speed")));
  }

  void aFailedLastQuestionGradesTheNodeWrong() {
    LearningWorld w;
    QVERIFY(w.built());
    // With motion passed beforehand the run opens at speed, whose only question is also its last,
    // so a single failed verdict already leads to a grade.
    w.model().challengePassed = {QStringLiteral("motion")};
    runTask(w.notifier().startChallengeMode(w.context()));
    QCOMPARE(w.title(), QStringLiteral("速度的定义"));
    runTask(w.notifier().answerChallengeGate(w.context(), false));
    runTask(w.notifier().continueChallenge(w.context()));
    const Json graded = w.calls(kGrade).back();
    QCOMPARE(graded.at("understandType"), Json("wrong"));
    // The failed node is put on the list before its grade is sent, so the grade names speed both
    // as its node and as skipped.
    QCOMPARE(textsOf(graded.at("sessionSkipNodeTokens")), QStringList{w.nodeToken(QStringLiteral("speed"))});
  }

  void theEndOffersAReset_data() {
    // An empty answer stands for the dialog closed without a choice.
    QTest::addColumn<std::optional<bool>>("answer");
    QTest::addColumn<bool>("resetFails");
    QTest::newRow("重置") << std::optional<bool>(true) << false;
    QTest::newRow("取消") << std::optional<bool>(false) << false;
    QTest::newRow("tap outside") << std::optional<bool>() << false;
    QTest::newRow("重置, the server fails") << std::optional<bool>(true) << true;
  }
  void theEndOffersAReset() {
    QFETCH(std::optional<bool>, answer);
    QFETCH(bool, resetFails);
    LearningWorld w;
    QVERIFY(w.built());
    // Both nodes are passed, so the server has no node to give and the start leads straight to the
    // dialog.
    w.model().challengePassed = {QStringLiteral("motion"), QStringLiteral("speed")};
    w.ui->challengeAnswer = answer;
    if (resetFails) {
      // Scripted before the start, because the dialog's answer and the reset both happen inside
      // that one task.
      w.data().scriptFailure(
          QString::fromLatin1(kReset), 500,
          ServerException{.message = QStringLiteral("坏了"), .errorType = ErrorType::UnknownError});
    }
    runTask(w.notifier().startChallengeMode(w.context()));
    QCOMPARE(w.ui->challengeDialogs, 1);
    // An optional equals true only when it holds true, so this expects one reset call for "重置" and
    // none for false or empty.
    QCOMPARE(w.calls(kReset).size(), size_t(answer == true));
    QVERIFY(!w.state().isLoading);
    if (answer != true) {
      QVERIFY(!w.state().currentNode);
      QVERIFY(w.ui->toasts.isEmpty());
    } else if (resetFails) {
      // Only the title before the bar is fixed; the description after it is left open.
      QVERIFY(w.ui->toasts.size() == 1 && w.ui->toasts.front().startsWith(QStringLiteral("重置失败|")));
      QVERIFY(w.state().errorMessage);
      QVERIFY(!w.state().currentNode);
    } else {
      QCOMPARE(w.ui->toasts, QStringList{QStringLiteral("重置成功|挑战模式进度已重置")});
      // A new run from the first node.
      QCOMPARE(w.title(), QStringLiteral("匀速直线运动"));
      // The reset emptied the server's progress, which is why the new run begins at motion again
      // and not at the dialog.
      QVERIFY(w.model().challengePassed.isEmpty());
    }
  }
};

QTEST_MAIN(TestChallengeMode)
#include "test_challenge_mode.moc"
