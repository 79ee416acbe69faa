// The settings page of the whole app against the stand-in server, by mouse and keyboard: renaming under
// moderation, destroying the account only on a long press, the appearance kept in the preferences file,
// and the version entry.
#include <QLineEdit>
#include <QSignalSpy>

#include "account/pages/account_tiles.h"
#include "account/pages/settings_page.h"
#include "account/settings_account.h"
#include "frame/theme/theme_scope.h"
#include "frame/theme/theme_settings_controller.h"
#include "frame/views/main_app.h"
#include "settings_app.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {
const QString kPhone = QStringLiteral("13800003333");
}  // namespace

class TestSettingsPage : public QObject {
  Q_OBJECT

  std::unique_ptr<SettingsApp> app_;
  // Set by startOnSettings(), so serverName() and the checks on the server's account data make
  // sense only after it.
  Uuid authUserId_;

  void startOnSettings() {
    // Signing in before start() means that the app opens directly on /settings and the sign-in
    // page is not passed through.
    authUserId_ = app_->signIn(kPhone, true, false).authUserId;
    AuthUserProfile profile;
    profile.authUserId = authUserId_;
    profile.userName = QStringLiteral("林老师");
    profile.email = QStringLiteral("lin@example.com");
    // The profile has to be on the server before the app starts, since the card shows what it
    // loads from there.
    standin::accountDataOf(app_->server).setProfile(profile);
    app_->start(QStringLiteral("/settings"));
    QTRY_VERIFY_WITH_TIMEOUT(tile("settings-user-name"), kBound);
  }
  // Looked up afresh on each call, because the page replaces its rows after a change and a pointer
  // kept from before could belong to an old row.
  account::ActionTile* tile(const char* name) const {
    return app_->find<account::ActionTile>(QString::fromLatin1(name));
  }
  // Reads the server's record and not the page, so a name that merely looks changed on screen is
  // noticed. A missing name comes back as an empty string.
  QString serverName() const {
    return standin::accountDataOf(app_->server).profileOf(authUserId_).userName.value_or(QString());
  }
  QLineEdit* renameField() const { return app_->find<QLineEdit>(QStringLiteral("rename-field")); }
  // Taken from the current page each time, so it follows a theme change and also a new run of the
  // app.
  const theme::AppTheme& shownTheme() const {
    return theme::ThemeScope::themeOf(app_->router()->currentPage());
  }

 private slots:
  void init() { app_ = std::make_unique<SettingsApp>(); }
  void cleanup() { app_.reset(); }

  void cardShowsTheProfile() {
    startOnSettings();
    QCOMPARE(tile("settings-user-name")->title(), QStringLiteral("林老师"));
    QCOMPARE(tile("settings-email")->title(), QStringLiteral("lin@example.com"));
    auto* page = qobject_cast<account::SettingsPage*>(app_->router()->currentPage());
    QVERIFY(page);
    // The text form covers the whole state at once: the name, the id, no picture and no dialog
    // open.
    QCOMPARE(page->settingsAccount()->state()->textForm(),
             QStringLiteral("SettingsAccountState(username: 林老师, userIdentifier: ") + authUserId_.text() +
                 QStringLiteral(", userImage: null, dialogShow: 0)"));
    SettingsApp::screenshot(app_->host.get(), QStringLiteral("settings-page-dark"));
    QTest::mouseClick(tile("mode-light"), Qt::LeftButton);
    // The app starts dark, so light proves that the tap took effect. The wait also keeps the
    // second picture from being taken too early.
    QTRY_VERIFY(!shownTheme().dark);
    SettingsApp::screenshot(app_->host.get(), QStringLiteral("settings-page-light"));
  }

