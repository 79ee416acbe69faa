// The learning page's holder against the stand-in's learning model: a walk to its end with the calls'
// arguments in order, every answer of a node grade, drill-downs and their way back, lectures looked up,
// the guide's gate, refusals, the clean-run study and answers that come too late.
#include <QtTest>

#include "learning_world.h"

using namespace vorlen;
using namespace vorlen::learning;
using namespace vorlen::test;

namespace {

// Names of a recorded call's arguments in the order they were sent. The result is compared as a
// list, so a test fails on a swapped order as well as on a key too many or too few.
QStringList keys(const Json& args) {
  return standin::LearningData::keysOf(args);
}

// The expected argument names per method, in sending order. Null arguments count too: a key whose
// value is null still has to be in the list, so don't drop one because its value is empty.
const QStringList kNodeKeys{"nodeToken", "learningSpectrumId", "traversalMode", "mode"};
const QStringList kProblemKeys{"problemToken", "learningSpectrumId", "traversalMode", "mode"};
const QStringList kUnderstandKeys{"nodeToken",     "learningSpectrumId",   "mode",         "traversalMode",
                                  "dwellTimeMs",   "understandType",       "problemIndex", "isLastProblem",
                                  "afterCleanRun", "sessionSkipNodeTokens"};
const QStringList kDraftKeys{"nodeToken", "learningSpectrumId", "understandType", "problemIndex",
                             "isLastProblem"};

// Builds a scripted grade answer with just the jump and, if given, the next node. The jump is
// passed by its wire name and read through Protocol, so an answer such as "peer" takes the same
// spelling the server uses. The 77 credits are a marker: a test that finds 77 in the page state
// knows the balance came from this answer.
Json understandAnswer(const char* jump, std::optional<QString> next = std::nullopt) {
  UnderstandResponse r;
  r.jumpType = Protocol::deserialize<UnderstandJumpType>(Json(jump));
  r.nextNodeToken = next;
  r.totalCredits = 77;
  r.understandType = UnderstandType::easy;
  return r.toJson();
}

// A flow of one segment whose delta inserts the given text. The text is pasted into the JSON
// without escaping, so pass no quotes or backslashes. Two different texts give unequal flows,
// which is how a test tells which flow the page took.
SolutionFlow flowOf(const QString& text) {
  SolutionFlow flow;
  SolutionSegment segment;
  segment.derivationDelta = QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(text);
  flow.segments.push_back(segment);
  return flow;
}

}  // namespace

// A test slot builds its own LearningWorld, so nothing carries over between tests and they may run
// alone or in any order. Most tests put the walk on a node, sometimes plant a state with
// replaceState, script the server's next answer and then compare the page state. Slots ending in
// _data supply the rows of the slot with the same name.
class TestLearningNotifier : public QObject {
  Q_OBJECT

 private slots:
  // The failed build still completes: the error is held in the value instead of being thrown at
  // the caller. Rethrowing it gives back the typed exception; an exception of another type would
  // not be caught here and would leave the test.
  void aForeignAccessFailsTheBuild() {
    LearningWorld w(42);
    QVERIFY(w.built());
    QVERIFY(w.value().hasError());
    try {
      std::rethrow_exception(w.value().error());
    } catch (const state::StateError& e) {
      QCOMPARE(e.message(), QStringLiteral("LearningSpectrum not found for accessId: 42"));
    }
  }

