// The guest demo in the real app against the stand-in, signed out: started on a demo location, each walk
// is walked through the page's own buttons to its end, the device keeps what it should across a restart,
// and the failure, broken-walk, picker and structure-sheet paths show what a visitor needs. Every screen is
// checked by eye in light and dark at 1280 and 400 px (VORLEN_SCREENSHOT_DIR keeps the pictures).
#include <QAbstractButton>
#include <QtTest>

#include "await_task.h"
#include "demo_page_driver.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "frame/theme/theme_settings_store.h"
#include "guest_demo/guest_demo_page.h"
#include "guest_demo/guest_demo_picker.h"
#include "guest_demo/guest_demo_progress_store.h"
#include "guest_demo/guest_demo_review_dialog.h"
#include "settings_app.h"
#include "stand_in_guest_demo.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::test;
using guest_demo::GuestDemoPage;

namespace {

const QString kLinear = QStringLiteral("linear-relation-demo");
const QString kQuadratic = QStringLiteral("quadratic-discriminant-demo");

// The linear demo's nodes: directory D, composite C over Q1 and Q2, and the plain problem P.
QString node(int n) {
  return QStringLiteral("1e000000-0000-4000-8000-00000000000%1").arg(n);
}
const QString kDirectory = node(1), kComposite = node(2), kFirst = node(3), kSecond = node(4),
              kPlain = node(5);

}  // namespace

class TestGuestDemoApp : public QObject {
  Q_OBJECT

  std::unique_ptr<SettingsApp> app_;
  QString theme_ = QStringLiteral("light");
  int width_ = 1280;
  DemoPageDriver driver_{[this] { return app_->host.get(); }};

  void open(const QString& key = kLinear) {
    app_->preferences->setValue(QString::fromLatin1(theme::kThemeModeKey), theme_);
    app_->start(QStringLiteral("/guest/demo/") + key, false);
    app_->host->resize(width_, 760);
    app_->host->show();
    QVERIFY(QTest::qWaitForWindowExposed(app_->host.get()));
    QTRY_VERIFY_WITH_TIMEOUT(page() && page()->fixtureKey() == key, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(themeScope() && themeScope()->theme().dark == (theme_ == u"dark"), kBound);
  }
  void restart(const QString& key = kLinear) {
    app_->stop();
    open(key);
  }
  theme::ThemeScope* themeScope() const { return app_->host->findChild<theme::ThemeScope*>(); }
  GuestDemoPage* page() const { return driver_.page(); }
  standin::GuestDemoData& data() { return standin::guestDemoDataOf(app_->server); }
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
  void check(const QString& name) {
    QCoreApplication::processEvents();
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("guest-demo-%1-%2-%3").arg(name, theme_).arg(width_));
  }

 private slots:
  void init() {
    app_ = std::make_unique<SettingsApp>();
    theme_ = QStringLiteral("light");
    width_ = 1280;
  }
  void cleanup() { app_.reset(); }

