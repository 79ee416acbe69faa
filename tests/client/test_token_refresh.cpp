// Token refresh against the stand-in's short-lived tokens: the due rule, one shared refresh, the
// remembered refusal, and the single retry after a 401.
#include <QTcpServer>
#include <QTest>

#include "await_task.h"
#include "endpoints.h"
#include "jwt_key_provider.h"
#include "session_manager.h"
#include "stand_in_server.h"

using namespace vorlen;
using vorlen::test::failureAs;
using vorlen::test::run;

namespace {

// A key store that refuses every write.
class RefusingStore : public SecureStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
  QCoro::Task<void> write(QString, QString) override {
    throw SecureStoreError(QStringLiteral("Key store write failed: locked"));
    // Never reached, but it makes the function a coroutine. Without it the exception would leave
    // the call itself instead of arriving through the awaited task.
    co_return;
  }
  QCoro::Task<void> remove(QString) override { co_return; }
};

}  // namespace

class TestTokenRefresh : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<standin::Server> server_;
  std::unique_ptr<ApiClient> client_;
  std::unique_ptr<JwtKeyProvider> provider_;
  // Tests may change it directly between calls. The provider reads it through a callback, so it
  // sees the change at its next read.
  std::optional<AuthSuccess> session_;
  // Counts how often a renewed session was handed back, which is separate from how often the
  // server was asked.
  int stores_ = 0;

  // The endpoint is a parameter so that a test can send refreshes through a different client from
  // the one making the calls.
  void useProvider(EndpointJwtRefresh* endpoint) {
    provider_ = std::make_unique<JwtKeyProvider>([this] { return session_; },
                                                 [this](AuthSuccess renewed) -> QCoro::Task<void> {
                                                   session_ = std::move(renewed);
                                                   ++stores_;
                                                   co_return;
                                                 },
                                                 endpoint);
    // The client gets a plain pointer while provider_ keeps ownership, so the pointer has to be
    // taken back before the provider goes.
    client_->setAuthKeyProvider(provider_.get());
  }
  // The lifetime counts for this first token only. Tokens from a later refresh last for
  // auth().accessLifetime.
  void signIn(Duration lifetime) { session_ = server_->auth().issueSession(Uuid::generate(), lifetime); }
  // Reads session_ at the time of the call, so it gives the new header after a renewal. Tests that
  // need the old one save it beforehand.
  QByteArray bearer() const { return "Bearer " + session_->token.toUtf8(); }
  auto whoAmI() {
    return client_->callEndpoint<bool>(QStringLiteral("user"), QStringLiteral("whoAmI"), Json::object());
  }

 private slots:
  void init() {
    server_ = std::make_unique<standin::Server>();
    server_->setLogging(false);
    QVERIFY(server_->listen());
    server_->on(QStringLiteral("user"), QStringLiteral("whoAmI"),
                [](const standin::Call&) { return Json(true); });
    client_ = std::make_unique<ApiClient>(server_->url());
    // By default the refresh runs over the same client whose calls it serves.
    useProvider(&client_->endpoints().jwtRefresh);
    // QtTest uses one object for all tests, so the count would otherwise carry over.
    stores_ = 0;
  }
  void cleanup() {
    // The order follows the pointers: the client lets go of the provider, the provider goes before
    // the client whose endpoint it uses, and the server goes after both.
    client_->setAuthKeyProvider(nullptr);
    provider_.reset();
    client_.reset();
    server_.reset();
    session_.reset();
  }

  void tokenIsRenewedWhenItExpiresWithin30Seconds_data() {
    QTest::addColumn<int>("lifetime");
    QTest::addColumn<bool>("renewed");
    // The two rows lie one second to either side of the 30 s limit.
    QTest::newRow("29 s") << 29 << true;
    QTest::newRow("31 s") << 31 << false;
  }
  void tokenIsRenewedWhenItExpiresWithin30Seconds() {
    QFETCH(int, lifetime);
    QFETCH(bool, renewed);
    // A renewed token lasts an hour, so it is not due itself and the count stays at one.
    server_->auth().accessLifetime = Duration::fromSeconds(3600);
    signIn(Duration::fromSeconds(lifetime));
    const QByteArray before = bearer();
    QCOMPARE(run(whoAmI())->get(), true);
    QCOMPARE(server_->auth().refreshCount(), renewed ? 1 : 0);
    // In the 29 s row this is the new token, so the renewal came before the call was sent and not
    // after it.
    QCOMPARE(server_->calls().back().authorization, bearer());
    QCOMPARE(bearer() != before, renewed);
  }

  void dueRuleComparesAgainstNowPlus30Seconds() {
    // A fixed time keeps the rule independent of the real clock. An expiry 29 s ahead lies before
    // now + 30 s and counts as soon, 31 s ahead does not, and one second in the past does.
    const Timestamp now = Timestamp::fromMicroseconds(1'700'000'000'000'000);
    QVERIFY(jwtExpiresSoon(now + Duration::fromSeconds(29), now));
    QVERIFY(!jwtExpiresSoon(now + Duration::fromSeconds(31), now));
    QVERIFY(jwtExpiresSoon(now + Duration::fromSeconds(-1), now));
  }

  void sessionWithoutExpiryIsRenewedOnlyWhenForced() {
    signIn(Duration::fromSeconds(3600));
    // With no expiry there is nothing to compare with the clock. An unforced refresh is then
    // skipped without a server call, and only a forced one goes out.
    session_->tokenExpiresAt.reset();
    QCOMPARE(run(provider_->refresh(false))->get(), AuthKeyRefreshResult::skipped);
    QCOMPARE(server_->callCount(QStringLiteral("jwtRefresh"), QStringLiteral("refreshAccessToken")), 0);
    QCOMPARE(run(provider_->refresh(true))->get(), AuthKeyRefreshResult::success);
    QCOMPARE(server_->callCount(QStringLiteral("jwtRefresh"), QStringLiteral("refreshAccessToken")), 1);
  }

  void refreshCallIsUnauthenticatedWithItsOneArgument() {
    signIn(Duration::fromSeconds(5));
    const QString refreshToken = *session_->refreshToken;
    QCOMPARE(run(provider_->refresh(false))->get(), AuthKeyRefreshResult::success);
    const auto& call = server_->calls().back();
    QCOMPARE(call.endpoint, QStringLiteral("jwtRefresh"));
    // No bearer header goes out although the provider is set on this very client.
    QCOMPARE(call.authorization, QByteArray());
    // The raw bytes are compared, so the order of the keys and the absence of spaces count too.
    QCOMPARE(call.rawBody,
             R"({"refreshToken":")" + refreshToken.toUtf8() + R"(","method":"refreshAccessToken"})");
  }

  void concurrentCallsShareOneRefresh() {
    signIn(Duration::fromSeconds(5));
    // The shared renewal yields a token of one hour, so none of the ten calls finds it due again.
    server_->auth().accessLifetime = Duration::fromSeconds(3600);
    std::vector<std::shared_ptr<test::Outcome<bool>>> calls;
    // All ten are started before any is waited for, so they meet the same expiring token while the
    // refresh is still under way.
    for (int i = 0; i < 10; ++i) calls.push_back(test::start(whoAmI()));
    for (const auto& c : calls) QVERIFY(test::waitDone(*c));
    for (const auto& c : calls) QCOMPARE(c->get(), true);
    QCOMPARE(server_->callCount(QStringLiteral("jwtRefresh"), QStringLiteral("refreshAccessToken")), 1);
    QCOMPARE(stores_, 1);
    // None of the calls may have left with the old token while the refresh was running.
    for (const auto& call : server_->calls()) {
      if (call.endpoint == u"user") QCOMPARE(call.authorization, bearer());
    }
  }

  void refusedRefreshIsRememberedUntilForced() {
    signIn(Duration::fromSeconds(5));
    server_->auth().expireRefreshToken(*session_->refreshToken);
    // Asks the server at each use, so every comparison below sees the current count.
    auto refreshes = [&] {
      return server_->callCount(QStringLiteral("jwtRefresh"), QStringLiteral("refreshAccessToken"));
    };
    QCOMPARE(run(provider_->refresh(false))->get(), AuthKeyRefreshResult::failedUnauthorized);
    QCOMPARE(refreshes(), 1);
    // The refusal is answered from memory: same result, and the count stays at 1. Only the forced
    // refresh after it asks the server again and brings the count to 2.
    QCOMPARE(run(provider_->refresh(false))->get(), AuthKeyRefreshResult::failedUnauthorized);
    QCOMPARE(refreshes(), 1);
    QCOMPARE(run(provider_->refresh(true))->get(), AuthKeyRefreshResult::failedUnauthorized);
    QCOMPARE(refreshes(), 2);
  }

  void refreshThatCannotReachTheServerLetsTheCallGoWithTheOldToken() {
    QTcpServer probe;
    // Listening briefly gets a free port from the system. Once it is closed, connections to that
    // port fail.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    ApiClient dead(QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort()));
    probe.close();
    // Only the refresh goes to the dead address. client_ still talks to the live server.
    useProvider(&dead.endpoints().jwtRefresh);
    signIn(Duration::fromSeconds(40));
    // Due by the client's clock, still valid on the server.
    provider_->setClock([] { return Timestamp::now() + Duration::fromSeconds(15); });
    const QByteArray old = bearer();
    // Being unable to connect is a different result from a refusal, and the session stays in place
    // so that its token can still be used.
    QCOMPARE(run(provider_->refresh(false))->get(), AuthKeyRefreshResult::failedOther);
    QCOMPARE(run(whoAmI())->get(), true);
    QCOMPARE(server_->calls().back().authorization, old);
    // The provider points at an endpoint of the local client, which is destroyed on return and so
    // before cleanup() runs.
    client_->setAuthKeyProvider(nullptr);
  }

  void unauthorizedCallIsRetriedOnceAfterARefresh() {
    server_->auth().accessLifetime = Duration::fromSeconds(20);
    signIn(Duration::fromSeconds(20));
    // The handler itself answers 401, so a new token cannot help and the retry fails as well.
    server_->onRaw(QStringLiteral("user"), QStringLiteral("refuses"), [](const standin::Call&) {
      standin::Response refused;
      refused.status = 401;
      return refused;
    });
    auto out =
        run(client_->callEndpoint<bool>(QStringLiteral("user"), QStringLiteral("refuses"), Json::object()));
    QVERIFY(failureAs<ServerCallUnauthorized>(*out));
    // The first attempt and one retry. The second 401 goes to the caller.
    QCOMPARE(server_->callCount(QStringLiteral("user"), QStringLiteral("refuses")), 2);
    // Tokens of 20 s are always due: renewed before each attempt and once after the first 401.
    QCOMPARE(server_->auth().refreshCount(), 3);
    QCOMPARE(server_->calls().back().authorization, bearer());
  }

  void renewedSessionTakesEffectEvenWhenTheKeyStoreFails() {
    RefusingStore secure;
    SessionStore store(&secure);
    SessionManager session(&store);
    const AuthSuccess renewed = server_->auth().issueSession(Uuid::generate());
    // The write error has to reach the caller while the new session is already in force in memory.
    // Otherwise a locked key store would leave the user with the old tokens.
    auto out = run(session.updateSignedInUser(renewed));
    QVERIFY(test::failureAs<SecureStoreError>(*out));
    QCOMPARE(session.signedInUser(), std::optional<AuthSuccess>(renewed));
  }

  void unauthorizedCallWithAValidTokenIsNotRetried() {
    signIn(Duration::fromSeconds(3600));
    // The server now refuses a token that has an hour left by the client's reckoning. Nothing is
    // due, so there is no refresh, and without a new token the call is not sent again.
    server_->auth().revokeAccessTokens();
    auto out = run(whoAmI());
    QVERIFY(failureAs<ServerCallUnauthorized>(*out));
    QCOMPARE(server_->callCount(QStringLiteral("user"), QStringLiteral("whoAmI")), 1);
    QCOMPARE(server_->auth().refreshCount(), 0);
  }
};

QTEST_GUILESS_MAIN(TestTokenRefresh)
#include "test_token_refresh.moc"
