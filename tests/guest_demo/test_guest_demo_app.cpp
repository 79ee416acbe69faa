// The guest demo in the real app against the stand-in, signed out: started on a demo location, each walk
// is walked through the page's own buttons to its end, the device keeps what it should across a restart,
// and the picker, "查看匀速直线运动" and "去Vorlen" lead where they should. The screens are checked on the
// page itself (test_guest_demo_page).
#include <QAbstractButton>
#include <QtTest>

#include "demo_page_driver.h"
#include "guest_demo/guest_demo_page.h"
#include "guest_demo/guest_demo_picker.h"
#include "guest_demo/guest_demo_progress_store.h"
#include "settings_app.h"
#include "stand_in_guest_demo.h"

using namespace vorlen;
using namespace vorlen::test;
using guest_demo::GuestDemoPage;

namespace {

// A key is the last part of the demo's location, the fixtureKey of its page and the key under
// which its progress is stored.
const QString kLinear = QStringLiteral("linear-relation-demo");
const QString kQuadratic = QStringLiteral("quadratic-discriminant-demo");

// The learn walk visits these as first, second, composite, plain. The challenge starts at the
// composite and reaches its sub-problems only if it is not passed over.
const QString kDirectory = linearDemoNode(1), kComposite = linearDemoNode(2), kFirst = linearDemoNode(3),
              kSecond = linearDemoNode(4), kPlain = linearDemoNode(5);

}  // namespace

// Each test gets its own SettingsApp from init, so stored progress does not leak into the next
// test. Within a test, restart stops and starts the same object, which lets progress be read back.
class TestGuestDemoApp : public QObject {
  Q_OBJECT

  std::unique_ptr<SettingsApp> app_;
  // The lambda reads app_ when it is called, not now: app_ is still null here, and the host may
  // change with a restart.
  DemoPageDriver driver_{[this] { return app_->host.get(); }};

  void open(const QString& key = kLinear) {
    app_->start(QStringLiteral("/guest/demo/") + key, false);
    app_->host->resize(1280, 760);
    app_->host->show();
    QVERIFY(QTest::qWaitForWindowExposed(app_->host.get()));
    // Waits for the key as well as the page, so a page of another demo is not taken for the new
    // one.
    QTRY_VERIFY_WITH_TIMEOUT(page() && page()->fixtureKey() == key, kBound);
  }
  void restart(const QString& key = kLinear) {
    app_->stop();
    open(key);
  }
  GuestDemoPage* page() const { return driver_.page(); }
  // A reference into the server's own data, so changes act on what the app is served.
  standin::GuestDemoData& data() { return standin::guestDemoDataOf(app_->server); }
  // Made anew for each question over the app's preferences, so the tests see what was stored and
  // not what the page holds in memory.
  GuestDemoProgressStore store(const QString& key = kLinear) {
    return GuestDemoProgressStore(*app_->preferences, key);
  }

  template <class W = QWidget>
  W* shown(const QString& name) const {
    return driver_.shown<W>(name);
  }
  QAbstractButton* visibleButton(const QString& name) const { return driver_.visibleButton(name); }
  void click(const QString& name) { driver_.click(name); }
  void action(const QString& label) { driver_.action(label); }
  void waitActions(const QStringList& labels) { driver_.waitActions(labels); }
  void choose(int card) { driver_.choose(card); }
  void waitNode(const QString& id) { driver_.waitNode(id); }
  void waitText(const QString& text) { driver_.waitText(text); }

 private slots:
  void init() { app_ = std::make_unique<SettingsApp>(); }
  void cleanup() { app_.reset(); }

