// The guide controller across accounts: a guide shows once; a failed completion is tried once more after
// 2 s, only for the account that completed the guide; a failed read hides the guide; switching accounts
// forgets what was known (also the updates in flight); unknown keys and a signed-out run ask nothing.
#include <QtTest>

#include "../frame/app_state/holder_checks.h"
#include "../frame/app_state/signed_in_world.h"
#include "frame/phase/frame_clock.h"
#include "social/user_guide_controller.h"
#include "stand_in_guides.h"

using namespace vorlen;
using namespace vorlen::social;
using namespace vorlen::test;

namespace {

const QString kSection = QString::fromUtf8(kSectionEditorGuide);
const QString kProblem = QString::fromUtf8(kProblemEditorGuide);

}  // namespace

class UserGuidesTest : public QObject {
  Q_OBJECT

  static int marks(SignedInWorld& world) {
    return world.server.callCount(QStringLiteral("userGuide"), QStringLiteral("markGuideCompleted"));
  }
  static void signInAs(SignedInWorld& world, const Uuid& account) {
    runTask(world.session.updateSignedInUser(world.server.auth().issueSession(account)));
  }

 private slots:
  // A failed completion is tried once more 2 s later, and not again after that one fails too.
  void aFailedCompletionIsTriedOnceMore() {
    frame::FakeClock clock;
    SignedInWorld world;
    LogLines log;
    auto& guides = world.container->notifier(userGuideControllerProvider);
    standin::guideDataOf(world.server).failing << QStringLiteral("markGuideCompleted");
    guides.markGuideCompleted(kSection);
    QVERIFY(runTask(guides.isGuideCompleted(kSection)));
    QTRY_VERIFY_WITH_TIMEOUT(log.has(QStringLiteral("[UserGuideController] markGuideCompleted failed: ")),
                             5000);
    QCOMPARE(marks(world), 1);
    clock.advance(1999);
    QCOMPARE(clock.activeTimers(), 1);
    clock.advance(1);
    QTRY_VERIFY_WITH_TIMEOUT(log.has(QStringLiteral("[UserGuideController] mark retry failed: ")), 5000);
    QCOMPARE(marks(world), 2);
    QCOMPARE(clock.activeTimers(), 0);
    // Still completed here: the guide does not come back in this run.
    QVERIFY(runTask(guides.isGuideCompleted(kSection)));
  }

  // The retry belongs to the account that completed the guide, not to whoever signed in meanwhile.
  void theRetryIsDroppedAfterAnAccountSwitch() {
    frame::FakeClock clock;
    SignedInWorld world;
    LogLines log;
    auto& guides = world.container->notifier(userGuideControllerProvider);
    auto& data = standin::guideDataOf(world.server);
    data.failing << QStringLiteral("markGuideCompleted");
    guides.markGuideCompleted(kSection);
    QTRY_VERIFY_WITH_TIMEOUT(log.has(QStringLiteral("[UserGuideController] markGuideCompleted failed: ")),
                             5000);
    const Uuid other = Uuid::generate();
    world.server.auth().addUser(other, {});
    signInAs(world, other);
    data.failing.clear();
    clock.advance(2000);
    // A call of the new account after the retry's moment: a retry sent then would have come first.
    QVERIFY(!runTask(guides.isGuideCompleted(kProblem)));
    QCOMPARE(marks(world), 1);
    QVERIFY(!data.completed[other].contains(kSection));
  }

  // What one account's guides said is asked afresh for the next, whose marks are its own.
  void anAccountSwitchForgetsEverything() {
    SignedInWorld world;
    auto& guides = world.container->notifier(userGuideControllerProvider);
    auto& data = standin::guideDataOf(world.server);
    data.completed[kMe] = {kProblem};
    QVERIFY(runTask(guides.isGuideCompleted(kProblem)));
    const int before = world.container->read(userGuideControllerProvider);
    const Uuid other = Uuid::generate();
    world.server.auth().addUser(other, {});
    signInAs(world, other);
    QVERIFY(world.container->read(userGuideControllerProvider) > before);
    QVERIFY(!runTask(guides.isGuideCompleted(kProblem)));
    QCOMPARE(world.server.callCount(QStringLiteral("userGuide"), QStringLiteral("queryGuideStates")), 2);
    guides.markGuideCompleted(kProblem);
    QTRY_VERIFY_WITH_TIMEOUT(data.completed[other].contains(kProblem), 5000);
  }

  // A guide shows once per account: read once, then completed here and on the server.
  void aGuideShowsOnce() {
    SignedInWorld world;
    auto& guides = world.container->notifier(userGuideControllerProvider);
    auto& data = standin::guideDataOf(world.server);
    QVERIFY(!runTask(guides.isGuideCompleted(QStringLiteral(" ") + kSection + QStringLiteral(" "))));
    guides.markGuideCompleted(kSection);
    QVERIFY(runTask(guides.isGuideCompleted(kSection)));
    QTRY_VERIFY_WITH_TIMEOUT(data.completed[kMe].contains(kSection), 5000);
    QCOMPARE(world.server.callCount(QStringLiteral("userGuide"), QStringLiteral("queryGuideStates")), 1);
  }

  // A state that cannot be read hides the guide for the rest of the identity's run.
  void aFailedQueryHidesTheGuide() {
    SignedInWorld world;
    LogLines log;
    auto& guides = world.container->notifier(userGuideControllerProvider);
    standin::guideDataOf(world.server).failing << QStringLiteral("queryGuideStates");
    const auto states = runTask(guides.queryGuideStates({kSection, kProblem}));
    QCOMPARE(states, (std::map<QString, bool>{{kSection, true}, {kProblem, true}}));
    QVERIFY(log.has(QStringLiteral("[UserGuideController] queryGuideStates failed: ")));
    standin::guideDataOf(world.server).failing.clear();
    QVERIFY(runTask(guides.isGuideCompleted(kProblem)));
    QCOMPARE(world.server.callCount(QStringLiteral("userGuide"), QStringLiteral("queryGuideStates")), 1);
  }

  // Unknown and blank keys, and a signed-out run, need no call; signed out, guides stay hidden.
  void whatNeedsNoCall() {
    SignedInWorld world;
    auto& guides = world.container->notifier(userGuideControllerProvider);
    for (const QString& key : {QStringLiteral("author.guide.unknown"), QStringLiteral("  "), QString()}) {
      QVERIFY(runTask(guides.isGuideCompleted(key)));
      guides.markGuideCompleted(key);
    }
    QCOMPARE(runTask(guides.queryGuideStates({QStringLiteral("unknown"), QStringLiteral(" ")})),
             (std::map<QString, bool>{}));
    QCOMPARE(world.server.calls().size(), size_t(0));
  }

  void signedOutNothingIsAsked() {
    SignedInWorld world(false);
    auto& guides = world.container->notifier(userGuideControllerProvider);
    const auto states = runTask(guides.queryGuideStates(
        {kSection, QStringLiteral(" ") + kProblem, QStringLiteral("unknown"), kSection}));
    QCOMPARE(states, (std::map<QString, bool>{{kSection, false}, {kProblem, false}}));
    QVERIFY(runTask(guides.isGuideCompleted(kSection)));
    guides.markGuideCompleted(kSection);
    QCOMPARE(world.server.calls().size(), size_t(0));
  }
};

QTEST_MAIN(UserGuidesTest)
#include "test_user_guides.moc"
