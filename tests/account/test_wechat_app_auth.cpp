// The WeChat app's authorisation through a fake SDK bridge: each answer of the SDK and the failure it
// becomes, a response for another request, one request at a time, the time limit, and this desktop's
// bridge that has no WeChat.
#include <QTest>

#include "account/wechat_app_auth.h"
#include "await_task.h"
#include "wechat_sign_in_exception.h"

using namespace vorlen;
using namespace vorlen::account;

Q_DECLARE_METATYPE(WechatSignInErrorCode)

namespace {

// Answers each call at once from the flags a test sets and never emits authResponse itself, so the
// test decides when, and for which request, an answer arrives.
class FakeBridge : public WechatSdkBridge {
 public:
  bool registers = true;
  bool installed = true;
  bool sends = true;
  int registrations = 0;
  QString lastScope;
  // Holds the state the client made up for its latest request; a test must echo it for the
  // response to be matched.
  QString lastState;
  bool registerApp(const QString&, const std::optional<QString>&) override {
    ++registrations;
    return registers;
  }
  bool isWechatInstalled() override { return installed; }
  bool sendAuthRequest(const QString& scope, const QString& state) override {
    lastScope = scope;
    lastState = state;
    return sends;
  }
};

AppConfig configWithAppId(const QString& appId) {
  AppConfig config;
  config.wechatAppId = appId;
  return config;
}

// Turns a task's error into its code. The pointer must hold an exception, as
// std::rethrow_exception requires; one of another type gives nullopt, so the comparison fails
// instead of the exception escaping the test.
std::optional<WechatSignInErrorCode> codeOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const WechatSignInException& e) {
    return e.code();
  } catch (...) {
  }
  return std::nullopt;
}

QString messageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const WechatSignInException& e) {
    return e.message();
  } catch (...) {
  }
  return {};
}

}  // namespace

// Each test builds its own bridge and client, starts requestAuthCode() as a running task, plays
// the SDK's answer where one is due, and then waits for the task with QTRY_VERIFY, since it may
// finish only after the event loop has turned.
class TestWechatAppAuth : public QObject {
  Q_OBJECT

 private slots:
  // The message column has two meanings: the expected code when failure is empty, the expected
  // error text otherwise.
  void answersOfTheSdk_data() {
    QTest::addColumn<int>("errCode");
    QTest::addColumn<std::optional<QString>>("code");
    QTest::addColumn<std::optional<WechatSignInErrorCode>>("failure");
    QTest::addColumn<QString>("message");
    using C = WechatSignInErrorCode;
    QTest::newRow("a code") << 0 << std::optional<QString>(QStringLiteral(" abc ")) << std::optional<C>()
                            << "abc";
    // errCode 0 alone is not success: the two spaces trim to nothing, so this counts as no code.
    QTest::newRow("no code") << 0 << std::optional<QString>(QStringLiteral("  "))
                             << std::optional<C>(C::noAuthCode) << "微信授权成功但未返回 code";
    QTest::newRow("cancelled") << -2 << std::optional<QString>() << std::optional<C>(C::userCancelled)
                               << "用户取消了微信授权";
    QTest::newRow("denied") << -4 << std::optional<QString>() << std::optional<C>(C::authDenied)
                            << "微信授权被拒绝";
    QTest::newRow("unavailable") << -6 << std::optional<QString>() << std::optional<C>(C::notInstalled)
                                 << "微信客户端不可用";
    // A value without a case of its own must keep its details: -3 and the errStr sent with every
    // row both appear in the text.
    QTest::newRow("other") << -3 << std::optional<QString>() << std::optional<C>(C::unknown)
                           << "微信授权失败: errCode=-3 errStr=oops";
  }
  void answersOfTheSdk() {
    QFETCH(int, errCode);
    QFETCH(std::optional<QString>, code);
    QFETCH(std::optional<WechatSignInErrorCode>, failure);
    QFETCH(QString, message);
    FakeBridge bridge;
    WechatAppAuthClient client(&bridge, configWithAppId(QStringLiteral(" wx123 ")));
    QCOMPARE(client.appId(), QStringLiteral("wx123"));
    auto out = test::start(client.requestAuthCode());
    // Read without waiting, so the request must have reached the bridge by the time start()
    // returns.
    QCOMPARE(bridge.lastScope, QStringLiteral("snsapi_userinfo"));
    // A response for another request is ignored.
    emit bridge.authResponse(
        {.errCode = 0, .code = QStringLiteral("stolen"), .state = QStringLiteral("other")});
    // Had the wrong response been accepted, the task would end with "stolen" and the row's own
    // answer would come too late.
    QVERIFY(!out->done);
    emit bridge.authResponse(
        {.errCode = errCode, .errStr = QStringLiteral("oops"), .code = code, .state = bridge.lastState});
    QTRY_VERIFY(out->done);
    QVERIFY(!client.inProgress());
    if (failure) {
      QCOMPARE(codeOf(out->error), failure);
      QCOMPARE(messageOf(out->error), message);
    } else {
      QCOMPARE(out->get(), message);
    }
  }