  // Follows one route: the definition's only question, then question 0 and question 1 of the
  // parent, then the end. The order of the steps matters, since later checks count the calls,
  // notices and credits that earlier steps left behind.
  void aReaderLearnsTheSpectrumToItsEnd() {
    LearningWorld w;
    QVERIFY(w.built());
    QCOMPARE(w.state().learningSpectrumId, kSpectrum);
    runTask(w.notifier().startLearning(w.context()));
    // Children first: the definition, under the guide's introduction.
    QCOMPARE(w.title(), QStringLiteral("速度的定义"));
    QCOMPARE(w.state().pendingDirectoryGate->title, QStringLiteral("运动学导学"));
    // While the guide's introduction is up, the question's content stays empty although the node
    // and the stack are already set. Confirming the introduction is what brings the content in.
    QVERIFY(!w.state().currentProblemContent);
    QCOMPARE(w.state().learningStack, QList<QString>{w.nodeToken(QStringLiteral("speed"))});
    QCOMPARE(w.state().credits, 100);
    runTask(w.notifier().markDirectoryPresentedAndReveal());
    QVERIFY(!w.state().pendingDirectoryGate);
    QCOMPARE(w.state().currentProblemContent->finalAnswerDelta,
             QStringLiteral("[{\"insert\":\"运动的快慢\\n\"}]"));

    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    // Back up to the parent: the stack's last entry gives way to it.
    QCOMPARE(w.title(), QStringLiteral("匀速直线运动"));
    QCOMPARE(w.state().learningStack, QList<QString>{w.nodeToken(QStringLiteral("motion"))});
    QCOMPARE(w.state().currentProblemIndex, 0);
    QCOMPARE(w.ui->masteredActions.size(), size_t(1));  // "easy" on the node's last question

    // The first question is no node grade: no call, the next question, the mastered notice.
    const size_t graded = w.calls("viewerLearning.recordUnderstand").size();
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    QCOMPARE(w.calls("viewerLearning.recordUnderstand").size(), graded);
    QCOMPARE(w.state().currentProblemIndex, 1);
    QCOMPARE(w.state().completedProblemTokens.size(), 1);
    QCOMPARE(w.ui->masteredActions.size(), size_t(2));
    // The notice's action is run by hand, as a tap would. It gives back nothing to wait on, so the
    // sheet is polled for with a time limit instead of using runTask.
    w.ui->masteredActions.back()();
    QTRY_COMPARE_WITH_TIMEOUT(w.ui->sheets.size(), size_t(1), kLearningBound);
    QCOMPARE(w.ui->sheets.front().segments.size(), size_t(2));
    QCOMPARE(w.state().credits, 100);  // the first question has no paid answer

    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    // The toast is recorded as title and detail joined by a bar. The whole list is compared, which
    // also proves that no earlier grade in this walk raised a toast.
    QCOMPARE(w.ui->toasts, QStringList{QStringLiteral("闭环完成：匀速直线运动|获得 5 信用")});
    QCOMPARE(w.ui->completeDialogs, std::vector<LearningMode>{LearningMode::learn});
    // The complete state is compared, so the end of the spectrum must clear node, stack, credits,
    // progress and flags alike, keeping just the spectrum's id.
    QCOMPARE(w.state(), initialLearningPageState(kSpectrum));

    // Nothing is left: "学习完成" offers the challenge, which starts at once.
    w.ui->offerAnswer = true;
    runTask(w.notifier().startLearning(w.context()));
    QCOMPARE(w.ui->offers, 1);
    QCOMPARE(w.title(), QStringLiteral("匀速直线运动"));
    // The challenge walks breadth first, whereas the grades checked below were sent during the
    // learning walk and carry dfs.
    QCOMPARE(w.state().traversalMode, TraversalMode::bfs);

    // Every call carried its keys in order, nulls included.
    QCOMPARE(keys(w.calls("viewerLearning.getLearningSpectrumTokenized").front()),
             QStringList{"learningSpectrumId"});
    QCOMPARE(keys(w.calls("viewerLearning.markDirectoryPresented").front()),
             (QStringList{"nodeToken", "learningSpectrumId"}));
    for (const Json& args : w.calls("viewerLearning.getNodeByToken")) QCOMPARE(keys(args), kNodeKeys);
    for (const Json& args : w.calls("viewerProblem.getProblemByToken")) QCOMPARE(keys(args), kProblemKeys);
    for (const Json& args : w.calls("viewerProblem.showAnswer")) QCOMPARE(keys(args), kProblemKeys);
    // Two grades for three pressed questions: the definition's single question and the parent's
    // question 1. The parent's question 0 made no call, which is why isLastProblem is true in
    // both.
    const std::vector<Json> grades = w.calls("viewerLearning.recordUnderstand");
    QCOMPARE(grades.size(), size_t(2));
    for (const Json& args : grades) {
      QCOMPARE(keys(args), kUnderstandKeys);
      // The key list above has already shown that this key is present, so the check means an
      // explicit null was sent and not that the argument was left out.
      QVERIFY(args.at("sessionSkipNodeTokens").is_null());
      QCOMPARE(args.at("mode"), Json("learn"));
      QCOMPARE(args.at("traversalMode"), Json("dfs"));
      QCOMPARE(args.at("isLastProblem"), Json(true));
      QCOMPARE(args.at("afterCleanRun"), Json(false));
      QVERIFY(args.at("dwellTimeMs").is_number_integer());
    }
    QCOMPARE(grades[1].at("problemIndex"), Json(1));
  }

