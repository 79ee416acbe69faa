/*
 * Checks how a client from createApiClient works together with its session, cache guard, expiry
 * handling, root container and stream authorization. Tests change the session through setSession;
 * those that look at the guard then wait for its chain to go idle and compare the lines the
 * journal recorded. The key store and the journal belong to the test object, outlive the clients
 * that point to them, and are reset by init before each data row. Qt Test runs slots in
 * declaration order, which the first test relies on.
 */
#include <QSignalSpy>
#include <QTest>

#include "await_task.h"
#include "connectivity_monitor.h"
#include "frame/wiring/app_client.h"
#include "frame/wiring/app_providers.h"
#include "frame/wiring/flow_viewport_memory.h"
#include "frame/wiring/root_container_wiring.h"
#include "frame/wiring/session_stream_auth.h"
#include "log_capture.h"
#include "memory_secure_store.h"
#include "method_stream_failure.h"
#include "stand_in_server.h"

using namespace vorlen;
using vorlen::test::LogCapture;

namespace {

// The two ids differ in their first four characters, 3f1b and 7a2e, which is all the journal keeps
// of an id.
const Uuid kAccountA = Uuid::fromText(u"3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");
const Uuid kAccountB = Uuid::fromText(u"7a2e9c10-4b3d-4f5e-9a8b-1c2d3e4f5a6b");

// The expiry lies an hour ahead, so the token stays valid for the whole test. Calling this twice
// for one user with different tokens gives the token refresh case.
AuthSuccess signInOf(const Uuid& user, const QString& token) {
  return AuthSuccess{.authStrategy = QStringLiteral("jwt"),
                     .token = token,
                     .tokenExpiresAt = Timestamp::now() + Duration::fromSeconds(3600),
                     .refreshToken = QStringLiteral("r-") + token,
                     .authUserId = user};
}

// The guard's tasks, as lines in the order they ran.
struct GuardJournal {
  QStringList lines;
  bool failNextSwitch = false;
  // The tasks capture this, so the journal must stay at its address for as long as a guard holds
  // them.
  AuthCacheGuardTasks tasks() {
    AuthCacheGuardTasks t;
    // An empty next stands for a sign-out and is written as "none", as in "switch 3f1b -> none".
    t.onSwitch = [this](QString previous, std::optional<QString> next) -> QCoro::Task<void> {
      lines << QStringLiteral("switch %1 -> %2").arg(previous.left(4), next ? next->left(4) : "none");
      // The line is recorded before the throw, so a failed switch still shows in the journal.
      // std::exchange clears the flag, so one switch fails and later ones succeed.
      if (std::exchange(failNextSwitch, false)) throw std::runtime_error("disk full");
      co_return;
    };
    t.bind = [this](QString id) -> QCoro::Task<void> {
      lines << QStringLiteral("bind ") + id.left(4);
      co_return;
    };
    t.initialBind = [this](QString id) -> QCoro::Task<void> {
      lines << QStringLiteral("initial bind ") + id.left(4);
      co_return;
    };
    return t;
  }
};

// Keeps the tests independent of the network state of the machine they run on.
class FixedConnectivity : public ConnectivityMonitor {
 public:
  bool isOnline() const override { return true; }
};

}  // namespace

class TestClientWiring : public QObject {
  Q_OBJECT

  std::unique_ptr<standin::Server> server_;
  QHash<QString, QString> keyStore_;
  GuardJournal journal_;

  // Needs the server that init started, because its URL is read here. The store factory passes the
  // address of keyStore_, so clients made in one test share the same entries.
  std::unique_ptr<AppClient> makeClient() {
    ApiClientOptions options;
    options.secureStore = [this] { return std::make_unique<test::MemorySecureStore>(&keyStore_); };
    options.guardTasks = journal_.tasks();
    options.connectivity = [] { return std::make_unique<FixedConnectivity>(); };
    return createApiClient(server_->url(), std::move(options));
  }

  // Waits for the session update only, with nullopt as a sign-out. Guard tasks may still be queued
  // afterwards, so tests that read the journal call waitGuardIdle next.
  void setSession(AppClient& client, std::optional<AuthSuccess> signIn) {
    QVERIFY(test::run(client.session().updateSignedInUser(std::move(signIn)))->done);
  }

  // Keeps the event loop running while it polls, for up to 2000 ms, so queued tasks can make
  // progress.
  void waitGuardIdle(AppClient& client) { QTRY_VERIFY_WITH_TIMEOUT(!client.guard().chain().busy(), 2000); }

