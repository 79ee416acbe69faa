// Phone binding through the real bind page, by keyboard and mouse, against the stand-in server: an
// account without a bound phone binds one and reaches its return target, refused codes, a number of
// another account (switching to it, or not), and input that never reaches the server.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "account/pages/bind_phone_page.h"
#include "account_fixture.h"
#include "await_task.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// The number of the account that openBindPage signs in. That helper clears the account's
// phoneBound flag, so the guard still asks for a phone.
const QString kOwnPhone = QStringLiteral("13900001111");
// No account holds this number when a test starts, so userOfPhone(kNewPhone) stays null until a
// bind has gone through.
const QString kNewPhone = QStringLiteral("13900002222");
// Taken just in the tests that call addOwnerOfTakenPhone, which has to happen before the code for
// it is verified.
const QString kTakenPhone = QStringLiteral("13900003333");
const QString kBind = QStringLiteral("phoneBind");

// Once the conflict dialog is open: hands it to `act` (which may click in it).
void inNextConflictDialog(std::function<void(QWidget*)> act) {
  // The dialog is found by its object name. Tests call this before they submit the code, so that
  // `act` is already waiting when the dialog appears. Locals that `act` captures by reference must
  // still be alive then.
  test::inNextDialog(QStringLiteral("bind-conflict-dialog"), std::move(act));
}

void click(QWidget* widget) {
  // A lookup that found nothing fails here, before width() is read through a null pointer.
  QVERIFY(widget);
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
}

}  // namespace

class TestBindPhonePage : public QObject {
  Q_OBJECT

  std::unique_ptr<AccountApp> app_;
  // Id of the account signed in by openBindPage. Comparing it with the session's user tells
  // whether a test stayed on its account or switched.
  Uuid self_;

  // The widgets are looked up again on each call, so no pointer is kept across a page change.
  // Waiting code therefore checks for null before it asks isVisible().
  QLineEdit* phoneField() { return app_->find<QLineEdit>(QStringLiteral("phone-field")); }
  QLineEdit* codeField() { return app_->find<QLineEdit>(QStringLiteral("code-field")); }
  QPushButton* button(const char* name) { return app_->find<QPushButton>(QString::fromLatin1(name)); }
  account::BindPhonePage* page() {
    return app_->find<account::BindPhonePage>(QStringLiteral("bind-phone-page"));
  }
  // Counts start afresh with the application that init builds, so tests compare them with absolute
  // numbers.
  int calls(const char* method) { return app_->server.callCount(kBind, QString::fromLatin1(method)); }

  // An author whose account has no bound phone, signed in while on /settings: the guard sends it to the
  // bind page with /settings as the return target.
  void openBindPage(bool dark = false) {
    auto& user = app_->server.sms().addPhoneUser(kOwnPhone, true);
    user.phoneBound = false;
    self_ = user.authUserId;
    // The page builder and the theme are set before start(), so the first page shown already uses
    // them.
    app_->pages[QStringLiteral("bindPhone")] = [this](const router::RouterState& state) {
      return account::buildBindPhonePage(&app_->context, state);
    };
    app_->dark = dark;
    app_->start(std::make_unique<MemorySecureStore>(), QStringLiteral("/settings"));
    // Waits for the sign-in to finish. The redirect that follows is awaited separately, because
    // the location changes later through the event loop.
    run(app_->connection->session().updateSignedInUser(app_->server.auth().issueSession(self_)))->get();
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/bind-phone?returnTo=%2Fsettings"), 10000);
    QTRY_VERIFY(phoneField() && phoneField()->isVisible());
  }
  void requestCode(const QString& phone) {
    QTest::keyClicks(phoneField(), phone);
    click(button("send-code"));
    // The code field turning visible is the sign that the request succeeded and the page moved to
    // its second step.
    QTRY_VERIFY_WITH_TIMEOUT(codeField() && codeField()->isVisible(), 10000);
  }
  void typeCodeAndEnter(const QString& code) {
    QTest::keyClicks(codeField(), code);
    // Return submits the code just as a click on verify-code does, so tests can use either.
    QTest::keyClick(codeField(), Qt::Key_Return);
  }
  // A number that belongs to another author, verified up to the conflict dialog.
  Uuid addOwnerOfTakenPhone() { return app_->server.sms().addPhoneUser(kTakenPhone, true).authUserId; }

 private slots:
  // Runs before each test function and each data row, so accounts, codes, toasts and call counts
  // never carry over.
  void init() { app_ = std::make_unique<AccountApp>(); }
  void cleanup() { app_.reset(); }