  void rename_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("nameOnServer");
    QTest::addColumn<int>("calls");
    QTest::addColumn<bool>("answersFalse");  // the server keeps the name and answers false
    // Two leading blanks and a trailing one are cut off before the call, so the server stores the
    // bare name.
    QTest::newRow("trimmed") << "  新的名字 "
                             << "用户名修改成功"
                             << "新的名字" << 1 << false;
    // Nothing is left of three blanks after trimming, so the page refuses by itself: 0 calls, and
    // the old name stays.
    QTest::newRow("blank") << "   "
                           << "用户名不能为空"
                           << "林老师" << 0 << false;
    // The toast is the server's own message, passed on to the user instead of a general failure
    // text.
    QTest::newRow("refused by moderation")
        << "违规名字" << standin::AccountData::kRefusedNameMessage << "林老师" << 1 << false;
    // The call itself succeeds but its answer is false. The page has to treat that as a failure,
    // although no error was raised.
    QTest::newRow("answered false") << "新的名字"
                                    << "修改失败，请检查网络后重试"
                                    << "林老师" << 1 << true;
  }
  void rename() {
    QFETCH(QString, typed);
    QFETCH(QString, toast);
    QFETCH(QString, nameOnServer);
    QFETCH(int, calls);
    QFETCH(bool, answersFalse);
    startOnSettings();
    if (answersFalse) {
      // Replaces the handler that would store the name, so the server's record keeps the old one.
      app_->server.on(QStringLiteral("profile"), QStringLiteral("changeMyName"),
                      [](const standin::Call&) { return Json(false); });
    }
    QTest::mouseClick(tile("settings-user-name"), Qt::LeftButton);
    QTRY_VERIFY(renameField());
    QCOMPARE(renameField()->text(), QStringLiteral("林老师"));
    // The field opens with the current name, and the selection makes the typed text replace it
    // instead of being added to it.
    renameField()->selectAll();
    typeText(renameField(), typed);
    // Cleared so that the wait below can be met only by a message that follows this confirmation.
    app_->clearToasts();
    QTest::mouseClick(app_->find<QPushButton>(QStringLiteral("rename-confirm")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(toast), kBound);
    // Checked after the toast, when the attempt is over. A blank name gives 0 here and the other
    // rows 1.
    QCOMPARE(app_->server.callCount(QStringLiteral("profile"), QStringLiteral("changeMyName")), calls);
    QCOMPARE(serverName(), nameOnServer);
    // The expected toast decides the branch: it is the success message in the "trimmed" row and in
    // no other.
    const bool renamed = toast == QStringLiteral("用户名修改成功");
    if (renamed) {
      QTRY_VERIFY(!renameField());
      // The card reloads the user and shows the new name.
      QTRY_VERIFY_WITH_TIMEOUT(
          tile("settings-user-name") && tile("settings-user-name")->title() == nameOnServer, kBound);
    } else {
      // The dialog stays with what was typed.
      QVERIFY(renameField());
      // Compared with the raw input: in the blank row the field still holds its three blanks, so
      // trimming must not be written back into it.
      QCOMPARE(renameField()->text(), typed);
    }
  }

  void renameByKeyboard() {
    startOnSettings();
    tile("settings-user-name")->setFocus();
    // Space on the focused tile has to open the dialog just as a click does.
    QTest::keyClick(tile("settings-user-name"), Qt::Key_Space);
    QTRY_VERIFY(renameField());
    renameField()->selectAll();
    typeText(renameField(), QStringLiteral("王老师"));
    // Return inside the field confirms, without going to the confirm button.
    QTest::keyClick(renameField(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(serverName(), QStringLiteral("王老师"), kBound);
    QTRY_VERIFY(!renameField());
  }

  // Short taps first, which must give the warning and leave the account alone, then a real hold on
  // the same button, which destroys it.
  void destroyNeedsALongPress() {
    startOnSettings();
    QTest::mouseClick(app_->find<QPushButton>(QStringLiteral("destroy-account")), Qt::LeftButton);
    QPushButton* hold = nullptr;
    // The assignment sits inside the wait, so the search is repeated until the dialog has its
    // button, and hold then points to it.
    QTRY_VERIFY((hold = app_->find<QPushButton>(QStringLiteral("destroy-hold"))) != nullptr);
    auto* button = qobject_cast<account::LongPressButton*>(hold);
    QVERIFY(button);
    const QString warning = QStringLiteral(
        "请长按此按钮以确认销毁\n为防止误操作，需长按\"确定\"按钮才能执行销毁。此操作不可撤销。");
    // A click and a key press are short taps.
    QTest::mouseClick(hold, Qt::LeftButton);
    QTRY_VERIFY(app_->toasts().contains(warning));
    // Without this the warning from the click would still be listed, and the check after the key
    // press would pass whatever the key did.
    app_->clearToasts();
    hold->setFocus();
    QTest::keyClick(hold, Qt::Key_Space);
    QTRY_VERIFY(app_->toasts().contains(warning));
    // Counted before the long press, so both short taps together have sent nothing.
    QCOMPARE(app_->server.callCount(QStringLiteral("user"), QStringLiteral("deleteAccount")), 0);
    QVERIFY(app_->account().session->signedInUser());
    // Held down: the account goes and the app returns to the sign-in page.
    QSignalSpy held(button, &account::LongPressButton::longPressed);
    // Pressed and not released: the long press has to fire while the button is still down, not
    // when it is let go.
    QTest::mousePress(hold, Qt::LeftButton);
    QVERIFY(held.wait(kBound));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/phone-auth?step=sms"), kBound);
    // Exactly one call, although the button is still held down when the page has already changed.
    QCOMPARE(app_->server.callCount(QStringLiteral("user"), QStringLiteral("deleteAccount")), 1);
    QVERIFY(standin::accountDataOf(app_->server).isDeleted(authUserId_));
    QVERIFY(!app_->account().session->signedInUser());
    // The saved session must go too, or the next start would try to restore a deleted account.
    QVERIFY(!app_->keyStore.contains(QString::fromLatin1(SessionStore::kKey)));
    QTRY_VERIFY(app_->toasts().contains(QStringLiteral("账户已销毁")));
  }

  void failedDestroyKeepsTheSession_data() {
    QTest::addColumn<bool>("answersFalse");
    QTest::newRow("server error") << false;
    QTest::newRow("answered false") << true;
  }
  void failedDestroyKeepsTheSession() {
    QFETCH(bool, answersFalse);
    startOnSettings();
    // Installed after the page has loaded and before the dialog opens, so just the deletion is
    // affected. One row answers false, the other fails with a 500; both must look the same to the
    // user.
    app_->server.on(QStringLiteral("user"), QStringLiteral("deleteAccount"),
                    [answersFalse](const standin::Call&) {
                      if (answersFalse) return Json(false);
                      throw standin::Failure(500, "{}");
                    });
    QTest::mouseClick(app_->find<QPushButton>(QStringLiteral("destroy-account")), Qt::LeftButton);
    QPushButton* hold = nullptr;
    QTRY_VERIFY((hold = app_->find<QPushButton>(QStringLiteral("destroy-hold"))) != nullptr);
    QTest::mousePress(hold, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("操作失败，请稍后重试")), kBound);
    // Let go after the failure message, so the release cannot be what triggered the attempt.
    QTest::mouseRelease(hold, Qt::LeftButton);
    QVERIFY(app_->account().session->signedInUser());
    // The session survives in memory and in the key store, so the user is still signed in after a
    // restart as well.
    QVERIFY(app_->keyStore.contains(QString::fromLatin1(SessionStore::kKey)));
    QVERIFY(!app_->toasts().contains(QStringLiteral("账户已销毁")));
    QCOMPARE(app_->location(), QStringLiteral("/settings"));
    // The dialog stays open for another try.
    QVERIFY(app_->find<QPushButton>(QStringLiteral("destroy-hold")));
  }

  // Starts from blue and dark and changes both, so the second run cannot pass by falling back to
  // the defaults.
  void appearanceIsKeptAcrossARestart() {
    startOnSettings();
    QCOMPARE(shownTheme().palette, theme::AppThemePalette::blue);
    QVERIFY(shownTheme().dark);
    QTest::mouseClick(tile("palette-green"), Qt::LeftButton);
    QTest::mouseClick(tile("mode-light"), Qt::LeftButton);
    // The two taps are handled in order, so the wait covers the palette and the mode is then read
    // directly.
    QTRY_COMPARE(shownTheme().palette, theme::AppThemePalette::green);
    QVERIFY(!shownTheme().dark);
    // The card follows the choice (the old rows go after the tap that replaced them).
    QTRY_VERIFY(tile("palette-green")->findChild<QWidget*>(QStringLiteral("current-check")));
    QTRY_VERIFY(!tile("palette-blue")->findChild<QWidget*>(QStringLiteral("current-check")));

    // A new run over the same preferences file.
    app_->stop();
    // Opened again before the app starts, so the two values below come from the file and not from
    // something the new run wrote.
    app_->openPreferences();
    QCOMPARE(app_->preferences->getString(QStringLiteral("app_theme_palette_v1")),
             std::optional<QString>(QStringLiteral("green")));
    QCOMPARE(app_->preferences->getString(QStringLiteral("app_theme_mode_v1")),
             std::optional<QString>(QStringLiteral("light")));
    app_->start(QStringLiteral("/settings"));
    QTRY_COMPARE(shownTheme().palette, theme::AppThemePalette::green);
    QVERIFY(!shownTheme().dark);
    // The mark on the card has to agree with the restored theme, not just the colours.
    QTRY_VERIFY(tile("mode-light") &&
                tile("mode-light")->findChild<QWidget*>(QStringLiteral("current-check")));
  }

  void versionEntry_data() {
    QTest::addColumn<QString>("recommended");
    QTest::addColumn<QString>("toast");
    // An empty string leaves the configuration untouched, so there is no recommended version to
    // compare with.
    QTest::newRow("up to date") << ""
                                << "当前已是最新版本";
    // 9.0.0 is above the running 1.2.0, so an update is due. With no download page configured, the
    // user gets a message saying so.
    QTest::newRow("newer version recommended") << "9.0.0"
                                               << "未配置 macOS 下载页";
  }
  void versionEntry() {
    QFETCH(QString, recommended);
    QFETCH(QString, toast);
    if (!recommended.isEmpty()) {
      // The policy must be in place before startOnSettings() starts the app. The minimum of 1.0.0
      // lies below 1.2.0, so the app is merely advised to update and the page stays reachable.
      app_->setConfig(
          Json{{"versionPolicy",
                {{"minSupportedVersion", "1.0.0"}, {"recommendedVersion", toStdString(recommended)}}}});
    }
    // Set before the page is built, because the entry's title contains the version.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
    startOnSettings();
    account::ActionTile* entry = nullptr;
    // Assigns first and compares the title only when a tile was found, so the retries before the
    // page is ready do not touch a null pointer.
    QTRY_VERIFY((entry = tile("version-check")) && entry->title() == QStringLiteral("当前版本 1.2.0"));
    QCOMPARE(entry->subtitle(), QStringLiteral("检查更新"));
    app_->clearToasts();
    QTest::mouseClick(entry, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(toast), kBound);
    // One tap gives one message, so the two outcomes cannot be announced together.
    QCOMPARE(app_->toasts().size(), 1);
    // The application version belongs to the whole process and would otherwise outlast this test's
    // app.
    QCoreApplication::setApplicationVersion(QString());
  }
};

QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"