  // Takes the forms of a grade's answer one after another in a single world. A block scripts its
  // answer before it grades, and most blocks call placeAt first, because the grade before may have
  // moved the node or changed the stack. The grade goes straight to handleLearningUnderstand, past
  // the choices handleUnderstand makes.
  void everyAnswerOfANodeGrade() {
    LearningWorld w;
    w.placeAt(QStringLiteral("motion"), 1);
    const QString motion = w.nodeToken(QStringLiteral("motion"));
    const QString speed = w.nodeToken(QStringLiteral("speed"));
    auto grade = [&] { runTask(w.notifier().handleLearningUnderstand(w.context(), UnderstandType::easy)); };

    // A closed proof loop: its toast, then the next node.
    UnderstandResponse proof;
    proof.jumpType = UnderstandJumpType::peer;
    proof.nextNodeToken = speed;
    proof.proofCompleted = QStringLiteral("一次闭环");
    // The toast has to show the 3 earned with this grade, not the new total of 103.
    proof.creditsEarned = 3;
    proof.totalCredits = 103;
    w.data().scriptAnswer(QStringLiteral("viewerLearning.recordUnderstand"), proof.toJson());
    grade();
    QCOMPARE(w.ui->toasts.last(), QStringLiteral("闭环完成：一次闭环|获得 3 信用"));
    QCOMPARE(w.title(), QStringLiteral("速度的定义"));
    // A peer replaces the last entry only.
    QCOMPARE(w.state().learningStack, QList<QString>{speed});

    // Held for the clean run: the server's flow, else the study's own.
    w.placeAt(QStringLiteral("motion"), 1);
    // Plants a flow of the study's own before the grade. The first answer brings no flow, so the
    // page falls back to this one; the second answer brings another, and that one wins. The two
    // texts differ so that the checks can tell them apart.
    LearningPageState studied = w.state();
    studied.learnCleanRunFlow = flowOf(QStringLiteral("旧"));
    w.notifier().replaceState(studied);
    UnderstandResponse stay;
    stay.jumpType = UnderstandJumpType::none;
    // This flag is what separates holding the reader from finishing: the last block of this test
    // also answers with the jump "none", but without the flag, and there the spectrum ends.
    stay.stayForCleanRun = true;
    stay.understandType = UnderstandType::wrong;
    stay.totalCredits = 90;
    w.data().scriptAnswer(QStringLiteral("viewerLearning.recordUnderstand"), stay.toJson());
    grade();
    QVERIFY(w.state().learnCleanRunActive && w.state().isShowAnswer &&
            w.state().hasPendingCurrentProblemDraft);
    QCOMPARE(w.state().currentAnswerFlow, studied.learnCleanRunFlow);
    // The type comes from the answer, not from the button: the press was "easy" and the server
    // answered "wrong".
    QCOMPARE(w.state().pendingDraftUnderstandType, std::optional<UnderstandType>(UnderstandType::wrong));
    QCOMPARE(w.state().credits, 90);
    stay.wrongGrantAnswerFlow = flowOf(QStringLiteral("新"));
    w.data().scriptAnswer(QStringLiteral("viewerLearning.recordUnderstand"), stay.toJson());
    grade();
    QCOMPARE(w.state().currentAnswerFlow, std::optional<SolutionFlow>(*stay.wrongGrantAnswerFlow));

    // A jump without a next node stays on the node, graded.
    w.placeAt(QStringLiteral("motion"), 1);
    w.data().scriptAnswer(QStringLiteral("viewerLearning.recordUnderstand"), understandAnswer("peer"));
    grade();
    QCOMPARE(w.title(), QStringLiteral("匀速直线运动"));
    QVERIFY(!w.state().isLoading && !w.state().isShowAnswer);
    // The balance of the answer is taken over even though the walk does not move, so the grade
    // counts and only the jump is dropped.
    QCOMPARE(w.state().credits, 77);

    // A reset: one entry, no snapshots, the grade's gate.
    w.placeAt(QStringLiteral("motion"), 1);
    LearningPageState deep = w.state();
    // Three entries and a snapshot, so that a reset can be told from a plain peer jump. A peer
    // jump would leave a, b and the new node; the reset has to leave the new node alone.
    deep.learningStack = {QStringLiteral("a"), QStringLiteral("b"), motion};
    deep.snapshotStack = {LearningNodeSessionSnapshot{}};
    w.notifier().replaceState(deep);
    UnderstandResponse reset;
    reset.jumpType = UnderstandJumpType::peer;
    reset.nextNodeToken = speed;
    reset.resetStack = true;
    reset.totalCredits = 100;
    ViewerNodeView gate;
    gate.nodeToken = w.nodeToken(QStringLiteral("guide"));
    gate.kind = ServerNodeKind::directory;
    gate.title = QStringLiteral("运动学导学");
    reset.pendingDirectoryGate = gate;
    w.data().scriptAnswer(QStringLiteral("viewerLearning.recordUnderstand"), reset.toJson());
    grade();
    QCOMPARE(w.state().learningStack, QList<QString>{speed});
    QVERIFY(w.state().snapshotStack.isEmpty());
    QCOMPARE(w.state().pendingDirectoryGate->title, QStringLiteral("运动学导学"));
    QVERIFY(!w.state().currentProblemContent);  // the gate first

    // A parent without snapshots: the last entry goes, the parent takes the one before.
    w.placeAt(QStringLiteral("speed"), 0);
    LearningPageState child = w.state();
    // Traced: root, mid, speed loses speed and becomes root, mid; then the parent replaces mid,
    // giving root, motion. With one entry, as in the full walk, the parent simply takes its place.
    child.learningStack = {QStringLiteral("root"), QStringLiteral("mid"), speed};
    w.notifier().replaceState(child);
    w.data().scriptAnswer(QStringLiteral("viewerLearning.recordUnderstand"),
                          understandAnswer("parent", motion));
    grade();
    QCOMPARE(w.state().learningStack, (QList<QString>{QStringLiteral("root"), motion}));

    // The whole spectrum learned.
    w.data().scriptAnswer(QStringLiteral("viewerLearning.recordUnderstand"), understandAnswer("none"));
    grade();
    QCOMPARE(w.ui->completeDialogs.size(), size_t(1));
    QCOMPARE(w.state(), initialLearningPageState(kSpectrum));
  }