 private slots:
  void init() {
    server_ = std::make_unique<standin::Server>();
    server_->setLogging(false);
    QVERIFY(server_->listen());
    keyStore_.clear();
    // Assigning in place empties the lines and disarms the failure flag without moving the
    // journal.
    journal_ = GuardJournal{};
  }

  // Must run before anything registers a root container.
  void restartBeforeAnyHolderDoesNothing() {
    // This holder is constructed directly, not through createRootContainerHolder. Its silent
    // signal shows that construction alone does not make it the target of a restart.
    state::RootContainerHolder unregistered([] { return std::vector<state::Override>{}; });
    QSignalSpy changed(&unregistered, &state::RootContainerHolder::containerChanged);
    state::restartRootContainer();
    QCOMPARE(changed.count(), 0);
  }

  void clientComesWithSessionAndConnectivity() {
    auto app = makeClient();
    // Addresses are compared, so a copy of the session would not pass. The cast in the next check
    // brings both sides to the same base pointer type.
    QCOMPARE(&app->client().authSession(), &app->session());
    QCOMPARE(app->client().authKeyProvider(), static_cast<AuthKeyProvider*>(&app->session()));
    QVERIFY(dynamic_cast<FixedConnectivity*>(app->client().connectivityMonitor()));
    QCOMPARE(app->client().serverAddress().toString(), server_->url());
  }

  void clientWithoutSessionRefusesAuthSession() {
    // Constructed without createApiClient, so no session is attached and the accessor throws.
    ApiClient bare(server_->url());
    QVERIFY_THROWS_EXCEPTION(MissingSessionError, bare.authSession());
  }

  void guardQueuesSwitchAndBindTasks_data() {
    QTest::addColumn<bool>("startSignedIn");
    QTest::addColumn<QString>("nextUser");  // "" signs out
    QTest::addColumn<QStringList>("expected");
    // A switch is queued when a signed-in user is left, and a bind when a user is present
    // afterwards. Going from A to B gives both, in that order; a new token for A gives just the
    // bind.
    QTest::newRow("sign-out") << true << "" << QStringList{"switch 3f1b -> none"};
    QTest::newRow("switch account") << true << "B" << QStringList{"switch 3f1b -> 7a2e", "bind 7a2e"};
    QTest::newRow("token refresh") << true << "A" << QStringList{"bind 3f1b"};
    QTest::newRow("sign-in from signed out") << false << "A" << QStringList{"bind 3f1b"};
  }
  void guardQueuesSwitchAndBindTasks() {
    QFETCH(bool, startSignedIn);
    QFETCH(QString, nextUser);
    QFETCH(QStringList, expected);
    auto app = makeClient();
    if (startSignedIn) setSession(*app, signInOf(kAccountA, QStringLiteral("t1")));
    // The first sign-in queues a bind of its own. Clearing before it has run would let "bind 3f1b"
    // slip into the expected lines.
    waitGuardIdle(*app);
    journal_.lines.clear();
    if (nextUser.isEmpty()) {
      setSession(*app, std::nullopt);
    } else {
      setSession(*app, signInOf(nextUser == "A" ? kAccountA : kAccountB, QStringLiteral("t2")));
    }
    waitGuardIdle(*app);
    QCOMPARE(journal_.lines, expected);
  }

  void guardBindsAnAccountSignedInAtInstall() {
    auto first = makeClient();
    setSession(*first, signInOf(kAccountA, QStringLiteral("t")));
    waitGuardIdle(*first);
    // The client has a guard that writes to the same journal. Once it is idle and the lines are
    // gone, what follows comes from the second guard.
    journal_.lines.clear();
    // A guard installed over a session that is signed in already starts with its initial bind.
    auto guard = AuthCacheGuard::install(first->session(), journal_.tasks());
    QTRY_COMPARE_WITH_TIMEOUT(journal_.lines, QStringList{"initial bind 3f1b"}, 2000);
    QCOMPARE(guard->lastSeenUserId(), std::optional<QString>(kAccountA.text()));
  }

  void failingGuardTaskIsLoggedAndTheChainGoesOn() {
    auto app = makeClient();
    setSession(*app, signInOf(kAccountA, QStringLiteral("t1")));
    waitGuardIdle(*app);
    journal_.lines.clear();
    // Armed after the first sign-in has settled, so the failure hits the switch from A to B.
    journal_.failNextSwitch = true;
    LogCapture log;
    setSession(*app, signInOf(kAccountB, QStringLiteral("t2")));
    waitGuardIdle(*app);
    // The bind still runs after the failed switch. The extra parentheses keep the comma inside the
    // braces from splitting the macro's arguments.
    QCOMPARE(journal_.lines, (QStringList{"switch 3f1b -> 7a2e", "bind 7a2e"}));
    QCOMPARE(log.lines, QStringList{"[AuthCacheGuard] guard task failed: disk full"});
  }

