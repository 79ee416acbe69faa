// The SMS password steps through the real pages, by keyboard and mouse, against the stand-in server:
// first password of a new number, password sign-in, the remembered password, and the reset by code.
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "account/device_stores.h"
#include "account/pages/password_login_form.h"
#include "account/password_login.h"
#include "account/phone_flow_steps.h"
#include "account_fixture.h"
#include "frame/feature_holders/phone_password_holders.h"
#include "frame/views/kit_button.h"
#include "screenshots.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// Both passwords meet all six rules, which the submit button demands. They must differ, because a
// reset to the old password is refused.
const QString kPhone = QStringLiteral("13800002222");
const QString kPassword = QStringLiteral("Abcdef1!");
const QString kNewPassword = QStringLiteral("Newpass2@");

}  // namespace

// Each test runs the whole app in its own window with its own server, preferences and password
// store, and opens one step of the phone flow by its location. Widgets are found by name among the
// visible ones, because several pages can exist at once and use the same names. Most tests type
// and click as a user would, then check the router's location, the toasts, the stores and what the
// server was asked.
class TestPasswordSignInPages : public QObject {
  Q_OBJECT

  std::unique_ptr<AccountApp> app_;

  // Starts with an empty secure store and so without a session, which makes the app open signed
  // out.
  void startApp(const QString& location) { app_->start(std::make_unique<MemorySecureStore>(), location); }

  // The shown widget of that name: pages that were left may linger until they are deleted.
  template <class W>
  W* shown(const QString& name) const {
    // isVisible() is also false when a parent is hidden, so widgets on a covered or left page are
    // passed over. Returns null if none is shown, which lets callers wait on the result.
    for (W* w : app_->window.findChildren<W*>(name)) {
      if (w->isVisible()) return w;
    }
    return nullptr;
  }
  QLineEdit* field(const char* name) const { return shown<QLineEdit>(QString::fromLatin1(name)); }
  // Looks for the common base class, so push buttons, tool buttons and links made as buttons are
  // found alike.
  QAbstractButton* button(const char* name) const {
    return shown<QAbstractButton>(QString::fromLatin1(name));
  }
  void tick(const char* name) {
    auto* box = shown<QCheckBox>(QString::fromLatin1(name));
    QVERIFY(box);
    const bool before = box->isChecked();
    // Clicks near the left edge, where the box itself is, since the middle of the widget may fall
    // on its label. The check below makes sure that the click really changed the state.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    QCOMPARE(box->isChecked(), !before);
  }
  void typeInto(const char* name, const QString& text) {
    // Waits for the field, as the step may still be opening. The keys are added to what the field
    // already holds, so a test that wants a new text clears it first.
    QTRY_VERIFY(field(name));
    QTest::keyClicks(field(name), text);
  }
  // Types the password and presses the step's submit button once the rules allow it.
  void submitPassword(const QString& password) {
    typeInto("password-field", password);
    // The button may be missing while a request runs and is disabled until all rules are met, so
    // both are awaited.
    QTRY_VERIFY(button("password-submit") && button("password-submit")->isEnabled());
    QTest::mouseClick(button("password-submit"), Qt::LeftButton);
  }
  void openPasswordStep() {
    startApp(QStringLiteral("/phone-auth?step=password"));
    QTRY_VERIFY(field("password-field"));
  }

 private slots:
  void init() { app_ = std::make_unique<AccountApp>(); }
  void cleanup() { app_.reset(); }

