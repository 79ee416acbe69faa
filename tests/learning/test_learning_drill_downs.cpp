// Drill-downs on the learning page in the real app against the stand-in: a review operation refused after
// the reader tapped into a child leaves them below, told of it, with the node they left as the operation
// found it; a review ends however the reader went down and back; and a node reference on a step card of
// the study flow opens what it names, and back comes to the same flow at the same scroll.
#include <QWheelEvent>
#include <QtTest>

#include "flow/canvas/segment_card_painter.h"
#include "learning/learning_mode_chooser.h"
#include "learning/lecture_lookup_page.h"
#include "learning_app_test.h"

using namespace vorlen;
using namespace vorlen::test;

class TestLearningDrillDowns : public LearningAppTest {
  Q_OBJECT

  // Learn mode at the node "motion": the guide, then its child "speed" learned first.
  void learnUpToTheNode() {
    QTest::mouseClick(page()->chooserPage()->chooser()->learnCard(), Qt::LeftButton, {}, QPoint(10, 10));
    click(QStringLiteral("directory-gate-start"));
    QTRY_VERIFY_WITH_TIMEOUT(title() == u"速度的定义" && state()->currentProblemContent, kBound);
    waitIdle();
    click(QStringLiteral("learning-action-核对答案"));
    click(QStringLiteral("learning-action-掌握了"));
    QTRY_VERIFY_WITH_TIMEOUT(title() == u"匀速直线运动" && state()->currentProblemContent, kBound);
    waitIdle();
  }
  // The node's question the page shows and the answer it checks: first the one before it is passed.
  void passTheFirstQuestion() {
    if (visibleButton(QStringLiteral("learning-action-核对答案")))
      click(QStringLiteral("learning-action-核对答案"));
    click(QStringLiteral("learning-action-掌握了"));
    QTRY_VERIFY_WITH_TIMEOUT(state()->currentProblemIndex == 1 && state()->currentProblemContent, kBound);
    waitIdle();
  }
  void checkTheAnswer() {
    if (visibleButton(QStringLiteral("learning-action-核对答案")))
      click(QStringLiteral("learning-action-核对答案"));
  }

 private slots:
  void init() {
    app_ = std::make_unique<SettingsApp>();
    theme_ = QStringLiteral("light");
  }
  void cleanup() { app_.reset(); }