  // Covers the round trip of a snapshot. A drill-down stores the question with its open study and
  // pushes the child on the stack; the child's grade then pops both and restores what was stored.
  void aDrillDownGoesDownAndComesBackToTheStudy() {
    LearningWorld w;
    w.placeAt(QStringLiteral("motion"), 0);
    const QString motion = w.nodeToken(QStringLiteral("motion"));
    // The question's reference carries the child's token.
    QVERIFY(w.state().currentProblemContent->contentDelta.contains(w.nodeToken(QStringLiteral("speed"))));
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::wrong));
    QVERIFY(w.state().learnCleanRunActive);
    QCOMPARE(w.state().currentAnswerFlow->segments.size(), size_t(2));
    QCOMPARE(keys(w.calls("viewerLearning.saveNodeEvaluationDraft").front()), kDraftKeys);
    // Copied now, because the drill-down clears the page's flow and the way back must bring an
    // equal one.
    const std::optional<SolutionFlow> studied = w.state().currentAnswerFlow;

    runTask(w.notifier().drillDown(w.nodeToken(QStringLiteral("speed")), w.context()));
    QCOMPARE(w.title(), QStringLiteral("速度的定义"));
    QCOMPARE(w.state().learningStack, (QList<QString>{motion, w.nodeToken(QStringLiteral("speed"))}));
    QCOMPARE(w.state().snapshotStack.size(), 1);
    // The depth is that of the stack before the child was pushed: one entry, the node itself. The
    // stack holds two by now.
    QCOMPARE(w.state().snapshotStack.front().sourceStackDepth, 1);
    QVERIFY(w.state().snapshotStack.front().learnCleanRunActive);
    // The child starts fresh. If the study's flags leaked into it, its own question would open
    // with an answer showing and its grade would be held back.
    QVERIFY(!w.state().learnCleanRunActive && !w.state().isShowAnswer);
    QVERIFY(w.state().currentProblemContent);

    // The child learned: back to the question, its study and flow restored.
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    QCOMPARE(w.title(), QStringLiteral("匀速直线运动"));
    QCOMPARE(w.state().learningStack, QList<QString>{motion});
    QVERIFY(w.state().snapshotStack.isEmpty());
    QCOMPARE(w.state().currentProblemIndex, 0);
    QVERIFY(w.state().learnCleanRunActive && w.state().isShowAnswer);
    QCOMPARE(w.state().currentAnswerFlow, studied);
    QVERIFY(w.state().currentProblemContent);
  }

  void aShownAnswerIsShownAgainOnTheWayBack() {
    LearningWorld w;
    w.placeAt(QStringLiteral("motion"), 1);
    // Starts from 100 credits, so the charge of 10 leaves 90. The same 90 after the drill-down and
    // the return shows that putting the answer back on the page charges nothing more.
    runTask(w.notifier().showAnswer(w.context(), w.state(), true));
    QVERIFY(w.state().isShowAnswer);
    QCOMPARE(w.state().credits, 90);  // the detailed answer costs 10, once
    runTask(w.notifier().drillDown(w.nodeToken(QStringLiteral("speed")), w.context()));
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    QCOMPARE(w.title(), QStringLiteral("匀速直线运动"));
    QCOMPARE(w.state().currentProblemIndex, 1);
    QVERIFY(w.state().isShowAnswer);
    QVERIFY(w.state().currentAnswerFlow);
    QCOMPARE(w.state().credits, 90);
  }

  void aLectureOpensWithoutMovingTheWalk() {
    LearningWorld w;
    w.placeAt(QStringLiteral("motion"), 1);
    LearningPageState before = w.state();
    // An old error is planted so that the test sees it go. Comparing the complete state afterwards
    // proves that clearing this message is the one change a lecture makes: stack, snapshots,
    // question and loading flag stay as they were.
    before.errorMessage = QStringLiteral("旧的错误");
    w.notifier().replaceState(before);
    runTask(w.notifier().drillDown(w.nodeToken(QStringLiteral("displacement")), w.context()));
    QCOMPARE(w.ui->lectures.size(), size_t(1));
    QCOMPARE(w.ui->lectures.front().title, QStringLiteral("位移与路程"));
    LearningPageState expected = before;
    expected.errorMessage.reset();
    QCOMPARE(w.state(), expected);
  }

  void theGuideGateStaysWhenItsConfirmationFails() {
    LearningWorld w;
    QVERIFY(w.built());
    runTask(w.notifier().startLearning(w.context()));
    // The scripted failure serves one call. The second confirmation below is therefore answered by
    // the model and succeeds, which shows that the gate can be retried after an error.
    w.data().scriptFailure(
        QStringLiteral("viewerLearning.markDirectoryPresented"), 500,
        ServerException{.message = QStringLiteral("稍后再试"), .errorType = ErrorType::UnknownError});
    runTask(w.notifier().markDirectoryPresentedAndReveal());
    QVERIFY(w.state().pendingDirectoryGate);
    QVERIFY(w.state().errorMessage);
    QVERIFY(!w.state().isLoading);
    runTask(w.notifier().markDirectoryPresentedAndReveal());
    QVERIFY(!w.state().pendingDirectoryGate);
    QVERIFY(w.state().currentProblemContent);
  }

  void aLateGateFailureDoesNotBringTheGateBack() {
    LearningWorld w;
    QVERIFY(w.built());
    runTask(w.notifier().startLearning(w.context()));
    QVERIFY(w.state().pendingDirectoryGate);
    w.data().scriptFailure(
        QStringLiteral("viewerLearning.markDirectoryPresented"), 500,
        ServerException{.message = QStringLiteral("稍后再试"), .errorType = ErrorType::UnknownError});
    // The call is both failed and held: the refusal is ready but does not arrive until
    // releaseHeld. Both have to be set up before the confirmation starts.
    w.data().holdNext(QStringLiteral("viewerLearning.markDirectoryPresented"));
    auto confirming = test::start(w.notifier().markDirectoryPresentedAndReveal());
    // Waits until the confirmation has reached the server. Drilling down earlier could let the
    // hold or the failure miss the order of events this test is about.
    QTRY_COMPARE_WITH_TIMEOUT(w.data().heldCount(), 1, kLearningBound);
    runTask(w.notifier().drillDown(w.nodeToken(QStringLiteral("motion")), w.context()));
    const LearningPageState below = w.state();
    QVERIFY(!below.pendingDirectoryGate);
    QVERIFY(w.data().releaseHeld());
    QVERIFY(test::waitDone(*confirming, kLearningBound));
    // Equal in full: the late refusal brings back neither the gate nor an error message, since the
    // reader has already gone to another node.
    QCOMPARE(w.state(), below);
  }

  void refusalsShowTheirNotice() {
    LearningWorld w;
    w.placeAt(QStringLiteral("motion"), 1);
    const LearningPageState before = w.state();
    w.data().scriptFailure(
        QStringLiteral("viewerLearning.getNodeByToken"), 403,
        ServerException{.message = QStringLiteral("下钻受限"), .errorType = ErrorType::ForbiddenError});
    LearningPageState limited = before;
    // The notice follows from the page's degrade level together with the refusal, so the level is
    // planted first. The state must come out unchanged, with no loading flag or error left on it.
    limited.degradeLevel = DegradeLevel::depthLimit;
    w.notifier().replaceState(limited);
    runTask(w.notifier().drillDown(w.nodeToken(QStringLiteral("speed")), w.context()));
    QCOMPARE(w.ui->restrictions.back().title, QStringLiteral("探索受限"));
    QCOMPARE(w.state(), limited);

    // Missing credits, unless the account is locked.
    w.notifier().replaceState(before);
    // Lowers the balance on the server's side alone, to 5 where a detailed answer costs 10. The
    // refusal then comes from the server, and the balance stays at 5 for the rest of this test.
    w.model().credits = 5;
    runTask(w.notifier().showAnswer(w.context(), w.state(), true));
    QCOMPARE(w.ui->restrictions.back().title, QStringLiteral("学习信用不足"));
    QVERIFY(!w.state().isShowAnswer && !w.state().isLoading && !w.state().errorMessage);
    LearningPageState locked = before;
    locked.degradeLevel = DegradeLevel::locked;
    w.notifier().replaceState(locked);
    runTask(w.notifier().showAnswer(w.context(), w.state(), true));
    QCOMPARE(w.ui->restrictions.back().title, QStringLiteral("账号受限"));
    // The mastered path's reveal refuses the same way, and sets no message.
    w.notifier().replaceState(before);
    runTask(w.notifier().openMasteredPathSheet(w.context(), QString(), std::nullopt, 1,
                                               w.state().currentProblemToken().value(), kSpectrum, true));
    // The four notices are the depth limit, the credits, the locked account and this one. The
    // count proves that the reveal raised a notice of its own, since its title equals that of the
    // second.
    QCOMPARE(w.ui->restrictions.size(), size_t(4));
    QCOMPARE(w.ui->restrictions.back().title, QStringLiteral("学习信用不足"));
    QVERIFY(w.ui->sheets.empty());
    QVERIFY(!w.state().errorMessage);
  }

  // A server answer that names no node is a failure: the reader stays where they were and is told.
  void anAnswerWithoutANodeIsAFailure_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("step");
    QTest::newRow("start") << "viewerLearning.getLearningSpectrumTokenized"
                           << "start";
    QTest::newRow("drill-down") << "viewerLearning.getNodeByToken"
                                << "drill";
    QTest::newRow("the next node") << "viewerLearning.getNodeByToken"
                                   << "grade";
  }
  void anAnswerWithoutANodeIsAFailure() {
    QFETCH(QString, method);
    QFETCH(QString, step);
    LearningWorld w;
    QVERIFY(w.built());
    // Starting begins from the page as built, so that row has no current node and its expected
    // title is empty.
    if (step != u"start") w.placeAt(QStringLiteral("motion"), 1);
    const LearningPageState before = w.state();
    ViewerLearningResponse empty;
    empty.credits = 5;
    w.data().scriptAnswer(method, empty.toJson());
    if (step == u"start") {
      runTask(w.notifier().startLearning(w.context()));
    } else if (step == u"drill") {
      runTask(w.notifier().drillDown(w.nodeToken(QStringLiteral("speed")), w.context()));
    } else {
      // A grade needs two answers: the grade itself names the next node, and fetching that node
      // then meets the empty answer scripted above.
      w.data().scriptAnswer(QStringLiteral("viewerLearning.recordUnderstand"),
                            understandAnswer("peer", w.nodeToken(QStringLiteral("speed"))));
      runTask(w.notifier().handleLearningUnderstand(w.context(), UnderstandType::easy));
    }
    QVERIFY(!w.state().isLoading);
    QVERIFY(w.state().errorMessage);
    QCOMPARE(w.title(), before.currentNode ? before.currentNode->title : QString());
    QCOMPARE(w.state().learningStack, before.learningStack);
    // Neither the 5 of the empty answer nor, in the grade's row, the 77 of the grade may show up.
    // Credits change together with the node or not at all.
    QCOMPARE(w.state().credits, before.credits);
  }

  void aFailedLoadKeepsTheContent() {
    LearningWorld w;
    w.placeAt(QStringLiteral("motion"), 0);
    const std::optional<ViewerProblemContent> shown = w.state().currentProblemContent;
    w.data().scriptFailure(
        QStringLiteral("viewerProblem.getProblemByToken"), 500,
        ServerException{.message = QStringLiteral("坏了"), .errorType = ErrorType::UnknownError});
    runTask(w.notifier().loadCurrentProblemContent(w.state()));
    QCOMPARE(w.state().currentProblemContent, shown);
    QVERIFY(w.state().errorMessage);
    QVERIFY(!w.state().isLoading);
  }

  // Takes question 0 through the study's stages: a weak grade opens it, the confirmation turns it
  // into a re-do, another "wrong" opens it again, and "easy" in the re-do passes it and moves on.
  void theCleanRunStudy() {
    LearningWorld w;
    w.placeAt(QStringLiteral("motion"), 0);
    auto press = [&](UnderstandType type) { runTask(w.notifier().handleUnderstand(w.context(), type)); };
    press(UnderstandType::good);
    QVERIFY(w.state().learnCleanRunActive);
    QCOMPARE(w.state().pendingDraftUnderstandType, std::optional<UnderstandType>(UnderstandType::good));
    // Grades wait while the flow is studied; so does the next question.
    const size_t drafts = w.calls("viewerLearning.saveNodeEvaluationDraft").size();
    press(UnderstandType::easy);
    runTask(w.notifier().nextProblemInNode());
    QCOMPARE(w.state().currentProblemIndex, 0);
    QCOMPARE(w.calls("viewerLearning.saveNodeEvaluationDraft").size(), drafts);
    w.notifier().confirmLearnCleanRunReady();
    QVERIFY(!w.state().learnCleanRunActive && w.state().learnCleanRunReady);
    press(UnderstandType::good);  // ignored in the re-do
    QVERIFY(w.state().learnCleanRunReady);
    press(UnderstandType::wrong);  // studies again
    QVERIFY(w.state().learnCleanRunActive);
    QCOMPARE(w.calls("viewerLearning.saveNodeEvaluationDraft").size(), drafts + 1);
    w.notifier().confirmLearnCleanRunReady();

    // Two quick presses of "掌握了" count once.
    auto first = test::start(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    auto second = test::start(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    QVERIFY(test::waitDone(*first, kLearningBound) && test::waitDone(*second, kLearningBound));
    QCOMPARE(w.state().currentProblemIndex, 1);
    QCOMPARE(w.state().problemCleanRunPassed, (std::map<qint64, bool>{{0, true}}));
    QVERIFY(!w.state().isLoading);

    // The last question's grade says the re-do passed.
    press(UnderstandType::easy);
    // Question 1 had no re-do of its own; the pass noted for question 0 is the one on record when
    // the node is graded. The full walk, without any re-do, sends false here.
    QCOMPARE(w.calls("viewerLearning.recordUnderstand").back().at("afterCleanRun"), Json(true));
  }

  void aDraftTheServerRefusesStillOpensTheStudy() {
    LearningWorld w;
    w.placeAt(QStringLiteral("motion"), 0);
    LearningPageState graded = w.state();
    // An earlier grade is planted so that a refused "wrong" can be seen to leave it alone. The
    // study opens all the same, because the reader needs the flow whether or not the draft was
    // kept.
    graded.pendingDraftUnderstandType = UnderstandType::good;
    w.notifier().replaceState(graded);
    SaveNodeEvaluationDraftResponse refused;
    refused.accepted = false;
    w.data().scriptAnswer(QStringLiteral("viewerLearning.saveNodeEvaluationDraft"), refused.toJson());
    runTask(w.notifier().enterLearnCleanRunStudy(UnderstandType::wrong));
    QVERIFY(w.state().learnCleanRunActive);
    QVERIFY(!w.state().hasPendingCurrentProblemDraft);
    QCOMPARE(w.state().pendingDraftUnderstandType, std::optional<UnderstandType>(UnderstandType::good));
  }

  // The counterpart to the refusal above: in review the draft comes first and the answer depends
  // on it. Refused, it leaves the answer hidden without asking the server for it, and no message
  // is set.
  void aReviewDraftTheServerRefusesRevealsNothing() {
    LearningWorld w;
    w.placeAt(QStringLiteral("motion"), 0);
    LearningPageState review = w.state();
    review.mode = LearningMode::review;
    w.notifier().replaceState(review);
    SaveNodeEvaluationDraftResponse refused;
    refused.accepted = false;
    w.data().scriptAnswer(QStringLiteral("viewerLearning.saveNodeEvaluationDraft"), refused.toJson());
    runTask(w.notifier().saveDraftAndShowAnswer(w.context(), UnderstandType::good));
    QVERIFY(!w.state().isShowAnswer && !w.state().hasPendingCurrentProblemDraft);
    QCOMPARE(w.state().pendingDraftUnderstandType, std::nullopt);
    QCOMPARE(w.state().errorMessage, std::nullopt);
    QVERIFY(w.calls("viewerProblem.showAnswer").empty());
    // "easy" saves nothing: the answer shows at once, free without a detailed answer.
    runTask(w.notifier().saveDraftAndShowAnswer(w.context(), UnderstandType::easy));
    QVERIFY(w.state().isShowAnswer);
    // Still the one refused draft from before, so "easy" went past the saving step.
    QCOMPARE(w.calls("viewerLearning.saveNodeEvaluationDraft").size(), size_t(1));
    QVERIFY(w.calls("viewerProblem.showAnswer").empty());
  }

  void aNodeEnteredWithAWeakDraftReopensItsStudy() {
    LearningWorld w;
    // The draft is keyed by node and question index and has to be in the model before the walk
    // starts, since the study reopens from what the server reports on entry.
    w.model().drafts[{QStringLiteral("speed"), 0}] = standin::LearningDraft{UnderstandType::wrong, 1};
    // Marks the guide as seen. Otherwise its gate would come first and keep the question, and with
    // it the study, off the page.
    w.model().presentedDirectories.insert(QStringLiteral("guide"));
    QVERIFY(w.built());
    runTask(w.notifier().startLearning(w.context()));
    QVERIFY(w.state().learnCleanRunActive && w.state().isShowAnswer);
    QVERIFY(!w.state().isLoading);
    QVERIFY(w.state().currentAnswerFlow);
    QCOMPARE(w.state().pendingDraftUnderstandType, std::optional<UnderstandType>(UnderstandType::wrong));
  }

  // The refusal is shown and acted on: besides the message, the study opens on the question the
  // reader is at, index 1. The draft's type is "wrong" afterwards, although "easy" was pressed.
  void aGradeRefusedForItsRedoReopensTheStudy() {
    LearningWorld w;
    w.placeAt(QStringLiteral("motion"), 1);
    w.model().drafts[{QStringLiteral("motion"), 0}] = standin::LearningDraft{UnderstandType::wrong, 1};
    w.data().scriptFailure(QStringLiteral("viewerLearning.recordUnderstand"), 400,
                           ServerException{.message = QStringLiteral("本题须先独立做一遍"),
                                           .errorType = ErrorType::InvalidOperationError});
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    QCOMPARE(w.state().errorMessage, std::optional<QString>(QStringLiteral("本题须先独立做一遍")));
    QVERIFY(w.state().learnCleanRunActive);
    QCOMPARE(w.state().pendingDraftUnderstandType, std::optional<UnderstandType>(UnderstandType::wrong));
    QVERIFY(w.state().currentAnswerFlow);
    QCOMPARE(w.state().currentProblemIndex, 1);
  }

  void aLateDrillDownAnswerOnlyClearsTheLoadingFlag() {
    LearningWorld w;
    w.placeAt(QStringLiteral("motion"), 0);
    // Two quick drill-downs: the first answer comes last.
    w.data().holdNext(QStringLiteral("viewerLearning.getNodeByToken"));
    auto first = test::start(w.notifier().drillDown(w.nodeToken(QStringLiteral("speed")), w.context()));
    QTRY_COMPARE_WITH_TIMEOUT(w.data().heldCount(), 1, kLearningBound);
    runTask(w.notifier().drillDown(w.nodeToken(QStringLiteral("displacement")), w.context()));
    QCOMPARE(w.ui->lectures.size(), size_t(1));
    const LearningPageState settled = w.state();
    QVERIFY(w.data().releaseHeld());
    QVERIFY(test::waitDone(*first, kLearningBound));
    // Had the first answer been used, the page would now be on the definition with a second stack
    // entry. The later drill-down decides, even though it opened a lecture and moved nothing.
    QCOMPARE(w.state(), settled);
    QCOMPARE(w.title(), QStringLiteral("匀速直线运动"));
  }

  // An answer, or a refusal, that comes after the reader drilled down leaves them where they went.
  void anAnswerAfterADrillDownOnlyClearsTheLoadingFlag_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<qint64>("index");
    const QString grade = QStringLiteral("viewerLearning.recordUnderstand");
    const QString draft = QStringLiteral("viewerLearning.saveNodeEvaluationDraft");
    QTest::newRow("a node grade") << grade << false << "easy" << qint64(1);
    QTest::newRow("a refused node grade") << grade << true << "easy" << qint64(1);
    QTest::newRow("a study's draft") << draft << false << "wrong" << qint64(0);
    QTest::newRow("a refused study's draft") << draft << true << "wrong" << qint64(0);
    QTest::newRow("a review draft") << draft << false << "review" << qint64(0);
  }
  void anAnswerAfterADrillDownOnlyClearsTheLoadingFlag() {
    QFETCH(QString, method);
    QFETCH(bool, refused);
    QFETCH(QString, operation);
    QFETCH(qint64, index);
    LearningWorld w;
    w.placeAt(QStringLiteral("motion"), index);
    if (operation == u"review") {
      LearningPageState review = w.state();
      review.mode = LearningMode::review;
      w.notifier().replaceState(review);
    }
    // A refused row fails the same call that is then held, so the refusal too arrives after the
    // drill-down.
    if (refused) {
      w.data().scriptFailure(
          method, 500,
          ServerException{.message = QStringLiteral("稍后再试"), .errorType = ErrorType::UnknownError});
    }
    w.data().holdNext(method);
    // Started without waiting, since the task cannot finish until its answer is released; runTask
    // would run into its limit here.
    auto late = operation == u"review"
                    ? test::start(w.notifier().saveDraftAndShowAnswer(w.context(), UnderstandType::good))
                    : test::start(w.notifier().handleUnderstand(
                          w.context(), operation == u"easy" ? UnderstandType::easy : UnderstandType::wrong));
    QTRY_COMPARE_WITH_TIMEOUT(w.data().heldCount(), 1, kLearningBound);
    runTask(w.notifier().drillDown(w.nodeToken(QStringLiteral("speed")), w.context()));
    const LearningPageState below = w.state();
    QCOMPARE(w.title(), QStringLiteral("速度的定义"));
    QVERIFY(w.data().releaseHeld());
    QVERIFY(test::waitDone(*late, kLearningBound));
    // The state includes the stack and the snapshot the drill-down pushed, so the late answer may
    // neither pop them nor mark the child's question as graded or in study.
    QCOMPARE(w.state(), below);
  }

  void theFlowViewportOfEachQuestion() {
    LearningWorld w;
    w.placeAt(QStringLiteral("motion"), 0);
    // Moved by 30 and -120 and scaled by 2, it is kept as a move of 0 and -120: the vertical
    // scroll survives, while the sideways shift and the zoom are dropped.
    QTransform scrolled = QTransform::fromTranslate(30, -120);
    scrolled.scale(2, 2);
    w.notifier().onFlowViewportChanged(scrolled);
    QCOMPARE(w.notifier().savedFlowViewportForCurrentProblem(),
             std::optional(QTransform::fromTranslate(0, -120)));
    // Leaving with the answer hidden stores nothing new.
    w.notifier().onFlowViewportChanged(QTransform::fromTranslate(0, -300));
    // Removes the stored -120. The last viewport reported was -300, so the save that follows would
    // store that one if it did not check that an answer is showing.
    w.notifier().resetFlowViewportForCurrentProblem();
    w.notifier().saveFlowViewportForProblem();
    QCOMPARE(w.notifier().savedFlowViewportForCurrentProblem(), std::nullopt);
    // Opens the study and with it the answer, so that the viewport reported next is one that may
    // be stored.
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::wrong));
    w.notifier().onFlowViewportChanged(QTransform::fromTranslate(0, -40));
    LearningPageState other = w.state();
    // Changes the question behind the notifier's back, without the save that leaving would bring.
    // The -40 seen last was reported for question 0 and must not be filed under question 1.
    other.currentProblemIndex = 1;
    w.notifier().replaceState(other);
    QCOMPARE(w.notifier().savedFlowViewportForCurrentProblem(), std::nullopt);
    w.notifier().saveFlowViewportForProblem();  // the last viewport belongs to the first question
    QCOMPARE(w.notifier().savedFlowViewportForCurrentProblem(), std::nullopt);
  }
};

// The class is declared in this source file, so its meta-object code has to be included below,
// after the class, or the slots could not be found and linked.
QTEST_MAIN(TestLearningNotifier)
#include "test_learning_notifier.moc"
