// The session in the real key store: storing and restoring, renewal stored back, two windows sharing one
// session, the expiry clear, and no token in any log line.
#include <QTest>

#include "await_task.h"
#include "endpoints.h"
#include "server_connection.h"
#include "stand_in_server.h"

using namespace vorlen;
using vorlen::test::run;

namespace {

// Filled by captureLog for the whole run. noTokenReachesTheLog clears it first, so its search
// covers only the lines written during that test.
QStringList gLog;

// Takes the place of Qt's own output: type and context are dropped and only the text is kept,
// since the text is what gets searched for tokens.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) {
  gLog << message;
}

}  // namespace

class TestSession : public QObject {
  Q_OBJECT

 private:
  // New for each test and used by connect(), storedSession() and cleanup() alike. They meet in the
  // same key store entries only because they pass the same name.
  QString service_;
  std::unique_ptr<standin::Server> server_;

  // Each call builds a separate connection with its own store object over the same service name
  // and server. Two results alive at once act as two windows, and one made after the other is gone
  // acts as a restart.
  std::unique_ptr<ServerConnection> connect() {
    return ServerConnection::create(server_->url(), std::make_unique<KeychainSecureStore>(service_));
  }
  // The session as another process would read it from the key store.
  std::optional<AuthSuccess> storedSession() {
    // A new store and a new SessionStore share no memory with a connection, so the answer can come
    // only from the key store itself.
    KeychainSecureStore store(service_);
    SessionStore sessions(&store);
    return run(sessions.load())->get();
  }
  QCoro::Task<bool> whoAmI(ServerConnection& c) {
    return c.client().callEndpoint<bool>(QStringLiteral("user"), QStringLiteral("whoAmI"), Json::object());
  }

 private slots:
  void initTestCase() {
    // A skip in initTestCase skips all the tests of the class, and it returns before the message
    // handler is installed.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
      QSKIP("No D-Bus session: run through scripts/test, which starts the key store");
    qInstallMessageHandler(captureLog);
  }
  void init() {
    // The random part keeps a test from finding entries that another test or a parallel run has
    // written.
    service_ = QStringLiteral("VorlenTest-") + Uuid::generate().text();
    server_ = std::make_unique<standin::Server>();
    QVERIFY(server_->listen());
    // The handler answers true to whatever reaches it. A call without a valid token still fails,
    // because the server refuses it before the handler.
    server_->on(QStringLiteral("user"), QStringLiteral("whoAmI"),
                [](const standin::Call&) { return Json(true); });
  }
  void cleanup() {
    KeychainSecureStore store(service_);
    // Runs after a failed test too, so the entry in the real key store does not outlive the test.
    run(store.remove(QString::fromLatin1(SessionStore::kKey)));
    server_.reset();
  }

  void keyStoreKeepsTextUntilRemoved() {
    KeychainSecureStore store(service_);
    const QString key = QStringLiteral("probe");
    // Under a service name never used before, a missing key has to read as an empty optional and
    // not as an error.
    QVERIFY(!run(store.read(key))->get());
    // The umlaut makes the round trip cover text beyond ASCII.
    run(store.write(key, QStringLiteral("wert ü")))->get();
    QCOMPARE(run(store.read(key))->get(), std::optional<QString>(QStringLiteral("wert ü")));
    run(store.remove(key))->get();
    QVERIFY(!run(store.read(key))->get());
    // Removing a key that is already gone has to succeed as well, so callers need not check first.
    run(store.remove(key))->get();
  }

  void sessionSurvivesARestart() {
    // The session is issued directly on the server side, so no sign-in call is needed.
    const AuthSuccess signIn = server_->auth().issueSession(Uuid::generate());
    {
      // The inner scope destroys this connection before the second one is made. Only the key store
      // can carry the session across.
      auto first = connect();
      run(first->session().updateSignedInUser(signIn))->get();
    }
    auto second = connect();
    // Creating a connection does not load the stored session; restore() does.
    QVERIFY(!second->session().signedInUser());
    run(second->session().restore())->get();
    QCOMPARE(second->session().signedInUser(), std::optional<AuthSuccess>(signIn));
    QVERIFY(run(second->session().initialize(second->client()))->get());
    QVERIFY(second->session().signedInUser().has_value());
    // Passing no session signs out, which has to delete the stored entry along with the one in
    // memory.
    run(second->session().updateSignedInUser(std::nullopt))->get();
    QVERIFY(!storedSession());
  }