  // Each review operation whose refusal the stand-in holds until the reader has tapped into the child the
  // question refers to (once, or on into the node again from the child); and a walk taken meanwhile.
  void aRefusalAfterADrillDownLeavesTheReaderBelow_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("drills");
    QTest::addColumn<bool>("refused");
    const QString grade = QStringLiteral("viewerReview.completeReview");
    const QString submit = QStringLiteral("viewerReview.submitReviewWalkDone");
    QTest::newRow("a review draft") << "draft"
                                    << "viewerLearning.saveNodeEvaluationDraft" << 1 << true;
    QTest::newRow("a review grade") << "grade" << grade << 1 << true;
    QTest::newRow("a review grade, two drill-downs deep") << "grade" << grade << 2 << true;
    QTest::newRow("a practice-gate answer") << "gate"
                                            << "viewerReview.completePracticeGate" << 1 << true;
    QTest::newRow("a walk submission") << "submit" << submit << 1 << true;
    QTest::newRow("a walk stamp") << "stamp"
                                  << "viewerReview.stampReviewWalkSegment" << 1 << true;
    QTest::newRow("a walk taken") << "submit" << submit << 1 << false;
  }
  void aRefusalAfterADrillDownLeavesTheReaderBelow() {
    QFETCH(QString, operation);
    QFETCH(QString, method);
    QFETCH(int, drills);
    QFETCH(bool, refused);
    startReader(1);
    openLearningPage();
    standin::LearningModel& m = model();
    m.due = {QStringLiteral("motion")};
    if (operation == u"gate") m.practiceGates = {QStringLiteral("motion")};
    if (operation == u"submit" || operation == u"stamp") m.walkFirst = {QStringLiteral("motion")};
    // The last question refers to the child too, and the child back to the node.
    auto& last = m.nodes.at(QStringLiteral("motion")).questions[1];
    last.content = withReference(last.content, QStringLiteral("speed"));
    auto& child = m.nodes.at(QStringLiteral("speed")).questions[0];
    child.content = withReference(child.content, QStringLiteral("motion"));
    QTest::mouseClick(page()->chooserPage()->chooser()->reviewCard(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY_WITH_TIMEOUT(title() == u"匀速直线运动" && state()->currentProblemContent, kBound);
    waitIdle();

    const ServerException refusal{.message = QStringLiteral("服务繁忙，请稍后再试"),
                                  .errorType = ErrorType::UnknownError};
    if (refused) data().scriptFailure(method, 500, refusal);
    data().holdNext(method);
    learning::LearningPageState origin;
    if (operation == u"draft") {
      // Before the node's last question a weak grade saves a draft first.
      checkTheAnswer();
      origin = *state();
      click(QStringLiteral("learning-action-不太熟练"));
    } else if (operation == u"gate") {
      origin = *state();
      click(QStringLiteral("learning-action-过了"));
    } else {
      passTheFirstQuestion();
      checkTheAnswer();
      origin = *state();
      click(QStringLiteral("learning-action-掌握了"));
      if (operation != u"grade") {
        QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("review-walk-intro-dialog")), kBound);
        click(QStringLiteral("review-walk-start"));
        QVERIFY(dialogsSettled());
      }
      if (operation == u"submit") {
        QTRY_VERIFY_WITH_TIMEOUT(
            data().argsOf(QStringLiteral("viewerReview.stampReviewWalkSegment")).size() == 2, kBound);
        waitIdle();
        origin = *state();
        click(QStringLiteral("learning-action-看完了"));
      }
    }
    QTRY_COMPARE_WITH_TIMEOUT(data().heldCount(), 1, kBound);
    for (int i = 0; i < drills; ++i) {
      const qsizetype depth = state()->learningStack.size();
      tapQuestionChip();
      QTRY_VERIFY_WITH_TIMEOUT(
          state()->learningStack.size() == depth + 1 && state()->currentProblemContent && !state()->isLoading,
          kBound);
    }
    const learning::LearningPageState below = *state();
    QVERIFY(data().releaseHeld());

    // Told where they are; the way down and what they see stay; the node left is as the operation found it
    // (or as a taken walk leaves it: the flow put away, the grade asked again).
    if (refused) {
      QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("learning-failure-dialog")), kBound);
      QCOMPARE(state()->errorMessage, std::optional(refusal.message));
      click(QStringLiteral("learning-failure-ok"));
      QVERIFY(dialogsSettled());
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(state()->reviewWalkAwaitReask && !state()->isLoading, kBound);
      QVERIFY(!anyDialogOpen() && !state()->errorMessage);
      origin.isShowAnswer = false;
      origin.currentAnswerFlow.reset();
      origin.reviewWalkAwaitReask = true;
    }
    const learning::LearningPageState& after = *state();
    QCOMPARE(after.learningStack, below.learningStack);
    QCOMPARE(after.learningStack.size(), 1 + drills);
    QCOMPARE(after.snapshotStack.size(), drills);
    QCOMPARE(after.currentNode->nodeToken, below.currentNode->nodeToken);
    QCOMPARE(after.currentProblemContent, below.currentProblemContent);
    QVERIFY(!after.isLoading);
    QCOMPARE(after.snapshotStack.front(), learning::LearningNodeSessionSnapshot::fromState(origin));
    QCOMPARE(after.reviewWalkActive, origin.reviewWalkActive);
    QCOMPARE(after.reviewWalkAwaitReask, origin.reviewWalkAwaitReask);
    QCOMPARE(after.reviewWalkAnswerFlow.has_value(), origin.reviewWalkAnswerFlow.has_value());
    QCOMPARE(data().argsOf(method).size(), size_t(1));
  }

  // Review ends however the reader goes down and back: the node's grade answered while they look into the
  // child it refers to, or a practice gate entered again on the way back from it.
  void theWayBackFromAChildEndsTheReview_data() {
    QTest::addColumn<bool>("gate");
    QTest::newRow("the grade answered below") << false;
    QTest::newRow("the gate entered again") << true;
  }
  void theWayBackFromAChildEndsTheReview() {
    QFETCH(bool, gate);
    startReader(1);
    openLearningPage();
    standin::LearningModel& m = model();
    m.due = {QStringLiteral("motion")};
    if (gate) m.practiceGates = {QStringLiteral("motion")};
    auto& referring = m.nodes.at(QStringLiteral("motion")).questions[gate ? 0 : 1];
    referring.content = withReference(referring.content, QStringLiteral("speed"));
    QTest::mouseClick(page()->chooserPage()->chooser()->reviewCard(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY_WITH_TIMEOUT(title() == u"匀速直线运动" && state()->currentProblemContent, kBound);
    waitIdle();
    const QString grade = QStringLiteral("viewerReview.completeReview");

    if (gate) {
      QVERIFY(visibleButton(QStringLiteral("learning-action-过了")));
      tapQuestionChip();
    } else {
      passTheFirstQuestion();
      checkTheAnswer();
      data().holdNext(grade);
      click(QStringLiteral("learning-action-掌握了"));
      QTRY_COMPARE_WITH_TIMEOUT(data().heldCount(), 1, kBound);
      tapQuestionChip();
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        title() == u"速度的定义" && state()->currentProblemContent && !state()->isLoading, kBound);
    if (!gate) {
      // The node's grade empties the stack while the reader is below it.
      QVERIFY(data().releaseHeld());
      QTRY_VERIFY_WITH_TIMEOUT(state()->snapshotStack.front().pendingReviewJump, kBound);
      QCOMPARE(title(), QStringLiteral("速度的定义"));
      QVERIFY(!anyDialogOpen());
    }
    waitIdle();
    checkTheAnswer();
    click(QStringLiteral("learning-action-掌握了"));
    if (gate) {
      // Back at the gate, entered afresh: its grade holds the reader at the gate again, which passes.
      QTRY_VERIFY_WITH_TIMEOUT(title() == u"匀速直线运动" && state()->learningStack.size() == 1, kBound);
      waitIdle();
      passTheFirstQuestion();
      checkTheAnswer();
      click(QStringLiteral("learning-action-掌握了"));
      QTRY_VERIFY_WITH_TIMEOUT(state()->reviewPracticeGatePending && !state()->isLoading, kBound);
      QVERIFY(!state()->errorMessage && !anyDialogOpen());
      click(QStringLiteral("learning-action-过了"));
      QTRY_VERIFY_WITH_TIMEOUT(state()->reviewPracticeGateAwaitLeave && !state()->isLoading, kBound);
      click(QStringLiteral("learning-action-下一题型"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("learning-complete-dialog")), kBound);
    QCOMPARE(data().argsOf(grade).size(), size_t(2));
    click(QStringLiteral("learning-complete-ok"));
    QVERIFY(dialogsSettled());
    QTRY_VERIFY_WITH_TIMEOUT(page()->shown() == learning::LearningPageView::Shown::chooser, kBound);
    QVERIFY(!state()->currentNode && model().due.empty());
  }

  // The study flow of the node's second question: its first step refers to the lecture, its second to the
  // child (or to a node taken out of the spectrum after the flow was sent).
  void aReferenceOnAFlowCardOpens_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("the lecture 位移与路程") << "displacement";
    QTest::newRow("the child") << "speed";
    QTest::newRow("a node deleted since") << "gone";
  }
  void aReferenceOnAFlowCardOpens() {
    QFETCH(QString, target);
    // Narrow and low: the flow pane is shorter than its cards.
    startReader(1, 1000, 600);
    openLearningPage();
    auto& question = model().nodes.at(QStringLiteral("motion")).questions[1];
    SolutionSegment& second = question.flow->segments[1];
    second.derivationDelta = withReference(*second.derivationDelta, QStringLiteral("speed"));
    learnUpToTheNode();
    passTheFirstQuestion();
    checkTheAnswer();
    click(QStringLiteral("learning-action-没掌握"));
    QTRY_VERIFY_WITH_TIMEOUT(state()->learnCleanRunActive && !state()->isLoading, kBound);
    QTRY_COMPARE_WITH_TIMEOUT(body()->layoutShown(), learning::LearningPageBody::Layout::narrowAnswer,
                              kBound);
    const QString key =
        flow_canvas::nodeReferenceEmbedKey(token(target == u"gone" ? QStringLiteral("speed") : target));
    flow_canvas::SolutionFlowCanvas* canvas = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((canvas = flowCanvas()) && canvas->rectOfKey(key), kBound);
    if (target == u"gone") model().nodes.erase(QStringLiteral("speed"));

    // Scrolled down until the reference stands near the top.
    QWidget* surface = canvas->surface();
    const int by = std::max(24, int(canvas->rectOfKey(key)->top()) - 16);
    QWheelEvent wheel(QPointF(40, 40), surface->mapToGlobal(QPointF(40, 40)), QPoint(), QPoint(0, -by),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &wheel);
    const double scrolled = canvas->viewport().transform().ty();
    QVERIFY(scrolled < 0);
    const QRectF chip = *canvas->rectOfKey(key);
    QVERIFY(QRectF(surface->rect()).contains(chip));
    const learning::LearningPageState before = *state();
    QTest::mouseClick(surface, Qt::LeftButton, {}, chip.center().toPoint());

    if (target == u"displacement") {
      learning::LectureLookupPage* lecture = nullptr;
      QTRY_VERIFY_WITH_TIMEOUT((lecture = shown<learning::LectureLookupPage>(QString())), kBound);
      QCOMPARE(state()->learningStack, before.learningStack);
      click(QStringLiteral("HeaderBackButton"));
      QTRY_VERIFY_WITH_TIMEOUT(!app_->host->findChild<learning::LectureLookupPage*>(), kBound);
    } else if (target == u"speed") {
      QTRY_VERIFY_WITH_TIMEOUT(title() == u"速度的定义" && state()->currentProblemContent, kBound);
      waitIdle();
      QCOMPARE(state()->learningStack.size(), 2);
      // Learned: back to the node, at its question.
      click(QStringLiteral("learning-action-核对答案"));
      click(QStringLiteral("learning-action-掌握了"));
      QTRY_VERIFY_WITH_TIMEOUT(title() == u"匀速直线运动" && state()->learningStack.size() == 1, kBound);
    } else {
      // The node is gone: the refusal's notice, and the page as it was.
      QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("learning-restriction-dialog")), kBound);
      click(QStringLiteral("learning-restriction-ok"));
      QVERIFY(dialogsSettled());
    }
    waitIdle();
    QCOMPARE(state()->currentProblemIndex, 1);
    QVERIFY(state()->isShowAnswer && state()->learnCleanRunActive);
    QCOMPARE(state()->currentAnswerFlow->id, before.currentAnswerFlow->id);
    QTRY_VERIFY_WITH_TIMEOUT((canvas = flowCanvas()) && canvas->rectOfKey(key), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(canvas->viewport().transform().ty(), scrolled, kBound);
    if (target == u"gone") QCOMPARE(*state(), before);
    // The page goes on from there.
    click(QStringLiteral("learning-action-我看懂了，独立做一遍"));
    QTRY_VERIFY_WITH_TIMEOUT(state()->learnCleanRunReady, kBound);
  }
};

QTEST_MAIN(TestLearningDrillDowns)
#include "test_learning_drill_downs.moc"