  void challengeWalksToItsEndAndKeepsItsDoneIds() {
    open();
    choose(2);
    // The intro of the directory comes first; once acknowledged the learn walk skips it too.
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("guest-demo-directory-intro")), kBound);
    click(QStringLiteral("guest-demo-directory-start"));
    waitNode(kComposite);
    // The labels mean "passed" and "needs more practice". Until one is chosen, the solution pane
    // stays hidden.
    waitActions({QStringLiteral("过了"), QStringLiteral("还要再练")});
    QVERIFY(!shown(QStringLiteral("guest-demo-flow-pane")));
    action(QStringLiteral("过了"));
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("guest-demo-flow-pane")), kBound);
    action(QStringLiteral("下一题型"));
    // The passed composite hides its sub-problems: the plain problem is next.
    waitNode(kPlain);
    // Only the passed composite is stored as done. The directory is kept in a separate set, which
    // records that its intro was shown.
    QCOMPARE(store().loadDoneIds(), GuestDemoIdSet{kComposite});
    QCOMPARE(store().loadPresentedDirectories(), GuestDemoIdSet{kDirectory});
    // "Needs more practice" ends this visit to the problem without storing it as done, so the ids
    // below are unchanged.
    action(QStringLiteral("还要再练"));
    waitActions({QStringLiteral("继续练习")});
    action(QStringLiteral("继续练习"));
    waitText(QStringLiteral("本机示例挑战已走完"));
    QCOMPARE(store().loadDoneIds(), GuestDemoIdSet{kComposite});

    restart();
    choose(2);
    // The composite is done and the intro acknowledged, so the walk opens at the one problem left
    // over.
    waitNode(kPlain);
    QVERIFY(!shown(QStringLiteral("guest-demo-directory-intro")));
    // The plain problem takes two passes with "next question" between them; only after the second
    // is "next problem type" offered.
    action(QStringLiteral("过了"));
    action(QStringLiteral("下一题"));
    action(QStringLiteral("过了"));
    action(QStringLiteral("下一题型"));
    waitText(QStringLiteral("本机示例挑战已走完"));
    // "再走一遍" forgets the done ids and the intros: the walk starts again at the intro.
    click(QStringLiteral("guest-demo-again"));
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("guest-demo-directory-intro")), kBound);
    QVERIFY(store().loadDoneIds().empty());
    QVERIFY(visibleButton(QStringLiteral("guest-demo-back")));
  }

  void learnWalksToItsEndAndStartsAfreshAfterARestart() {
    open();
    choose(0);
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("guest-demo-directory-intro")), kBound);
    click(QStringLiteral("guest-demo-directory-start"));
    waitNode(kFirst);
    // "Check the answer" comes first; only then can the visitor grade the problem, here with
    // "mastered".
    action(QStringLiteral("核对答案"));
    action(QStringLiteral("掌握了"));
    waitNode(kSecond);
    // The position is stored as soon as the next node is shown, although a learn walk does not
    // resume from it.
    QCOMPARE(store().loadLearn()->currentNodeId, kSecond);

    restart();
    choose(0);
    // The stored walk is not resumed, and the acknowledged intro is not shown again.
    waitNode(kFirst);
    // The sub-problems come before their composite, and the plain problem comes last.
    for (const QString& id : {kFirst, kSecond, kComposite, kPlain}) {
      waitNode(id);
      action(QStringLiteral("核对答案"));
      action(QStringLiteral("掌握了"));
    }
    waitText(QStringLiteral("本机示例学习已走完"));
    click(QStringLiteral("guest-demo-again"));
    // The restart forgets the intros.
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("guest-demo-directory-intro")), kBound);
  }

  void reviewWalksToItsEndAndResumesAfterARestart() {
    open();
    choose(1);
    QTRY_VERIFY_WITH_TIMEOUT(visibleButton(QStringLiteral("guest-demo-review-start")), kBound);
    // Nothing is stored yet, so there is nothing to resume.
    QVERIFY(!visibleButton(QStringLiteral("guest-demo-review-resume")));
    click(QStringLiteral("guest-demo-review-start"));
    waitNode(kComposite);
    action(QStringLiteral("核对答案"));
    // The three grades are "mastered", "not quite fluent" and "not mastered".
    waitActions({QStringLiteral("掌握了"), QStringLiteral("不太熟练"), QStringLiteral("没掌握")});
    // A grade short of "mastered" on a composite leads into its sub-problems. The stored
    // drillParentId remembers where to return to.
    action(QStringLiteral("不太熟练"));
    waitNode(kFirst);
    QCOMPARE(store().loadReview()->drillParentId, std::optional<QString>(kComposite));

    restart();
    choose(1);
    // Resuming lands on the sub-problem that was open, not on the composite, so the drill itself
    // survives the restart.
    click(QStringLiteral("guest-demo-review-resume"));
    waitNode(kFirst);
    action(QStringLiteral("核对答案"));
    action(QStringLiteral("掌握了"));
    waitNode(kSecond);
    action(QStringLiteral("核对答案"));
    // A sub-problem has nothing below it to drill, so even the lowest grade only offers "continue
    // review".
    action(QStringLiteral("没掌握"));
    waitActions({QStringLiteral("继续复习")});
    action(QStringLiteral("继续复习"));
    // Back at the composite, which now asks whether it is understood.
    waitNode(kComposite);
    waitActions({QStringLiteral("过了"), QStringLiteral("还要再练")});
    action(QStringLiteral("过了"));
    waitActions({QStringLiteral("下一题型")});
    action(QStringLiteral("下一题型"));
    waitNode(kPlain);
    action(QStringLiteral("核对答案"));
    action(QStringLiteral("掌握了"));
    waitText(QStringLiteral("本机示例复习已走完"));
    // The finished walk stays in storage, marked complete; the checks below show that it is not
    // offered for resuming.
    QVERIFY(store().loadReview()->complete);

    // Once complete, the dialog offers only a new start.
    click(QStringLiteral("guest-demo-again"));
    QTRY_VERIFY_WITH_TIMEOUT(visibleButton(QStringLiteral("guest-demo-review-start")), kBound);
    QVERIFY(!visibleButton(QStringLiteral("guest-demo-review-resume")));
    QCOMPARE(page()->stage(), GuestDemoPage::Stage::selection);
  }

  void linearDemoFromTheFailureScreen() {
    // Set before the app opens the demo, so the snapshot is already missing when a walk asks for
    // it.
    data().unpublished.insert(kQuadratic);
    open(kQuadratic);
    // The failure screen with its button appears after a walk is chosen, not on the selection
    // page.
    choose(0);
    click(QStringLiteral("guest-demo-open-linear"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/guest/demo/") + kLinear, kBound);
    // The location can change before the new page is visible, so the page is awaited separately.
    // It must be back at the choice of walks.
    QTRY_VERIFY_WITH_TIMEOUT(
        page() && page()->fixtureKey() == kLinear && page()->stage() == GuestDemoPage::Stage::selection,
        kBound);
  }

  void thePickerIgnoresASecondChoiceWhileItSlides() {
    open();
    auto* picker = shown<guest_demo::GuestDemoPicker>(QStringLiteral("guest-demo-picker"));
    QVERIFY(picker);
    // Option 0 is the demo already open, so choosing it starts no navigation.
    QTest::mouseClick(picker->option(0), Qt::LeftButton);
    QVERIFY(!picker->isNavigating());
    QTest::mouseClick(picker->option(1), Qt::LeftButton);
    QVERIFY(picker->isNavigating());
    // Sent without a wait, while the change to option 1 is still under way. It must not turn the
    // selection back.
    QTest::mouseClick(picker->option(0), Qt::LeftButton);
    QCOMPARE(picker->selectedKey(), kQuadratic);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/guest/demo/") + kQuadratic, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(page() && page()->fixtureKey() == kQuadratic, kBound);
  }

  void signInLeadsToTheSmsStep() {
    open();
    click(QStringLiteral("guest-demo-sign-in"));
    // The location carries a query behind the path, so its start and the step are checked
    // separately and the order of the parameters does not matter.
    QTRY_VERIFY_WITH_TIMEOUT(app_->location().startsWith(QStringLiteral("/phone-auth")), kBound);
    QVERIFY(app_->location().contains(QStringLiteral("step=sms")));
  }
};

QTEST_MAIN(TestGuestDemoApp)
#include "test_guest_demo_app.moc"
