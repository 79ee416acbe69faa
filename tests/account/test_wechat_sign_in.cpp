// WeChat web sign-in through the real page against the stand-in server and its method stream: the login
// page in the browser, where a confirmed sign-in leads, a browser that does not open, expiry, the account
// choice and the failures.
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "account/device_stores.h"
#include "account/wechat_sign_in.h"
#include "account_fixture.h"
#include "frame/app_state/app_sources.h"
#include "frame/links/link_opener.h"
#include "method_stream_client.h"
#include "stand_in_stream_server.h"
#include "stand_in_wechat.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {
const QString kPhone = QStringLiteral("13800002222");
const QString kConsentToast = QStringLiteral("请先同意权限协议\n需要同意权限与用户协议后才能登录");
const QString kOpenedToast = QStringLiteral("已打开微信登录页面，请完成扫码确认");
}  // namespace

// A test starts the app, presses the button through openLoginPage(), and then plays the server's
// side through wechat_, which pushes events to the stream the client listens on. Results are read
// from the toasts, the window's location and the session. Tests that expect the flow to stop
// before listening press the button themselves, because openLoginPage() waits for the stream.
class TestWechatSignIn : public QObject {
  Q_OBJECT

  std::unique_ptr<AccountApp> app_;
  std::unique_ptr<standin::WechatSignIn> wechat_;
  std::unique_ptr<MethodStreamClient> streams_;
  std::unique_ptr<state::StateContainer> scope_;
  // What the browser was asked to open, and whether it opens.
  QStringList opened_;
  // Read when a link is opened, not when the app starts; init() puts it back because QTest runs
  // all tests on one object.
  bool browserOpens_ = true;

