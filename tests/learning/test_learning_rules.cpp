// The learning page's pure rules: the state's values, the restriction notices, what a final answer
// shows, where a grade goes, which bottom bar shows, and the chooser's and reader list's sizes.
#include <QtTest>

#include "frame/views/kit_button.h"
#include "learning/delta_visibility.h"
#include "learning/learning_action_bar.h"
#include "learning/learning_mode_chooser.h"
#include "learning/learning_page_notifier.h"
#include "learning/reader_spectrum_list.h"
#include "learning/restriction_notice.h"
#include "learning/understand_dispatch.h"

using namespace vorlen;
using namespace vorlen::learning;

namespace {

// Question tokens are the node token plus a running number: \"n1\" with 2 questions gives n1-q0
// and n1-q1. With 0 questions it is still a problem node, only with an empty list.
ViewerNodeView questionNode(const QString& token, int questions) {
  ViewerNodeView node;
  node.nodeToken = token;
  node.kind = ServerNodeKind::problem;
  node.title = QStringLiteral("题");
  for (int i = 0; i < questions; ++i) node.problemTokens.push_back(token + QStringLiteral("-q%1").arg(i));
  return node;
}

// The final answer has visible text, so tests that use this content start with an answer that can
// be checked. The token must be one that questionNode made for the content to belong to that
// question.
ViewerProblemContent contentOf(const QString& token, bool detailed) {
  ViewerProblemContent c;
  c.problemToken = token;
  c.contentDelta = QStringLiteral("[{\"insert\":\"题\\n\"}]");
  c.finalAnswerDelta = QStringLiteral("[{\"insert\":\"60\\n\"}]");
  c.hasDetailedAnswer = detailed;
  return c;
}

// The derivation has text on purpose: a segment with nothing in it may not count as a flow worth
// showing, as the test with empty merges checks.
SolutionFlow oneStepFlow() {
  SolutionFlow flow;
  SolutionSegment segment;
  segment.derivationDelta = QStringLiteral("[{\"insert\":\"步\\n\"}]");
  flow.segments.push_back(segment);
  return flow;
}

// A learn-mode state at the first of two questions, content loaded.
LearningPageState atQuestion(int questions = 2) {
  // The question index is left at its initial 0, which is why the content below carries the token
  // n1-q0. A test that moves the index does not get new content with it.
  LearningPageState s = initialLearningPageState(21);
  s.currentNode = questionNode(QStringLiteral("n1"), questions);
  s.learningStack = {QStringLiteral("n1")};
  s.currentProblemContent = contentOf(QStringLiteral("n1-q0"), false);
  return s;
}

using Edit = std::function<void(LearningPageState&)>;

}  // namespace

