// The welcome an author sees once: shown after the frame over the page, remembered per user on this
// device, one check per user at a time, never for readers, and the app-wide flag always cleared.
#include <QCoreApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "account/account_holders.h"
#include "account/first_use_manifesto.h"
#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/state/state.h"
#include "frame/views/modal_overlay.h"
#include "screenshots.h"

// Lets a User travel through a QTest data table: addColumn<User> and QFETCH(User, user) below
// carry it as a metatype.
Q_DECLARE_METATYPE(vorlen::User)

using namespace vorlen;

namespace {

// Builds a user who counts as an author because authorId is set. The tests pass a different id
// each, so a shown mark or a running check held for one user cannot answer for the next; the other
// two ids are the same throughout.
User author(const char* id) {
  return User{.id = Uuid::fromText(QString::fromLatin1(id)),
              .authUserId = Uuid::fromText(u"0a000000-0000-4000-8000-000000000001"),
              .authorId = Uuid::fromText(u"0b000000-0000-4000-8000-000000000001")};
}

// Preferences whose reads fail, as a broken store would.
class FailingPreferences : public MemoryPreferences {
 public:
  // Throws on a read, so the check fails after it has begun. Writes keep the behaviour of
  // MemoryPreferences.
  std::optional<PreferenceValue> value(const QString&) const override {
    throw std::runtime_error("preferences unavailable");
  }
};

}  // namespace

// Each test calls showFirstUseManifestoOnce on a real, shown page and watches two things from
// outside: the dialogs under the page and the changes of the flag. A check that runs gives two
// changes, false to true and back, whether or not a dialog was shown, so the count tells how many
// checks ran. Zero changes means that the call was turned down before it raised the flag.
class TestFirstUseManifesto : public QObject {
  Q_OBJECT

  MemoryPreferences preferences_;
  // The provider override keeps this object's address, so it has to outlive container_. The
  // declaration order takes care of that, as members are destroyed in reverse.
  account::AccountContext context_;
  std::unique_ptr<state::StateContainer> container_;
  std::unique_ptr<state::StateScope> page_;
  // One instance for the whole process: a flag left up by one test would falsify the change counts
  // of the next, hence the check in cleanup.
  app_state::FirstUseManifestoFlag& flag_ = app_state::FirstUseManifestoFlag::instance();

  QList<QWidget*> dialogs() const {
    return page_->findChildren<QWidget*>(QStringLiteral("first-use-manifesto"));
  }
  // A failed QVERIFY returns from this helper alone, and the test goes on. Callers therefore wait
  // for the flag to drop afterwards, which shows that the click worked.
  void closeDialog() {
    auto* start = page_->findChild<QPushButton*>(QStringLiteral("manifesto-start"));
    QVERIFY(start);
    QTest::mouseClick(start, Qt::LeftButton);
  }
  // Runs the after-frame work that a call scheduled.
  static void settle() {
    // Several passes, because handling one event may post another. This is for tests that expect
    // nothing to happen, where there is no condition that a QTRY macro could wait for.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

 private slots:
  void init() {
    // The store is a member and lives through the whole run, so marks of earlier tests have to go.
    preferences_.clear();
    context_ = account::AccountContext{.preferences = &preferences_};
    container_ = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{account::accountContextProvider.overrideWithValue(&context_)});
    page_ = std::make_unique<state::StateScope>(container_.get());
    page_->resize(800, 600);
    page_->show();
    // The manifesto waits for a frame, so the page must really be on screen before a test calls
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
  }
  void cleanup() {
    // The page goes first, because its scope was given a bare pointer to the container.
    page_.reset();
    container_.reset();
    QVERIFY(!flag_.visible());
  }