  void passwordStepReadsWellOnBothThemes_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void passwordStepReadsWellOnBothThemes() {
    QFETCH(bool, dark);
    // Set before the start, so the window is built in the wanted theme.
    app_->dark = dark;
    openPasswordStep();
    test::screenshot(&app_->window,
                     dark ? QStringLiteral("password-login-dark") : QStringLiteral("password-login-light"));
    // Each text against the page colour of the theme it sits in.
    QWidget* link = button("forgot-password-link");
    QVERIFY(link);
    const QPalette& theme = link->palette();
    QVERIFY2(test::contrast(theme.color(QPalette::Link), theme.color(QPalette::Window)) >= 3.0,
             "link too faint");
    for (QLabel* label : app_->window.findChildren<QLabel*>()) {
      // Hidden and empty labels show no text, so their colours do not matter.
      if (!label->isVisible() || label->text().isEmpty()) continue;
      // A label may paint with another role than the usual text colour, so the role is asked for
      // and not assumed.
      const QColor text = label->palette().color(label->foregroundRole());
      QVERIFY2(test::contrast(text, label->palette().color(QPalette::Window)) >= 3.0,
               qPrintable(label->text()));
    }
  }

  // Every password step draws its arrows as glyphs of the icon font (no stock Qt arrow left), its note
  // starts where the form does, and "显示" is as tall as the field beside it; both looks.
  void passwordStepsDrawTheirArrowsAsGlyphs_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("dark");
    // Two looks and three steps give six rows, tagged like "setup dark".
    for (bool dark : {false, true}) {
      for (const char* step : {"setup", "reset", "password"})
        QTest::addRow("%s %s", step, dark ? "dark" : "light") << QString::fromLatin1(step) << dark;
    }
  }
  void passwordStepsDrawTheirArrowsAsGlyphs() {
    QFETCH(QString, step);
    QFETCH(bool, dark);
    app_->dark = dark;
    // The set-up step needs a verified number. Without one it goes back to the code step, and
    // there would be no form to check.
    if (step == u"setup")
      app_->pending.set({.phone = kPhone,
                         .verificationCode = QStringLiteral("123456"),
                         .loginToken = QStringLiteral("lt-1")});
    if (step == u"password") {
      // Two saved numbers make the picker button appear, which the glyph checks below need.
      account::SavedPhoneAccounts saved(&app_->preferences, &app_->passwords);
      // The store is a parameter and not a capture: captures live in the lambda object, which is
      // gone after this statement, while a parameter belongs to the coroutine. The task is not
      // awaited, so the saves are expected to finish during the call.
      [](account::SavedPhoneAccounts& s) -> QCoro::Task<void> {
        co_await s.save(QStringLiteral("13800004444"), QStringLiteral("Other4$x"), false);
        co_await s.save(kPhone, kPassword, true);
      }(saved);
    }
    startApp(QStringLiteral("/phone-auth?step=") + step);
    QTRY_VERIFY(field("phone-field"));
    // Any arrow type other than NoArrow would be drawn by the Qt style and not by the icon font.
    for (QToolButton* button : app_->window.findChildren<QToolButton*>())
      QVERIFY2(button->arrowType() == Qt::NoArrow, qPrintable(button->objectName()));
    // Gives no value when the button is missing or is of another class, so the comparison fails
    // with a message and nothing is dereferenced.
    const auto glyph = [this](const char* name) {
      auto* kit = qobject_cast<views::KitButton*>(button(name));
      return kit ? kit->appIcon() : std::nullopt;
    };
    if (step == u"password") {
      // The two toggles use different pairs: the picker turns from down to up when opened, the
      // rules from right to down.
      QCOMPARE(glyph("saved-phones-button"), std::optional(views::AppIcon::chevronDown));
      QTest::mouseClick(button("saved-phones-button"), Qt::LeftButton);
      QCOMPARE(glyph("saved-phones-button"), std::optional(views::AppIcon::chevronUp));
      QCOMPARE(glyph("password-rules-toggle"), std::optional(views::AppIcon::chevronRight));
      QTest::mouseClick(button("password-rules-toggle"), Qt::LeftButton);
      QCOMPARE(glyph("password-rules-toggle"), std::optional(views::AppIcon::chevronDown));
    } else {
      QCOMPARE(glyph("back-button"), std::optional(views::AppIcon::arrowBack));
    }
    if (step == u"setup") {
      QCOMPARE(button("password-visibility")->height(), field("password-field")->height());
      // The note's first ink column is the form's: that of the label "手机号" above the field.
      const QImage picture = app_->window.grab().toImage();
      // Returns the window column where a widget's text begins. It takes the background colour
      // from a pixel near the top right corner, where these left-aligned labels have no text, then
      // goes through the columns from the left until a pixel stands out from it. The result is -1
      // if nothing does.
      const auto firstInk = [&picture, this](QWidget* w) {
        const QRect r(w->mapTo(&app_->window, QPoint()), w->size());
        const QRgb fill = picture.pixel(r.right() - 1, r.top() + 1);
        for (int x = r.left(); x <= r.right(); ++x)
          for (int y = r.top(); y <= r.bottom(); ++y)
            if (contrast(QColor(picture.pixel(x, y)), QColor(fill)) >= 2.0) return x;
        return -1;
      };
      QLabel* note = nullptr;
      QLabel* phoneLabel = nullptr;
      // Both labels are picked by their text, and hidden ones are skipped because their place in
      // the picture shows something else.
      for (QLabel* label : app_->window.findChildren<QLabel*>()) {
        if (!label->isVisible()) continue;
        if (label->text() == u"验证码已通过，请设置短信密码后继续。") note = label;
        if (label->text() == u"手机号") phoneLabel = label;
      }
      QVERIFY(note && phoneLabel);
      // Two columns of tolerance, because the first characters of the two texts do not begin at
      // quite the same distance from their edge.
      QVERIFY2(qAbs(firstInk(note) - firstInk(phoneLabel)) <= 2,
               qPrintable(QStringLiteral("the note starts at %1, the form at %2")
                              .arg(firstInk(note))
                              .arg(firstInk(phoneLabel))));
    }
    VORLEN_CHECK_VIEW(&app_->window, QStringLiteral("password-%1-%2").arg(step, dark ? "dark" : "light"));
  }

  void newNumberSetsItsFirstPasswordAndSignsIn() {
    // Asks for a page that needs a session. The app shows the sign-in instead and keeps the wanted
    // page as returnTo, which is followed through every step below.
    startApp(QStringLiteral("/settings"));
    QTRY_VERIFY(field("phone-field"));
    tick("agreement-check");
    typeInto("phone-field", kPhone);
    QTest::mouseClick(button("send-code"), Qt::LeftButton);
    // The code field appears after the server has accepted the number, so from here on lastCode
    // has a value to read.
    QTRY_VERIFY_WITH_TIMEOUT(field("code-field"), 10000);
    const QString code = *app_->server.sms().lastCode(kPhone);
    QTest::keyClicks(field("code-field"), code);
    QTest::keyClick(field("code-field"), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/phone-auth?step=setup&returnTo=%2Fsettings"),
                              10000);
    QTRY_VERIFY(field("password-field"));
    QCOMPARE(field("phone-field")->text(), kPhone);
    // The code was verified for this number, so it can no longer be changed.
    QVERIFY(!field("phone-field")->isEnabled());
    test::screenshot(&app_->window, QStringLiteral("password-setup"));

    submitPassword(kPassword);
    // A new account has no role yet: it picks a user type, then goes back to where it wanted to go.
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/pick-user-type?returnTo=%2Fsettings"),
                              10000);
    QVERIFY(app_->connection->session().signedInUser());
    // Asks the server itself whether the password arrived as typed.
    QVERIFY(app_->server.sms().passwordMatches(kPhone, kPassword));
    // The bookkeeping ends once the sign-in has been completed.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->pending.state(), 10000);
    // The method remembered is sms, although a password was set on the way: the sign-in was made
    // with a code.
    QCOMPARE(account::LastLoginMethodStore(&app_->preferences).read(), account::LastLoginMethod::sms);
    // The set-up keeps no saved account: that belongs to the password sign-in.
    QVERIFY(account::SavedPhoneAccounts(&app_->preferences, &app_->passwords).listPhones().isEmpty());
  }

  void setupWithAnExpiredLoginTokenSaysSo() {
    // The same form as in the other tests, but with a login token that the server refuses as
    // expired.
    app_->pending.set({.phone = kPhone,
                       .verificationCode = QStringLiteral("123456"),
                       .loginToken = QStringLiteral("lt-expired")});
    startApp(QStringLiteral("/phone-auth?step=setup"));
    submitPassword(kPassword);
    QTRY_COMPARE_WITH_TIMEOUT(app_->toasts(),
                              QStringList{QStringLiteral("短信验证已失效，请返回重新获取验证码")}, 10000);
    // A refusal changes nothing: the step, the missing session and the verified number all stay as
    // they were, so another try is possible.
    QCOMPARE(app_->location(), QStringLiteral("/phone-auth?step=setup"));
    QVERIFY(!app_->connection->session().signedInUser());
    QVERIFY(app_->pending.state());
    QTRY_VERIFY(button("password-submit"));  // the form is back for another try
  }

  void setupWithoutAVerifiedNumberGoesBackToTheCodeStep() {
    // No verified number was put into app_->pending, so there is nothing that a password could be
    // set for.
    startApp(QStringLiteral("/phone-auth?step=setup"));
    QTRY_COMPARE(app_->location(), QStringLiteral("/phone-auth?step=sms"));
  }

  // A sign-in that went on elsewhere leaves the set-up page lingering until it is deleted; what it does
  // then (its verified number is cleared after the sign-in) must not take the router back to a step.
  void aStepThatWasLeftNeverMovesTheRouter() {
    app_->pending.set({.phone = kPhone,
                       .verificationCode = QStringLiteral("123456"),
                       .loginToken = QStringLiteral("lt-1")});
    startApp(QStringLiteral("/phone-auth?step=setup&returnTo=%2Fsettings"));
    QTRY_VERIFY(field("password-field"));
    // Any widget of the set-up page will do. The QPointer shows whether the page still exists
    // after the router has moved on.
    QPointer<QWidget> left = field("password-field");
    app_->router->go(QStringLiteral("/phone-auth?step=password"));
    // The page must still be alive here, or the two calls below would get a null pointer and not
    // test a page that was left.
    QVERIFY(left);
    account::goToPhoneFlowStep(left, router::PhoneFlowScreen::smsLogin);
    account::leavePhoneFlowStep(left, router::PhoneFlowScreen::smsLogin);
    // Both calls asked for the code step. The location is unchanged, because the page they came
    // from is no longer the current one.
    QCOMPARE(app_->location(), QStringLiteral("/phone-auth?step=password"));
  }

  void passwordSignIn_data() {
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");  // empty: signed in
    QTest::newRow("right password") << kPhone << kPassword << QString();
    // Spaces around the number are removed for the request, so this signs in.
    QTest::newRow("spaces around the number")
        << QStringLiteral(" ") + kPhone + QStringLiteral(" ") << kPassword << QString();
    // Meets all six rules, so the form lets it through and the refusal comes from the server.
    QTest::newRow("wrong password") << kPhone << QStringLiteral("Abcdef1?")
                                    << QStringLiteral("账号或密码错误，请检查后重试");
    // The password is not trimmed like the number. The leading space is half-width and passes the
    // rules, so the server gets nine characters and refuses them.
    QTest::newRow("password sent as typed")
        << kPhone << QStringLiteral(" Abcdef1!") << QStringLiteral("账号或密码错误，请检查后重试");
    // The same message as for a wrong password, so the answer does not tell whether the number has
    // an account.
    QTest::newRow("unknown number") << QStringLiteral("13900000000") << kPassword
                                    << QStringLiteral("账号或密码错误，请检查后重试");
    // This number has an account but never set a password, and is told to set one.
    QTest::newRow("number without a password")
        << QStringLiteral("13800003333") << kPassword << QStringLiteral("请设置短信密码后继续");
  }
  void passwordSignIn() {
    QFETCH(QString, phone);
    QFETCH(QString, password);
    QFETCH(QString, message);
    app_->server.sms().addPhoneUser(kPhone, true);
    app_->server.sms().setPassword(kPhone, kPassword);
    // A second account without a setPassword call, for the last data row.
    app_->server.sms().addPhoneUser(QStringLiteral("13800003333"), true);
    openPasswordStep();
    test::screenshot(&app_->window, QStringLiteral("password-login"));
    tick("agreement-check");
    typeInto("phone-field", phone);
    submitPassword(password);
    if (message.isEmpty()) {
      QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), 10000);
      QCOMPARE(account::LastLoginMethodStore(&app_->preferences).read(), account::LastLoginMethod::password);
      return;
    }
    // The whole list is compared, so a second toast would fail the test too.
    QTRY_COMPARE_WITH_TIMEOUT(app_->toasts(), QStringList{message}, 10000);
    QVERIFY(!app_->connection->session().signedInUser());
    // The form comes back with what was typed.
    QTRY_VERIFY(field("password-field"));
    // Both fields come back exactly as typed, spaces included, so a typing error can be corrected.
    QCOMPARE(field("password-field")->text(), password);
    QCOMPARE(field("phone-field")->text(), phone);
  }

  void badInputNeverReachesTheServer_data() {
    QTest::addColumn<bool>("consent");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("message");
    QTest::newRow("no consent") << false << kPhone
                                << QStringLiteral("请先同意权限协议\n需要同意权限与用户协议后才能登录");
    // Consent is asked for first: with both missing, the message is about consent alone.
    QTest::newRow("no consent, no number")
        << false << QString() << QStringLiteral("请先同意权限协议\n需要同意权限与用户协议后才能登录");
    // Three spaces are not an empty field, but after trimming no number is left.
    QTest::newRow("blank number") << true << QStringLiteral("   ") << QStringLiteral("请输入手机号");
  }
  void badInputNeverReachesTheServer() {
    QFETCH(bool, consent);
    QFETCH(QString, phone);
    QFETCH(QString, message);
    openPasswordStep();
    if (consent) tick("agreement-check");
    typeInto("phone-field", phone);
    submitPassword(kPassword);
    QTRY_COMPARE_WITH_TIMEOUT(app_->toasts(), QStringList{message}, 10000);
    // The check happens in the app: the server never saw a sign-in request, and no account was
    // saved either.
    QCOMPARE(app_->server.callCount(QStringLiteral("smsIdp"), QStringLiteral("loginWithPassword")), 0);
    QVERIFY(account::SavedPhoneAccounts(&app_->preferences, &app_->passwords).listPhones().isEmpty());
  }

  void aDoublePressSendsOneRequest() {
    app_->server.sms().addPhoneUser(kPhone, true);
    app_->server.sms().setPassword(kPhone, kPassword);
    openPasswordStep();
    tick("agreement-check");
    // The controller is called directly, because the form may be taken away after the first click
    // and a second one would then hit nothing.
    auto* form = app_->window.findChild<account::PasswordLoginForm*>();
    QVERIFY(form);
    form->controller().submit(form, kPhone, kPassword);
    // No event runs between the two calls, so this one arrives while the first request is still
    // open and has to be ignored.
    form->controller().submit(form, kPhone, kPassword);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), 10000);
    QCOMPARE(app_->server.callCount(QStringLiteral("smsIdp"), QStringLiteral("loginWithPassword")), 1);
  }

  void rememberedPasswordFillsTheFieldNextTime() {
    app_->server.sms().addPhoneUser(kPhone, true);
    app_->server.sms().setPassword(kPhone, kPassword);
    openPasswordStep();
    // With no saved number there is nothing to pick, so the picker button is not shown.
    QVERIFY(!shown<QPushButton>(QStringLiteral("saved-phones-button")));
    tick("agreement-check");
    typeInto("phone-field", kPhone);
    // After the number: a new number takes its own (here: no) remember flag.
    tick("remember-password");
    submitPassword(kPassword);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), 10000);
    // The password is in the key store only.
    const QString key = QStringLiteral("phone_acct:%1:password").arg(kPhone);
    QCOMPARE(app_->passwords.values[key], kPassword);
    // Goes through every stored preference and looks for the password both as plain text and as
    // Base64. Values that are not text give no string and are passed over.
    for (const QString& k : app_->preferences.keys()) {
      const auto text = app_->preferences.getString(k);
      QVERIFY2(!text || (!text->contains(kPassword) &&
                         !text->contains(QString::fromLatin1(kPassword.toUtf8().toBase64()))),
               qPrintable(k));
    }

    // Signed out on the next start: the number and its password are filled in once.
    app_->restart(std::make_unique<MemorySecureStore>(), QStringLiteral("/phone-auth?step=password"));
    // The field is missing while the new window is built. An empty text takes its place, so the
    // wait goes on without touching a null pointer.
    QTRY_COMPARE(field("password-field") ? field("password-field")->text() : QString(), kPassword);
    QCOMPARE(field("phone-field")->text(), kPhone);
    QVERIFY(shown<QCheckBox>(QStringLiteral("remember-password"))->isChecked());
    // The rules reflect the filled-in password, so it can be sent at once.
    QTRY_VERIFY(button("password-submit")->isEnabled());

    // Typing the number again by hand keeps the remember flag but not the password.
    field("phone-field")->clear();
    QTest::keyClicks(field("phone-field"), kPhone);
    QTRY_VERIFY(field("password-field")->text().isEmpty());
    QVERIFY(shown<QCheckBox>(QStringLiteral("remember-password"))->isChecked());
    // The rules follow the emptied field, so the button is off again.
    QVERIFY(!button("password-submit")->isEnabled());
  }

  void pickingASavedNumberTakesItsRememberedPassword() {
    // Saves one number without its password and one with it, so that picking either shows a
    // different result.
    account::SavedPhoneAccounts saved(&app_->preferences, &app_->passwords);
    [](account::SavedPhoneAccounts& s) -> QCoro::Task<void> {
      co_await s.save(QStringLiteral("13800004444"), QStringLiteral("Other4$x"), false);
      co_await s.save(kPhone, kPassword, true);
    }(saved);
    openPasswordStep();
    // The number saved last heads the list and is filled in when the step opens.
    QTRY_COMPARE(field("password-field")->text(), kPassword);
    auto* picker = shown<QAbstractButton>(QStringLiteral("saved-phones-button"));
    QVERIFY(picker);
    QTest::mouseClick(picker, Qt::LeftButton);
    auto* list = shown<QListWidget>(QStringLiteral("saved-phones-list"));
    QVERIFY(list);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), kPhone);
    // The click goes to the viewport, since that is the widget which receives the mouse in a list
    // view, and visualItemRect gives its place in viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTRY_COMPARE(field("phone-field")->text(), QStringLiteral("13800004444"));
    // The password of the previous number must not stay behind under the new one.
    QCOMPARE(field("password-field")->text(), QString());
    QVERIFY(!shown<QCheckBox>(QStringLiteral("remember-password"))->isChecked());

    QTest::mouseClick(picker, Qt::LeftButton);
    // kPhone is still the first item: picking the other number did not change the order, as only a
    // save does here.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTRY_COMPARE(field("password-field")->text(), kPassword);
    QVERIFY(shown<QCheckBox>(QStringLiteral("remember-password"))->isChecked());
    // The filled-in password goes through the rules as if it had been typed, so the button is on
    // at once.
    QVERIFY(button("password-submit")->isEnabled());
  }

  void resetByCodeThenSignInWithTheNewPassword() {
    app_->server.sms().addPhoneUser(kPhone, true);
    app_->server.sms().setPassword(kPhone, kPassword);
    // The old password is remembered beforehand, so the test can show that the reset removes it.
    account::SavedPhoneAccounts saved(&app_->preferences, &app_->passwords);
    [](account::SavedPhoneAccounts& s) -> QCoro::Task<void> {
      co_await s.save(kPhone, kPassword, true);
    }(saved);
    openPasswordStep();
    QTest::mouseClick(button("forgot-password-link"), Qt::LeftButton);
    QTRY_COMPARE(app_->location(), QStringLiteral("/phone-auth?step=reset"));
    typeInto("phone-field", kPhone);
    QTest::mouseClick(button("send-code"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(field("code-field"), 10000);
    // The wording is conditional and so does not tell whether the number is known.
    QVERIFY(app_->toasts().contains(QStringLiteral("如果该手机号支持重置，我们已发送验证码")));
    QTest::keyClicks(field("code-field"), *app_->server.sms().lastCode(kPhone));
    QTest::mouseClick(button("verify-code"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(field("password-field"), 10000);
    QVERIFY(!field("phone-field")->isEnabled());
    // The sign-in page below still holds the remembered password; this form's rules start afresh.
    QTRY_COMPARE(shown<QWidget>(QStringLiteral("password-rule-5"))->findChild<QCheckBox*>()->isChecked(),
                 true);
    QVERIFY(!shown<QWidget>(QStringLiteral("password-rule-0"))->findChild<QCheckBox*>()->isChecked());
    QVERIFY(!button("password-submit")->isEnabled());
    test::screenshot(&app_->window, QStringLiteral("password-reset"));
    // Toasts add up in this list, so the earlier ones are removed before the exact comparison
    // below.
    app_->clearToasts();

    // The old password again: refused, and the step stays for another try.
    submitPassword(kPassword);
    QTRY_COMPARE_WITH_TIMEOUT(app_->toasts(), QStringList{QStringLiteral("新密码不能与旧密码相同")}, 10000);
    QTRY_VERIFY(field("password-field"));
    app_->clearToasts();

    // The refused password is still in the field, and the new one would be typed behind it.
    field("password-field")->clear();
    submitPassword(kNewPassword);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/phone-auth?step=password"), 10000);
    QVERIFY(app_->toasts().contains(QStringLiteral("密码已重置，请使用新密码登录")));
    // The number heads the list again, with nothing remembered.
    QTRY_COMPARE(field("phone-field") ? field("phone-field")->text() : QString(), kPhone);
    QCOMPARE(field("password-field")->text(), QString());
    QVERIFY(!shown<QCheckBox>(QStringLiteral("remember-password"))->isChecked());
    // The remembered password is the old one and no longer valid, so it has to leave the key store
    // as well.
    QVERIFY(!app_->passwords.values.contains(QStringLiteral("phone_acct:%1:password").arg(kPhone)));

    // The step was opened anew and asks for consent again, even though the number is already
    // filled in.
    tick("agreement-check");
    submitPassword(kNewPassword);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), 10000);
  }

  void samePasswordBannerShowsItsDialog() {
    app_->server.sms().addPhoneUser(kPhone, true);
    app_->server.sms().setPassword(kPhone, kPassword);
    // A title of spaces counts as missing and is replaced by "提示". The body has spaces around it
    // and is shown without them.
    app_->server.sms().samePasswordBanner = {
        .enabled = true, .title = QStringLiteral("  "), .body = QStringLiteral(" 请换一个密码 ")};
    startApp(QStringLiteral("/phone-auth?step=reset"));
    typeInto("phone-field", kPhone);
    // This test confirms the number and the code with Return, while the reset test above uses the
    // buttons.
    QTest::keyClick(field("phone-field"), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(field("code-field"), 10000);
    QTest::keyClicks(field("code-field"), *app_->server.sms().lastCode(kPhone));
    QTest::keyClick(field("code-field"), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(field("password-field"), 10000);
    app_->clearToasts();
    submitPassword(kPassword);
    QTRY_VERIFY_WITH_TIMEOUT(app_->window.findChild<QWidget*>(QStringLiteral("same-password-dialog")), 10000);
    auto* dialog = app_->window.findChild<QWidget*>(QStringLiteral("same-password-dialog"));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("提示"));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("same-password-body"))->text(),
             QStringLiteral("请换一个密码"));
    // The dialog takes the place of the toast that this refusal shows when no banner is set.
    QVERIFY(app_->toasts().isEmpty());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("same-password-ok")), Qt::LeftButton);
  }

  void resetOfANumberWithoutPasswordGoesToTheCodeSignIn() {
    // The account exists but has no password, so there is nothing to reset.
    app_->server.sms().addPhoneUser(kPhone, true);
    startApp(QStringLiteral("/phone-auth?step=reset"));
    typeInto("phone-field", kPhone);
    QTest::mouseClick(button("send-code"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(field("code-field"), 10000);
    QTest::keyClicks(field("code-field"), *app_->server.sms().lastCode(kPhone));
    QTest::mouseClick(button("verify-code"), Qt::LeftButton);
    // The refusal comes after the code was verified, and the user is sent to the sign-in where a
    // first password can be set.
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/phone-auth?step=sms"), 10000);
    QVERIFY(app_->toasts().contains(
        QStringLiteral("该手机号尚未设置过短信密码，请先使用短信验证码登录完成首次设密")));
    // Back on the reset step later, the flow starts from the number again.
    app_->router->go(QStringLiteral("/phone-auth?step=reset"));
    // The button for sending a code belongs to the first stage, so the abandoned request was
    // forgotten.
    QTRY_VERIFY(button("send-code"));
  }

  void leavingTheResetPageDuringARequestShowsNothingAndNeverABusyPage() {
    // The answer waits until the page has been left.
    auto answer = std::make_shared<standin::DeferredAnswer>();
    app_->server.onRaw(
        QStringLiteral("smsIdp"), QStringLiteral("startPasswordReset"),
        [answer](const standin::Call&) { return standin::Response{.deferred = answer}; },
        standin::Access::open);
    startApp(QStringLiteral("/phone-auth?step=reset"));
    typeInto("phone-field", kPhone);
    QTest::mouseClick(button("send-code"), Qt::LeftButton);
    const auto& reset = feature_holders::phonePasswordResetControllerProvider;
    // Read from the provider and not from the page, since the page will be gone when the request
    // ends. It must be busy before leaving, or the test would not have a request in flight.
    QTRY_VERIFY(app_->container.read(reset).busy);
    app_->router->go(QStringLiteral("/phone-auth?step=password"));
    // The answer is a JSON string with a fresh id, which becomes the resetRequestId checked below.
    answer->resolve(standin::Response{.body = dumpJson(Json(Uuid::generate().text().toStdString()))});
    QTRY_VERIFY_WITH_TIMEOUT(!app_->container.read(reset).busy, 10000);
    // The answer is kept although nobody was looking at the page, so the user can go on with the
    // code later.
    QVERIFY(app_->container.read(reset).resetRequestId);
    QVERIFY(app_->toasts().isEmpty());
    app_->router->go(QStringLiteral("/phone-auth?step=reset"));
    // The stored request id opens the step at the code stage, and the busy view is gone because
    // busy was cleared without the page.
    QTRY_VERIFY(button("verify-code"));
    QVERIFY(!shown<QWidget>(QStringLiteral("password-reset-busy")));
  }

  void aResetLeftHalfWayIsFoundInTheSameStep() {
    app_->server.sms().addPhoneUser(kPhone, true);
    app_->server.sms().setPassword(kPhone, kPassword);
    startApp(QStringLiteral("/phone-auth?step=reset"));
    typeInto("phone-field", kPhone);
    QTest::mouseClick(button("send-code"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(button("verify-code"), 10000);
    // Leaves through the router and not by the step's own link. The progress is held outside the
    // page, so it survives this.
    app_->router->go(QStringLiteral("/phone-auth?step=password"));
    QTRY_VERIFY(field("password-field"));
    app_->router->go(QStringLiteral("/phone-auth?step=reset"));
    QTRY_VERIFY(button("verify-code"));
    QCOMPARE(field("phone-field")->text(), kPhone);
    // The back link starts over.
    QTest::mouseClick(button("password-login-link"), Qt::LeftButton);
    QTRY_COMPARE(app_->location(), QStringLiteral("/phone-auth?step=password"));
    app_->router->go(QStringLiteral("/phone-auth?step=reset"));
    QTRY_VERIFY(button("send-code"));
  }
};

QTEST_MAIN(TestPasswordSignInPages)
#include "test_password_sign_in_pages.moc"
