// The stand-in's learning model as a server: tokens answer only for their own learning spectrum and its
// reader, grades are judged from its own state (the clean-run hold, the walk's place), credits are spent
// once per detailed answer, and tests can queue or hold answers.
#include <QtTest>

#include "learning_world.h"

using namespace vorlen;
using namespace vorlen::learning;
using namespace vorlen::test;

namespace {

// Another reader's learning spectrum beside the seeded one.
const char* kOtherSeed = R"({"learningSpectra": [{"id": 22, "reader": "6a7b8c9d-0e1f-4a2b-8c3d-4e5f6a7b8c9d",
    "spectrumName": "别人的题谱",
    "tree": [{"key": "q", "kind": "problem", "title": "别人的题", "questions": [{"content": "题", "finalAnswer": "答"}]}]}]})";

}  // namespace

class TestLearningStandIn : public QObject {
  Q_OBJECT

 private slots:
  void tokensAnswerOnlyForTheirOwnLearningSpectrum() {
    LearningWorld w;
    w.server.seed(parseJson(kOtherSeed));
    const LearningApi api(*w.client);
    const QString foreignNode = w.data().nodeToken(22, QStringLiteral("q"));
    const QString foreignQuestion = w.data().problemToken(22, QStringLiteral("q"), 0);
    // Another spectrum's token under the reader's own spectrum.
    auto refused = refusalOf([&] {
      runTask(api.getNodeByToken(foreignNode, kSpectrum, TraversalMode::dfs, LearningMode::learn));
    });
    QVERIFY(refused);
    QCOMPARE(refused->errorType, ErrorType::ForbiddenError);
    refused = refusalOf([&] {
      runTask(api.getProblemByToken(foreignQuestion, kSpectrum, TraversalMode::dfs, LearningMode::learn));
    });
    QCOMPARE(refused->errorType, ErrorType::ForbiddenError);
    // Under its own spectrum, which is not the reader's.
    refused = refusalOf(
        [&] { runTask(api.getNodeByToken(foreignNode, 22, TraversalMode::dfs, LearningMode::learn)); });
    QCOMPARE(refused->errorType, ErrorType::NotFoundError);
    refused = refusalOf([&] { runTask(api.getLearningSpectrumTokenized(22)); });
    QCOMPARE(refused->errorType, ErrorType::NotFoundError);
    // A node's token does not name a question, nor the reverse.
    refused = refusalOf([&] {
      runTask(api.showAnswer(w.nodeToken(QStringLiteral("motion")), kSpectrum, TraversalMode::dfs,
                             LearningMode::learn));
    });
    QCOMPARE(refused->errorType, ErrorType::ForbiddenError);
    // Refused before a queued answer could leak anything.
    w.data().scriptAnswer(QStringLiteral("viewerLearning.getNodeByToken"), Json());
    refused = refusalOf([&] {
      runTask(api.getNodeByToken(foreignNode, kSpectrum, TraversalMode::dfs, LearningMode::learn));
    });
    QVERIFY(refused);
    QCOMPARE(w.model().credits, 100);
    // The reader's list holds only their own.
    const std::vector<LearningSpectrum> accesses = runTask(w.client->endpoints().viewerAccess.getAccesses());
    QCOMPARE(accesses.size(), size_t(1));
    QCOMPARE(accesses.front().id, std::optional<qint64>(kSpectrum));
    QCOMPARE(accesses.front().spectrum->spectrumName,
             std::optional<QString>(QStringLiteral("匀速直线运动入门")));
  }

