// Review mode against the stand-in: the due stack in the server's order, one grade per node for its last
// question, granted flows, practice gates, the walk through the derivation and its leave dialog, the way
// back from a drill-down; the walk's order; and the walk judged by the server's own flow and stamps.
#include <QtTest>

#include "learning/review_walk_order.h"
#include "learning_world.h"

using namespace vorlen;
using namespace vorlen::learning;
using namespace vorlen::test;

namespace {

const char* kGetNode = "viewerLearning.getNodeByToken";
const char* kComplete = "viewerReview.completeReview";
const char* kStamp = "viewerReview.stampReviewWalkSegment";

// A flow of named segments ("m:" makes a merge segment without derivation) and edges "a>b".
SolutionFlow flowOf(const QStringList& names, const QStringList& edges) {
  SolutionFlow flow;
  QHash<QString, Uuid> ids;
  for (const QString& name : names) {
    SolutionSegment s;
    const bool merge = name.startsWith(u"m:");
    s.role = merge ? SolutionSegmentRole::merge : SolutionSegmentRole::main;
    // A merge that carries a claim stays in the view form, so only the walk's own rule drops it.
    if (merge) s.narrativeDelta = QStringLiteral("[{\"insert\":\"旁注\\n\"}]");
    if (!merge) s.derivationDelta = QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(name);
    ids[name] = s.id;
    flow.segments.push_back(s);
  }
  for (const QString& edge : edges) {
    const QStringList ends = edge.split(u'>');
    flow.edges.push_back(SolutionSegmentEdge{.fromSegmentId = ids.value(ends[0]),
                                             .toSegmentId = ids.value(ends[1]),
                                             .edgeType = SolutionSegmentEdgeType::next});
  }
  return flow;
}

QStringList namesOf(const SolutionFlow& flow, const QStringList& names, const QStringList& order) {
  QStringList out;
  for (const QString& id : order) {
    for (qsizetype i = 0; i < names.size(); ++i) {
      if (flow.segments[size_t(i)].id.text() == id) out << names[i];
    }
  }
  return out;
}

}  // namespace

class TestReviewMode : public QObject {
  Q_OBJECT

  static void enterReview(LearningWorld& w, std::vector<QString> due) {
    QVERIFY(w.built());
    w.model().due = std::move(due);
    runTask(w.notifier().startReview(w.context()));
    QVERIFY(w.state().currentNode);
    QCOMPARE(w.state().mode, LearningMode::review);
    QVERIFY(w.state().currentProblemContent);
  }

 private slots:
  void anEmptyStackAsksForNoNode() {
    LearningWorld w;
    QVERIFY(w.built());
    runTask(w.notifier().startReview(w.context()));
    QCOMPARE(w.ui->toasts, QStringList{QStringLiteral("无待复习内容|暂时没有需要复习的内容")});
    QVERIFY(w.calls(kGetNode).empty());
    QVERIFY(!w.state().currentNode);
    QVERIFY(!w.state().isLoading);
  }

