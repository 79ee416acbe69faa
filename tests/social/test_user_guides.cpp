// The guide controller across accounts: a failed completion is tried once more after the delay, only for
// the account that completed the guide; switching accounts forgets what was known (also the updates in
// flight); signed out, known keys read as not completed without a call and guides stay hidden.
#include <QtTest>

#include "../frame/app_state/signed_in_world.h"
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
  void init() { UserGuideController::setRetryDelayMs(200); }
  void cleanup() { UserGuideController::setRetryDelayMs(2000); }

  void aFailedCompletionIsTriedOnceMore() {
    SignedInWorld world;
    auto& guides = world.container->notifier(userGuideControllerProvider);
    standin::guideDataOf(world.server).failing << QStringLiteral("markGuideCompleted");
    guides.markGuideCompleted(kSection);
    QVERIFY(runTask(guides.isGuideCompleted(kSection)));
    QTRY_COMPARE_WITH_TIMEOUT(marks(world), 2, 5000);
    QTest::qWait(600);
    QCOMPARE(marks(world), 2);
  }

  // The retry belongs to the account that completed the guide, not to whoever signed in meanwhile.
  void theRetryIsDroppedAfterAnAccountSwitch() {
    SignedInWorld world;
    auto& guides = world.container->notifier(userGuideControllerProvider);
    auto& data = standin::guideDataOf(world.server);
    data.failing << QStringLiteral("markGuideCompleted");
    guides.markGuideCompleted(kSection);
    QTRY_COMPARE_WITH_TIMEOUT(marks(world), 1, 5000);
    const Uuid other = Uuid::generate();
    world.server.auth().addUser(other, {});
    signInAs(world, other);
    data.failing.clear();
    QTest::qWait(600);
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

  void signedOutNothingIsAsked() {
    SignedInWorld world(false);
    auto& guides = world.container->notifier(userGuideControllerProvider);
    const auto states = runTask(guides.queryGuideStates(
        {kSection, QStringLiteral(" ") + kProblem, QStringLiteral("unknown"), kSection}));
    QCOMPARE(states, (std::map<QString, bool>{{kSection, false}, {kProblem, false}}));
    QVERIFY(runTask(guides.isGuideCompleted(kSection)));
    guides.markGuideCompleted(kSection);
    QTest::qWait(50);
    QCOMPARE(world.server.calls().size(), size_t(0));
  }
};

QTEST_MAIN(UserGuidesTest)
#include "test_user_guides.moc"