// Qt Test stores table cells as QVariant, so each type of its own used in addColumn and QFETCH has
// to be declared. The macro must stand at global scope and before the first use of the type.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(vorlen::DegradeLevel)
Q_DECLARE_METATYPE(vorlen::LearningMode)
Q_DECLARE_METATYPE(vorlen::UnderstandType)
Q_DECLARE_METATYPE(vorlen::learning::RestrictionScene)
Q_DECLARE_METATYPE(std::optional<vorlen::ErrorType>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(UnderstandDispatch::Kind)
Q_DECLARE_METATYPE(LearningBottom)

class TestLearningRules : public QObject {
  Q_OBJECT

 private slots:
  void statesCompareAndHashByContent() {
    LearningPageState a = atQuestion();
    LearningPageState b = atQuestion();
    // The two states list the same tokens in a different order, and must still be equal and hash
    // alike; equal states with different hashes would break lookups in hashed containers.
    a.completedProblemTokens = {QStringLiteral("x"), QStringLiteral("y")};
    b.completedProblemTokens = {QStringLiteral("y"), QStringLiteral("x")};
    a.problemCleanRunPassed[0] = true;
    b.problemCleanRunPassed[0] = true;
    QCOMPARE(a, b);
    QCOMPARE(qHash(a), qHash(b));
    // A recorded false is not the same as no record: the added entry alone makes the states
    // differ.
    b.problemCleanRunPassed[1] = false;
    QVERIFY(a != b);
  }

  void theTextFormListsFieldsButHidesTokens() {
    LearningPageState s = atQuestion();
    // The snapshot is taken while the state's own snapshot stack is still empty, so the text nests
    // one level deep. Its stack holds one node, hence the depth 1 expected below.
    s.snapshotStack.append(LearningNodeSessionSnapshot::fromState(s));
    const QString text = s.toString();
    QVERIFY(text.startsWith(QStringLiteral("LearningPageState(learningSpectrumId: 21, currentNode: ")));
    QVERIFY(text.contains(QStringLiteral("learningStack: [***]")));
    QVERIFY(text.contains(QStringLiteral("LearningNodeSessionSnapshot(sourceStackDepth: 1, ")));
    QVERIFY(text.endsWith(QStringLiteral("challengeSkipNodeTokens: {})")));
    // The string n1 occurs in the node token, its question tokens, the learning stack, the loaded
    // content and the snapshot, so this one check covers all these places at once.
    QVERIFY(!text.contains(QStringLiteral("n1")));
  }

  void derivedValues() {
    LearningPageState s = atQuestion(2);
    QVERIFY(s.hasNextProblem());
    QCOMPARE(s.currentProblemToken(), std::optional<QString>(QStringLiteral("n1-q0")));
    QCOMPARE(s.problemViewportKey(), std::optional<QString>(QStringLiteral("problem:n1-q0")));
    // Index 1 is the last of two questions, so there is no next one.
    s.currentProblemIndex = 1;
    QVERIFY(!s.hasNextProblem());
    // One past the end gives no token and therefore no viewport key, rather than a read outside
    // the list.
    s.currentProblemIndex = 2;
    QCOMPARE(s.currentProblemToken(), std::nullopt);
    QCOMPARE(s.problemViewportKey(), std::nullopt);
    // With no questions even index 0 lies outside, and hasNextProblem must not take the empty list
    // for one with more to come.
    s.currentNode = questionNode(QStringLiteral("n2"), 0);
    s.currentProblemIndex = 0;
    QVERIFY(!s.hasNextProblem());

    LearningPageState clean = atQuestion();
    QVERIFY(!clean.isAfterCleanRun());
    clean.problemCleanRunPassed[0] = true;
    QVERIFY(clean.isAfterCleanRun());
    // The recorded pass is still there, but it doesn't count in breadth-first traversal.
    clean.traversalMode = TraversalMode::bfs;
    QVERIFY(!clean.isAfterCleanRun());

    LearningPageState timed = atQuestion();
    // Without an enter time the dwell time is 0.
    QCOMPARE(timed.nodeDwellTimeMs(), 0);
    const Timestamp entered = Timestamp::parseIso(u"2026-01-01T00:00:00.000Z");
    timed.nodeEnterTime = entered;
    // 2,500,999 microseconds are 2500.999 milliseconds; the fraction is cut off, not rounded up to
    // 2501.
    QCOMPARE(timed.nodeDwellTimeMs(entered + Duration::fromMicroseconds(2'500'999)), 2500);
  }

  // The depth is the stack's size but at least 1, so an empty stack and a stack of one node give
  // the same value.
  void aSnapshotOfAnEmptyStackHasDepthOne() {
    LearningPageState s = atQuestion();
    s.learningStack.clear();
    QCOMPARE(LearningNodeSessionSnapshot::fromState(s).sourceStackDepth, 1);
    s.learningStack = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QCOMPARE(LearningNodeSessionSnapshot::fromState(s).sourceStackDepth, 3);
  }

  void aWeakDraftOpensTheStudyOnEntry() {
    LearningPageState s = atQuestion();
    s.pendingDraftUnderstandType = UnderstandType::easy;
    // An easy draft leaves the state exactly as it was. A wrong one switches on the answer, the
    // loading flag and the active study, while ready stays false.
    QCOMPARE(withPendingCleanRunIfGraded(s), s);
    s.pendingDraftUnderstandType = UnderstandType::wrong;
    const LearningPageState entered = withPendingCleanRunIfGraded(s);
    QVERIFY(entered.isShowAnswer && entered.isLoading && entered.learnCleanRunActive &&
            !entered.learnCleanRunReady);
  }

  void theFlowViewportKeepsOnlyItsVerticalScroll() {
    QTransform t;
    t.translate(30, -120);
    // Scaling after translating leaves the offsets at 30 and -120, since QTransform applies the
    // later call to the points first. The result drops the scale and the 30 and keeps -120
    // unchanged.
    t.scale(2, 2);
    QCOMPARE(tiledViewport(t), QTransform::fromTranslate(0, -120));
  }

  // The rows fix an order of precedence: a locked or banned account comes first, then missing
  // credits, then the banner scene, and last the degrade level. Each early row sets a weaker
  // reason as well, to show that it loses.
  void restrictionNotices_data() {
    QTest::addColumn<DegradeLevel>("level");
    QTest::addColumn<std::optional<ErrorType>>("error");
    QTest::addColumn<LearningMode>("mode");
    QTest::addColumn<RestrictionScene>("scene");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    const std::optional<ErrorType> none;
    const std::optional<ErrorType> credits = ErrorType::InsufficientCreditsError;
    const std::optional<ErrorType> risk = ErrorType::RiskControlBlockedError;
    const QString priceUp =
        QStringLiteral("当前看答案、下钻和同类题的用量较高，为保护公共资源，这些操作的消耗已暂时提高。");
    const QString limited =
        QStringLiteral("当前同类题浏览过于频繁，为保护公共资源，暂时限制同类题查看次数。");
    const QString depth = QStringLiteral("当前下钻用量较高，为保护公共资源，暂时限制下钻深度与次数。");
    const QString unavailable = QStringLiteral("当前操作暂时不可用。");
    const auto learn = LearningMode::learn;
    const auto review = LearningMode::review;
    const auto drill = RestrictionScene::blockedDrillDown;
    const auto answer = RestrictionScene::blockedShowAnswer;
    const auto banner = RestrictionScene::banner;
    QTest::newRow("locked wins over credits")
        << DegradeLevel::locked << credits << learn << answer << "账号受限"
        << "账号已锁定，请完成身份核验后继续。";
    QTest::newRow("banned wins over credits")
        << DegradeLevel::banned << credits << learn << drill << "账号受限"
        << "账号已封禁，请联系客服。";
    // The level alone would give the depth notice; the credits error replaces both its title and
    // its message.
    QTest::newRow("credits at any level")
        << DegradeLevel::depthLimit << credits << learn << answer << "学习信用不足"
        << "当前学习信用不足，暂时无法执行此操作。";
    // In the banner scene the title stays the same and only the message follows the level. The
    // risk control error in these rows changes neither.
    QTest::newRow("banner price up") << DegradeLevel::priceUp << risk << learn << banner << "学习受限"
                                     << priceUp;
    QTest::newRow("banner limited") << DegradeLevel::limited << risk << learn << banner << "学习受限"
                                    << limited;
    QTest::newRow("banner depth") << DegradeLevel::depthLimit << risk << learn << banner << "学习受限"
                                  << depth;
    QTest::newRow("banner normal") << DegradeLevel::normal << risk << learn << banner << "学习受限"
                                   << unavailable;
    QTest::newRow("limited") << DegradeLevel::limited << none << learn << drill << "操作受限" << limited;
    QTest::newRow("price up") << DegradeLevel::priceUp << none << review << answer << "操作受限" << priceUp;
    // The depth limit is the one level here whose title depends on the mode: review and learn word
    // it differently, with the same message.
    QTest::newRow("depth in review") << DegradeLevel::depthLimit << none << review << drill << "下钻受限"
                                     << depth;
    QTest::newRow("depth in learn") << DegradeLevel::depthLimit << none << learn << drill << "探索受限"
                                    << depth;
    // A normal level with no error has no reason to name, so the general message is used.
    QTest::newRow("normal") << DegradeLevel::normal << none << learn << answer << "操作受限" << unavailable;
  }
  void restrictionNotices() {
    QFETCH(DegradeLevel, level);
    QFETCH(std::optional<ErrorType>, error);
    QFETCH(LearningMode, mode);
    QFETCH(RestrictionScene, scene);
    QFETCH(QString, title);
    QFETCH(QString, message);
    // The button label is no column, because it is the same for every combination.
    const RestrictionNotice notice = showLearningRestrictionNotice(level, error, mode, scene);
    QCOMPARE(notice.title, title);
    QCOMPARE(notice.message, message);
    QCOMPARE(notice.buttonLabel, QStringLiteral("我知道了"));
  }

  // Visible means that a reader would find text or a formula. Absent, empty and unreadable input
  // all answer false, so callers need no check of their own first.
  void visibleContent_data() {
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<bool>("visible");
    QTest::newRow("none") << std::optional<QString>() << false;
    // The optional holds a value here, but a null string; it is treated like no value at all.
    QTest::newRow("empty") << std::optional<QString>(QString()) << false;
    QTest::newRow("no ops") << std::optional<QString>(QStringLiteral("[]")) << false;
    QTest::newRow("blanks and breaks")
        << std::optional<QString>(QStringLiteral("[{\"insert\":\"  \\n \\n\"}]")) << false;
    QTest::newRow("a text") << std::optional<QString>(QStringLiteral("[{\"insert\":\"  x  \\n\"}]")) << true;
    // An image alone doesn't count as visible content, unlike the formula in the next row. The
    // closing line break adds nothing in either.
    QTest::newRow("only an image") << std::optional<QString>(QStringLiteral(
                                          "[{\"insert\":{\"image\":\"cos://a.png\"}},{\"insert\":\"\\n\"}]"))
                                   << false;
    QTest::newRow("only a formula") << std::optional<QString>(QStringLiteral(
                                           "[{\"insert\":{\"math\":\"x^2\"}},{\"insert\":\"\\n\"}]"))
                                    << true;
    QTest::newRow("malformed") << std::optional<QString>(QStringLiteral("[{\"insert\":")) << false;
    // The operations may come as a bare list or inside a map under \"ops\"; both forms are read.
    QTest::newRow("ops map") << std::optional<QString>(QStringLiteral("{\"ops\":[{\"insert\":\"a\"}]}"))
                             << true;
  }
  void visibleContent() {
    QFETCH(std::optional<QString>, text);
    QFETCH(bool, visible);
    QCOMPARE(deltaJsonHasVisibleContent(text), visible);
  }

  void theFinalAnswerKeepsFourFormatsOnly() {
    // Bold is kept, while the colour and the italic set to false are gone. The input has no
    // closing line break, so one is added as an operation of its own.
    const Json ops = inlineDeltaOps(QStringLiteral(
        "[{\"insert\":\"a\",\"attributes\":{\"bold\":true,\"italic\":false,\"color\":\"#f00\"}}]"));
    // Comparing the dumped text also fixes the order of the keys, with insert before attributes.
    QCOMPARE(QString::fromUtf8(dumpJson(ops)),
             QStringLiteral("[{\"insert\":\"a\",\"attributes\":{\"bold\":true}},{\"insert\":\"\\n\"}]"));
  }

  // Each edit changes a learn-mode state at the first of two questions. A row that leaves the
  // index alone is therefore not at the last question, and index 1 is.
  void gradesGoWhereTheStateSays_data() {
    using Kind = UnderstandDispatch::Kind;
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<UnderstandType>("type");
    QTest::addColumn<bool>("passInFlight");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("afterCleanRun");
    const auto easy = UnderstandType::easy;
    const auto good = UnderstandType::good;
    const auto wrong = UnderstandType::wrong;
    const Edit same = [](LearningPageState&) {};
    const Edit last = [](LearningPageState& s) { s.currentProblemIndex = 1; };
    QTest::newRow("easy, not last: next question")
        << same << easy << false << Kind::nextProblemMastered << false;
    // On the last question an easy grade is for the whole node; before that it only moves on to
    // the next question.
    QTest::newRow("easy, last: the node's grade") << last << easy << false << Kind::learnUnderstand << false;
    QTest::newRow("wrong: the study") << same << wrong << false << Kind::cleanRunStudy << false;
    QTest::newRow("good: the study") << last << good << false << Kind::cleanRunStudy << false;
    // The lambda is wrapped in Edit because a cell must have exactly the column's type, and a
    // lambda has a type of its own.
    QTest::newRow("while loading") << Edit([](LearningPageState& s) { s.isLoading = true; }) << easy << false
                                   << Kind::none << false;
    QTest::newRow("while studying") << Edit([](LearningPageState& s) { s.learnCleanRunActive = true; })
                                    << easy << false << Kind::none << false;
    const Edit ready = [](LearningPageState& s) { s.learnCleanRunReady = true; };
    // The pass is counted as after a clean run although no pass has been recorded in the state
    // yet.
    QTest::newRow("ready, easy: passed") << ready << easy << false << Kind::passCleanRun << true;
    // The first pass is still under way, so a second tap must not send another one.
    QTest::newRow("ready, easy twice: once") << ready << easy << true << Kind::none << false;
    QTest::newRow("ready, good: ignored") << ready << good << false << Kind::none << false;
    // Ready accepts only two of the grades: easy passes, wrong starts the study over, and good
    // does nothing.
    QTest::newRow("ready, wrong: studies again") << ready << wrong << false << Kind::cleanRunStudy << false;
    // The pass is recorded for question 0 while the state stands at question 1, and the node's
    // grade is still marked as after a clean run.
    QTest::newRow("after a passed re-do") << Edit([](LearningPageState& s) {
      s.currentProblemIndex = 1;
      s.problemCleanRunPassed[0] = true;
    }) << easy << false << Kind::learnUnderstand
                                          << true;
    QTest::newRow("a guide node") << Edit([](LearningPageState& s) {
      s.currentNode->kind = ServerNodeKind::directory;
    }) << easy << false << Kind::none
                                  << false;
    QTest::newRow("a lecture node") << Edit([](LearningPageState& s) {
      s.currentNode->kind = ServerNodeKind::section;
    }) << easy << false << Kind::none
                                    << false;
    // The current node is still an ordinary problem node; the waiting gate alone is enough to hold
    // the grade back.
    QTest::newRow("a pending gate") << Edit([](LearningPageState& s) {
      s.pendingDirectoryGate = questionNode(QStringLiteral("g"), 0);
    }) << easy << false << Kind::none
                                    << false;
    QTest::newRow("challenge") << Edit([](LearningPageState& s) { s.traversalMode = TraversalMode::bfs; })
                               << easy << false << Kind::none << false;
    const Edit review = [](LearningPageState& s) { s.mode = LearningMode::review; };
    QTest::newRow("review, good, not last: a draft")
        << review << good << false << Kind::saveDraftAndShowAnswer << false;
    // The draft exists and the answer is open, so the grade passed in no longer makes a draft and
    // the page moves on. The row above has neither and saves one.
    QTest::newRow("review, draft shown, not last: next") << Edit([](LearningPageState& s) {
      s.mode = LearningMode::review;
      s.hasPendingCurrentProblemDraft = true;
      s.isShowAnswer = true;
    }) << easy << false << Kind::nextProblem << false;
    QTest::newRow("review, last: the review grade") << Edit([](LearningPageState& s) {
      s.mode = LearningMode::review;
      s.currentProblemIndex = 1;
    }) << good << false << Kind::reviewUnderstand << false;
  }
  void gradesGoWhereTheStateSays() {
    QFETCH(Edit, edit);
    QFETCH(UnderstandType, type);
    QFETCH(bool, passInFlight);
    QFETCH(UnderstandDispatch::Kind, kind);
    QFETCH(bool, afterCleanRun);
    LearningPageState s = atQuestion(2);
    edit(s);
    const UnderstandDispatch d = dispatchUnderstand(s, type, passInFlight);
    QCOMPARE(d.kind, kind);
    // For a grade that goes nowhere the flag has no meaning, so the last column isn't compared in
    // the rows that expect none.
    if (kind != UnderstandDispatch::Kind::none) QCOMPARE(d.afterCleanRun, afterCleanRun);
  }

  // The edits start from a loaded question with a visible final answer, so an unchanged and
  // unchecked state offers the check.
  void theBottomBarFollowsTheState_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<LearningBottom>("bottom");
    const Edit same = [](LearningPageState&) {};
    QTest::newRow("a final answer to check") << same << false << LearningBottom::checkAnswer;
    QTest::newRow("checked: the learn pair") << same << true << LearningBottom::learnGradePair;
    QTest::newRow("no content yet") << Edit([](LearningPageState& s) { s.currentProblemContent.reset(); })
                                    << false << LearningBottom::none;
    // While the answer loads, the flow decides: without one there is no bar, and with one during a
    // study, as in the next row, the ready button already shows.
    QTest::newRow("answer loading without a flow") << Edit([](LearningPageState& s) {
      s.isShowAnswer = true;
      s.isLoading = true;
    }) << true << LearningBottom::none;
    QTest::newRow("answer loading with a flow") << Edit([](LearningPageState& s) {
      s.isShowAnswer = true;
      s.isLoading = true;
      s.learnCleanRunActive = true;
      s.currentAnswerFlow = oneStepFlow();
    }) << true << LearningBottom::cleanRunReady;
    // Once the study is ready the question is asked afresh, so the bar goes back to checking the
    // answer.
    QTest::newRow("ready: check again") << Edit([](LearningPageState& s) { s.learnCleanRunReady = true; })
                                        << false << LearningBottom::checkAnswer;
    // The challenge pair doesn't wait for the content, whereas in learn mode missing content
    // leaves the page without a bar.
    QTest::newRow("challenge before its content") << Edit([](LearningPageState& s) {
      s.traversalMode = TraversalMode::bfs;
      s.currentProblemContent.reset();
    }) << false << LearningBottom::challengeGatePair;
    QTest::newRow("challenge answered") << Edit([](LearningPageState& s) {
      s.traversalMode = TraversalMode::bfs;
      s.challengeGatePassed = true;
    }) << false << LearningBottom::challengeContinue;
    // Three conditions hold at once, and leaving the gate must win over both the walk and the
    // granted flow.
    QTest::newRow("gate waits to be left, a walk recorded too") << Edit([](LearningPageState& s) {
      s.mode = LearningMode::review;
      s.reviewPracticeGateAwaitLeave = true;
      s.reviewWalkActive = true;
      s.reviewWrongGrantFlow = oneStepFlow();
    }) << true << LearningBottom::gateLeave;
    QTest::newRow("review: three grades") << Edit([](LearningPageState& s) { s.mode = LearningMode::review; })
                                          << true << LearningBottom::threeGrades;
    // An existing draft replaces the three grades with a single continue button.
    QTest::newRow("review: a draft continues") << Edit([](LearningPageState& s) {
      s.mode = LearningMode::review;
      s.hasPendingCurrentProblemDraft = true;
    }) << true << LearningBottom::draftContinue;
    QTest::newRow("review: a granted flow") << Edit([](LearningPageState& s) {
      s.mode = LearningMode::review;
      s.reviewWrongGrantFlow = oneStepFlow();
    }) << true << LearningBottom::continueReview;
  }
  void theBottomBarFollowsTheState() {
    QFETCH(Edit, edit);
    QFETCH(bool, checked);
    QFETCH(LearningBottom, bottom);
    LearningPageState s = atQuestion();
    edit(s);
    // An edit may have removed the content, so it is tested before it is read. No content becomes
    // no final answer, which has nothing visible.
    const std::optional<QString> finalAnswer =
        s.currentProblemContent ? std::optional<QString>(s.currentProblemContent->finalAnswerDelta)
                                : std::nullopt;
    QCOMPARE(chooseLearningBottom(s, checked, deltaJsonHasVisibleContent(finalAnswer)), bottom);
  }

  // Merge segments without any text would make an empty flow view, so such a flow is treated as
  // absent. Two of them show that the number of segments isn't what counts.
  void anAnswerFlowOfEmptyMergesKeepsTheQuestionLayout() {
    LearningPageState s = atQuestion();
    s.isShowAnswer = true;
    SolutionFlow merges;
    for (int i = 0; i < 2; ++i) {
      SolutionSegment empty;
      empty.role = SolutionSegmentRole::merge;
      merges.segments.push_back(empty);
    }
    s.currentAnswerFlow = merges;
    QCOMPARE(shownAnswerFlow(s), std::nullopt);
    s.currentAnswerFlow = oneStepFlow();
    QCOMPARE(shownAnswerFlow(s)->segments.size(), size_t(1));
    // Even a flow with text is held back until the answer is to be shown.
    s.isShowAnswer = false;
    QCOMPARE(shownAnswerFlow(s), std::nullopt);
  }

  void barsKeepTheirSpecs() {
    // The bars are made without a parent, so the test owns each of them through a unique_ptr. A
    // null callback gives a button that is there but disabled.
    std::unique_ptr<LearningActionBar> single(LearningActionBar::single(QStringLiteral("继续"), nullptr));
    QCOMPARE(single->actions().size(), size_t(1));
    QCOMPARE(single->actions()[0].variant, LearningActionVariant::primary);
    QVERIFY(!single->buttons()[0]->isEnabled());
    std::unique_ptr<LearningActionBar> triple(LearningActionBar::triple([] {}, [] {}, [] {}));
    QStringList labels;
    for (const auto& action : triple->actions()) labels << action.label;
    QCOMPARE(labels,
             (QStringList{QStringLiteral("掌握了"), QStringLiteral("不太熟练"), QStringLiteral("没掌握")}));
    // The grades run from best to worst, so index 2 is the weakest one and carries the destructive
    // look.
    QCOMPARE(triple->actions()[2].variant, LearningActionVariant::destructive);

    // The continue-only button waits for the draft's grade; every button waits while loading.
    LearningPageState s = atQuestion();
    s.mode = LearningMode::review;
    s.hasPendingCurrentProblemDraft = true;
    // The callbacks are given by position, and the second takes the grade. All are set, so a
    // disabled button below comes from the state and not from a missing callback.
    const LearningBottomActions actions{[] {}, [](UnderstandType) {}, [] {}, [] {}};
    std::unique_ptr<LearningActionBar> waiting(
        buildLearningBottom(LearningBottom::draftContinue, s, actions));
    QVERIFY(!waiting->buttons()[0]->isEnabled());
    // The draft flag alone is not enough: the button opens only when the draft's grade is known as
    // well.
    s.pendingDraftUnderstandType = UnderstandType::good;
    std::unique_ptr<LearningActionBar> continuing(
        buildLearningBottom(LearningBottom::draftContinue, s, actions));
    QVERIFY(continuing->buttons()[0]->isEnabled());
    // Loading wins over a complete draft and disables the button again, which keeps a second tap
    // from going out.
    s.isLoading = true;
    std::unique_ptr<LearningActionBar> busy(buildLearningBottom(LearningBottom::draftContinue, s, actions));
    QVERIFY(!busy->buttons()[0]->isEnabled());
  }

  // The usable width is the page less 32, at most 480: 380 gives 348 and 2000 gives 480. Two cards
  // share it with a gap of 12, so 348 gives (348 - 12) / 2 = 168 and 480 gives 234. Widths too
  // small for this end at 0 and never below.
  void chooserMetrics() {
    QCOMPARE(LearningModeChooser::usableWidth(380), 348);
    QVERIFY(!LearningModeChooser::roomy(348));
    QCOMPARE(LearningModeChooser::pairCardWidth(348), 168);
    QCOMPARE(LearningModeChooser::usableWidth(2000), 480);
    QVERIFY(LearningModeChooser::roomy(480));
    QCOMPARE(LearningModeChooser::pairCardWidth(480), 234);
    QCOMPARE(LearningModeChooser::usableWidth(20), 0);
    QCOMPARE(LearningModeChooser::pairCardWidth(0), 0);
  }

  // The width is what two margins leave, at most 960. 600 less 32 is 568; 1000 less 32 would be
  // 968 and is capped; 1024 has margins of 32 and comes to exactly 960; 20 less 32 would be
  // negative and becomes 0.
  void theSingleCardsPlace_data() {
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("width");
    QTest::newRow("narrow") << 600 << 16 << 568;
    QTest::newRow("capped from 768") << 1000 << 16 << 960;
    QTest::newRow("wide margins from 1024") << 1024 << 32 << 960;
    QTest::newRow("never negative") << 20 << 16 << 0;
  }
  void theSingleCardsPlace() {
    QFETCH(int, available);
    QFETCH(int, margin);
    QFETCH(int, width);
    QCOMPARE(ReaderSpectrumList::singleCardPlace(available),
             (ReaderSpectrumList::SingleCardPlace{margin, width}));
  }

  // The title is trimmed first, so one of spaces only counts as missing and gets the placeholder
  // name, while the id, path and type are still filled in.
  void theReportTargetOfTheLearningSpectrum() {
    const social::UgcReportTarget blank = learningReportTarget(21, QStringLiteral("   "));
    QCOMPARE(blank.title, std::optional<QString>(QStringLiteral("未命名题谱")));
    QCOMPARE(blank.path, std::optional<QString>(QStringLiteral("learningPage")));
    QCOMPARE(blank.intId, std::optional<qint64>(21));
    QCOMPARE(blank.type, UgcReportTargetType::learningSpectrum);
    QCOMPARE(learningReportTarget(21, QStringLiteral(" 力学 ")).title,
             std::optional<QString>(QStringLiteral("力学")));
  }
};

// The action bars are widgets, so they need the application object that this macro makes before
// the tests run.
QTEST_MAIN(TestLearningRules)
#include "test_learning_rules.moc"