  void providersWithoutOverrideFail_data() {
    QTest::addColumn<bool>("client");
    QTest::addColumn<QString>("message");
    QTest::newRow("client") << true << "clientProvider must be overridden in StateScope";
    QTest::newRow("config") << false << "appConfigProvider must be overridden in StateScope";
  }
  void providersWithoutOverrideFail() {
    QFETCH(bool, client);
    QFETCH(QString, message);
    // Has no overrides, so either read must throw. An exception of another type is not caught here
    // and fails the test.
    state::StateContainer bare;
    try {
      if (client) {
        bare.read(clientProvider);
      } else {
        bare.read(appConfigProvider);
      }
      QFAIL("read without override succeeded");
    } catch (const state::UnimplementedError& e) {
      QCOMPARE(e.message(), message);
    }
  }

  void everyContainerSeesTheSameClientAndConfig() {
    auto app = makeClient();
    AppConfig config;
    config.agreementVersion = QStringLiteral("v9");
    auto root = createRootContainerHolder(config, app->client());
    // Returns the address of what readClient yields, so the checks can tell the same client from
    // an equal one.
    const state::Holder<ApiClient*> viaReadClient(QStringLiteral("viaReadClient"),
                                                  [](state::Ref ref) { return &readClient(ref); });
    QCOMPARE(root->holder().container()->read(viaReadClient), &app->client());
    state::restartRootContainer();
    // The container is fetched from the holder again, because the one used before the restart may
    // have been replaced.
    QCOMPARE(root->holder().container()->read(viaReadClient), &app->client());
    QCOMPARE(root->holder().container()->read(appConfigProvider).agreementVersion, config.agreementVersion);
  }

  void accountChangesResetTheRoot_data() {
    QTest::addColumn<bool>("startSignedIn");
    QTest::addColumn<QString>("nextUser");  // "" signs out
    QTest::addColumn<int>("resets");
    // Leaving an account resets the root, whether for no user or for another one. A new token for
    // the same user, or a sign-in from signed out, leaves it alone.
    QTest::newRow("sign-out") << true << "" << 1;
    QTest::newRow("switch account") << true << "B" << 1;
    QTest::newRow("token refresh") << true << "A" << 0;
    QTest::newRow("sign-in from signed out") << false << "A" << 0;
  }
  void accountChangesResetTheRoot() {
    QFETCH(bool, startSignedIn);
    QFETCH(QString, nextUser);
    QFETCH(int, resets);
    auto app = makeClient();
    if (startSignedIn) setSession(*app, signInOf(kAccountA, QStringLiteral("t1")));
    // Created after the starting sign-in, so the spy counts only the change under test.
    auto root = createRootContainerHolder(AppConfig{}, app->client());
    QSignalSpy changed(&root->holder(), &state::RootContainerHolder::containerChanged);
    FlowViewportMemory::instance().store(QStringLiteral("flow-1"), Matrix4d::translation(0, -40));
    if (nextUser.isEmpty()) {
      setSession(*app, std::nullopt);
    } else {
      setSession(*app, signInOf(nextUser == "A" ? kAccountA : kAccountB, QStringLiteral("t2")));
    }
    QCOMPARE(changed.count(), resets);
    // A reset must also empty the viewport memory: signing out gives 1 reset and an empty memory,
    // while a token refresh gives 0 and keeps flow-1.
    QCOMPARE(FlowViewportMemory::instance().isEmpty(), resets > 0);
    // The instance is shared across the process, so an entry left here would reach the next row.
    FlowViewportMemory::instance().clear();
  }

  void identityKeyIsStrategyAndUser() {
    // The token is not part of the key, so a refresh keeps the identity. Without a signed-in user
    // there is no key.
    QCOMPARE(sessionIdentityKey(signInOf(kAccountA, QStringLiteral("t"))),
             std::optional<QString>(QStringLiteral("jwt|") + kAccountA.text()));
    QCOMPARE(sessionIdentityKey(std::nullopt), std::nullopt);
  }

