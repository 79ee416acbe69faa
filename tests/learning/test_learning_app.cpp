// The learning page in the real app against the stand-in: a reader signs in, opens the learning spectrum
// from the spectra tab and learns it to "学习完成" through the page's own buttons, in light and dark,
// every page, dialog and sheet checked by eye (VORLEN_SCREENSHOT_DIR keeps the pictures).
#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>

#include "flow/canvas/segment_card_painter.h"
#include "frame/app_state/server_holders.h"
#include "frame/hub/signed_home_page.h"
#include "frame/theme/theme_scope.h"
#include "frame/theme/theme_settings_store.h"
#include "frame/views/error_message_view.h"
#include "learning/learning_flow_pane.h"
#include "learning/learning_mode_chooser.h"
#include "learning/learning_page_body.h"
#include "learning/learning_page_notifier.h"
#include "learning/learning_page_view.h"
#include "learning/lecture_lookup_page.h"
#include "learning/reader_spectrum_list.h"
#include "learning_app_test.h"
#include "run_task.h"
#include "settings_app.h"
#include "social/report_menu_button.h"
#include "social/report_submit_page.h"
#include "stand_in_learning.h"
#include "stand_in_reports.h"
#include "stand_in_social.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::test;

// Runs the whole app and acts on it as a reader does, through clicks, keys and routes. page(),
// body() and state() look up the current object at each call, because the page rebuilds its views;
// keep none of their results across a step that can change the page. Waits use QTRY with kBound,
// since replies and layout come through the event loop.
class TestLearningApp : public LearningAppTest {
  Q_OBJECT

 private slots:
  // QtTest calls this before each test function and again for each data row, so the dark run
  // starts with a new app and server and sees nothing the light run learned.
  void init() { app_ = std::make_unique<SettingsApp>(); }
  // Runs after a failed test too, so an app left in the middle of a dialog is gone before the next
  // row.
  void cleanup() { app_.reset(); }