  void challengeWalksToItsEndAndKeepsItsDoneIds() {
    open();
    choose(2);
    // The intro of the directory comes first; once acknowledged the learn walk skips it too.
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("guest-demo-directory-intro")), kBound);
    click(QStringLiteral("guest-demo-directory-start"));
    waitNode(kComposite);
    waitActions({QStringLiteral("过了"), QStringLiteral("还要再练")});
    QVERIFY(!shown(QStringLiteral("guest-demo-flow-pane")));
    action(QStringLiteral("过了"));
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("guest-demo-flow-pane")), kBound);
    action(QStringLiteral("下一题型"));
    // The passed composite hides its sub-problems: the plain problem is next.
    waitNode(kPlain);
    QCOMPARE(store().loadDoneIds(), GuestDemoIdSet{kComposite});
    QCOMPARE(store().loadPresentedDirectories(), GuestDemoIdSet{kDirectory});
    action(QStringLiteral("还要再练"));
    waitActions({QStringLiteral("继续练习")});
    action(QStringLiteral("继续练习"));
    waitText(QStringLiteral("本机示例挑战已走完"));
    QCOMPARE(store().loadDoneIds(), GuestDemoIdSet{kComposite});

    restart();
    choose(2);
    waitNode(kPlain);
    QVERIFY(!shown(QStringLiteral("guest-demo-directory-intro")));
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
    // Children before their parent.
    waitNode(kFirst);
    action(QStringLiteral("核对答案"));
    waitActions({QStringLiteral("没掌握"), QStringLiteral("掌握了")});
    action(QStringLiteral("没掌握"));
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("guest-demo-flow-pane")), kBound);
    action(QStringLiteral("我看懂了，独立做一遍"));
    waitActions({QStringLiteral("核对答案")});
    QVERIFY(!shown(QStringLiteral("guest-demo-flow-pane")));
    action(QStringLiteral("核对答案"));
    action(QStringLiteral("掌握了"));
    waitNode(kSecond);
    QCOMPARE(page()->learnSession()->progress.doneIds, GuestDemoIdSet{kFirst});
    QCOMPARE(store().loadLearn()->currentNodeId, kSecond);

    restart();
    choose(0);
    // The stored walk is not resumed, and the acknowledged intro is not shown again.
    waitNode(kFirst);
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
    QVERIFY(!visibleButton(QStringLiteral("guest-demo-review-resume")));
    click(QStringLiteral("guest-demo-review-start"));
    waitNode(kComposite);
    action(QStringLiteral("核对答案"));
    waitActions({QStringLiteral("掌握了"), QStringLiteral("不太熟练"), QStringLiteral("没掌握")});
    action(QStringLiteral("不太熟练"));
    waitNode(kFirst);
    QCOMPARE(store().loadReview()->drillParentId, std::optional<QString>(kComposite));

    restart();
    choose(1);
    click(QStringLiteral("guest-demo-review-resume"));
    waitNode(kFirst);
    action(QStringLiteral("核对答案"));
    action(QStringLiteral("掌握了"));
    waitNode(kSecond);
    action(QStringLiteral("核对答案"));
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
    QVERIFY(store().loadReview()->complete);

    // Once complete, the dialog offers only a new start.
    click(QStringLiteral("guest-demo-again"));
    QTRY_VERIFY_WITH_TIMEOUT(visibleButton(QStringLiteral("guest-demo-review-start")), kBound);
    QVERIFY(!visibleButton(QStringLiteral("guest-demo-review-resume")));
    QCOMPARE(page()->stage(), GuestDemoPage::Stage::selection);
  }

  void linearDemoFromTheFailureScreen() {
    data().unpublished.insert(kQuadratic);
    open(kQuadratic);
    choose(0);
    click(QStringLiteral("guest-demo-open-linear"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/guest/demo/") + kLinear, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(
        page() && page()->fixtureKey() == kLinear && page()->stage() == GuestDemoPage::Stage::selection,
        kBound);
  }

  void thePickerIgnoresASecondChoiceWhileItSlides() {
    open();
    auto* picker = shown<guest_demo::GuestDemoPicker>(QStringLiteral("guest-demo-picker"));
    QVERIFY(picker);
    QTest::mouseClick(picker->option(0), Qt::LeftButton);
    QVERIFY(!picker->isNavigating());
    QTest::mouseClick(picker->option(1), Qt::LeftButton);
    QVERIFY(picker->isNavigating());
    QTest::mouseClick(picker->option(0), Qt::LeftButton);
    QCOMPARE(picker->selectedKey(), kQuadratic);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/guest/demo/") + kQuadratic, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(page() && page()->fixtureKey() == kQuadratic, kBound);
  }

  void signInLeadsToTheSmsStep() {
    open();
    click(QStringLiteral("guest-demo-sign-in"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->location().startsWith(QStringLiteral("/phone-auth")), kBound);
    QVERIFY(app_->location().contains(QStringLiteral("step=sms")));
  }

  void screens_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("width");
    for (const char* t : {"light", "dark"})
      for (int w : {1280, 400}) QTest::addRow("%s-%d", t, w) << QString::fromLatin1(t) << w;
  }
  void screens() {
    QFETCH(QString, theme);
    QFETCH(int, width);
    theme_ = theme;
    width_ = width;
    open();
    check(QStringLiteral("selection"));
    auto& holder = state::StateScope::containerOf(page())->notifier(guestDemoSnapshotProvider(kLinear));
    choose(2);
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("guest-demo-directory-intro")), kBound);
    check(QStringLiteral("directory-intro"));
    click(QStringLiteral("guest-demo-tree-outline-button"));
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNamed(QStringLiteral("guest-demo-structure")), kBound);
    check(QStringLiteral("structure-sheet"));
    QTest::keyClick(openDialogNamed(QStringLiteral("guest-demo-structure")), Qt::Key_Escape);
    QVERIFY(dialogsSettled());
    click(QStringLiteral("guest-demo-directory-start"));
    waitNode(kComposite);
    check(QStringLiteral("walk"));
    action(QStringLiteral("过了"));
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("guest-demo-flow-pane")), kBound);
    // The stem toggle shows beside the structure button only on a roomy window.
    QCOMPARE(bool(visibleButton(QStringLiteral("guest-demo-stem-toggle"))), width >= 420);
    check(QStringLiteral("walk-flow"));
    action(QStringLiteral("下一题型"));
    waitNode(kPlain);
    action(QStringLiteral("过了"));
    action(QStringLiteral("下一题"));
    action(QStringLiteral("过了"));
    action(QStringLiteral("下一题型"));
    waitText(QStringLiteral("本机示例挑战已走完"));
    check(QStringLiteral("completion"));

    start(holder.reload());
    QTRY_VERIFY_WITH_TIMEOUT(
        shown(QStringLiteral("guest-demo-loading")) || shown(QStringLiteral("guest-demo-completion")),
        kBound);
    if (shown(QStringLiteral("guest-demo-loading"))) check(QStringLiteral("loading"));
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("guest-demo-completion")), kBound);

    click(QStringLiteral("guest-demo-again"));
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("guest-demo-directory-intro")), kBound);
    click(QStringLiteral("guest-demo-back"));
    choose(1);
    QTRY_VERIFY_WITH_TIMEOUT(visibleButton(QStringLiteral("guest-demo-review-start")), kBound);
    click(QStringLiteral("guest-demo-review-more"));
    auto* card = static_cast<guest_demo::ReviewSessionEntryCard*>(
        openDialogNamed(QStringLiteral("guest-demo-review-dialog")));
    QTRY_VERIFY_WITH_TIMEOUT(card->isExpanded() && !card->isAnimating(), kBound);
    check(QStringLiteral("review-dialog"));
    QTest::keyClick(card, Qt::Key_Escape);
    QVERIFY(dialogsSettled());
    QCOMPARE(page()->stage(), GuestDemoPage::Stage::selection);

    data().unpublished.insert(kLinear);
    start(holder.reload());
    choose(2);
    waitText(QStringLiteral("本示例暂未开放"));
    check(QStringLiteral("failure-not-published"));
    data().unpublished.clear();
    data().failing.insert(kLinear);
    click(QStringLiteral("guest-demo-retry"));
    waitText(QStringLiteral("示例暂时打不开"));
    check(QStringLiteral("failure"));
  }
};

QTEST_MAIN(TestGuestDemoApp)
#include "test_guest_demo_app.moc"
