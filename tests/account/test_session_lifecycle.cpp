// The session in the real key store across a restart, a refusal of the refresh token, the account-state
// views of the sign-in page and the device sign-out.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "account_fixture.h"
#include "await_task.h"
#include "endpoints.h"
#include "runtime/modules.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {
const QString kPhone = QStringLiteral("13900002222");
}  // namespace

class TestSessionLifecycle : public QObject {
  Q_OBJECT

  QString service_;
  std::unique_ptr<AccountApp> app_;

  // A new store object over the same service name, so the store handed to restart() finds what the
  // one handed to start() has saved.
  std::unique_ptr<SecureStore> keyStore() { return std::make_unique<KeychainSecureStore>(service_); }
  void signIn(const Uuid& authUserId) {
    run(app_->connection->session().updateSignedInUser(app_->server.auth().issueSession(authUserId)))->get();
  }
  QPushButton* button(const char* name) { return app_->find<QPushButton>(QString::fromLatin1(name)); }

 private slots:
  void initTestCase() {
    // A QSKIP in initTestCase skips the test functions as well, so a machine without the bus
    // reports a skip and not a row of failures.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
      QSKIP("No D-Bus session: run through scripts/test -R account, which starts the key store");
  }
  void init() {
    // A generated name per test keeps a session left by one test from being restored in another.
    service_ = QStringLiteral("VorlenAccountTest-") + Uuid::generate().text();
    app_ = std::make_unique<AccountApp>();
  }
  void cleanup() {
    // The app goes first, so nothing of it is still using the store when the entry is removed. Qt
    // Test runs cleanup after a failed test too.
    app_.reset();
    KeychainSecureStore store(service_);
    run(store.remove(QString::fromLatin1(SessionStore::kKey)));
  }

  // The second argument of addPhoneUser makes the user an author, so neither the phone binding nor
  // the user-type page stands between sign-in and /settings.
  void sessionIsRestoredAfterARestart() {
    const auto& user = app_->server.sms().addPhoneUser(kPhone, true);
    app_->start(keyStore(), QStringLiteral("/settings"));
    QTRY_VERIFY(app_->find<QLineEdit>(QStringLiteral("phone-field")));
    signIn(user.authUserId);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/settings"), 10000);

    app_->restart(keyStore(), QStringLiteral("/settings"));
    // Read without waiting: right after the restart the saved session has not taken effect yet, so
    // the app still stands on the sign-in page.
    QVERIFY(app_->location().startsWith(QStringLiteral("/phone-auth")));
    // Waiting for initialize() gives a fixed point at which the session has been read back. True
    // means a live session was found, and the route follows afterwards.
    const auto alive = run(app_->connection->session().initialize(app_->connection->client()));
    QVERIFY(alive->get());
    QCOMPARE(app_->connection->session().signedInUser()->authUserId, user.authUserId);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/settings"), 10000);
    QCOMPARE(app_->gate->state().isPhoneBound, std::optional<bool>(true));
    QCOMPARE(app_->user->user()->authUserId, user.authUserId);
  }