  void aRunInTheServersOrder() {
    LearningWorld w;
    w.model().practiceGates = {QStringLiteral("motion")};
    enterReview(w, {QStringLiteral("speed"), QStringLiteral("motion")});
    QCOMPARE(w.title(), QStringLiteral("速度的定义"));
    QVERIFY(w.state().isNodePreviouslyLearned);
    QCOMPARE(w.calls(kGetNode).back().at("mode"), Json("review"));
    QCOMPARE(w.calls(kGetNode).back().at("traversalMode"), Json("dfs"));

    // A weak grade of the node's only question: the server grants its flow before moving on.
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::wrong));
    const Json sent = w.calls(kComplete).back();
    QCOMPARE(
        standin::LearningData::keysOf(sent),
        (QStringList{"nodeToken", "learningSpectrumId", "understandType", "problemIndex", "isLastProblem",
                     "microHintSelectedSegmentId", "reviewSelfExpandedStep", "reviewFoldedHalfSegments"}));
    QVERIFY(sent.at("microHintSelectedSegmentId").is_null() && sent.at("reviewFoldedHalfSegments").is_null());
    QCOMPARE(sent.at("isLastProblem"), Json(true));
    QCOMPARE(sent.at("reviewSelfExpandedStep"), Json(false));
    QVERIFY(w.state().reviewWrongGrantFlow && w.state().isShowAnswer && w.state().pendingReviewJump);
    QCOMPARE(w.title(), QStringLiteral("速度的定义"));

    // "继续复习": the next due node, held as a practice gate; grades wait for the gate.
    runTask(w.notifier().continueAfterReviewWrongGrant(w.context()));
    QCOMPARE(w.title(), QStringLiteral("匀速直线运动"));
    QVERIFY(w.state().reviewPracticeGatePending);
    QVERIFY(!w.state().reviewWrongGrantFlow && !w.state().isShowAnswer);
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    QCOMPARE(w.calls(kComplete).size(), size_t(1));
    QCOMPARE(w.state().currentProblemIndex, 0);

    // "过了": the flow shows until the reader leaves the gate; then the run ends.
    runTask(w.notifier().handlePracticeGateChoice(true));
    QVERIFY(w.state().reviewPracticeGateAwaitLeave && !w.state().reviewPracticeGatePending);
    QCOMPARE(w.state().reviewPracticeGatePassed, std::optional<bool>(true));
    QVERIFY(w.state().currentAnswerFlow);
    runTask(w.notifier().continueAfterReviewWrongGrant(w.context()));
    QCOMPARE(w.ui->completeDialogs, std::vector<LearningMode>{LearningMode::review});
    QVERIFY(!w.state().currentNode);
    QCOMPARE(w.state().mode, LearningMode::learn);
    QCOMPARE(w.state().credits, 0);
  }

  void aQuestionBeforeTheLastOnlySavesADraft() {
    LearningWorld w;
    enterReview(w, {QStringLiteral("motion")});
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::good));
    QCOMPARE(w.calls("viewerLearning.saveNodeEvaluationDraft").size(), size_t(1));
    QVERIFY(w.calls(kComplete).empty());
    QVERIFY(w.state().isShowAnswer && w.state().hasPendingCurrentProblemDraft);
    // With the answer shown and the draft pending, a grade goes on to the next question.
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    QCOMPARE(w.state().currentProblemIndex, 1);
    QVERIFY(w.calls(kComplete).empty());

    // The last question's grade is the node's; "easy" offers the mastered path in its review form.
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    QCOMPARE(w.calls(kComplete).size(), size_t(1));
    QCOMPARE(w.calls(kComplete).back().at("problemIndex"), Json(1));
    QCOMPARE(w.ui->completeDialogs.size(), size_t(1));
    QCOMPARE(w.ui->masteredActions.size(), size_t(1));
    w.ui->masteredActions.back()();
    QTRY_COMPARE_WITH_TIMEOUT(w.ui->sheets.size(), size_t(1), kLearningBound);
    QCOMPARE(w.calls("viewerReview.peekMasteredAnswerFlow").back().at("problemIndex"), Json(1));
  }

  void aWalkBeforeTheGrade() {
    LearningWorld w;
    w.model().walkFirst = {QStringLiteral("motion")};
    enterReview(w, {QStringLiteral("motion")});
    LearningPageState last = w.state();
    last.currentProblemIndex = 1;
    w.notifier().replaceState(last);
    runTask(w.notifier().loadCurrentProblemContent(w.state()));
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    QVERIFY(w.state().reviewWalkActive && !w.state().reviewWalkAwaitReask);
    QCOMPARE(w.ui->walkIntros, 1);
    const SolutionFlow walked = *w.state().reviewWalkAnswerFlow;
    QCOMPARE(w.state().currentAnswerFlow->id, walked.id);
    QStringList stamped;
    for (const Json& call : w.calls(kStamp)) stamped << readString(call.at("segmentId"));
    QCOMPARE(stamped, solutionFlowWalkOrder(walked));
    QCOMPARE(stamped.size(), 2);

    // The server does not take the walk yet: the toast, the walk goes on.
    w.data().scriptAnswer(QStringLiteral("viewerReview.submitReviewWalkDone"), Json(false));
    runTask(w.notifier().submitReviewWalk(w.context()));
    QVERIFY(w.ui->toasts.contains(QStringLiteral("先把主干环节都点开看一遍")));
    QVERIFY(w.state().reviewWalkActive && !w.state().reviewWalkAwaitReask && !w.state().isLoading);

    // Taken: the grades come back with the flow hidden; the next grade ends the walk and the run.
    runTask(w.notifier().submitReviewWalk(w.context()));
    QVERIFY(w.state().reviewWalkAwaitReask && !w.state().isShowAnswer && !w.state().currentAnswerFlow);
    // Awaiting the re-ask, back leaves without a question.
    QVERIFY(runTask(w.notifier().confirmLeaveReviewWalk(w.context())));
    QCOMPARE(w.ui->leaveDialogs, 0);
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    QCOMPARE(w.calls(kComplete).size(), size_t(2));
    QCOMPARE(w.calls(kComplete).back().at("reviewSelfExpandedStep"), Json(false));
    QCOMPARE(w.ui->completeDialogs.size(), size_t(1));
  }

  void leavingARunningWalk_data() {
    QTest::addColumn<std::optional<bool>>("answer");
    QTest::addColumn<bool>("abandonFails");
    QTest::newRow("继续走读") << std::optional<bool>(false) << false;
    QTest::newRow("tap outside") << std::optional<bool>() << false;
    QTest::newRow("先离开") << std::optional<bool>(true) << false;
    QTest::newRow("先离开, the server fails") << std::optional<bool>(true) << true;
  }
  void leavingARunningWalk() {
    QFETCH(std::optional<bool>, answer);
    QFETCH(bool, abandonFails);
    LearningWorld w;
    w.model().walkFirst = {QStringLiteral("speed")};
    enterReview(w, {QStringLiteral("speed")});
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::good));
    QVERIFY(w.state().reviewWalkActive);
    w.ui->leaveAnswer = answer;
    if (abandonFails) {
      w.data().scriptFailure(
          QStringLiteral("viewerReview.abandonReviewWalk"), 500,
          ServerException{.message = QStringLiteral("坏了"), .errorType = ErrorType::UnknownError});
    }
    const bool left = runTask(w.notifier().confirmLeaveReviewWalk(w.context()));
    QCOMPARE(w.ui->leaveDialogs, 1);
    QCOMPARE(left, answer == true);
    QCOMPARE(w.calls("viewerReview.abandonReviewWalk").size(), size_t(answer == true));
    QCOMPARE(w.state().reviewWalkActive, answer != true);
    if (answer == true) {
      QVERIFY(w.calls("viewerReview.abandonReviewWalk").back().empty());
      QVERIFY(!w.state().reviewWalkAnswerFlow && !w.state().isShowAnswer);
    }
  }

  void aFailedStampReturnsToTheStateBeforeTheGrade() {
    LearningWorld w;
    w.model().walkFirst = {QStringLiteral("speed")};
    enterReview(w, {QStringLiteral("speed")});
    const LearningPageState before = w.state();
    w.data().scriptFailure(
        QStringLiteral("viewerReview.stampReviewWalkSegment"), 500,
        ServerException{.message = QStringLiteral("坏了"), .errorType = ErrorType::UnknownError});
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::good));
    LearningPageState expected = before;
    expected.errorMessage = w.state().errorMessage;
    QVERIFY(expected.errorMessage);
    QCOMPARE(w.state(), expected);
  }

  void aGateAnswerWithoutAFlowKeepsTheGate() {
    LearningWorld w;
    w.model().practiceGates = {QStringLiteral("motion")};
    enterReview(w, {QStringLiteral("motion")});
    CompleteReviewResponse bare;
    bare.nextReviewTime = Timestamp::now();
    bare.jumpType = ReviewJumpType::nextInStack;
    w.data().scriptAnswer(QStringLiteral("viewerReview.completePracticeGate"), bare.toJson());
    runTask(w.notifier().handlePracticeGateChoice(false));
    QCOMPARE(w.state().errorMessage, std::optional(QStringLiteral("练习门禁响应缺少Vorlen，请稍后重试")));
    QVERIFY(w.state().reviewPracticeGatePending && !w.state().isLoading &&
            !w.state().reviewPracticeGateAwaitLeave);
  }

  void aDrillDownComesBackToTheDueNode() {
    LearningWorld w;
    enterReview(w, {QStringLiteral("motion")});
    runTask(w.notifier().drillDown(w.nodeToken(QStringLiteral("speed")), w.context()));
    QCOMPARE(w.title(), QStringLiteral("速度的定义"));
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    // The child is not due: the server sends the reader back to the node they drilled from.
    QCOMPARE(w.title(), QStringLiteral("匀速直线运动"));
    QCOMPARE(w.state().learningStack.size(), 1);
    QVERIFY(w.state().snapshotStack.isEmpty());
    QCOMPARE(w.state().currentProblemIndex, 0);
    QVERIFY(w.state().completedProblemTokens.isEmpty());
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    runTask(w.notifier().handleUnderstand(w.context(), UnderstandType::easy));
    // The node drilled from says so once, with its own grade.
    QCOMPARE(w.calls(kComplete).size(), size_t(2));
    QCOMPARE(w.calls(kComplete)[0].at("reviewSelfExpandedStep"), Json(false));
    QCOMPARE(w.calls(kComplete)[1].at("reviewSelfExpandedStep"), Json(true));
  }

  void theWalkIsJudgedByTheServersOwnFlow() {
    LearningWorld w;
    const LearningApi api(*w.client);
    // No walk yet: nothing to stamp.
    QVERIFY(refusalOf([&] { runTask(api.stampReviewWalkSegment(Uuid::generate().text())); }));
    w.model().due = {QStringLiteral("motion")};
    w.model().walkFirst = {QStringLiteral("motion")};
    const CompleteReviewResponse r = runTask(api.completeReview(
        w.nodeToken(QStringLiteral("motion")), kSpectrum, UnderstandType::easy, 0, false, false));
    QVERIFY(r.pendingReviewWalk == true && r.reviewWalkAnswerFlow);
    // A segment of another flow is not part of this walk.
    const auto foreign = refusalOf([&] { runTask(api.stampReviewWalkSegment(Uuid::generate().text())); });
    QVERIFY(foreign);
    QCOMPARE(foreign->errorType, ErrorType::InvalidOperationError);
    // The flow the client sends does not count: an empty one, unstamped, is not a finished walk.
    QVERIFY(!runTask(api.submitReviewWalkDone(SolutionFlow{}, std::nullopt)));
    for (const SolutionSegment& s : r.reviewWalkAnswerFlow->segments)
      runTask(api.stampReviewWalkSegment(s.id.text()));
    QVERIFY(runTask(api.submitReviewWalkDone(SolutionFlow{}, std::nullopt)));

    // Another reader has no walk and no stack here.
    runTask(w.session.updateSignedInUser(w.server.auth().issueSession(kOther)));
    QVERIFY(refusalOf([&] { runTask(api.getReviewStack(kSpectrum)); }));
    QVERIFY(refusalOf([&] { runTask(api.submitReviewWalkDone(SolutionFlow{}, std::nullopt)); }));
  }

  void walkOrder_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("edges");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("a chain") << QStringList{"C", "A", "B"} << QStringList{"A>B", "B>C"}
                             << QStringList{"A", "B", "C"};
    QTest::newRow("two parents") << QStringList{"A", "J", "B"} << QStringList{"A>J", "B>J"}
                                 << QStringList{"A", "B", "J"};
    QTest::newRow("no edges: flow order") << QStringList{"B", "A"} << QStringList{} << QStringList{"B", "A"};
    QTest::newRow("a merge without derivation drops with its edges")
        << QStringList{"A", "m:M", "B"} << QStringList{"A>m:M", "m:M>B"} << QStringList{"A", "B"};
    QTest::newRow("every segment has a parent")
        << QStringList{"A", "B"} << QStringList{"A>B", "B>A"} << QStringList{"A", "B"};
    QTest::newRow("only merges") << QStringList{"m:X", "m:Y"} << QStringList{} << QStringList{"m:X"};
    QTest::newRow("empty") << QStringList{} << QStringList{} << QStringList{};
  }
  void walkOrder() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, edges);
    QFETCH(QStringList, order);
    const SolutionFlow flow = flowOf(names, edges);
    QCOMPARE(namesOf(flow, names, solutionFlowWalkOrder(flow)), order);
  }
};

QTEST_MAIN(TestReviewMode)
#include "test_review_mode.moc"