  // The run's method streams and the browser reach the page through the state container, as in the app.
  void startApp(const QString& location = QStringLiteral("/")) {
    app_->start(std::make_unique<MemorySecureStore>(), location);
    streams_ = std::make_unique<MethodStreamClient>(app_->connection->client().serverAddress());
    const app_state::ServerAccess access{&app_->connection->client(), &app_->connection->session(),
                                         streams_.get()};
    auto opener = std::make_shared<const links::LinkOpener>([this](QUrl url) -> QCoro::Task<bool> {
      // Recorded before the answer is given, so a refused attempt counts too.
      opened_ << url.toString();
      co_return browserOpens_;
    });
    scope_ = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{app_state::serverAccessProvider.overrideWithValue(access),
                                     links::linkOpenerProvider.overrideWithValue(opener)},
        &app_->container);
    auto* scope = qobject_cast<state::StateScope*>(app_->window.centralWidget());
    QVERIFY(scope);
    // The window already exists, so the container is swapped underneath it; the button is then
    // waited for, as the page may need to build again.
    scope->setContainer(scope_.get());
    QTRY_VERIFY(wechatButton());
  }
  QPushButton* wechatButton() { return app_->find<QPushButton>(QStringLiteral("wechat-button")); }

  void acceptAgreement() {
    auto* box = app_->find<QCheckBox>(QStringLiteral("agreement-check"));
    QVERIFY(box);
    // A click without a position goes to the middle of the widget, which may be label text. This
    // one lands in the square at the left end: for a box 20 high, at (10, 10).
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    QVERIFY(box->isChecked());
  }
  // Consent, the button, the login page in the browser, and the client listening on the session's stream.
  void openLoginPage() {
    acceptAgreement();
    QTest::mouseClick(wechatButton(), Qt::LeftButton);
    // Events pushed before the client listens would have no stream to travel on, so callers may
    // push only after this.
    QTRY_VERIFY_WITH_TIMEOUT(wechat_->listening(), 10000);
    QCOMPARE(opened_.size(), 1);
    QVERIFY(app_->toasts().contains(kOpenedToast));
    // Later checks compare the whole toast list, so this one must not stay in it.
    app_->clearToasts();
  }
  account::WechatLoginController* controller() {
    return app_->window.findChild<account::WechatLoginController*>();
  }
  bool signedIn() const { return app_->connection->session().signedInUser().has_value(); }

 private slots:
  void init() {
    app_ = std::make_unique<AccountApp>();
    wechat_ = std::make_unique<standin::WechatSignIn>(app_->server);
    opened_.clear();
    browserOpens_ = true;
  }
  // scope_ goes before the app whose container it was built over, and streams_ after the app whose
  // page was given a bare pointer to it.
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
    // The start location becomes the return target; in the second row it travels as a query value,
    // where / is written %2F.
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
    openLoginPage();
    // The browser gets the login page the server handed out.
    QVERIFY(opened_.first().contains(QStringLiteral("/wechat/qrconnect?state=st-")));

    QVERIFY(wechat_->scan());  // not an outcome: the wait goes on
    // Gives the client time to react wrongly; checked at once, the next two lines would pass even
    // if a scan did end the wait.
    QTest::qWait(50);
    QVERIFY(!signedIn());
    QVERIFY(wechat_->listening());

    QVERIFY(wechat_->confirm(user.authUserId));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), expected, 10000);
    QCOMPARE(app_->connection->session().signedInUser()->authUserId, user.authUserId);
    QCOMPARE(wechat_->ticketsConsumed(), 1);
    // Reads through a new store over the same preferences, so the method must have been written
    // there, not just kept in the page.
    QCOMPARE(account::LastLoginMethodStore(&app_->preferences).read(), account::LastLoginMethod::wechat);
    // The stream was released once its outcome had arrived.
    QTRY_VERIFY(!wechat_->listening());
  }

  void browserThatDoesNotOpenStopsTheFlow() {
    browserOpens_ = false;
    startApp();
    acceptAgreement();
    QTest::mouseClick(wechatButton(), Qt::LeftButton);
    // Comparing the full list also shows that the message about the opened page never appeared.
    QTRY_COMPARE_WITH_TIMEOUT(app_->toasts(), QStringList{QStringLiteral("无法打开微信登录页面，请手动重试")},
                              10000);
    QCOMPARE(opened_.size(), 1);
    // Listening starts only after the browser has opened, so no stream may be left here.
    QVERIFY(app_->server.streams().openStreams().empty());
    QTRY_VERIFY(!controller()->busy());
  }

  void expiredSessionEndsTheWait_data() {
    QTest::addColumn<std::optional<QString>>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the usual text") << std::optional<QString>() << "登录会话已过期，请重试";
    // The server's text wins over the usual one and is shown without its outer spaces.
    QTest::newRow("the server's text")
        << std::optional<QString>(QStringLiteral(" 二维码已失效 ")) << "二维码已失效";
  }
  void expiredSessionEndsTheWait() {
    QFETCH(std::optional<QString>, message);
    QFETCH(QString, shown);
    startApp();
    openLoginPage();
    QVERIFY(wechat_->expire(message));
    QTRY_COMPARE_WITH_TIMEOUT(app_->toasts(), QStringList{shown}, 10000);
    QTRY_VERIFY(!wechat_->listening());
    QVERIFY(!signedIn());
    // Not busy any more: the button starts a new session.
    QTRY_VERIFY(!controller()->busy());
    QTest::mouseClick(wechatButton(), Qt::LeftButton);
    // A count of two shows that a new session was made; listening() shows that the client waits on
    // a stream again.
    QTRY_VERIFY_WITH_TIMEOUT(wechat_->sessionsCreated() == 2 && wechat_->listening(), 10000);
  }

  void secondPressWhileWaitingDoesNothing() {
    startApp();
    openLoginPage();
    QTest::mouseClick(wechatButton(), Qt::LeftButton);
    // Leaves time for a second session request to reach the server, so the counts below would
    // catch it.
    QTest::qWait(50);
    QCOMPARE(wechat_->sessionsCreated(), 1);
    QCOMPARE(opened_.size(), 1);
  }

  void withoutConsentNothingIsSent() {
    startApp();
    QTest::mouseClick(wechatButton(), Qt::LeftButton);
    QTRY_COMPARE(app_->toasts(), QStringList{kConsentToast});
    QCOMPARE(
        app_->server.callCount(QStringLiteral("wechatIdp"), QStringLiteral("createWechatWebLoginSession")),
        0);
    QVERIFY(app_->server.streams().openStreams().empty());
    QVERIFY(opened_.isEmpty());
  }

  void failedOutcomesShowTheirMessage_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<std::optional<QString>>("ticket");
    QTest::addColumn<std::optional<QString>>("message");
    QTest::addColumn<QString>("toast");
    QTest::newRow("failed with a message")
        << "failed" << std::optional<QString>() << std::optional<QString>(QStringLiteral("该微信已被封禁"))
        << "该微信已被封禁";
    // A message of blanks counts as none and falls back to the usual text.
    QTest::newRow("failed without one")
        << "failed" << std::optional<QString>() << std::optional<QString>(QStringLiteral("  "))
        << "微信登录失败，请重试";
    // The status alone does not sign in: a ticket of one space is treated as missing.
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
    openLoginPage();
    QVERIFY(wechat_->push(WechatWebLoginEvent{.status = status, .ticketId = ticket, .message = message}));
    QTRY_COMPARE_WITH_TIMEOUT(app_->toasts(), QStringList{toast}, 10000);
    QVERIFY(!signedIn());
    // These outcomes must be settled on the client, without asking the server to redeem anything.
    QCOMPARE(
        app_->server.callCount(QStringLiteral("wechatIdp"), QStringLiteral("consumeWechatWebLoginTicket")),
        0);
  }

  void streamErrorIsReported() {
    startApp();
    openLoginPage();
    const auto open = app_->server.streams().openStream(QStringLiteral("wechatIdp"),
                                                        QStringLiteral("subscribeWechatWebLogin"));
    QVERIFY(open);
    QVERIFY(app_->server.streams().pushError(open->cid));
    // Any message will do here: the test pins that the error is shown, not how it is worded.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->toasts().isEmpty(), 10000);
    QVERIFY(!signedIn());
  }

  void sessionPastItsExpiryTimesOut() {
    // Has to be set before the button is pressed, because the session is created by that press. It
    // leaves about -5 seconds to wait, which the client raises to one second.
    wechat_->sessionLifetime = Duration::fromSeconds(-5);
    startApp();
    openLoginPage();
    // The wait is bounded by one second when the session has already expired.
    QTRY_COMPARE_WITH_TIMEOUT(app_->toasts(), QStringList{QStringLiteral("微信登录超时，请重试")}, 5000);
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
    openLoginPage();
    QVERIFY(wechat_->offerAccountChoice(user.authUserId));
    QWidget* choice = nullptr;
    // The assignment runs again at each poll, so choice ends up set once the dialog exists; the
    // visibility test keeps the click from reaching a dialog not yet shown.
    QTRY_VERIFY_WITH_TIMEOUT(
        (choice = openDialogNamed(QStringLiteral("wechat-account-choice"))) && choice->isVisible(), 10000);
    screenshot(choice->window(), QStringLiteral("wechat-account-choice"));
    QTest::mouseClick(choice->findChild<QPushButton*>(answer), Qt::LeftButton);
    // Declining is sent to the server as well: the list is {true} or {false}, with exactly one
    // entry.
    QTRY_COMPARE_WITH_TIMEOUT(wechat_->choicesReceived(), QList<bool>{enters}, 10000);
    if (enters) {
      QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), 10000);
      QCOMPARE(app_->connection->session().signedInUser()->authUserId, user.authUserId);
    } else {
      // Declining is the user's choice: no message, nobody signed in, and the button works again.
      QTRY_VERIFY(!openDialogNamed(QStringLiteral("wechat-account-choice")));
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
