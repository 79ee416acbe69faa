// WeChat QR sign-in through the real page against the stand-in server and its method stream: the code
// dialog, the scan, where a confirmed sign-in leads, expiry with retry, closing, the account choice and
// the failures.
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "account/device_stores.h"
#include "account/pages/wechat_qr_dialog.h"
#include "account/wechat_sign_in.h"
#include "account_fixture.h"
#include "frame/app_state/app_sources.h"
#include "method_stream_client.h"
#include "stand_in_stream_server.h"
#include "stand_in_wechat.h"

using namespace vorlen;
using namespace vorlen::test;
using account::WechatQrDialog;

namespace {
const QString kPhone = QStringLiteral("13800002222");
const QString kConsentToast = QStringLiteral("请先同意权限协议\n需要同意权限与用户协议后才能登录");
}  // namespace

class TestWechatSignIn : public QObject {
  Q_OBJECT

  std::unique_ptr<AccountApp> app_;
  std::unique_ptr<standin::WechatSignIn> wechat_;
  std::unique_ptr<MethodStreamClient> streams_;
  std::unique_ptr<state::StateContainer> scope_;

  // The run's method streams reach the page through the state container, as in the app.
  void startApp(const QString& location = QStringLiteral("/")) {
    app_->start(std::make_unique<MemorySecureStore>(), location);
    streams_ = std::make_unique<MethodStreamClient>(app_->connection->client().serverAddress());
    const app_state::ServerAccess access{&app_->connection->client(), &app_->connection->session(),
                                         streams_.get()};
    scope_ = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{app_state::serverAccessProvider.overrideWithValue(access)},
        &app_->container);
    auto* scope = qobject_cast<state::StateScope*>(app_->window.centralWidget());
    QVERIFY(scope);
    scope->setContainer(scope_.get());
    QTRY_VERIFY(wechatButton());
  }
  QPushButton* wechatButton() { return app_->find<QPushButton>(QStringLiteral("wechat-button")); }
  // The shown dialog (a closed one may linger until its deferred deletion), else any.
  WechatQrDialog* dialog() {
    const auto all = app_->window.findChildren<WechatQrDialog*>();
    for (auto* d : all)
      if (d->isVisible()) return d;
    return all.isEmpty() ? nullptr : all.first();
  }
  bool dialogShown() { return dialog() && dialog()->isVisible(); }

  void acceptAgreement() {
    auto* box = app_->find<QCheckBox>(QStringLiteral("agreement-check"));
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    QVERIFY(box->isChecked());
  }
  // Consent, the button, and the dialog with a code while the client listens on the session's stream.
  void openQrDialog() {
    acceptAgreement();
    QTest::mouseClick(wechatButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialogShown() && dialog()->code()->moduleCount() > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(wechat_->listening(), 10000);
  }
  void clickInDialog(const char* name) {
    auto* button = dialog()->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
  }
  account::WechatLoginController* controller() {
    return app_->window.findChild<account::WechatLoginController*>();
  }
  bool signedIn() const { return app_->connection->session().signedInUser().has_value(); }

 private slots:
  void init() {
    app_ = std::make_unique<AccountApp>();
    wechat_ = std::make_unique<standin::WechatSignIn>(app_->server);
  }
  void cleanup() {
    scope_.reset();
    app_.reset();
    streams_.reset();
    wechat_.reset();
  }

  void scannedThenConfirmedSignsIn_data() {
    QTest::addColumn<bool>("author");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    QTest::newRow("author goes back to the return target") << true << false << "/settings"
                                                           << "/settings";
    QTest::newRow("no role picks a user type, dark") << false << true << "/"
                                                     << "/pick-user-type?returnTo=%2F";
  }
  void scannedThenConfirmedSignsIn() {
    QFETCH(bool, author);
    QFETCH(bool, dark);
    QFETCH(QString, start);
    QFETCH(QString, expected);
    const auto& user = app_->server.sms().addPhoneUser(kPhone, author);
    app_->dark = dark;
    startApp(start);
    openQrDialog();
    // The code is the login address the server handed out.
    QVERIFY(dialog()->code()->text().contains(QStringLiteral("/wechat/qrconnect?state=st-")));
    QCOMPARE(dialog()->statusText(), QStringLiteral("请使用微信扫一扫登录"));

    QVERIFY(wechat_->scan());
    QTRY_COMPARE(dialog()->statusText(), QStringLiteral("扫码成功，请在微信中确认登录"));
    screenshot(dialog(),
               dark ? QStringLiteral("wechat-qr-dialog-dark") : QStringLiteral("wechat-qr-dialog-light"));
    QVERIFY(!signedIn());

    QVERIFY(wechat_->confirm(user.authUserId));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), expected, 10000);
    QCOMPARE(app_->connection->session().signedInUser()->authUserId, user.authUserId);
    QCOMPARE(wechat_->ticketsConsumed(), 1);
    QCOMPARE(account::LastLoginMethodStore(&app_->preferences).read(), account::LastLoginMethod::wechat);
    QVERIFY(!dialogShown());
    // The stream was released once its outcome had arrived.
    QTRY_VERIFY(!wechat_->listening());
  }

  void expiredCodeOffersARetry_data() {
    QTest::addColumn<std::optional<QString>>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the usual text") << std::optional<QString>() << "登录会话已过期，请重试";
    QTest::newRow("the server's text")
        << std::optional<QString>(QStringLiteral(" 二维码已失效 ")) << "二维码已失效";
  }
  void expiredCodeOffersARetry() {
    QFETCH(std::optional<QString>, message);
    QFETCH(QString, shown);
    const auto& user = app_->server.sms().addPhoneUser(kPhone, true);
    startApp();
    openQrDialog();
    const QString firstCode = dialog()->code()->text();
    QVERIFY(wechat_->expire(message));
    QTRY_COMPARE(dialog()->statusText(), shown);
    QVERIFY(!dialog()->code()->isEnabled());
    screenshot(dialog(), QStringLiteral("wechat-qr-expired"));

    clickInDialog("wechat-qr-retry");
    QTRY_VERIFY_WITH_TIMEOUT(wechat_->sessionsCreated() == 2 && wechat_->listening(), 10000);
    QTRY_VERIFY(dialog()->code()->isEnabled() && dialog()->code()->text() != firstCode);
    QVERIFY(wechat_->confirm(user.authUserId));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), 10000);
    QVERIFY(signedIn());
  }

  void closingTheDialogClosesTheStream_data() {
    QTest::addColumn<bool>("afterExpiry");
    QTest::newRow("while waiting") << false;
    QTest::newRow("after expiry") << true;
  }
  void closingTheDialogClosesTheStream() {
    QFETCH(bool, afterExpiry);
    startApp();
    openQrDialog();
    const auto open = app_->server.streams().openStream(QStringLiteral("wechatIdp"),
                                                        QStringLiteral("subscribeWechatWebLogin"));
    QVERIFY(open);
    if (afterExpiry) {
      QVERIFY(wechat_->expire());
      QTRY_VERIFY(dialog()->findChild<QPushButton*>(QStringLiteral("wechat-qr-retry"))->isVisible());
    }
    clickInDialog("wechat-qr-cancel");
    const auto closed = [&] {
      for (const auto& c : app_->server.streams().closesReceived())
        if (c.cid == open->cid) return true;
      return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(closed(), 10000);
    QTRY_VERIFY(!dialogShown());
    QVERIFY(app_->toasts().isEmpty());
    QVERIFY(!signedIn());
    // Not busy any more: the button starts a new session.
    QTRY_VERIFY(!controller()->busy());
    QTest::mouseClick(wechatButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(wechat_->sessionsCreated() == 2 && dialogShown(), 10000);
  }

  void withoutConsentNothingIsSent() {
    startApp();
    QTest::mouseClick(wechatButton(), Qt::LeftButton);
    QTRY_COMPARE(app_->toasts(), QStringList{kConsentToast});
    QCOMPARE(
        app_->server.callCount(QStringLiteral("wechatIdp"), QStringLiteral("createWechatWebLoginSession")),
        0);
    QVERIFY(app_->server.streams().openStreams().empty());
    QVERIFY(!dialog());
  }

  void failedOutcomesShowTheirMessage_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<std::optional<QString>>("ticket");
    QTest::addColumn<std::optional<QString>>("message");
    QTest::addColumn<QString>("toast");
    QTest::newRow("failed with a message")
        << "failed" << std::optional<QString>() << std::optional<QString>(QStringLiteral("该微信已被封禁"))
        << "该微信已被封禁";
    QTest::newRow("failed without one")
        << "failed" << std::optional<QString>() << std::optional<QString>(QStringLiteral("  "))
        << "微信登录失败，请重试";
    QTest::newRow("success without a ticket")
        << "success" << std::optional<QString>(QStringLiteral(" ")) << std::optional<QString>()
        << "微信登录失败：缺少登录票据，请重试";
    QTest::newRow("account choice without an id") << "accountChoice" << std::optional<QString>()
                                                  << std::optional<QString>() << "账号状态已变化，请重新登录";
  }
  void failedOutcomesShowTheirMessage() {
    QFETCH(QString, status);
    QFETCH(std::optional<QString>, ticket);
    QFETCH(std::optional<QString>, message);
    QFETCH(QString, toast);
    startApp();
    openQrDialog();
    QVERIFY(wechat_->push(WechatWebLoginEvent{.status = status, .ticketId = ticket, .message = message}));
    QTRY_COMPARE_WITH_TIMEOUT(app_->toasts(), QStringList{toast}, 10000);
    QVERIFY(!dialogShown());
    QVERIFY(!signedIn());
    QCOMPARE(
        app_->server.callCount(QStringLiteral("wechatIdp"), QStringLiteral("consumeWechatWebLoginTicket")),
        0);
  }

  void streamErrorIsReported() {
    startApp();
    openQrDialog();
    const auto open = app_->server.streams().openStream(QStringLiteral("wechatIdp"),
                                                        QStringLiteral("subscribeWechatWebLogin"));
    QVERIFY(open);
    QVERIFY(app_->server.streams().pushError(open->cid));
    QTRY_VERIFY_WITH_TIMEOUT(!app_->toasts().isEmpty(), 10000);
    QVERIFY(!dialogShown());
    QVERIFY(!signedIn());
  }

  void sessionPastItsExpiryTimesOut() {
    wechat_->sessionLifetime = Duration::fromSeconds(-5);
    startApp();
    openQrDialog();
    // The wait is bounded by one second when the session has already expired.
    QTRY_COMPARE_WITH_TIMEOUT(app_->toasts(), QStringList{QStringLiteral("微信登录超时，请重试")}, 5000);
    QVERIFY(!dialogShown());
    QTRY_VERIFY(!wechat_->listening());
  }

  void accountChoice_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("enters");
    QTest::newRow("enter the existing account") << "wechat-choice-enter" << true;
    QTest::newRow("decline") << "wechat-choice-cancel" << false;
  }
  void accountChoice() {
    QFETCH(QString, answer);
    QFETCH(bool, enters);
    const auto& user = app_->server.sms().addPhoneUser(kPhone, true);
    startApp();
    openQrDialog();
    QVERIFY(wechat_->offerAccountChoice(user.authUserId));
    QWidget* choice = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (choice = app_->find<QWidget>(QStringLiteral("wechat-account-choice"))) && choice->isVisible(),
        10000);
    screenshot(choice, QStringLiteral("wechat-account-choice"));
    QTest::mouseClick(choice->findChild<QPushButton*>(answer), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(wechat_->choicesReceived(), QList<bool>{enters}, 10000);
    if (enters) {
      QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), 10000);
      QCOMPARE(app_->connection->session().signedInUser()->authUserId, user.authUserId);
    } else {
      // Declining is the user's choice: no message, nobody signed in, and the button works again.
      QTRY_VERIFY(!app_->find<QWidget>(QStringLiteral("wechat-account-choice")));
      QTRY_VERIFY(!controller()->busy());
      QVERIFY(app_->toasts().isEmpty());
      QVERIFY(!signedIn());
      QTest::mouseClick(wechatButton(), Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(wechat_->sessionsCreated() == 2, 10000);
    }
  }
};

QTEST_MAIN(TestWechatSignIn)
#include "test_wechat_sign_in.moc"