  void bindsANewNumberAndReachesItsReturnTarget() {
    openBindPage();
    // isHidden() reads the widget's own flag, so it tells the two steps apart without depending on
    // whether the parents are shown.
    QVERIFY(!button("send-code")->isHidden());
    QVERIFY(codeField()->isHidden());
    // The spaces are typed on purpose: lastCode(kNewPhone) below finds a code just if the number
    // was trimmed before it was sent.
    requestCode(QStringLiteral(" ") + kNewPhone + QStringLiteral(" "));
    QVERIFY(app_->toasts().contains(QStringLiteral("验证码已发送")));
    QVERIFY(button("send-code")->isHidden());
    typeCodeAndEnter(*app_->server.sms().lastCode(kNewPhone));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/settings"), 10000);
    const auto* bound = app_->server.sms().userOfPhone(kNewPhone);
    QVERIFY(bound);
    // The number must end up on the account that was signed in, not on a newly created one.
    QCOMPARE(bound->authUserId, self_);
    QVERIFY(bound->phoneBound);
    QCOMPARE(app_->connection->session().signedInUser()->authUserId, self_);
    // The gate keeps its own view of the account, and it has to follow the bind, or the guard
    // would still see an unbound phone.
    QCOMPARE(app_->gate->state().isPhoneBound, std::optional<bool>(true));
  }