  void authorSeesItOnceOnThisDevice() {
    const User user = author("1c000000-0000-4000-8000-000000000001");
    account::showFirstUseManifestoOnce(page_.get(), user);
    QVERIFY(dialogs().isEmpty());  // after the frame, not during the call
    QTRY_COMPARE(dialogs().size(), 1);
    QVERIFY(flag_.visible());
    test::screenshot(page_.get(), QStringLiteral("first-use-manifesto"));
    // Only its button closes it: not a click beside it, not Escape.
    QTest::mouseClick(page_->findChild<views::ModalOverlay*>(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(page_->findChild<views::ModalOverlay*>(), Qt::Key_Escape);
    QVERIFY(flag_.visible());
    closeDialog();
    // The flag stays up as long as the dialog is open and drops some time after the click, so this
    // has to wait.
    QTRY_VERIFY(!flag_.visible());
    QCOMPARE(preferences_.getBool(account::firstUseManifestoShownKey(*user.id)), std::optional<bool>(true));

    QSignalSpy flagChanges(&flag_, &app_state::FirstUseManifestoFlag::visibleChanged);
    account::showFirstUseManifestoOnce(page_.get(), user);
    // The second call still runs a check, because the mark has to be read to know that it is
    // there. Reaching two changes means that the check is over, so the empty dialog list below is
    // a result and not just an early look.
    QTRY_COMPARE(flagChanges.count(), 2);  // set for the check, cleared at its end
    QTRY_VERIFY(dialogs().isEmpty());
  }

  void twoCallsInOneFrameShowItOnce() {
    const User user = author("1c000000-0000-4000-8000-000000000002");
    QSignalSpy flagChanges(&flag_, &app_state::FirstUseManifestoFlag::visibleChanged);
    account::showFirstUseManifestoOnce(page_.get(), user);
    account::showFirstUseManifestoOnce(page_.get(), user);
    QTRY_COMPARE(dialogs().size(), 1);
    // Gives a second dialog the time to appear before the count is taken again.
    settle();
    QCOMPARE(dialogs().size(), 1);
    closeDialog();
    QTRY_VERIFY(!flag_.visible());
    // One rise and one fall for both calls. A second check would have made it four.
    QCOMPARE(flagChanges.count(), 2);
  }

  void onlyAuthorsWithAnIdSeeIt_data() {
    QTest::addColumn<User>("user");
    User reader = author("1c000000-0000-4000-8000-000000000003");
    // A reader here has a viewerId and no authorId, but a valid id, so the role alone must keep
    // the manifesto away.
    reader.authorId.reset();
    reader.viewerId = Uuid::fromText(u"0c000000-0000-4000-8000-000000000001");
    User noId = author("1c000000-0000-4000-8000-000000000004");
    noId.id.reset();
    QTest::newRow("reader") << reader;
    QTest::newRow("no id") << noId;
    QTest::newRow("nil id") << author("00000000-0000-0000-0000-000000000000");
  }
  void onlyAuthorsWithAnIdSeeIt() {
    QFETCH(User, user);
    QSignalSpy flagChanges(&flag_, &app_state::FirstUseManifestoFlag::visibleChanged);
    account::showFirstUseManifestoOnce(page_.get(), user);
    settle();
    // These users are turned down before the flag is touched, unlike an author who has already
    // seen the manifesto and still causes two changes.
    QCOMPARE(flagChanges.count(), 0);
    QVERIFY(dialogs().isEmpty());
    QVERIFY(preferences_.keys().isEmpty());
  }

  void failingPreferencesClearTheFlagAndReleaseTheUser() {
    const User user = author("1c000000-0000-4000-8000-000000000005");
    FailingPreferences broken;
    QSignalSpy flagChanges(&flag_, &app_state::FirstUseManifestoFlag::visibleChanged);
    // The third argument is used in place of the preferences from the account context. The wait
    // below for both changes also keeps this local object alive until the check has ended.
    account::showFirstUseManifestoOnce(page_.get(), user, &broken);
    QTRY_COMPARE(flagChanges.count(), 2);
    QVERIFY(!flag_.visible());
    QVERIFY(dialogs().isEmpty());
    // The failed check does not block the next one.
    account::showFirstUseManifestoOnce(page_.get(), user);
    QTRY_COMPARE(dialogs().size(), 1);
    closeDialog();
    QTRY_VERIFY(!flag_.visible());
  }

  void pageGoneBeforeTheFrameShowsNothingAndReleasesTheUser() {
    const User user = author("1c000000-0000-4000-8000-000000000006");
    // A child of page_, so it sits in the same state scope and can be deleted without taking the
    // page along.
    auto* doomed = new QWidget(page_.get());
    QSignalSpy flagChanges(&flag_, &app_state::FirstUseManifestoFlag::visibleChanged);
    account::showFirstUseManifestoOnce(doomed, user);
    // Deleted before any event is processed, so the work scheduled for after the frame finds its
    // page gone.
    delete doomed;
    settle();
    QCOMPARE(flagChanges.count(), 0);
    // The same user again: had the lost call kept its hold on this user, no dialog would come up
    // here.
    account::showFirstUseManifestoOnce(page_.get(), user);
    QTRY_COMPARE(dialogs().size(), 1);
    closeDialog();
    QTRY_VERIFY(!flag_.visible());
  }
};

QTEST_MAIN(TestFirstUseManifesto)
#include "test_first_use_manifesto.moc"
