// The SMS-code sign-in through the real page, by keyboard and mouse, against the stand-in server: where a
// sign-in leads, the messages of refused codes, the input checks and the consent box.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "account/device_stores.h"
#include "account/pages/sign_in_widgets.h"
#include "account_fixture.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {
const QString kPhone = QStringLiteral("13800001111");

}  // namespace

// The tests type and click as a user would, then compare the page, the toasts, the route and the
// calls the server counted. A typical path is startApp(), acceptAgreement(), requestCode() and
// typeCodeAndEnter(), in that order: without consent no code is sent, and without a code request
// the code field stays hidden.
class TestSmsSignInPage : public QObject {
  Q_OBJECT

  std::unique_ptr<AccountApp> app_;

  // The session is kept in memory, so unlike the lifecycle tests these need no key store service,
  // and no session passes from one test to the next.
  void startApp(const QString& location = QStringLiteral("/"), AppConfig config = {}) {
    app_->start(std::make_unique<MemorySecureStore>(), location, std::move(config));
  }
  // The finders return null until the page has built the widget, so tests wait for the phone field
  // before they use the others.
  QLineEdit* phoneField() { return app_->find<QLineEdit>(QStringLiteral("phone-field")); }
  QLineEdit* codeField() { return app_->find<QLineEdit>(QStringLiteral("code-field")); }
  QPushButton* button(const char* name) { return app_->find<QPushButton>(QString::fromLatin1(name)); }

  void acceptAgreement() {
    auto* box = app_->find<QCheckBox>(QStringLiteral("agreement-check"));
    QVERIFY(box);
    // Half the height in from the left edge, on both axes: in a box 48 high that is the point (24,
    // 24). It stays at the left end however wide the widget is.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    QVERIFY(box->isChecked());
  }
  // Types the number, asks for a code by mouse and waits until the code field is there.
  void requestCode(const QString& phone) {
    // The consent box has to be ticked before this helper is called. Otherwise the page answers
    // with a toast and the wait for the code field runs out.
    QTRY_VERIFY(phoneField());
    QTest::keyClicks(phoneField(), phone);
    QTest::mouseClick(button("send-code"), Qt::LeftButton);
    // The code field already exists while the page shows the phone step, so finding it proves
    // nothing; its visibility marks the next step.
    QTRY_VERIFY_WITH_TIMEOUT(codeField() && codeField()->isVisible(), 10000);
  }
  // Typing adds to what the field already holds, so a test that enters a second code clears the
  // field first.
  void typeCodeAndEnter(const QString& code) {
    QTest::keyClicks(codeField(), code);
    QTest::keyClick(codeField(), Qt::Key_Return);
  }

 private slots:
  void init() { app_ = std::make_unique<AccountApp>(); }
  void cleanup() { app_.reset(); }

