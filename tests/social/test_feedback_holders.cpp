// The feedback holders against the stand-in: the list and a case load, refresh without going back to
// loading and keep what is shown when a refresh fails; a new case shows first at once; a reply and the
// end of a case reload both; the case reloads itself on a timer, never twice at once; a key that is no
// case id fails at once. The stand-in answers each user only their own cases and announces changes.
#include <QtTest>

#include "../frame/app_state/holder_checks.h"
#include "../frame/app_state/signed_in_world.h"
#include "frame/phase/frame_clock.h"
#include "social/feedback_holders.h"
#include "stand_in_feedback.h"

using namespace vorlen;
using namespace vorlen::social;
using namespace vorlen::test;

class FeedbackHoldersTest : public QObject {
  Q_OBJECT

  static int calls(SignedInWorld& world, const char* method) {
    return world.server.callCount(QStringLiteral("feedback"), QString::fromLatin1(method));
  }
  static const std::vector<FeedbackCase>* cases(SignedInWorld& world) {
    return world.container->read(myFeedbackCasesProvider).valueOrNull();
  }

 private slots:
  void cleanup() { FeedbackCaseDetailNotifier::setReloadIntervalMs(15000); }

  void theListRefreshesKeepingWhatIsShown() {
    SignedInWorld world;
    auto& data = standin::feedbackDataOf(world.server);
    data.file(kMe, QStringLiteral("导出失败"), QStringLiteral("点导出没有反应"));
    data.file(Uuid::generate(), QStringLiteral("别人的"), QStringLiteral("看不到"));
    QObject watcher;
    world.container->watch(myFeedbackCasesProvider, &watcher);
    QTRY_VERIFY_WITH_TIMEOUT(cases(world), 5000);
    QCOMPARE(cases(world)->size(), size_t(1));

    LogLines log;
    data.failing << QStringLiteral("getMyCases");
    auto& list = world.container->notifier(myFeedbackCasesProvider);
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(list.refresh()));
    QCOMPARE(cases(world)->front().title, QStringLiteral("导出失败"));
    QVERIFY(!world.container->read(myFeedbackCasesProvider).hasError());
    QVERIFY(log.has(QStringLiteral("feedback cases refresh failed: ")));
  }

  void aFailedFirstLoadBecomesTheError() {
    SignedInWorld world;
    standin::feedbackDataOf(world.server).failing << QStringLiteral("getMyCases");
    QObject watcher;
    world.container->watch(myFeedbackCasesProvider, &watcher);
    QTRY_VERIFY_WITH_TIMEOUT(world.container->read(myFeedbackCasesProvider).hasError(), 5000);
    standin::feedbackDataOf(world.server).failing.clear();
    runTask(world.container->notifier(myFeedbackCasesProvider).refresh());
    QVERIFY(cases(world) && cases(world)->empty());
  }

  // The new case is first before the background reload has answered.
  void aNewCaseShowsFirstAtOnce() {
    SignedInWorld world;
    auto& data = standin::feedbackDataOf(world.server);
    data.file(kMe, QStringLiteral("旧的"), QStringLiteral("旧内容"));
    QObject watcher;
    world.container->watch(myFeedbackCasesProvider, &watcher);
    QTRY_VERIFY_WITH_TIMEOUT(cases(world), 5000);
    data.answerDelayMs = 300;
    const FeedbackCase created =
        runTask(world.container->notifier(myFeedbackCasesProvider)
                    .createCase(QStringLiteral("公式显示错位"), QStringLiteral("分式在第二行错位"),
                                {FeedbackTagType::feature, FeedbackTagType::bug}));
    QCOMPARE(cases(world)->size(), size_t(2));
    QCOMPARE(cases(world)->front().id, created.id);
    QCOMPARE(calls(world, "getMyCases"), 1);
    QCOMPARE(created.tagsCsv, std::optional<QString>(QStringLiteral("feature,bug")));
    QTRY_COMPARE_WITH_TIMEOUT(calls(world, "getMyCases"), 2, 5000);
    QCOMPARE(data.announced.size(), size_t(0));
  }

  void caseKeysAndBadKeys() {
    SignedInWorld world;
    const FeedbackCase& c =
        standin::feedbackDataOf(world.server).file(kMe, QStringLiteral("t"), QStringLiteral("c"));
    const QString id = c.id->text();
    QCOMPARE(normalizeKey(QStringLiteral("  ") + id.toUpper() + QStringLiteral(" ")), id);
    QCOMPARE(&feedbackCaseDetailProvider(normalizeKey(id.toUpper())), &feedbackCaseDetailProvider(id));

    QObject watcher;
    world.container->watch(feedbackCaseDetailProvider(QStringLiteral("abc")), &watcher);
    QTRY_VERIFY_WITH_TIMEOUT(
        world.container->read(feedbackCaseDetailProvider(QStringLiteral("abc"))).hasError(), 5000);
    try {
      std::rethrow_exception(
          world.container->read(feedbackCaseDetailProvider(QStringLiteral("abc"))).error());
    } catch (const state::StateError& error) {
      QCOMPARE(error.message(), QStringLiteral("无效反馈编号：abc"));
    }
    QCOMPARE(calls(world, "getCaseDetail"), 0);
  }

  // A reply and the end both reload the case and the list; a failing brief only leaves the brief out.
  void replyAndEnd() {
    SignedInWorld world;
    auto& data = standin::feedbackDataOf(world.server);
    const Uuid id = *data.file(kMe, QStringLiteral("导出失败"), QStringLiteral("点导出没有反应")).id;
    data.failing << QStringLiteral("getLatestBrief");
    const QString key = id.text();
    QObject watcher;
    world.container->watch(feedbackCaseDetailProvider(key), &watcher);
    world.container->watch(myFeedbackCasesProvider, &watcher);
    const auto detail = [&] { return world.container->read(feedbackCaseDetailProvider(key)).valueOrNull(); };
    QTRY_VERIFY_WITH_TIMEOUT(detail() && cases(world), 5000);
    QVERIFY(!detail()->brief);

    auto& notifier = world.container->notifier(feedbackCaseDetailProvider(key));
    runTask(notifier.appendMessage(QStringLiteral("补充：Windows 11")));
    QCOMPARE(detail()->feedbackCase.messages->size(), size_t(2));
    QCOMPARE(cases(world)->front().lastMessagePreview,
             std::optional<QString>(QStringLiteral("补充：Windows 11")));
    QCOMPARE(data.announced.back().event.kind, FeedbackRealtimeEventKind::messageAdded);

    runTask(notifier.closeCase());
    QCOMPARE(detail()->feedbackCase.status, FeedbackCaseStatus::archived);
    QCOMPARE(cases(world)->front().status, FeedbackCaseStatus::archived);
    QCOMPARE(data.announced.back().event.kind, FeedbackRealtimeEventKind::caseClosed);
    // A closed case takes no more replies.
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(notifier.appendMessage(QStringLiteral("还有一句"))));
  }

  // Every 15 s the case reloads; a tick while a reload runs does nothing; a failed reload keeps the case;
  // the timer ends with the holder.
  void theTimedReload() {
    frame::FakeClock clock;
    SignedInWorld world;
    auto& data = standin::feedbackDataOf(world.server);
    const Uuid id = *data.file(kMe, QStringLiteral("t"), QStringLiteral("c")).id;
    const auto detail = [&] {
      return world.container->read(feedbackCaseDetailProvider(id.text())).valueOrNull();
    };
    auto watcher = std::make_unique<QObject>();
    world.container->watch(feedbackCaseDetailProvider(id.text()), watcher.get());
    QTRY_VERIFY_WITH_TIMEOUT(detail(), 5000);
    auto& notifier = world.container->notifier(feedbackCaseDetailProvider(id.text()));

    data.addStaffReply(id, QStringLiteral("已收到，我们在看"));
    clock.advance(14999);
    QVERIFY(!notifier.refreshing());
    QCOMPARE(calls(world, "getCaseDetail"), 1);
    // Answers slower than the period: the tick in between starts nothing.
    data.answerDelayMs = 300;
    clock.advance(1);
    QVERIFY(notifier.refreshing());
    clock.advance(15000);
    QTRY_VERIFY_WITH_TIMEOUT(!notifier.refreshing(), 5000);
    QCOMPARE(calls(world, "getCaseDetail"), 2);
    QCOMPARE(detail()->feedbackCase.messages->size(), size_t(2));
    data.answerDelayMs = 0;

    LogLines log;
    data.failing << QStringLiteral("getCaseDetail");
    clock.advance(15000);
    QTRY_VERIFY_WITH_TIMEOUT(log.has(QStringLiteral("feedback detail refresh failed: ")), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!notifier.refreshing(), 5000);
    QVERIFY(detail());

    watcher.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!world.container->contains(feedbackCaseDetailProvider(id.text())), 5000);
    QCOMPARE(clock.activeTimers(), 0);
  }

  // Another user's case reads as missing for every change too.
  void othersCasesAreRefused() {
    SignedInWorld world;
    const Uuid theirs = *standin::feedbackDataOf(world.server)
                             .file(Uuid::generate(), QStringLiteral("t"), QStringLiteral("c"))
                             .id;
    auto& feedback = world.client->endpoints().feedback;
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(feedback.getCaseDetail(theirs)));
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             runTask(feedback.appendMyMessage(theirs, QStringLiteral("x"), std::nullopt,
                                                              std::nullopt, std::nullopt)));
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(feedback.closeCaseByUser(theirs)));
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(feedback.getLatestBrief(theirs)));
    QVERIFY_THROWS_EXCEPTION(
        std::exception,
        runTask(feedback.createCase(QStringLiteral(" "), QStringLiteral("c"), {}, std::nullopt)));
  }
};

QTEST_MAIN(FeedbackHoldersTest)
#include "test_feedback_holders.moc"