  void gradesAreJudgedFromTheServersOwnState() {
    LearningWorld w;
    const LearningApi api(*w.client);
    const QString speed = w.nodeToken(QStringLiteral("speed"));
    const SaveNodeEvaluationDraftResponse draft =
        runTask(api.saveNodeEvaluationDraft(speed, kSpectrum, UnderstandType::wrong, 0, true));
    QVERIFY(draft.accepted);
    QVERIFY(draft.wrongGrantAnswerFlow);
    // A weak grade holds the reader until the re-do passed.
    const UnderstandResponse held =
        runTask(api.recordUnderstand(speed, kSpectrum, LearningMode::learn, TraversalMode::dfs, 10,
                                     UnderstandType::easy, 0, true, false, {}));
    QVERIFY(held.stayForCleanRun);
    QCOMPARE(held.understandType, UnderstandType::wrong);
    QVERIFY(held.wrongGrantAnswerFlow);
    QCOMPARE(w.model().cursor, size_t(0));
    const UnderstandResponse passed =
        runTask(api.recordUnderstand(speed, kSpectrum, LearningMode::learn, TraversalMode::dfs, 10,
                                     UnderstandType::easy, 0, true, true, {}));
    QVERIFY(!passed.stayForCleanRun);
    QCOMPARE(passed.jumpType, UnderstandJumpType::parent);
    QCOMPARE(passed.nextNodeToken, std::optional<QString>(w.nodeToken(QStringLiteral("motion"))));
    QCOMPARE(w.model().cursor, size_t(1));
    // Grading a node off the walk (a drill-down) only points back to where the walk stands.
    const UnderstandResponse again =
        runTask(api.recordUnderstand(speed, kSpectrum, LearningMode::learn, TraversalMode::dfs, 10,
                                     UnderstandType::easy, 0, true, false, {}));
    QCOMPARE(again.jumpType, UnderstandJumpType::parent);
    QCOMPARE(again.nextNodeToken, std::optional<QString>(w.nodeToken(QStringLiteral("motion"))));
    QCOMPARE(w.model().cursor, size_t(1));
    // A question the node does not have.
    const auto refused = refusalOf([&] {
      runTask(api.recordUnderstand(speed, kSpectrum, LearningMode::learn, TraversalMode::dfs, 10,
                                   UnderstandType::easy, 3, true, false, {}));
    });
    QCOMPARE(refused->errorType, ErrorType::InvalidOperationError);
  }

  void aDetailedAnswerCostsItsCreditsOnce() {
    LearningWorld w;
    const LearningApi api(*w.client);
    const QString paid = w.data().problemToken(kSpectrum, QStringLiteral("motion"), 1);
    const ShowAnswerResponse first =
        runTask(api.showAnswer(paid, kSpectrum, TraversalMode::dfs, LearningMode::learn));
    QCOMPARE(first.creditsConsumed, 10);
    QCOMPARE(first.remainingCredits, 90);
    QVERIFY(first.answerFlow);
    // The lecture the flow refers to is named by its token.
    QVERIFY(first.answerFlow->segments.front().derivationDelta->contains(
        w.nodeToken(QStringLiteral("displacement"))));
    const ShowAnswerResponse second =
        runTask(api.showAnswer(paid, kSpectrum, TraversalMode::dfs, LearningMode::learn));
    QCOMPARE(second.creditsConsumed, 0);
    QCOMPARE(second.remainingCredits, 90);
    const ViewerProblemContent free =
        runTask(api.getProblemByToken(w.data().problemToken(kSpectrum, QStringLiteral("motion"), 0),
                                      kSpectrum, TraversalMode::dfs, LearningMode::learn));
    QVERIFY(!free.hasDetailedAnswer);
  }

  void queuedAndHeldAnswers() {
    LearningWorld w;
    const LearningApi api(*w.client);
    w.data().scriptAnswer(QStringLiteral("viewerLearning.getLearningSpectrumTokenized"), Json());
    QCOMPARE(runTask(api.getLearningSpectrumTokenized(kSpectrum)), std::nullopt);
    QVERIFY(runTask(api.getLearningSpectrumTokenized(kSpectrum)));  // the model again
    w.data().holdNext(QStringLiteral("viewerLearning.getLearningSpectrumTokenized"));
    auto held = test::start(api.getLearningSpectrumTokenized(kSpectrum));
    QTRY_COMPARE_WITH_TIMEOUT(w.data().heldCount(), 1, kLearningBound);
    QVERIFY(!held->done);
    QVERIFY(w.data().releaseHeld());
    QVERIFY(test::waitDone(*held, kLearningBound));
    QCOMPARE(held->get()->currentNode->title, QStringLiteral("速度的定义"));
    QCOMPARE(w.calls("viewerLearning.getLearningSpectrumTokenized").size(), size_t(3));
  }
};

QTEST_MAIN(TestLearningStandIn)
#include "test_learning_stand_in.moc"