  void signsInAndLandsWhereTheRulesSay_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    // "author" is a user with a role and a bound phone, so nothing stands between the sign-in and
    // the page first asked for.
    QTest::newRow("author goes home") << "author"
                                      << "/"
                                      << "/";
    QTest::newRow("author goes back to the return target") << "author"
                                                           << "/settings"
                                                           << "/settings";
    // Without a role the choice comes first, and /settings is carried along encoded as
    // %2Fsettings.
    QTest::newRow("no role picks a user type") << "plain"
                                               << "/settings"
                                               << "/pick-user-type?returnTo=%2Fsettings";
    // The unbound user has no role either, yet the binding page comes before the user-type choice.
    // The return target "/" is encoded as %2F.
    QTest::newRow("unbound phone binds first") << "unbound"
                                               << "/"
                                               << "/bind-phone?returnTo=%2F";
  }
  void signsInAndLandsWhereTheRulesSay() {
    QFETCH(QString, kind);
    QFETCH(QString, start);
    QFETCH(QString, expected);
    auto& user = app_->server.sms().addPhoneUser(kPhone, kind == QLatin1String("author"));
    // Changes the server's own record through the reference, before the sign-in asks about the
    // phone.
    if (kind == QLatin1String("unbound")) user.phoneBound = false;
    startApp(start);
    // Signed out, each start location leads to the sign-in page first.
    QTRY_VERIFY(app_->location().startsWith(QStringLiteral("/phone-auth")));
    acceptAgreement();
    // The blanks around the number must be cut before it is sent: the code is looked up below
    // under the bare number.
    requestCode(QStringLiteral("  ") + kPhone + QStringLiteral(" "));
    QVERIFY(app_->toasts().contains(QStringLiteral("验证码已发送")));
    typeCodeAndEnter(*app_->server.sms().lastCode(kPhone));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), expected, 10000);
    QCOMPARE(app_->connection->session().signedInUser()->authUserId, user.authUserId);
    // The method is read back through a store over the same preferences that the app uses.
    QCOMPARE(account::LastLoginMethodStore(&app_->preferences).read(), account::LastLoginMethod::sms);
  }

  // The number is not registered, so a correct code does not sign in. It leads to the password
  // setup with the verified number kept as pending.
  void newNumberGoesOnToPasswordSetup() {
    startApp(QStringLiteral("/settings"));
    QTRY_VERIFY(phoneField());
    acceptAgreement();
    requestCode(kPhone + QStringLiteral(" "));
    const QString code = *app_->server.sms().lastCode(kPhone);
    // A leading blank in front of the code, as when it is pasted carelessly. The pending state
    // below must hold the code without it.
    QTest::keyClicks(codeField(), QStringLiteral(" ") + code);
    QTest::mouseClick(button("verify-code"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/phone-auth?step=setup&returnTo=%2Fsettings"),
                              10000);
    const auto& pending = app_->pending.state();
    QVERIFY(pending);
    QCOMPARE(pending->phone, kPhone);
    QCOMPARE(pending->verificationCode, code);
    QVERIFY(pending->loginToken.startsWith(QStringLiteral("lt-")));
    // The login is left unfinished at this point: no session exists and finishLogin has not been
    // called, while the login token waits in the pending state.
    QVERIFY(!app_->connection->session().signedInUser());
    QCOMPARE(app_->server.callCount(QStringLiteral("smsIdp"), QStringLiteral("finishLogin")), 0);
  }

  void newCodeRequestForgetsAVerifiedNumber() {
    startApp();
    QTRY_VERIFY(phoneField());
    // Stands for a number verified earlier. Asking for a new code must drop it, even though the
    // number is the same, so that an old token is not used with the new request.
    app_->pending.set(
        {.phone = kPhone, .verificationCode = QStringLiteral("1"), .loginToken = QStringLiteral("lt-1")});
    acceptAgreement();
    requestCode(kPhone);
    QVERIFY(!app_->pending.state());
  }

  // "how" chooses what the test does to earn the refusal. Too many wrong codes and too many sends
  // share one message but reach it by different limits.
  void refusedCodesShowTheirMessage_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong") << "wrong"
                           << "验证码或手机号无效";
    QTest::newRow("expired") << "expired"
                             << "验证码已过期，请重新发送";
    QTest::newRow("too many wrong codes") << "attempts"
                                          << "操作过于频繁，请稍后再试";
    QTest::newRow("too many sends") << "sends"
                                    << "操作过于频繁，请稍后再试";
  }
  void refusedCodesShowTheirMessage() {
    QFETCH(QString, how);
    QFETCH(QString, message);
    app_->server.sms().addPhoneUser(kPhone, true);
    // With both limits at 1, a single wrong code or a single send uses up the allowance and the
    // next one is refused.
    app_->server.sms().maxWrongCodes = 1;
    app_->server.sms().maxSendsPerWindow = 1;
    startApp();
    QTRY_VERIFY(phoneField());
    acceptAgreement();
    requestCode(kPhone);
    const QString code = *app_->server.sms().lastCode(kPhone);
    // Drops the "code sent" message, because the list is compared as a whole at the end.
    app_->clearToasts();
    if (how == QLatin1String("sends")) {
      // requestCode() was the first send, so this is the second in the window and goes over the
      // limit of 1.
      QTest::mouseClick(button("resend-code"), Qt::LeftButton);
    } else {
      // The right code is typed in this row, so its age is the sole reason for the refusal.
      if (how == QLatin1String("expired")) app_->server.sms().expireCodes();
      if (how == QLatin1String("attempts")) {
        // Uses up the one wrong code allowed. The right code typed afterwards must be refused as
        // well, which separates this row from a plainly wrong code.
        typeCodeAndEnter(QStringLiteral("x"));
        // The first refusal has to arrive before the toasts are cleared, or it could turn up later
        // and be taken for the second.
        QTRY_VERIFY(!app_->toasts().isEmpty());
        app_->clearToasts();
        codeField()->clear();
      }
      // In the "wrong" row this is the first wrong code, still within the limit, so the message
      // speaks of the code and not of the number of tries.
      typeCodeAndEnter(how == QLatin1String("wrong") ? QStringLiteral("000000x") : code);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!app_->toasts().isEmpty(), 10000);
    // Compares the full list: one message, with nothing before or after it.
    QCOMPARE(app_->toasts(), QStringList{message});
    // The user stays on the page with the request, to correct the code or send again.
    QVERIFY(!app_->connection->session().signedInUser());
    QVERIFY(codeField()->isVisible());
    QVERIFY(app_->location().startsWith(QStringLiteral("/phone-auth")));
  }

  // One check at a time: first a good number without consent, then consent with a blank number.
  // Neither may reach the server or move on to the code step.
  void inputChecksChangeNothing() {
    startApp();
    QTRY_VERIFY(phoneField());
    QTest::keyClicks(phoneField(), kPhone);
    QTest::keyClick(phoneField(), Qt::Key_Return);
    // Looked for without waiting, since the check happens on the page before any call.
    QVERIFY(app_->toasts().contains(QStringLiteral("请先同意权限协议\n需要同意权限与用户协议后才能登录")));
    acceptAgreement();
    app_->clearToasts();
    // Blanks alone count as no number, so the message asks for one.
    phoneField()->setText(QStringLiteral("   "));
    QTest::mouseClick(button("send-code"), Qt::LeftButton);
    QVERIFY(app_->toasts().contains(QStringLiteral("请输入手机号")));
    QCOMPARE(app_->server.callCount(QStringLiteral("smsIdp"), QStringLiteral("startLogin")), 0);
    QVERIFY(!codeField()->isVisible());
  }

  // Three attempts in a row, by mouse, by Return and by a direct click, must add up to one
  // startLogin call.
  void secondPressWhileSendingIsIgnored() {
    startApp();
    QTRY_VERIFY(phoneField());
    acceptAgreement();
    QTest::keyClicks(phoneField(), kPhone);
    QTest::mouseClick(button("send-code"), Qt::LeftButton);
    QTest::keyClick(phoneField(), Qt::Key_Return);  // the form is hidden while loading; a direct press too:
    // Calls the button's click slot directly, because a hidden button cannot be reached with the
    // mouse.
    QMetaObject::invokeMethod(button("send-code"), "click");
    QTRY_VERIFY_WITH_TIMEOUT(codeField() && codeField()->isVisible(), 10000);
    QCOMPARE(app_->server.callCount(QStringLiteral("smsIdp"), QStringLiteral("startLogin")), 1);
  }

  void consentBoxFollowsTheAcceptedVersion_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<bool>("ticked");
    // The row leaves the version unconfigured, so the built-in default applies, and the stored
    // version equals it.
    QTest::newRow("default version accepted") << "2026-09-04"
                                              << "" << true;
    // A configured value of blanks is handed to the app as it is, and the app must treat it like a
    // missing one.
    QTest::newRow("blank configured version is the default") << "2026-09-04"
                                                             << "  " << true;
    // Consent belongs to one version: 2026-09-04 was accepted, 2027-01-01 is required, so the box
    // starts unticked.
    QTest::newRow("a new version asks again") << "2026-09-04"
                                              << "2027-01-01" << false;
    QTest::newRow("nothing accepted") << ""
                                      << "" << false;
  }
  void consentBoxFollowsTheAcceptedVersion() {
    QFETCH(QString, stored);
    QFETCH(QString, configured);
    QFETCH(bool, ticked);
    // Written before the app starts, as if an earlier run had accepted this version. An empty
    // string stands for no consent and stores nothing.
    if (!stored.isEmpty()) account::AgreementConsentStore(&app_->preferences).saveAcceptedVersion(stored);
    AppConfig config;
    // An empty string leaves the field unset, which keeps "not configured" apart from the row with
    // blanks.
    if (!configured.isEmpty()) config.agreementVersion = configured;
    startApp(QStringLiteral("/"), config);
    QTRY_VERIFY(phoneField());
    QCOMPARE(app_->find<QCheckBox>(QStringLiteral("agreement-check"))->isChecked(), ticked);
  }

  // Opening and reading the agreement is not consent: closing the dialog must leave both the box
  // and the preferences as they were.
  void agreementDialogTicksOnlyWhenAgreed_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("agree") << "agreement-agree" << true;
    QTest::newRow("close") << "agreement-close" << false;
  }
  void agreementDialogTicksOnlyWhenAgreed() {
    QFETCH(QString, button);
    QFETCH(bool, ticked);
    startApp();
    QTRY_VERIFY(phoneField());
    // Prepared before the click on the link, because the button it presses exists once the dialog
    // is open.
    clickInNextDialog(button);
    QTest::mouseClick(app_->find<QAbstractButton>(QStringLiteral("agreement-link")), Qt::LeftButton);
    QTRY_VERIFY(openDialogNamed(QStringLiteral("agreement-dialog")));
    // The box is read after the dialogs have settled. Read earlier, it would be unticked in both
    // rows.
    QVERIFY(dialogsSettled());
    QCOMPARE(app_->find<QCheckBox>(QStringLiteral("agreement-check"))->isChecked(), ticked);
    // The stored version and the tick must agree, or the next start would show a different state
    // from this one.
    QCOMPARE(app_->preferences.contains(QStringLiteral("accepted_agreement_version")), ticked);
  }

  // A missing or unknown step falls back to the SMS form, so an odd link still gives a usable
  // page.
  void stepChoosesTheForm_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("form");
    QTest::newRow("no step") << "/phone-auth"
                             << "sms-form";
    QTest::newRow("unknown step") << "/phone-auth?step=bogus"
                                  << "sms-form";
    QTest::newRow("sms") << "/phone-auth?step=sms"
                         << "sms-form";
    QTest::newRow("password") << "/phone-auth?step=password"
                              << "password-login-form";
    QTest::newRow("reset") << "/phone-auth?step=reset"
                           << "password-reset-form";
  }
  void stepChoosesTheForm() {
    QFETCH(QString, location);
    QFETCH(QString, form);
    startApp(location);
    auto* page = qobject_cast<account::PhoneAuthPage*>(app_->router->currentPage());
    QVERIFY(page);
    // Nobody is signed in, so the page goes to a form at once and not to one of its account-state
    // views.
    QCOMPARE(page->view(), account::PhoneAuthPage::View::form);
    QTRY_VERIFY(page->findChild<QWidget*>(form));
  }

  // A failed phone check normally brings up the checking view for a signed-in user. The reset step
  // is the exception: its form must stay usable even though the account state is unknown.
  void signedInWithUnknownAccountStateStillShowsTheResetForm() {
    const auto& user = app_->server.sms().addPhoneUser(kPhone, true);
    app_->server.on(QStringLiteral("phoneBind"), QStringLiteral("isPhoneBound"),
                    [](const standin::Call&) -> Json { throw standin::Failure(500, "{}"); });
    startApp(QStringLiteral("/phone-auth?step=reset"));
    auto session = app_->server.auth().issueSession(user.authUserId);
    // Connected before the session is set, so the end of the check is waited for from the start
    // and the view is read after the failure is known.
    QSignalSpy checked(app_->gate.get(), &account::AuthGate::checkFinished);
    app_->connection->session().updateSignedInUser(session);
    QVERIFY(checked.wait(10000));
    auto* page = qobject_cast<account::PhoneAuthPage*>(app_->router->currentPage());
    QVERIFY(page);
    QCOMPARE(page->view(), account::PhoneAuthPage::View::form);
  }

  void formIsAtMost360Wide_data() {
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("formWidth");
    // 800 less the two margins of 24 would leave 752, so the limit of 360 decides.
    QTest::newRow("wide window") << 800 << 360;
    // 380 - 2 * 24 = 332, which is below the limit, so the form fills the window between its
    // margins.
    QTest::newRow("narrow window") << 380 << 380 - 2 * 24;
  }
  void formIsAtMost360Wide() {
    QFETCH(int, windowWidth);
    QFETCH(int, formWidth);
    startApp();
    // Lifts any minimum size first, since that could stop the window from shrinking to 380.
    app_->window.setMinimumSize(0, 0);
    app_->window.resize(windowWidth, 1200);
    auto* form = app_->find<QWidget>(QStringLiteral("sms-form"));
    QVERIFY(form);
    // The layout is done after the resize, so the width is waited for.
    QTRY_COMPARE(form->width(), formWidth);
  }

  // The WeChat mark beside "微信一键登录" is the app's own picture, drawn at 22 × 22 in its colours.
  void wechatMarkIsDrawnFromTheAppsPicture() {
    startApp();
    QTRY_VERIFY(phoneField());
    auto* mark = app_->find<account::WechatBrandIcon>(QStringLiteral("wechat-brand-icon"));
    QVERIFY(mark);
    // Asked separately, so a picture that failed to load is reported as such and not as a wrong
    // colour.
    QVERIFY(mark->loaded());
    QCOMPARE(mark->size(), QSize(22, 22));
    // Renders the widget itself, so the checks below see the pixels a user would.
    const QImage drawn = mark->grab().toImage();
    QCOMPARE(drawn.pixelColor(11, 1), QColor(0x07, 0xc1, 0x60));  // the green ground
    bool white = false;
    // Walks along row 9 and stops at the first pure white pixel. The exact column does not matter,
    // so a small shift of the bubbles does not fail the test.
    for (int x = 0; x < drawn.width() && !white; ++x) white = drawn.pixelColor(x, 9) == QColor(Qt::white);
    QVERIFY2(white, "the speech bubbles");
  }

  void lastLoginBadgeFollowsWhileThePageIsOpen() {
    startApp();
    QTRY_VERIFY(phoneField());
    // A badge counts as shown when it exists and is visible, so the checks hold whether the page
    // hides a badge or removes it.
    const auto shown = [this](const char* name) {
      auto* badge = app_->find<QWidget>(QString::fromLatin1(name));
      return badge && badge->isVisible();
    };
    QVERIFY(!shown("last-login-sms") && !shown("last-login-password") && !shown("last-login-wechat"));
    // Saved from outside the page through a store of the test's own. The open page must notice the
    // change without being reloaded.
    account::LastLoginMethodStore(&app_->preferences).save(account::LastLoginMethod::password);
    QTRY_VERIFY(shown("last-login-password"));
    QVERIFY(!shown("last-login-sms"));
    account::LastLoginMethodStore(&app_->preferences).save(account::LastLoginMethod::wechat);
    QTRY_VERIFY(shown("last-login-wechat"));
    // The badge moves from one method to the next, so two are never left standing together.
    QVERIFY(!shown("last-login-password"));
    // The page reads the app's holder, not the preferences themselves.
    QCOMPARE(*app_->container.read(app_state::lastLoginMethodProvider).valueOrNull(),
             std::optional(app_state::LastLoginMethod::wechat));
  }

  void consentBoxStandsOutOnBothThemes_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void consentBoxStandsOutOnBothThemes() {
    QFETCH(bool, dark);
    // The theme is chosen before the app starts, so the page is built with it.
    app_->dark = dark;
    startApp();
    QTRY_VERIFY(phoneField());
    auto* box = app_->find<QCheckBox>(QStringLiteral("agreement-check"));
    const QPalette& p = box->palette();
    // The colour the other palette roles are measured against, taken from the box's own palette.
    const QColor background = p.color(QPalette::Window);
    // Unticked: the outline against the page; ticked: the filled box against the page and the check on it.
    QVERIFY2(contrast(p.color(QPalette::PlaceholderText), background) >= 3.0, "outline too faint");
    QVERIFY2(contrast(p.color(QPalette::Highlight), background) >= 3.0, "filled box too faint");
    QVERIFY2(contrast(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)) >= 3.0,
             "check too faint");
    // And the pixels say so: the unticked box's outline differs from the page around it.
    const QImage image = box->grab().toImage();
    // An 18 by 18 square in the middle of the widget. For a widget 48 by 48 it starts at (15, 15).
    const QRect outline((box->width() - 18) / 2, (box->height() - 18) / 2, 18, 18);
    // Halfway down the left side, away from the corners.
    const QColor edge = image.pixelColor(outline.left(), outline.center().y());
    // The painted pixel is held to a lower ratio than the palette colours above. On failure the
    // message names both colours.
    QVERIFY2(contrast(edge, background) >= 2.0,
             qPrintable(edge.name() + QStringLiteral(" on ") + background.name()));
  }

  // With VORLEN_SCREENSHOT_DIR set, leaves pictures of the steps there.
  void signInPagesInPictures_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  // Walks through the phone entry, the consent dialog, the code step and an error in one run, so
  // each picture shows a state reached by real input. It also fails when one of these steps cannot
  // be reached.
  void signInPagesInPictures() {
    QFETCH(bool, dark);
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    app_->server.sms().addPhoneUser(kPhone, true);
    app_->dark = dark;
    // Saved before the start, so the picture of the phone entry includes the badge of the last
    // method.
    account::LastLoginMethodStore(&app_->preferences).save(account::LastLoginMethod::sms);
    startApp();
    QTRY_VERIFY(phoneField());
    app_->screenshot(QStringLiteral("phone-entry-") + theme);
    // The second argument names the picture of the dialog, which has to be taken while it is open
    // and before the button is pressed.
    clickInNextDialog(QStringLiteral("agreement-agree"), QStringLiteral("consent-dialog-") + theme);
    QTest::mouseClick(app_->find<QAbstractButton>(QStringLiteral("agreement-link")), Qt::LeftButton);
    QTRY_VERIFY(app_->find<QCheckBox>(QStringLiteral("agreement-check"))->isChecked());
    requestCode(kPhone);
    // Keeps the "code sent" message out of the next picture, and lets the later wait react to the
    // refusal alone.
    app_->clearToasts();
    app_->screenshot(QStringLiteral("code-step-") + theme);
    typeCodeAndEnter(QStringLiteral("000000x"));
    QTRY_VERIFY_WITH_TIMEOUT(!app_->toasts().isEmpty(), 10000);
    app_->screenshot(QStringLiteral("error-message-") + theme);
  }

  // Ticking stores the accepted version and the text that was agreed to. Unticking must take back
  // both, and with them the birth-date declaration.
  void untickingClearsConsentAndDeclaration() {
    AppConfig config;
    config.agreementText = QStringLiteral("协议正文");
    startApp(QStringLiteral("/"), config);
    QTRY_VERIFY(phoneField());
    acceptAgreement();
    // No version is configured here, so the default is the one stored.
    QCOMPARE(app_->preferences.getString(QStringLiteral("accepted_agreement_version")),
             std::optional<QString>(QStringLiteral("2026-09-04")));
    QCOMPARE(app_->preferences.getString(QStringLiteral("cached_agreement_text")),
             std::optional<QString>(QStringLiteral("协议正文")));
    // Placed directly in the preferences, in the way of a declaration made earlier, so there is
    // something for the unticking to clear.
    app_->preferences.setValue(QStringLiteral("minor_declaration_birth_date"), QStringLiteral("2015-01-01"));
    auto* box = app_->find<QCheckBox>(QStringLiteral("agreement-check"));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    QVERIFY(!box->isChecked());
    // An empty key list is stricter than checking the three keys: nothing else may have been left
    // behind either.
    QVERIFY(app_->preferences.keys().isEmpty());
  }
};

QTEST_MAIN(TestSmsSignInPage)
#include "test_sms_sign_in_page.moc"