  // Two calls run into the same refused renewal. Both must fail, yet the session is cleared a
  // single time, and the store, the route, the gate and the user holder all return to the
  // signed-out state.
  void rejectedRefreshSignsOutOnce() {
    const auto& user = app_->server.sms().addPhoneUser(kPhone, true);
    // Tokens that are due at once: every call renews first, and the renewal is what gets refused.
    app_->server.auth().accessLifetime = Duration::fromSeconds(5);
    app_->start(keyStore(), QStringLiteral("/"));
    // The lifetime is set before this line because the session issued here takes it over.
    signIn(user.authUserId);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), 10000);
    // Attached after the sign-in, so the count covers what the refusal causes.
    QSignalSpy cleared(&app_->connection->expiry(), &SessionExpiryHandler::cleared);
    app_->server.auth().expireRefreshToken(*app_->connection->session().signedInUser()->refreshToken);
    app_->server.auth().revokeAccessTokens();

    auto& users = app_->connection->client().endpoints().user;
    // Both calls are started before either is waited for, so they overlap. Run one after the
    // other, they would not show that a shared refusal is handled once.
    auto first = start(users.findSelf());
    auto second = start(users.findSelf());
    QVERIFY(waitDone(*first) && waitDone(*second));
    QVERIFY(first->error && second->error);
    QCOMPARE(cleared.count(), 1);
    QVERIFY(!app_->connection->session().signedInUser());
    // A separate store object looks into the key store itself, which shows that the session has
    // left it and not just the app's memory.
    KeychainSecureStore store(service_);
    QVERIFY(!run(store.read(QString::fromLatin1(SessionStore::kKey)))->get());
    QTRY_VERIFY(app_->location().startsWith(QStringLiteral("/phone-auth")));
    // Empty and not false: after a sign-out the answer is unknown, whereas false would mean a
    // signed-in account without a bound phone.
    QCOMPARE(app_->gate->state().isPhoneBound, std::nullopt);
    QVERIFY(!app_->user->user());
  }

  void uncheckedAccountOffersRetryAndSignOut_data() {
    QTest::addColumn<bool>("serverSignsOut");
    QTest::newRow("server answers") << true;
    QTest::newRow("server fails") << false;
  }
  void uncheckedAccountOffersRetryAndSignOut() {
    QFETCH(bool, serverSignsOut);
    const auto& user = app_->server.sms().addPhoneUser(kPhone, true);
    // With this question failing, the gate never learns whether the phone is bound, which is what
    // brings up the view with the retry and sign-out buttons.
    app_->server.on(QStringLiteral("phoneBind"), QStringLiteral("isPhoneBound"),
                    [](const standin::Call&) -> Json { throw standin::Failure(500, "{}"); });
    if (!serverSignsOut) {
      app_->server.on(modulePrefixText(ProtocolModule::authCore) + QStringLiteral("status"),
                      QStringLiteral("signOutDevice"),
                      [](const standin::Call&) -> Json { throw standin::Failure(500, "{}"); });
    }
    app_->start(keyStore(), QStringLiteral("/phone-auth?step=sms"));
    signIn(user.authUserId);
    auto* page = qobject_cast<account::PhoneAuthPage*>(app_->router->currentPage());
    QVERIFY(page);
    // The checking view stands both while the question runs and after it has failed. Waiting for
    // busy() to end picks the second case, where the buttons are offered.
    QTRY_VERIFY_WITH_TIMEOUT(page->view() == account::PhoneAuthPage::View::checking && !page->busy(), 10000);
    QVERIFY(button("status-retry"));

    // Set up before the click below, because that click is what opens the dialog.
    clickInNextDialog(QStringLiteral("confirm-sign-out"));
    QTest::mouseClick(button("status-sign-out"), Qt::LeftButton);
    // The session on this device ends in both rows, so a server that fails cannot keep the user
    // signed in.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->connection->session().signedInUser(), 10000);
    QTRY_COMPARE(app_->location(), QStringLiteral("/phone-auth?step=sms"));
    QTRY_VERIFY(app_->find<QLineEdit>(QStringLiteral("phone-field")));
    // One device sign-out is counted when the server answers, none when the handler above throws.
    QCOMPARE(app_->server.sms().deviceSignOuts(), serverSignsOut ? 1 : 0);
  }

  void newAuthorMovesOnFromTheUserTypeChoice() {
    const auto& user = app_->server.sms().addPhoneUser(kPhone);
    app_->start(keyStore(), QStringLiteral("/settings"));
    signIn(user.authUserId);
    // A user without a role is held at the choice, and the page first asked for travels along as
    // returnTo, with its slash encoded as %2F.
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/pick-user-type?returnTo=%2Fsettings"),
                              10000);
    const auto created = run(app_->user->addUser(true, {.agreementVersion = QStringLiteral("2026-09-04")}));
    QVERIFY(created->get()->authorId);
    // The user holder already carries the new author id, and this is what lets the router move on
    // to the return target.
    QCOMPARE(app_->user->user()->authorId, created->get()->authorId);
    QCOMPARE(app_->server.calls().back().endpoint, QStringLiteral("user"));
    QTRY_COMPARE(app_->location(), QStringLiteral("/settings"));
  }

  void failedUserCreationRestoresTheState() {
    const auto& user = app_->server.sms().addPhoneUser(kPhone, false, true);
    app_->server.on(QStringLiteral("user"), QStringLiteral("addUser"),
                    [](const standin::Call&) -> Json { throw standin::Failure(500, "{}"); });
    app_->start(keyStore(), QStringLiteral("/"));
    signIn(user.authUserId);
    // Waits until a user is loaded. With an empty holder the comparison below would compare
    // nothing with nothing and pass for the wrong reason.
    QTRY_VERIFY_WITH_TIMEOUT(app_->user->user(), 10000);
    const auto before = app_->user->user();
    const auto created = run(app_->user->addUser(true));
    QVERIFY(created->error);
    QCOMPARE(app_->user->user(), before);
    // The loading mark has to go on the failure path as well as on success.
    QVERIFY(!app_->user->loading());
  }

  void gateDropsAnAnswerForAnEarlierAccount() {
    const auto& first = app_->server.sms().addPhoneUser(kPhone, true);
    const auto& second = app_->server.sms().addPhoneUser(QStringLiteral("13900003333"), true);
    // The first account's answer says "not bound" and is held until the second account is signed in;
    // the second one is bound.
    const Uuid firstId = first.authUserId;
    // Shared between the handler, which the server keeps, and this test, which resolves the
    // answers later.
    auto held = std::make_shared<std::vector<std::shared_ptr<standin::DeferredAnswer>>>();
    app_->server.onRaw(QStringLiteral("phoneBind"), QStringLiteral("isPhoneBound"),
                       [firstId, held](const standin::Call& call) {
                         standin::Response r;
                         if (call.authUserId == firstId) {
                           // A deferred response leaves the call open until resolve() is called,
                           // so the test decides when the first account's answer arrives.
                           r.deferred = std::make_shared<standin::DeferredAnswer>();
                           held->push_back(r.deferred);
                           return r;
                         }
                         r.body = "true";
                         return r;
                       });
    app_->start(keyStore(), QStringLiteral("/phone-auth?step=sms"));
    // Every answer the gate shows, however soon the second one comes.
    std::vector<std::optional<bool>> shown;
    connect(app_->gate.get(), &account::AuthGate::stateChanged, this,
            [&] { shown.push_back(app_->gate->state().isPhoneBound); });
    signIn(firstId);
    // The check is under way as soon as the session is set, so the second sign-in comes while the
    // first question is still open.
    QVERIFY(app_->gate->state().checking);
    signIn(second.authUserId);
    // Until the first account's question has reached the server there is nothing to hold back, and
    // the loop below would resolve nothing.
    QTRY_VERIFY(!held->empty());
    standin::Response late;
    late.body = "false";
    for (const auto& answer : *held) answer->resolve(late);
    QTRY_COMPARE_WITH_TIMEOUT(app_->gate->state().isPhoneBound, std::optional<bool>(true), 10000);
    QTRY_COMPARE(app_->location(), QStringLiteral("/"));
    // Read again once the route has settled, in case the late "false" replaced the answer after
    // the first match.
    QCOMPARE(app_->gate->state().isPhoneBound, std::optional<bool>(true));
    // The polling above could miss a short-lived wrong state, but the recorded list cannot: no
    // state change may have shown false.
    QVERIFY(std::find(shown.begin(), shown.end(), std::optional<bool>(false)) == shown.end());
  }
};

QTEST_MAIN(TestSessionLifecycle)
#include "test_session_lifecycle.moc"