  void twoExpirySignalsClearOnce() {
    auto app = makeClient();
    setSession(*app, signInOf(kAccountA, QStringLiteral("t1")));
    QSignalSpy cleared(&app->expiry(), &SessionExpiryHandler::cleared);
    auto first = test::start(app->expiry().handle());
    // Started before anything waits for the first, so both signals are raised for the same expired
    // session. Both tasks must finish, yet cleared may fire once only.
    auto second = test::start(app->expiry().handle());
    QVERIFY(test::waitDone(*first, 2000));
    QVERIFY(test::waitDone(*second, 2000));
    QCOMPARE(cleared.count(), 1);
    QVERIFY(!app->session().signedInUser());
  }

  void streamsGetTheSessionsAuthorization() {
    auto app = makeClient();
    SessionStreamAuth auth(app->client());
    // The same auth object is asked before and after the sign-in, which shows that the value
    // follows the session and is not fixed at construction. Signed out, it is an empty string.
    QCOMPARE(test::run(auth.authorizationValue())->get(), QString());
    setSession(*app, signInOf(kAccountA, QStringLiteral("tok")));
    QCOMPARE(test::run(auth.authorizationValue())->get(), QStringLiteral("Bearer tok"));
  }

  void refusedStreamOpensReadAsCallFailures_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    // The enum travels as an int column and is cast back in the test.
    QTest::newRow("endpoint") << int(StreamOpenResult::endpointNotFound) << 404 << "Not found";
    QTest::newRow("authentication") << int(StreamOpenResult::authenticationFailed) << 401 << "Unauthorized";
    QTest::newRow("authorization") << int(StreamOpenResult::authorizationDeclined) << 403 << "Forbidden";
    QTest::newRow("arguments") << int(StreamOpenResult::invalidArguments) << 400 << "Bad request";
  }
  void refusedStreamOpensReadAsCallFailures() {
    QFETCH(int, result);
    QFETCH(int, status);
    QFETCH(QString, text);
    try {
      // The function hands back an exception_ptr, so rethrowing is the way to see its type. Any
      // type other than ServerCallException ends at the QFAIL below.
      std::rethrow_exception(
          callFailureOfRefusedOpen(MethodStreamFailure::openRefused(StreamOpenResult(result))));
    } catch (const ServerCallException& e) {
      QCOMPARE(e.statusCode(), status);
      QCOMPARE(e.message(), text);
      return;
    } catch (...) {
    }
    QFAIL("not a call failure");
  }
  void otherStreamFailuresStayAsTheyAre() {
    try {
      // An idle timeout is not a refused open, so it must come back with its own type and kind
      // instead of becoming a call failure.
      std::rethrow_exception(callFailureOfRefusedOpen(MethodStreamFailure::idleTimeout()));
    } catch (const MethodStreamFailure& e) {
      QCOMPARE(e.kind(), MethodStreamFailure::Kind::idleTimeout);
      return;
    } catch (...) {
    }
    QFAIL("the failure changed");
  }

  // A refused stream open asks for an ordinary refresh and opens again only when one took place.
  void refusedStreamOpenRefreshesWithoutForce() {
    // Declared before the client, so it is destroyed after it; the client is given only a pointer.
    // The answer can be changed between calls, and each force flag is kept in order.
    struct RecordingProvider : AuthKeyProvider {
      AuthKeyRefreshResult answer = AuthKeyRefreshResult::skipped;
      std::vector<bool> forced;
      QCoro::Task<std::optional<QString>> authorizationValue() override { co_return std::nullopt; }
      bool canRefresh() const override { return true; }
      QCoro::Task<AuthKeyRefreshResult> refresh(bool force) override {
        forced.push_back(force);
        co_return answer;
      }
    } provider;
    auto app = makeClient();
    // Kept so that the client has its own provider back before the test ends.
    AuthKeyProvider* own = app->client().authKeyProvider();
    app->client().setAuthKeyProvider(&provider);
    SessionStreamAuth auth(app->client());
    // The provider still answers skipped, which reads as false: do not open again. With success
    // the second call gives true.
    QCOMPARE(test::run(auth.refreshAfterRefusal())->get(), false);
    provider.answer = AuthKeyRefreshResult::success;
    QCOMPARE(test::run(auth.refreshAfterRefusal())->get(), true);
    // Two entries for two refusals show that each one asked for a single refresh, without force.
    QCOMPARE(provider.forced, (std::vector<bool>{false, false}));
    app->client().setAuthKeyProvider(own);
  }
};

QTEST_GUILESS_MAIN(TestClientWiring)
#include "test_client_wiring.moc"