  void oneRequestAtATimeAndRegisteredOnce() {
    FakeBridge bridge;
    WechatAppAuthClient client(&bridge, configWithAppId(QStringLiteral("wx123")));
    auto first = test::start(client.requestAuthCode());
    auto second = test::start(client.requestAuthCode());
    QTRY_VERIFY(second->done);
    QCOMPARE(messageOf(second->error), QStringLiteral("已有微信授权进行中"));
    // This completes the first request only if the refused second one never reached the bridge;
    // otherwise lastState would hold a state the first does not know.
    emit bridge.authResponse({.errCode = 0, .code = QStringLiteral("c1"), .state = bridge.lastState});
    QTRY_VERIFY(first->done);
    auto third = test::start(client.requestAuthCode());
    emit bridge.authResponse({.errCode = 0, .code = QStringLiteral("c2"), .state = bridge.lastState});
    QTRY_VERIFY(third->done);
    QCOMPARE(third->get(), QStringLiteral("c2"));
    // Three requests were started and two were sent, yet the app is registered once, so the client
    // remembers a successful registration.
    QCOMPARE(bridge.registrations, 1);
  }

  void failuresBeforeTheRequest_data() {
    QTest::addColumn<QString>("appId");
    QTest::addColumn<bool>("registers");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("sends");
    QTest::addColumn<WechatSignInErrorCode>("failure");
    using C = WechatSignInErrorCode;
    // Each row breaks a single step and leaves the others working, so the failure can only come
    // from that step.
    QTest::newRow("no app id") << "  " << true << true << true << C::unknown;
    QTest::newRow("registration refused") << "wx1" << false << true << true << C::unknown;
    QTest::newRow("not installed") << "wx1" << true << false << true << C::notInstalled;
    QTest::newRow("request refused") << "wx1" << true << true << false << C::unknown;
  }
  void failuresBeforeTheRequest() {
    QFETCH(QString, appId);
    QFETCH(bool, registers);
    QFETCH(bool, installed);
    QFETCH(bool, sends);
    QFETCH(WechatSignInErrorCode, failure);
    FakeBridge bridge;
    bridge.registers = registers;
    bridge.installed = installed;
    bridge.sends = sends;
    WechatAppAuthClient client(&bridge, configWithAppId(appId));
    auto out = test::start(client.requestAuthCode());
    // No response is emitted here, so the task has to end by itself at the step that failed.
    QTRY_VERIFY(out->done);
    QCOMPARE(codeOf(out->error), failure);
    QVERIFY(!client.inProgress());
  }

  void unansweredRequestTimesOut() {
    FakeBridge bridge;
    WechatAppAuthClient client(&bridge, configWithAppId(QStringLiteral("wx1")), 50);
    auto out = test::start(client.requestAuthCode());
    QTRY_VERIFY_WITH_TIMEOUT(out->done, 5000);
    QCOMPARE(codeOf(out->error), WechatSignInErrorCode::authTimeout);
    // A late answer changes nothing and the next request can start.
    emit bridge.authResponse({.errCode = 0, .code = QStringLiteral("late"), .state = bridge.lastState});
    QVERIFY(!client.inProgress());
  }

  void thisDesktopHasNoWechat() {
    UnavailableWechatSdkBridge bridge;
    WechatAppAuthClient client(&bridge, configWithAppId(QStringLiteral("wx1")));
    auto out = test::start(client.requestAuthCode());
    QTRY_VERIFY(out->done);
    QCOMPARE(codeOf(out->error), WechatSignInErrorCode::notInstalled);
  }

  void statesAreUrlSafeAndFresh() {
    const QString a = newWechatAuthState();
    QCOMPARE(a.size(), 22);
    QVERIFY(!a.contains(u'=') && !a.contains(u'+') && !a.contains(u'/'));
    // The state is what ties a response to its request, so a repeated value would let an old
    // answer match a new request.
    QVERIFY(a != newWechatAuthState());
  }
};

QTEST_GUILESS_MAIN(TestWechatAppAuth)
#include "test_wechat_app_auth.moc"