  void refusedCodesShowTheirMessage_data() {
    QTest::addColumn<bool>("expire");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong") << false << "验证码或手机号无效";
    QTest::newRow("expired") << true << "验证码已过期，请重新发送";
  }
  void refusedCodesShowTheirMessage() {
    QFETCH(bool, expire);
    QFETCH(QString, message);
    openBindPage();
    requestCode(kNewPhone);
    // Drops the toast about the sent code, so what is found afterwards comes from the refusal.
    app_->clearToasts();
    QString code = *app_->server.sms().lastCode(kNewPhone);
    if (expire) {
      // The code typed is the right one here. Its age alone causes the refusal, which is why the
      // message differs from the wrong-code row.
      app_->server.sms().expireCodes();
    } else {
      // Picks a code that cannot match by chance: if the server sent 000000 the test types 111111,
      // otherwise it types 000000.
      code = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    }
    typeCodeAndEnter(code);
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(message), 10000);
    if (!expire) test::screenshot(&app_->window, QStringLiteral("bind-phone-error-light"));
    QTRY_VERIFY(codeField()->isVisible());
    QVERIFY(app_->location().startsWith(QStringLiteral("/bind-phone")));
    // A refusal must leave the number without any account.
    QVERIFY(!app_->server.sms().userOfPhone(kNewPhone));
  }

  void numberOfAnotherAccountSwitchesToIt() {
    const Uuid owner = addOwnerOfTakenPhone();
    openBindPage();
    requestCode(kTakenPhone);
    // The text is copied out and compared after the dialog, because a failing QCOMPARE inside the
    // lambda would return from the lambda alone.
    QString text;
    inNextConflictDialog([&](QWidget* dialog) {
      text = dialog->findChild<QLabel*>(QStringLiteral("bind-conflict-text"))->text();
      test::screenshot(dialog->window(), QStringLiteral("bind-phone-conflict-light"));
      click(dialog->findChild<QPushButton*>(QStringLiteral("bind-conflict-confirm")));
    });
    typeCodeAndEnter(*app_->server.sms().lastCode(kTakenPhone));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/settings"), 10000);
    QCOMPARE(text, QStringLiteral("该手机号已绑定到其他账号。\n若继续，将切换到该手机号对应的原账号，"
                                  "并保留手机号在原账号下。"));
    // Confirming signs in the number's owner in place of self_, and the number itself does not
    // move.
    QCOMPARE(app_->connection->session().signedInUser()->authUserId, owner);
    QCOMPARE(app_->server.sms().userOfPhone(kTakenPhone)->authUserId, owner);
    QCOMPARE(app_->gate->state().isPhoneBound, std::optional<bool>(true));
  }

  void refusedSwitchShowsWhyAndCancelForgetsTheConflict_data() {
    // The reason travels as a plain int and is cast back to the enum when the test sets up the
    // server.
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("reasonText");
    QTest::newRow("other wechat") << int(SmsBindAndLoginDisabledReason::oldAccountHasDifferentWechat)
                                  << "旧账号已绑定其他微信";
    QTest::newRow("policy") << int(SmsBindAndLoginDisabledReason::policyRejected)
                            << "当前策略不允许执行此操作";
    QTest::newRow("unknown") << int(SmsBindAndLoginDisabledReason::unknown) << "状态暂不可用";
  }
  void refusedSwitchShowsWhyAndCancelForgetsTheConflict() {
    QFETCH(int, reason);
    QFETCH(QString, reasonText);
    addOwnerOfTakenPhone();
    // The block is stored per phone number and set before verification, so the conflict already
    // carries its reason when the dialog opens.
    app_->server.sms().bindAndLoginBlocked.insert(kTakenPhone, SmsBindAndLoginDisabledReason(reason));
    openBindPage();
    requestCode(kTakenPhone);
    QString text;
    // Starts as true so that the later check fails if the dialog never opened and nothing was
    // read.
    bool confirmEnabled = true;
    inNextConflictDialog([&](QWidget* dialog) {
      text = dialog->findChild<QLabel*>(QStringLiteral("bind-conflict-text"))->text();
      confirmEnabled = dialog->findChild<QPushButton*>(QStringLiteral("bind-conflict-confirm"))->isEnabled();
      // Clicking the disabled button must do nothing. The zero count of finishBindPhoneV2 below
      // proves it, and the cancel click then closes the dialog.
      click(dialog->findChild<QPushButton*>(QStringLiteral("bind-conflict-confirm")));
      click(dialog->findChild<QPushButton*>(QStringLiteral("bind-conflict-cancel")));
    });
    typeCodeAndEnter(*app_->server.sms().lastCode(kTakenPhone));
    QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty() && !page()->controller()->state().busy, 10000);
    QTRY_VERIFY(!test::anyDialogOpen());
    QVERIFY(!confirmEnabled);
    QVERIFY(text.endsWith(QStringLiteral("\n\n“绑定并登录”当前不可用：") + reasonText +
                          QStringLiteral("\n请改用旧账号登录，或先找回旧账号后再处理。")));
    QCOMPARE(calls("finishBindPhoneV2"), 0);
    // The cancel reaches the controller after the dialog has gone.
    QTRY_VERIFY(!page()->controller()->state().pendingConflict);
    QVERIFY(codeField()->isVisible());
    // Verifying again asks the server anew (the used code is refused now).
    QTest::keyClick(codeField(), Qt::Key_Return);
    // The second call shows that the cancelled conflict was not reused: with one still held, the
    // page would reopen the dialog and the count would stay at 1.
    QTRY_COMPARE_WITH_TIMEOUT(calls("verifyBindCodeV2"), 2, 10000);
    QTRY_VERIFY(app_->toasts().contains(QStringLiteral("验证码或手机号无效")));
    QCOMPARE(app_->connection->session().signedInUser()->authUserId, self_);
  }

  void changedConflictReturnsToThePhoneStep() {
    const Uuid owner = addOwnerOfTakenPhone();
    openBindPage();
    requestCode(kTakenPhone);
    inNextConflictDialog([&](QWidget* dialog) {
      // The number's account goes away while the user decides.
      app_->server.sms().removeAccount(owner);
      click(dialog->findChild<QPushButton*>(QStringLiteral("bind-conflict-confirm")));
    });
    // Verification still succeeds, since the owner is removed later, inside the dialog. The
    // confirm click is thus the first step to meet the changed state.
    typeCodeAndEnter(*app_->server.sms().lastCode(kTakenPhone));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("账号状态已变化，请重新发送验证码")),
                             10000);
    // The page goes back to the phone step, because the message asks for a new code.
    QTRY_VERIFY(button("send-code")->isVisible());
    QVERIFY(codeField()->isHidden());
    QCOMPARE(app_->connection->session().signedInUser()->authUserId, self_);
  }

  void failedSwitchKeepsTheConflictUntilResent() {
    addOwnerOfTakenPhone();
    openBindPage();
    // Replaces the server's answer for the last step alone, so sending and verifying still work
    // and the conflict arises normally.
    app_->server.on(kBind, QStringLiteral("finishBindPhoneV2"),
                    [](const standin::Call&) -> Json { throw standin::Failure(503, "{}"); });
    requestCode(kTakenPhone);
    inNextConflictDialog([](QWidget* dialog) {
      click(dialog->findChild<QPushButton*>(QStringLiteral("bind-conflict-confirm")));
    });
    typeCodeAndEnter(*app_->server.sms().lastCode(kTakenPhone));
    QTRY_COMPARE_WITH_TIMEOUT(calls("finishBindPhoneV2"), 1, 10000);
    QTRY_VERIFY(!page()->controller()->state().busy);
    // A failed finish keeps the conflict and its number, so the user can try again without another
    // code.
    QVERIFY(page()->controller()->state().pendingConflict);
    QCOMPARE(page()->controller()->state().pendingConflictPhone, std::optional<QString>(kTakenPhone));
    // "验证验证码" re-opens the dialog without a new verification.
    bool reopened = false;
    inNextConflictDialog([&](QWidget* dialog) {
      reopened = true;
      click(dialog->findChild<QPushButton*>(QStringLiteral("bind-conflict-cancel")));
    });
    click(button("verify-code"));
    QTRY_VERIFY(reopened);
    // Still 1 after the second press: the held conflict was enough to show the dialog.
    QCOMPARE(calls("verifyBindCodeV2"), 1);
    QTRY_VERIFY(!page()->controller()->state().pendingConflict);
    // A held conflict is forgotten by a new code request as well.
    QTRY_VERIFY(!test::anyDialogOpen());
    click(button("resend-code"));
    // The first call came from requestCode, the second from the resend button.
    QTRY_COMPARE_WITH_TIMEOUT(calls("startBindPhone"), 2, 10000);
    QTRY_VERIFY(!page()->controller()->state().busy);
    QVERIFY(!page()->controller()->state().pendingConflict);
    // The old code is cleared along with the resend, so it cannot be submitted in place of the new
    // one.
    QVERIFY(codeField()->text().isEmpty());
  }

  void badInputNeverReachesTheServer_data() {
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank number") << "   "
                                  << ""
                                  << "请输入手机号";
    QTest::newRow("letters for a number") << "abc"
                                          << ""
                                          << "请输入手机号";
    QTest::newRow("blank code") << kNewPhone << "  "
                                << "请输入验证码";
    QTest::newRow("letters for a code") << kNewPhone << "abcdef"
                                        << "请输入验证码";
  }
  void badInputNeverReachesTheServer() {
    QFETCH(QString, phone);
    QFETCH(QString, code);
    QFETCH(QString, message);
    openBindPage();
    // The expected message decides the step under test. The code rows must first pass the phone
    // step with a valid number.
    const bool codeStep = message == QStringLiteral("请输入验证码");
    if (codeStep) {
      requestCode(phone);
      app_->clearToasts();
      typeCodeAndEnter(code);
    } else {
      QTest::keyClicks(phoneField(), phone);
      QTest::keyClick(phoneField(), Qt::Key_Return);
    }
    QTRY_VERIFY(app_->toasts().contains(message));
    // Waiting for the toast first makes the counts meaningful. In the code rows the single call is
    // requestCode's own; in the phone rows there is none.
    QCOMPARE(calls("startBindPhone"), codeStep ? 1 : 0);
    QCOMPARE(calls("verifyBindCodeV2"), 0);
  }

  void doublePressSendsOneRequest() {
    openBindPage();
    QTest::keyClicks(phoneField(), kNewPhone);
    QTest::keyClick(phoneField(), Qt::Key_Return);
    // The second press follows at once, while the first request is still under way, and must be
    // ignored.
    QTest::keyClick(phoneField(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(codeField()->isVisible(), 10000);
    const QString code = *app_->server.sms().lastCode(kNewPhone);
    QTest::keyClicks(codeField(), code);
    click(button("verify-code"));
    click(button("verify-code"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/settings"), 10000);
    QCOMPARE(calls("startBindPhone"), 1);
    QCOMPARE(calls("verifyBindCodeV2"), 1);
    // A number without a conflict also goes through finishBindPhoneV2, so one bind is exactly one
    // start, one verify and one finish.
    QCOMPARE(calls("finishBindPhoneV2"), 1);
  }

  void pictures_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void pictures() {
    QFETCH(bool, dark);
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
    addOwnerOfTakenPhone();
    // Blocking the switch makes the dialog appear with its confirm button disabled, the variant
    // pictured below.
    app_->server.sms().bindAndLoginBlocked.insert(
        kTakenPhone, SmsBindAndLoginDisabledReason::oldAccountHasDifferentWechat);
    openBindPage(dark);
    app_->screenshot(QStringLiteral("bind-phone-entry-") + mode);
    requestCode(kTakenPhone);
    // Keeps the toast about the sent code out of the picture.
    app_->clearToasts();
    app_->screenshot(QStringLiteral("bind-phone-code-") + mode);
    bool shown = false;
    inNextConflictDialog([&](QWidget* dialog) {
      test::screenshot(dialog->window(), QStringLiteral("bind-phone-conflict-disabled-") + mode);
      shown = true;
      // Closes the dialog so that none is left open when cleanup destroys the application.
      click(dialog->findChild<QPushButton*>(QStringLiteral("bind-conflict-cancel")));
    });
    typeCodeAndEnter(*app_->server.sms().lastCode(kTakenPhone));
    QTRY_VERIFY_WITH_TIMEOUT(shown, 10000);
  }
};

// Defines main() for this test program. The .moc include is needed because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_MAIN(TestBindPhonePage)
#include "test_bind_phone_page.moc"