  // The rows most of the other tests borrow. The value is stored as the theme preference and is
  // added to the name of each picture, so light and dark pictures do not overwrite each other.
  void aReaderLearnsToTheEnd_data() {
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void aReaderLearnsToTheEnd() {
    QFETCH(QString, theme);
    theme_ = theme;
    signInAsTheSeededReader();
    openSpectraTab();
    auto* list = app_->host->findChild<learning::ReaderSpectrumList*>();
    // The list's form follows the number of spectra: empty for none, single for one, grid for two.
    QTRY_VERIFY_WITH_TIMEOUT(list && list->shown() == learning::ReaderSpectrumList::Shown::single, kBound);
    check(QStringLiteral("reader-list-single"));
    QWidget* card = list->findChild<QWidget*>(QStringLiteral("spectrumCard_31"));
    QVERIFY(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/learning/21"), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(page() && page()->shown() == learning::LearningPageView::Shown::chooser, kBound);
    auto* chooser = page()->chooserPage();
    // The report target's title may come later than the chooser itself; waiting for it keeps the
    // picture from showing a chooser that is still loading.
    QTRY_COMPARE_WITH_TIMEOUT(chooser->reportButton()->target().title,
                              std::optional<QString>(QStringLiteral("匀速直线运动入门")), kBound);
    check(QStringLiteral("learning-chooser"));

    // Nothing is due yet: a toast, no node asked for.
    QTest::mouseClick(chooser->chooser()->reviewCard(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().join(u'|').contains(QStringLiteral("无待复习内容")), kBound);
    QVERIFY(data().argsOf(QStringLiteral("viewerLearning.getNodeByToken")).empty());
    QCOMPARE(page()->shown(), learning::LearningPageView::Shown::chooser);
    app_->clearToasts();

    QTest::mouseClick(chooser->chooser()->learnCard(), Qt::LeftButton, {}, QPoint(10, 10));
    // The gate comes before any question: the content of the first question is loaded only after
    // "directory-gate-start" is pressed.
    QTRY_VERIFY_WITH_TIMEOUT(body() && body()->layoutShown() == learning::LearningPageBody::Layout::gate,
                             kBound);
    waitIdle();
    check(QStringLiteral("learning-directory-gate"));
    click(QStringLiteral("directory-gate-start"));
    // Learn mode walks depth first, so this first question belongs to the child, "速度的定义", and its
    // parent comes after it.
    QTRY_VERIFY_WITH_TIMEOUT(state()->currentProblemContent && !state()->isLoading, kBound);
    QCOMPARE(body()->layoutShown(), learning::LearningPageBody::Layout::question);
    check(QStringLiteral("learning-question"));
    click(QStringLiteral("learning-action-核对答案"));
    // Checking the answer changes the body only; the grade buttons come with it and the node stays
    // the same until one of them is pressed.
    QTRY_VERIFY_WITH_TIMEOUT(body()->answerChecked(), kBound);
    check(QStringLiteral("learning-final-answer"));
    click(QStringLiteral("learning-action-掌握了"));
    // The parent node; the mastered notice of the child's question.
    QTRY_COMPARE_WITH_TIMEOUT(state()->currentNode->title, QStringLiteral("匀速直线运动"), kBound);
    waitIdle();
    QTRY_VERIFY_WITH_TIMEOUT(app_->host->findChild<QWidget*>(QStringLiteral("mastered-path-toast")), kBound);
    check(QStringLiteral("learning-mastered-toast"));
    click(QStringLiteral("mastered-path-toast-action"));
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("mastered-path-sheet")), kBound);
    check(QStringLiteral("learning-mastered-sheet"));
    QTest::keyClick(openDialogNamed(QStringLiteral("mastered-path-sheet")), Qt::Key_Escape);
    // The sheet must be gone before the next click(), because visibleButton() looks in an open
    // dialog first and only then in the page.
    QVERIFY(dialogsSettled());

    // The question's reference to the child: a tap goes down one level, the child's grade comes back.
    QWidget* chip = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(chip = shown<QWidget>(QStringLiteral("child-node-embed")), kBound);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(state()->currentNode->title, QStringLiteral("速度的定义"), kBound);
    waitIdle();
    // The tap puts the child on top of its parent: the stack grows from one node to two, and one
    // snapshot keeps the parent's question to come back to.
    QCOMPARE(state()->learningStack.size(), 2);
    QCOMPARE(state()->snapshotStack.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(body()->layoutShown() == learning::LearningPageBody::Layout::question &&
                                 state()->currentProblemContent,
                             kBound);
    click(QStringLiteral("learning-action-核对答案"));
    click(QStringLiteral("learning-action-掌握了"));
    QTRY_COMPARE_WITH_TIMEOUT(state()->currentNode->title, QStringLiteral("匀速直线运动"), kBound);
    waitIdle();
    // The child's grade undoes the step down: the child leaves the stack and the snapshot is used
    // up.
    QCOMPARE(state()->learningStack.size(), 1);
    QVERIFY(state()->snapshotStack.isEmpty());
    // The reader is back at the same question, index 0, with its answer hidden. Mastering the
    // child does not count as an answer to the parent.
    QCOMPARE(state()->currentProblemIndex, 0);
    QVERIFY(!state()->isShowAnswer);

    // "没掌握": the granted flow beside the question, narrow below 1100 pixels.
    click(QStringLiteral("learning-action-核对答案"));
    // This grade does not move on to another question. It saves a draft of the evaluation and
    // opens a study of the solution, the clean run, after which the question is asked once more.
    click(QStringLiteral("learning-action-没掌握"));
    QTRY_VERIFY_WITH_TIMEOUT(state()->learnCleanRunActive && !state()->isLoading, kBound);
    QTRY_COMPARE_WITH_TIMEOUT(body()->layoutShown(), learning::LearningPageBody::Layout::narrowAnswer,
                              kBound);
    // The stem toggle belongs to the narrow layout alone, where question and flow share one
    // column; the wide layout below must not show it.
    QVERIFY(shown<QWidget>(QStringLiteral("learning-stem-toggle-button")));
    check(QStringLiteral("learning-study-narrow"));
    click(QStringLiteral("learning-stem-toggle-button"));
    QTRY_VERIFY_WITH_TIMEOUT(!body()->stemExpanded(), kBound);
    QVERIFY(!shown<QScrollArea>(QStringLiteral("learn-clean-run-stem-scroll")));
    app_->host->resize(1100, 760);
    QTRY_COMPARE_WITH_TIMEOUT(body()->layoutShown(), learning::LearningPageBody::Layout::wideAnswer, kBound);
    QVERIFY(!shown<QWidget>(QStringLiteral("learning-stem-toggle-button")));
    QSplitter* split = body()->wideSplit();
    // A splitter reports no useful sizes before it is laid out, so the ratio is taken only once
    // the left side has a width.
    QTRY_VERIFY_WITH_TIMEOUT(split && split->sizes().value(0) > 0, kBound);
    const QList<int> sizes = split->sizes();
    // The question gets 34 % of the width, give or take 3 points: of 1000 pixels shared by both
    // sides, the left one has between 310 and 370.
    QVERIFY(qAbs(double(sizes[0]) / (sizes[0] + sizes[1]) - 0.34) < 0.03);
    // Neither side goes below 22 % of the width.
    split->setSizes({10, sizes[0] + sizes[1] - 10});
    QVERIFY(double(split->sizes()[0]) / (sizes[0] + sizes[1]) >= 0.21);
    check(QStringLiteral("learning-study-wide"));
    // One pixel less brings the narrow layout back, so 1100 itself is the first wide width.
    app_->host->resize(1099, 760);
    QTRY_COMPARE_WITH_TIMEOUT(body()->layoutShown(), learning::LearningPageBody::Layout::narrowAnswer,
                              kBound);
    app_->host->resize(1200, 760);
    QTRY_COMPARE_WITH_TIMEOUT(body()->layoutShown(), learning::LearningPageBody::Layout::wideAnswer, kBound);

    // Ready to re-do it alone: the flow fades out, then the question comes back with the answer hidden.
    QSignalSpy fading(body(), &learning::LearningPageBody::cleanRunFadeStarted);
    click(QStringLiteral("learning-action-我看懂了，独立做一遍"));
    QVERIFY(fading.wait(kBound));
    QTRY_COMPARE_WITH_TIMEOUT(body()->layoutShown(), learning::LearningPageBody::Layout::question, kBound);
    // Ready and hidden together make this the second attempt: the reader has studied the flow and
    // now answers without seeing it.
    QVERIFY(state()->learnCleanRunReady && !state()->isShowAnswer);
    check(QStringLiteral("learning-redo"));
    click(QStringLiteral("learning-action-核对答案"));
    click(QStringLiteral("learning-action-掌握了"));
    // Only the attempt after the study moves the walk on, from question 0 to question 1 of the
    // same node.
    QTRY_COMPARE_WITH_TIMEOUT(state()->currentProblemIndex, 1, kBound);
    waitIdle();
    // Question 0 is remembered as passed after its study, under its own index.
    QCOMPARE(state()->problemCleanRunPassed.at(0), true);

    // The second question's flow refers to a lecture: a tap on its step card opens it over the page.
    click(QStringLiteral("learning-action-核对答案"));
    click(QStringLiteral("learning-action-没掌握"));
    QTRY_VERIFY_WITH_TIMEOUT(state()->learnCleanRunActive && !state()->isLoading, kBound);
    // The canvas finds a reference by a key made from the node's token, so the key is computed
    // from the token that this run's server hands out.
    const QString lectureKey = flow_canvas::nodeReferenceEmbedKey(token(QStringLiteral("displacement")));
    flow_canvas::SolutionFlowCanvas* canvas = nullptr;
    // The rectangle is there only after the flow is laid out; until then rectOfKey() gives nothing
    // and the wait goes on.
    QTRY_VERIFY_WITH_TIMEOUT((canvas = flowCanvas()) && canvas->rectOfKey(lectureKey), kBound);
    check(QStringLiteral("learning-study-reference"));
    // The step card is reached by its rectangle on the canvas's surface, not by a widget name, so
    // the click goes to the surface at the rectangle's centre.
    QTest::mouseClick(canvas->surface(), Qt::LeftButton, {},
                      canvas->rectOfKey(lectureKey)->center().toPoint());
    learning::LectureLookupPage* lecture = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (lecture = app_->host->findChild<learning::LectureLookupPage*>()) && lecture->isVisible(), kBound);
    check(QStringLiteral("learning-lecture-lookup"));
    click(QStringLiteral("HeaderBackButton"));
    // Waits until the lecture page is deleted, not just hidden, because findChild() would still
    // return a hidden one.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->host->findChild<learning::LectureLookupPage*>(), kBound);
    // The lecture lay over the learning page without a route of its own, so going back leaves the
    // location as it was.
    QCOMPARE(app_->location(), QStringLiteral("/learning/21"));
    click(QStringLiteral("learning-action-我看懂了，独立做一遍"));
    QTRY_COMPARE_WITH_TIMEOUT(body()->layoutShown(), learning::LearningPageBody::Layout::question, kBound);
    click(QStringLiteral("learning-action-核对答案"));
    click(QStringLiteral("learning-action-掌握了"));

    // The last node's grade ends the walk.
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("learning-complete-dialog")), kBound);
    check(QStringLiteral("learning-complete"));
    click(QStringLiteral("learning-complete-ok"));
    // Closing the dialog leads back to the chooser on the same route; the walk's views are gone,
    // so the next lines go through page() again.
    QTRY_VERIFY_WITH_TIMEOUT(page()->shown() == learning::LearningPageView::Shown::chooser, kBound);
    QTest::mouseClick(page()->chooserPage()->chooser()->learnCard(), Qt::LeftButton, {}, QPoint(10, 10));
    // With every node learned, the learn card opens an offer instead of a walk.
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("learning-complete-offer-dialog")), kBound);
    check(QStringLiteral("learning-complete-offer"));
    click(QStringLiteral("learning-complete-back"));
    QVERIFY(dialogsSettled());
    QCOMPARE(page()->shown(), learning::LearningPageView::Shown::chooser);

    // Every call of the walk carried its keys in order, nulls included.
    const QHash<QString, QStringList> keys{
        {QStringLiteral("viewerLearning.getLearningSpectrumTokenized"), {"learningSpectrumId"}},
        {QStringLiteral("viewerReview.getReviewStack"), {"learningSpectrumId"}},
        {QStringLiteral("viewerLearning.getNodeByToken"),
         {"nodeToken", "learningSpectrumId", "traversalMode", "mode"}},
        {QStringLiteral("viewerLearning.recordUnderstand"),
         {"nodeToken", "learningSpectrumId", "mode", "traversalMode", "dwellTimeMs", "understandType",
          "problemIndex", "isLastProblem", "afterCleanRun", "sessionSkipNodeTokens"}},
        {QStringLiteral("viewerLearning.saveNodeEvaluationDraft"),
         {"nodeToken", "learningSpectrumId", "understandType", "problemIndex", "isLastProblem"}},
        {QStringLiteral("viewerLearning.markDirectoryPresented"), {"nodeToken", "learningSpectrumId"}},
        {QStringLiteral("viewerProblem.getProblemByToken"),
         {"problemToken", "learningSpectrumId", "traversalMode", "mode"}},
        {QStringLiteral("viewerProblem.showAnswer"),
         {"problemToken", "learningSpectrumId", "traversalMode", "mode"}},
    };
    // The loop alone would pass if a listed method were never called. Counting the distinct
    // methods seen closes that gap: all eight must have been used.
    QSet<QString> seen;
    for (const standin::LearningCall& call : data().calls) {
      // A method missing from the table fails the test and is printed by name, so a new call of
      // the page has to be added above with its keys.
      QVERIFY2(keys.contains(call.method), qPrintable(call.method));
      QCOMPARE(standin::LearningData::keysOf(call.args), keys.value(call.method));
      seen.insert(call.method);
    }
    QCOMPARE(seen.size(), keys.size());
    // The skip list belongs to the challenge; a learn grade still sends the key, with null as its
    // value.
    QVERIFY(data()
                .argsOf(QStringLiteral("viewerLearning.recordUnderstand"))
                .front()
                .at("sessionSkipNodeTokens")
                .is_null());
  }

  void aReaderReviewsWhatIsDue_data() { aReaderLearnsToTheEnd_data(); }
  void aReaderReviewsWhatIsDue() {
    QFETCH(QString, theme);
    theme_ = theme;
    signInAsTheSeededReader();
    // The server's model is set before the review starts and decides the path below: motion's
    // practice gate, speed graded weak with a walk in between, then motion again with its two
    // questions. It is a reference, so the check of due at the end reads the live data.
    standin::LearningModel& model = data().spectra.at(21);
    model.due = {QStringLiteral("motion"), QStringLiteral("speed")};
    model.practiceGates = {QStringLiteral("motion")};
    model.walkFirst = {QStringLiteral("speed")};
    openSpectraTab();
    auto* list = app_->host->findChild<learning::ReaderSpectrumList*>();
    QTRY_VERIFY_WITH_TIMEOUT(list && list->shown() == learning::ReaderSpectrumList::Shown::single, kBound);
    QTest::mouseClick(list->findChild<QWidget*>(QStringLiteral("spectrumCard_31")), Qt::LeftButton, {},
                      QPoint(20, 20));
    QTRY_VERIFY_WITH_TIMEOUT(page() && page()->shown() == learning::LearningPageView::Shown::chooser, kBound);
    QTest::mouseClick(page()->chooserPage()->chooser()->reviewCard(), Qt::LeftButton, {}, QPoint(10, 10));

    // The first due node is a practice gate: its verdict, then its flow until the reader leaves it.
    QTRY_VERIFY_WITH_TIMEOUT(state() && state()->reviewPracticeGatePending && state()->currentProblemContent,
                             kBound);
    waitIdle();
    // At a gate the reader only says whether the question went well; the usual grade buttons must
    // not be offered beside that verdict.
    QVERIFY(!visibleButton(QStringLiteral("learning-action-掌握了")));
    check(QStringLiteral("review-gate"));
    click(QStringLiteral("learning-action-还要再练"));
    // The verdict alone does not go on. The answer's flow stays until "继续练习", which is what this
    // flag waits for.
    QTRY_VERIFY_WITH_TIMEOUT(state()->reviewPracticeGateAwaitLeave && !state()->isLoading, kBound);
    check(QStringLiteral("review-gate-answered"));
    click(QStringLiteral("learning-action-继续练习"));

    // The next: a weak grade asks for a walk through the derivation first.
    QTRY_COMPARE_WITH_TIMEOUT(state()->currentNode->title, QStringLiteral("速度的定义"), kBound);
    waitIdle();
    // The step is taken only if the page still hides the answer. visibleButton() looks once and
    // does not wait, so waitIdle() has to come first, or a button about to appear would be missed.
    if (visibleButton(QStringLiteral("learning-action-核对答案")))
      click(QStringLiteral("learning-action-核对答案"));
    click(QStringLiteral("learning-action-没掌握"));
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("review-walk-intro-dialog")), kBound);
    check(QStringLiteral("review-walk-intro"));
    click(QStringLiteral("review-walk-start"));
    QVERIFY(dialogsSettled());
    // Starting the walk stamps its first segment on the server, once; a second stamp here would
    // mean that the walk had run ahead of the reader.
    QTRY_COMPARE_WITH_TIMEOUT(data().argsOf(QStringLiteral("viewerReview.stampReviewWalkSegment")).size(),
                              size_t(1), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(visibleButton(QStringLiteral("learning-action-看完了")), kBound);
    check(QStringLiteral("review-walk"));
    // Back during the walk asks first; "继续走读" stays.
    click(QStringLiteral("HeaderBackButton"));
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("review-walk-leave-dialog")), kBound);
    check(QStringLiteral("review-walk-leave"));
    click(QStringLiteral("review-walk-stay"));
    QVERIFY(dialogsSettled());
    // Staying must leave both the route and the walk alone: "看完了" is still there to be pressed
    // next.
    QCOMPARE(app_->location(), QStringLiteral("/learning/21"));
    click(QStringLiteral("learning-action-看完了"));
    // The end of the walk is not a grade. The same question is asked again, and this flag marks
    // that second asking.
    QTRY_VERIFY_WITH_TIMEOUT(state()->reviewWalkAwaitReask && !state()->isLoading, kBound);
    if (visibleButton(QStringLiteral("learning-action-核对答案")))
      click(QStringLiteral("learning-action-核对答案"));
    // The same weak grade as before, but with the walk already done it leads to the granted flow
    // and not to another walk.
    click(QStringLiteral("learning-action-没掌握"));

    // Still weak after the walk: the flow is granted before the review goes on.
    QTRY_VERIFY_WITH_TIMEOUT(state()->reviewWrongGrantFlow && !state()->isLoading, kBound);
    check(QStringLiteral("review-granted-flow"));
    click(QStringLiteral("learning-action-继续复习"));
    QTRY_COMPARE_WITH_TIMEOUT(state()->currentNode->title, QStringLiteral("匀速直线运动"), kBound);
    waitIdle();
    // motion comes back as an ordinary due node: its gate was answered at the start, so this time
    // its questions are graded.
    QVERIFY(!state()->reviewPracticeGatePending);
    for (int question = 0; question < 2; ++question) {
      // Waiting for the index keeps the second round from pressing the buttons of the first
      // question while its grade is still on the way.
      QTRY_COMPARE_WITH_TIMEOUT(state()->currentProblemIndex, question, kBound);
      waitIdle();
      if (visibleButton(QStringLiteral("learning-action-核对答案")))
        click(QStringLiteral("learning-action-核对答案"));
      click(QStringLiteral("learning-action-掌握了"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("learning-complete-dialog")), kBound);
    check(QStringLiteral("review-complete"));
    click(QStringLiteral("learning-complete-ok"));
    QTRY_VERIFY_WITH_TIMEOUT(page()->shown() == learning::LearningPageView::Shown::chooser, kBound);
    // The two good grades on motion and the finished round on speed have taken both nodes off the
    // server's list.
    QVERIFY(model.due.empty());
  }

  void aReaderTakesTheChallenge_data() { aReaderLearnsToTheEnd_data(); }
  void aReaderTakesTheChallenge() {
    QFETCH(QString, theme);
    theme_ = theme;
    signInAsTheSeededReader();
    openSpectraTab();
    auto* list = app_->host->findChild<learning::ReaderSpectrumList*>();
    QTRY_VERIFY_WITH_TIMEOUT(list && list->shown() == learning::ReaderSpectrumList::Shown::single, kBound);
    QTest::mouseClick(list->findChild<QWidget*>(QStringLiteral("spectrumCard_31")), Qt::LeftButton, {},
                      QPoint(20, 20));
    QTRY_VERIFY_WITH_TIMEOUT(page() && page()->shown() == learning::LearningPageView::Shown::chooser, kBound);
    QTest::mouseClick(page()->chooserPage()->chooser()->challengeCard(), Qt::LeftButton, {}, QPoint(10, 10));
    // The challenge passes through the same directory gate as learn mode before its first
    // question.
    QTRY_VERIFY_WITH_TIMEOUT(body() && body()->layoutShown() == learning::LearningPageBody::Layout::gate,
                             kBound);
    click(QStringLiteral("directory-gate-start"));
    QTRY_VERIFY_WITH_TIMEOUT(state() && state()->currentProblemContent && !state()->isLoading, kBound);
    QCOMPARE(state()->currentNode->title, QStringLiteral("匀速直线运动"));
    waitIdle();
    check(QStringLiteral("challenge-verdict"));
    click(QStringLiteral("learning-action-还要再练"));
    // A failed verdict reveals the answer as a passed one does; only the button that leads on
    // differs, "继续练习" here and "下一题型" after a pass.
    QTRY_VERIFY_WITH_TIMEOUT(state()->isShowAnswer && !state()->isLoading, kBound);
    check(QStringLiteral("challenge-failed"));
    click(QStringLiteral("learning-action-继续练习"));
    // motion has a second question, but the failure on its first skips the rest of the node, so
    // speed comes next.
    QTRY_COMPARE_WITH_TIMEOUT(state()->currentNode->title, QStringLiteral("速度的定义"), kBound);
    waitIdle();
    click(QStringLiteral("learning-action-过了"));
    QTRY_VERIFY_WITH_TIMEOUT(state()->isShowAnswer && !state()->isLoading, kBound);
    check(QStringLiteral("challenge-passed"));
    click(QStringLiteral("learning-action-下一题型"));
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("learning-complete-dialog")), kBound);
    click(QStringLiteral("learning-complete-ok"));
    QTRY_VERIFY_WITH_TIMEOUT(page()->shown() == learning::LearningPageView::Shown::chooser, kBound);

    // Everything passed: the end offers a reset, which starts a new run.
    data().spectra.at(21).challengePassed.insert(QStringLiteral("motion"));
    // The run above passed speed, and the line before adds motion, so both nodes count as passed
    // and the server has none left to give.
    QTest::mouseClick(page()->chooserPage()->chooser()->challengeCard(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("challenge-complete-dialog")), kBound);
    check(QStringLiteral("challenge-complete"));
    click(QStringLiteral("challenge-complete-reset"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().join(u'|').contains(QStringLiteral("重置成功")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(state() && state()->currentNode && !state()->isLoading, kBound);
    QCOMPARE(state()->currentNode->title, QStringLiteral("匀速直线运动"));
    // The toast stands clear of the answer buttons that came after it.
    const auto inWindow = [this](const QWidget* w) {
      // Toasts and bars have different parents, so both are mapped to the window's coordinates
      // before their rectangles are compared.
      return QRect(w->mapTo(app_->host.get(), QPoint()), w->size());
    };
    // Collected anew at each call and limited to visible bars, because a rebuilt page can still
    // hold hidden ones waiting for deletion.
    const auto shownBars = [this] {
      QList<QWidget*> bars;
      for (auto* bar : app_->host->findChildren<QWidget*>(QStringLiteral("learning-action-bar")))
        if (bar->isVisible()) bars << bar;
      return bars;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!shownBars().isEmpty(), kBound);
    // Without a toast the loops below would compare nothing and pass, so at least one must exist,
    // just as a visible bar must.
    QVERIFY(!app_->host->findChildren<errors::ErrorToast*>().isEmpty());
    for (auto* toast : app_->host->findChildren<errors::ErrorToast*>())
      for (QWidget* bar : shownBars())
        QVERIFY2(!inWindow(toast).intersects(inWindow(bar)), qPrintable(toast->text()));
  }

  void failuresAndRefusalsShowTheirDialogs_data() { aReaderLearnsToTheEnd_data(); }
  void failuresAndRefusalsShowTheirDialogs() {
    QFETCH(QString, theme);
    theme_ = theme;
    // Signs in without the SMS page and gives this reader one spectrum, with the id 21 that the
    // route below uses.
    startReader(1);
    app_->router()->go(QStringLiteral("/learning/21"));
    QTRY_VERIFY_WITH_TIMEOUT(page() && page()->shown() == learning::LearningPageView::Shown::chooser, kBound);
    // A failed start shows no dialog: the chooser stays.
    data().scriptFailure(
        QStringLiteral("viewerLearning.getLearningSpectrumTokenized"), 500,
        ServerException{.message = QStringLiteral("服务暂时不可用"), .errorType = ErrorType::UnknownError});
    QTest::mouseClick(page()->chooserPage()->chooser()->learnCard(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY_WITH_TIMEOUT(state() && state()->errorMessage, kBound);
    // The page shows failures only while a way runs: nothing waits to open a dialog.
    QCoreApplication::processEvents();
    // The events have just been processed, so a dialog queued by the failure would have opened by
    // now.
    QVERIFY(!anyDialogOpen());
    // The scripted failure answered a single call, so the same tap now gets through and the body
    // appears.
    QTest::mouseClick(page()->chooserPage()->chooser()->learnCard(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY_WITH_TIMEOUT(body(), kBound);
    click(QStringLiteral("directory-gate-start"));
    waitIdle();

    // One dialog per new message: the same message twice shows once, a message that comes back again.
    QSignalSpy shown(body(), &learning::LearningPageBody::failureShown);
    const ServerException broken{.message = QStringLiteral("题目加载失败，请重试"),
                                 .errorType = ErrorType::UnknownError};
    data().scriptFailure(QStringLiteral("viewerProblem.getProblemByToken"), 500, broken);
    // The load is run straight on the notifier. It leaves its failure in the state, and the page
    // opens the dialog from there, so the dialog is waited for after the task has ended.
    runTask(notifier().loadCurrentProblemContent(*state()));
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("learning-failure-dialog")), kBound);
    check(QStringLiteral("learning-failure-dialog"));
    click(QStringLiteral("learning-failure-ok"));
    QVERIFY(dialogsSettled());
    learning::LearningPageState same = *state();
    same.credits += 1;  // another state, the same message
    notifier().replaceState(same);
    QCoreApplication::processEvents();
    QVERIFY(!anyDialogOpen());
    // One signal from the failed load and none from the change of credits, although that change
    // did put a new state in place.
    QCOMPARE(shown.count(), 1);
    learning::LearningPageState cleared = *state();
    cleared.errorMessage.reset();
    // The empty message in between makes the old text count as new. No events run between the two
    // replacements, so the page has to notice each of them and not just the last state.
    notifier().replaceState(cleared);
    cleared.errorMessage = broken.message;
    notifier().replaceState(cleared);
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 2, kBound);
    click(QStringLiteral("learning-failure-ok"));
    QVERIFY(dialogsSettled());

    // A refused reveal: its notice.
    data().scriptFailure(QStringLiteral("viewerProblem.showAnswer"), 402,
                         ServerException{.message = QStringLiteral("学习信用不足"),
                                         .errorType = ErrorType::InsufficientCreditsError});
    // Started without waiting for its end: the task lasts until the restriction dialog is closed,
    // and runTask() would block before the test could press "ok". waitDone() collects it
    // afterwards.
    auto revealing = test::start(notifier().showAnswer(learning::ViewContext(body()), *state(), true));
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("learning-restriction-dialog")), kBound);
    check(QStringLiteral("learning-restriction-dialog"));
    click(QStringLiteral("learning-restriction-ok"));
    QVERIFY(test::waitDone(*revealing, kBound));
    // The refusal leaves the state as it was: no answer is shown for a reveal the server did not
    // grant.
    QVERIFY(!state()->isShowAnswer);
  }

  // One tap, one answer: the second press of a double click on a grade lands on what the grade brought
  // under the pointer (the next question's "核对答案", the study's "我看懂了"), and presses nothing there.
  void aDoubleClickOnAGradeAnswersOnce_data() {
    // method is the call the grade sends, counted at the end; next is the button that takes the
    // grade's place; slow holds the reply back, so the second press meets a page still waiting for
    // it.
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("slow");
    const QString record = QStringLiteral("viewerLearning.recordUnderstand");
    const QString draft = QStringLiteral("viewerLearning.saveNodeEvaluationDraft");
    QTest::newRow("掌握了") << "掌握了" << record << "核对答案" << false;
    QTest::newRow("掌握了, a slow grade") << "掌握了" << record << "核对答案" << true;
    QTest::newRow("没掌握") << "没掌握" << draft << "我看懂了，独立做一遍" << false;
  }
  void aDoubleClickOnAGradeAnswersOnce() {
    QFETCH(QString, grade);
    QFETCH(QString, method);
    QFETCH(QString, next);
    QFETCH(bool, slow);
    theme_ = QStringLiteral("light");
    startReader(1);
    openLearningPage();
    QTest::mouseClick(page()->chooserPage()->chooser()->learnCard(), Qt::LeftButton, {}, QPoint(10, 10));
    click(QStringLiteral("directory-gate-start"));
    QTRY_VERIFY_WITH_TIMEOUT(state()->currentProblemContent, kBound);
    waitIdle();
    click(QStringLiteral("learning-action-核对答案"));
    QAbstractButton* button = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((button = visibleButton(QStringLiteral("learning-action-") + grade)), kBound);
    // Taken before the first press, since the grade button is replaced by what the grade brings.
    // Both presses go to this one point of the window.
    const QPoint at = button->mapTo(app_->host.get(), button->rect().center());
    // Events go through the window and not to a named widget, so the second press lands on
    // whatever lies under the point by then.
    QWindow* window = app_->host->windowHandle();
    // Presses as the window system sends them: the second within the double-click time of the first.
    const int t = QTest::lastMouseTimestamp + 1000;
    // The button state is the one after the event: left down for a press, nothing down for a
    // release.
    auto send = [&](QEvent::Type type, int time) {
      const Qt::MouseButtons down = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      qt_handleMouseEvent(window, at, window->mapToGlobal(at), down, Qt::LeftButton, type, Qt::NoModifier,
                          time);
    };
    // Has to be set before the press, as the grade's call goes out at once.
    if (slow) data().holdNext(method);
    // The first press comes 1000 ms after the last click QtTest made, so it starts a new click.
    // The second, at t + 120, falls within Qt's default double-click time of 400 ms.
    send(QEvent::MouseButtonPress, t);
    send(QEvent::MouseButtonRelease, t + 20);
    const QString nextName = QStringLiteral("learning-action-") + next;
    if (slow) {
      // One held call proves that the first press was taken and its grade has reached the server,
      // which has not answered yet.
      QTRY_COMPARE_WITH_TIMEOUT(data().heldCount(), 1, kBound);
    } else {
      // childAt() gives the deepest widget, which can be a part of a button, so the parents are
      // searched for the button itself. The wait makes sure that the next button really lies
      // enabled under the pointer, or the second press would prove nothing.
      auto under = [&]() -> QWidget* {
        for (QWidget* w = app_->host->childAt(at); w; w = w->parentWidget()) {
          if (qobject_cast<QAbstractButton*>(w)) return w;
        }
        return nullptr;
      };
      QTRY_VERIFY_WITH_TIMEOUT(under() && under()->objectName() == nextName && under()->isEnabled(), kBound);
    }
    send(QEvent::MouseButtonPress, t + 120);
    send(QEvent::MouseButtonRelease, t + 140);
    // Moves QtTest's clock past the presses sent by hand, so that its next click does not look
    // like another part of the double click.
    QTest::lastMouseTimestamp = t + 2000;
    // Released only now, so the second press fell in the time between the grade and its answer.
    if (slow) QVERIFY(data().releaseHeld());
    QTRY_VERIFY_WITH_TIMEOUT(visibleButton(nextName) && visibleButton(nextName)->isEnabled(), kBound);
    waitIdle();
    // Two presses, one call: a second grade would have been logged under the same method.
    QCOMPARE(data().argsOf(method).size(), size_t(1));
    if (grade == u"掌握了") {
      QCOMPARE(state()->currentNode->title, QStringLiteral("匀速直线运动"));
      // The walk moved on by one node and its new question is untouched: the second press did not
      // check its answer.
      QVERIFY(!body()->answerChecked());
    } else {
      // The study is open and not yet declared understood, so the second press did not skip it.
      QVERIFY(state()->learnCleanRunActive && !state()->learnCleanRunReady);
    }
    // Asked for, it answers.
    click(nextName);
    // A button that had stopped working would pass the checks above as well; this click shows that
    // it answers once it is pressed on its own.
    if (grade == u"掌握了") {
      QTRY_VERIFY_WITH_TIMEOUT(body()->answerChecked(), kBound);
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(state()->learnCleanRunReady, kBound);
    }
  }

  // The chooser's "举报" reports the learning spectrum: the submit page names it, the report carries it and
  // the reader comes back to the chooser.
  void theChooserReportsItsSpectrum() {
    // Sets no theme_, so it runs with what the test before it left there, or with none when run
    // alone. That is enough: the sign-in only compares against "dark", and no picture is taken.
    signInAsTheSeededReader();
    openSpectraTab();
    auto* list = app_->host->findChild<learning::ReaderSpectrumList*>();
    QTRY_VERIFY_WITH_TIMEOUT(list && list->shown() == learning::ReaderSpectrumList::Shown::single, kBound);
    QTest::mouseClick(list->findChild<QWidget*>(QStringLiteral("spectrumCard_31")), Qt::LeftButton, {},
                      QPoint(20, 20));
    QTRY_VERIFY_WITH_TIMEOUT(page() && page()->shown() == learning::LearningPageView::Shown::chooser, kBound);
    social::ReportMenuButton* button = page()->chooserPage()->reportButton();
    // The report carries this title, so the menu is opened only after it has loaded.
    QTRY_COMPARE_WITH_TIMEOUT(button->target().title,
                              std::optional<QString>(QStringLiteral("匀速直线运动入门")), kBound);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(button->openMenu(), kBound);
    // The action is triggered directly and not clicked inside the open menu.
    button->reportAction()->trigger();
    // A null object name matches any name, so this finds the submit page by its type and
    // visibility alone.
    QTRY_VERIFY_WITH_TIMEOUT(shown<social::ReportSubmitPage>(QString()), kBound);
    QLineEdit* target = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((target = shown<QLineEdit>(QStringLiteral("report-target"))), kBound);
    QCOMPARE(target->text(), QStringLiteral("匀速直线运动入门"));
    click(QStringLiteral("report-reason-illegal"));
    click(QStringLiteral("report-submit"));
    auto& reports = standin::reportDataOf(app_->server);
    QTRY_COMPARE_WITH_TIMEOUT(int(reports.requests.size()), 1, kBound);
    const CreateUgcReportRequest& sent = reports.requests.back();
    QCOMPARE(sent.targetType, UgcReportTargetType::learningSpectrum);
    // The report names the learning spectrum's id, 21, and not the 31 of the card it was opened
    // from.
    QCOMPARE(sent.targetIntId, std::optional<qint64>(21));
    QCOMPARE(sent.targetDisplayTitle, std::optional<QString>(QStringLiteral("匀速直线运动入门")));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/learning/21"), kBound);
  }

  void theListAndTheErrorsOfThePage_data() { aReaderLearnsToTheEnd_data(); }
  void theListAndTheErrorsOfThePage() {
    QFETCH(QString, theme);
    theme_ = theme;
    // No spectrum is seeded, so the reader has no accesses and the list starts out empty.
    startReader(0);
    openSpectraTab();
    auto* list = app_->host->findChild<learning::ReaderSpectrumList*>();
    QTRY_VERIFY_WITH_TIMEOUT(list && list->shown() == learning::ReaderSpectrumList::Shown::empty, kBound);
    check(QStringLiteral("reader-list-empty"));
    click(QStringLiteral("reader-find-spectra"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/search"), kBound);
    app_->router()->pop();

    // Two spectra given since: a reload of the accesses shows the grid.
    app_->server.seed(learningSeed(2));
    // Seeding changes the server only; the list does not hear of it. Invalidating the client's
    // provider makes the accesses load again, and the same is done after each change below.
    state::StateScope::containerOf(list)->invalidate(app_state::viewerClientProvider);
    QTRY_VERIFY_WITH_TIMEOUT(list->shown() == learning::ReaderSpectrumList::Shown::grid, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(list->findChild<QWidget*>(QStringLiteral("spectrumCard_31")), kBound);
    check(QStringLiteral("reader-list-grid"));
    // A failed load shows its error.
    standin::socialDataOf(app_->server).failing.insert(QStringLiteral("viewerAccess.getAccesses"));
    state::StateScope::containerOf(list)->invalidate(app_state::viewerClientProvider);
    // The method stays in the failing set, so each reload fails until the set is cleared, unlike
    // scriptFailure(), which is used up by one call.
    QTRY_VERIFY_WITH_TIMEOUT(list->shown() == learning::ReaderSpectrumList::Shown::error, kBound);
    check(QStringLiteral("reader-list-error"));
    standin::socialDataOf(app_->server).failing.clear();
    state::StateScope::containerOf(list)->invalidate(app_state::viewerClientProvider);
    QTRY_VERIFY_WITH_TIMEOUT(list->shown() == learning::ReaderSpectrumList::Shown::grid, kBound);

    // An access that is not the reader's: the page's error view.
    app_->router()->go(QStringLiteral("/learning/42"));
    // The reader's accesses are 21 and 22, so 42 is found nowhere. The error takes the place of
    // the chooser, and its message names the id from the route.
    QTRY_VERIFY_WITH_TIMEOUT(page() && page()->shown() == learning::LearningPageView::Shown::error, kBound);
    auto* error = page()->findChild<views::ErrorMessageView*>();
    QVERIFY(error);
    QVERIFY(error->message().contains(QStringLiteral("LearningSpectrum not found for accessId: 42")));
    check(QStringLiteral("learning-error"));
  }
};

QTEST_MAIN(TestLearningApp)
#include "test_learning_app.moc"