  void renewedSessionIsStoredBack() {
    server_->auth().accessLifetime = Duration::fromSeconds(3600);
    // The sign-in token lasts 10 s and is therefore due for renewal at the next call, while the
    // renewed one lasts 3600 s and is not. The single whoAmI below is enough to cause the renewal.
    const AuthSuccess signIn = server_->auth().issueSession(Uuid::generate(), Duration::fromSeconds(10));
    auto c = connect();
    run(c->session().updateSignedInUser(signIn))->get();
    QCOMPARE(run(whoAmI(*c))->get(), true);
    const auto stored = storedSession();
    QVERIFY(stored);
    // A changed token proves that the renewal was written back. The comparison after it shows that
    // store and memory hold the same session.
    QVERIFY(stored->token != signIn.token);
    QCOMPARE(stored, c->session().signedInUser());
  }

  void secondWindowPicksUpTheRefreshOfTheFirst() {
    server_->auth().accessLifetime = Duration::fromSeconds(3600);
    const AuthSuccess signIn = server_->auth().issueSession(Uuid::generate(), Duration::fromSeconds(10));
    auto a = connect();
    auto b = connect();
    run(a->session().updateSignedInUser(signIn))->get();
    // B now holds the same refresh token as A, which sets up the conflict below.
    run(b->session().restore())->get();
    // A spends the refresh token; B still holds it and is refused, then finds A's result in the store.
    QCOMPARE(run(a->session().refresh(false))->get(), AuthKeyRefreshResult::success);
    QCOMPARE(run(b->session().refresh(false))->get(), AuthKeyRefreshResult::success);
    QCOMPARE(b->session().signedInUser(), a->session().signedInUser());
    QCOMPARE(run(whoAmI(*b))->get(), true);
    // The last call the server saw was B's, and it has to carry the token that A obtained.
    QCOMPARE(server_->calls().back().authorization, "Bearer " + a->session().signedInUser()->token.toUtf8());
  }

  void exhaustedRefreshClearsTheSession() {
    const AuthSuccess signIn = server_->auth().issueSession(Uuid::generate(), Duration::fromSeconds(10));
    // The refresh token is refused from the start, while the 10 s access token makes
    // refresh(false) try to use it.
    server_->auth().expireRefreshToken(*signIn.refreshToken);
    auto c = connect();
    run(c->session().updateSignedInUser(signIn))->get();
    QCOMPARE(run(c->session().refresh(false))->get(), AuthKeyRefreshResult::failedUnauthorized);
    QVERIFY(!c->session().signedInUser());
    QVERIFY(!storedSession());
    // Signed out now: the next call goes without a header.
    QVERIFY(test::failureAs<ServerCallUnauthorized>(*run(whoAmI(*c))));
    QCOMPARE(server_->calls().back().authorization, QByteArray());
  }

  void startUpDropsASessionTheServerRefuses() {
    const AuthSuccess signIn = server_->auth().issueSession(Uuid::generate());
    server_->auth().expireRefreshToken(*signIn.refreshToken);
    {
      auto first = connect();
      run(first->session().updateSignedInUser(signIn))->get();
    }
    auto c = connect();
    // initialize() gives false when the server refuses the session, against true in
    // sessionSurvivesARestart, and the stored entry has to go with it.
    QVERIFY(!run(c->session().initialize(c->client()))->get());
    QVERIFY(!storedSession());
  }

  void noTokenReachesTheLog() {
    gLog.clear();
    server_->setLogging(true);
    server_->auth().accessLifetime = Duration::fromSeconds(10);
    // With 10 s tokens each call finds its token due, so the first whoAmI replaces this session
    // with a renewed one. Both pairs are searched for below.
    const AuthSuccess signIn = server_->auth().issueSession(Uuid::generate(), Duration::fromSeconds(10));
    auto c = connect();
    run(c->session().updateSignedInUser(signIn))->get();
    run(whoAmI(*c))->get();
    server_->auth().expireRefreshToken(*c->session().signedInUser()->refreshToken);
    // Copied before the second call, because a refused refresh clears the session and the tokens
    // could no longer be read.
    const AuthSuccess last = *c->session().signedInUser();
    // This call runs into the refused refresh, so the log also covers the failure path. Its
    // outcome is not fetched, as only the log matters here.
    run(whoAmI(*c));
    // With an empty log the loop below would pass without having compared anything.
    QVERIFY(!gLog.isEmpty());
    for (const QString& secret : {signIn.token, *signIn.refreshToken, last.token, *last.refreshToken}) {
      for (const QString& line : std::as_const(gLog)) QVERIFY2(!line.contains(secret), qPrintable(line));
    }
  }
};

QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
