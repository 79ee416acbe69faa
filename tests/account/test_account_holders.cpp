// The sign-in objects as holders of the container, the app user gate over a signed-in page and the
// password-cache guard's tasks, against the stand-in server.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "account/account_holders.h"
#include "account/app_user_gate.h"
#include "account/device_stores.h"
#include "account/password_cache_guard.h"
#include "account_fixture.h"
#include "await_task.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/server_holders.h"
#include "frame/app_state/social_holders.h"
#include "frame/router/router.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {
const QString kPhone = QStringLiteral("13700004444");
using UserValue = state::AsyncValue<std::optional<User>>;

// The id is absent in two cases: the holder has no value yet, or its value says that there is no
// user. Callers that must tell these apart use settledNone.
std::optional<Uuid> userIdOf(const UserValue& value) {
  const std::optional<User>* user = value.valueOrNull();
  if (!user || !*user) return std::nullopt;
  return (*user)->authUserId;
}
// True only for a loaded value that is empty; loading, failed and signed-in values all give false.
// The pointer is tested before it is read through.
bool settledNone(const UserValue& value) {
  return !value.isLoading() && !value.hasError() && value.valueOrNull() && !*value.valueOrNull();
}
}  // namespace

// Each test function, and each data row, gets a fresh app and server from init(). The tests that
// build a container of their own hold it as a local, so it is destroyed before cleanup() drops the
// app whose objects it refers to.
class TestAccountHolders : public QObject {
  Q_OBJECT

  std::unique_ptr<AccountApp> app_;

  // Skips the sign-in page: the server issues a session and the client's session object takes it
  // over. get() rethrows a failure, so a refused update ends the test here.
  void signIn(const Uuid& authUserId) {
    run(app_->connection->session().updateSignedInUser(app_->server.auth().issueSession(authUserId)))->get();
  }
  // Makes each user fetch fail with status 500. It has to be set before the sign-in whose fetch is
  // meant to fail.
  void failFindSelf() {
    app_->server.on(QStringLiteral("user"), QStringLiteral("findSelf"),
                    [](const standin::Call&) -> Json { throw standin::Failure(500, "{}"); });
  }
  int findSelfCalls() const {
    return app_->server.callCount(QStringLiteral("user"), QStringLiteral("findSelf"));
  }

 private slots:
  void init() { app_ = std::make_unique<AccountApp>(); }
  void cleanup() { app_.reset(); }

  void userRecordSourceFollowsSignInAndSignOut() {
    const auto& user = app_->server.sms().addPhoneUser(kPhone, true);
    app_->start(std::make_unique<MemorySecureStore>());
    state::StateContainer container(account::accountRootOverrides(&app_->context));
    QObject owner;
    QStringList seen;
    // The final true makes the listener report the current value at once, which is why "none" is
    // already there before anybody signs in.
    container.listen(
        app_state::userRecordSourceProvider, &owner,
        [&seen](const std::optional<UserValue>&, const UserValue& next) {
          // Loading is tested first, so a loading value is recorded as such whatever else it
          // holds. A failed value would read as "none", which is why the sign-out below is also
          // checked with settledNone.
          seen << (next.isLoading() ? QStringLiteral("loading")
                   : userIdOf(next) ? QStringLiteral("user")
                                    : QStringLiteral("none"));
        },
        true);
    QCOMPARE(seen, QStringList{"none"});

    signIn(user.authUserId);
    QTRY_COMPARE_WITH_TIMEOUT(userIdOf(container.read(app_state::userRecordSourceProvider)),
                              std::optional<Uuid>(user.authUserId), 10000);
    // The phone gate gets its answer separately from the user record, so it needs a wait of its
    // own.
    QTRY_COMPARE_WITH_TIMEOUT(container.read(account::authGateProvider).isPhoneBound,
                              std::optional<bool>(true), 10000);

    // done is also set when the task threw, so this shows only that the sign-out ended; the
    // following checks show what it achieved.
    QVERIFY(run(account::signOutDevice(app_->context), 10000)->done);
    QTRY_VERIFY(settledNone(container.read(app_state::userRecordSourceProvider)));
    // Back to not known, which is different from a known "not bound".
    QCOMPARE(container.read(account::authGateProvider).isPhoneBound, std::nullopt);
    // A sign-in passes through loading, while a sign-out goes from the user straight to none.
    QCOMPARE(seen, (QStringList{"none", "loading", "user", "none"}));
  }

  // The live stream opens again when a session arrives; the notification lists reload for another
  // account or a sign-out, not for a token refresh of the same one.
  void liveHoldersFollowTheAccount() {
    // Stays in loading for good and opens no connection; only the number of builds matters.
    struct CountedStream : app_state::EventStream {
      int* builds;
      explicit CountedStream(int* b) : builds(b) {}
      state::AsyncValue<ContactEvent> build(state::Ref) override {
        ++*builds;
        return state::AsyncValue<ContactEvent>::loading();
      }
    };
    struct CountedUnread : app_state::UnreadNotificationCountNotifier {
      int* builds;
      explicit CountedUnread(int* b) : builds(b) {}
      QCoro::Task<qint64> build(state::Ref) override {
        ++*builds;
        co_return 0;
      }
    };
    const Uuid a = app_->server.sms().addPhoneUser(kPhone, true).authUserId;
    const Uuid b = app_->server.sms().addPhoneUser(QStringLiteral("13700005555"), true).authUserId;
    app_->start(std::make_unique<MemorySecureStore>());
    // Declared before the container because its holders increment these through pointers and must
    // not outlive them.
    int streams = 0, unread = 0;
    auto overrides = account::accountRootOverrides(&app_->context);
    overrides.push_back(app_state::eventStreamProvider.overrideWith(
        [&streams] { return std::make_unique<CountedStream>(&streams); }));
    overrides.push_back(app_state::unreadNotificationCountProvider.overrideWith(
        [&unread] { return std::make_unique<CountedUnread>(&unread); }));
    state::StateContainer container(std::move(overrides));
    QObject owner;
    container.watch(account::userStateProvider, &owner);
    container.watch(app_state::eventStreamProvider, &owner);
    container.watch(app_state::unreadNotificationCountProvider, &owner);
    // Waits for both the user record and the user state, since counting while one is still on its
    // way could miss a rebuild. It yields false after ten seconds.
    const auto settledOn = [&](const Uuid& id) {
      return QTest::qWaitFor(
          [&] {
            return userIdOf(container.read(app_state::userRecordSourceProvider)) == id &&
                   !container.read(account::userStateProvider).isLoading();
          },
          10000);
    };
    // Reads both holders before taking the counters, so that a rebuild that waits for a read is
    // counted too.
    const auto counts = [&] {
      container.read(app_state::eventStreamProvider);
      container.read(app_state::unreadNotificationCountProvider);
      return std::pair(streams, unread);
    };
    QCOMPARE(counts(), std::pair(1, 1));

    signIn(a);
    QVERIFY(settledOn(a));
    // A session arrived where there was none, and the account changed from nobody to the first
    // user, so both numbers go from 1 to 2.
    QCOMPARE(counts(), std::pair(2, 2));

    signIn(a);  // new tokens, same account
    QVERIFY(settledOn(a));
    QCOMPARE(counts(), std::pair(2, 2));

    signIn(b);
    QVERIFY(settledOn(b));
    // One session follows another here, so the stream keeps its 2 builds; the account is a
    // different one, so the unread count is built a third time.
    QCOMPARE(counts(), std::pair(2, 3));

    run(app_->connection->session().updateSignedInUser(std::nullopt))->get();
    QTRY_VERIFY(settledNone(container.read(app_state::userRecordSourceProvider)));
    // The sign-out is an account change for the unread count, 3 to 4, but brings no session for
    // which the stream would open again.
    QCOMPARE(counts(), std::pair(2, 4));
  }

  // Each change of the phone gate makes the admin status ask the server again.
  void gateChangesAskForTheAdminStatusAgain() {
    const Uuid a = app_->server.sms().addPhoneUser(kPhone, true).authUserId;
    app_->start(std::make_unique<MemorySecureStore>());
    // Overrides only the server access, so the admin status asks the real client while the account
    // holders keep their defaults.
    state::StateContainer container({app_state::serverAccessProvider.overrideWithValue(
        {&app_->connection->client(), &app_->connection->session(), nullptr})});
    router::RouterConfig rc;
    rc.routes = {router::Route::page(QStringLiteral("home"), QStringLiteral("/"),
                                     [](const router::RouterState&) -> QWidget* { return new QWidget; })};
    // Never started or shown: it is there because the call that ties the gate's changes to this
    // container also takes a router.
    router::Router router(rc);
    account::refreshRouterOnAccountChanges(app_->context, &router, &container);
    QObject owner;
    container.watch(app_state::adminStatusProvider, &owner);
    const auto calls = [this] {
      return app_->server.callCount(QStringLiteral("adminStatus"), QStringLiteral("getCurrentAdminStatus"));
    };
    QTRY_COMPARE_WITH_TIMEOUT(calls(), 1, 5000);  // signed out: refused
    signIn(a);
    QTRY_COMPARE_WITH_TIMEOUT(app_->gate->state().isPhoneBound, std::optional<bool>(true), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(container.read(app_state::adminStatusProvider).valueOrNull(), 10000);
    QCOMPARE(container.read(app_state::adminStatusProvider).valueOrNull()->userId, a);
    // A lower bound, because the gate may change more than once during a sign-in and each change
    // asks again. The first call was the refused one, so 2 proves at least one question after it.
    QVERIFY(calls() >= 2);
  }

  // A failed fetch has to reach the readers of the user holder as its error instead of leaving it
  // loading.
  void failedFetchIsTheHoldersError() {
    const auto& user = app_->server.sms().addPhoneUser(kPhone, true);
    failFindSelf();
    app_->start(std::make_unique<MemorySecureStore>());
    state::StateContainer container(account::accountRootOverrides(&app_->context));
    signIn(user.authUserId);
    QTRY_VERIFY_WITH_TIMEOUT(container.read(account::userStateProvider).hasError(), 10000);
    // Checked apart from the error: the failure must be the settled result, with no fetch still
    // running.
    QVERIFY(!container.read(account::userStateProvider).isLoading());
  }

  // A user is needed only when signed in with a phone known to be bound, and then for one of two
  // reasons: a failed fetch not yet retried, or a settled absence not yet handled. Each flag
  // silences its own reason only, so "error, missing handled" and "no user, error retried" both
  // still give true.
  void needsAppUser_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("phoneBound");  // -1: not known
    QTest::addColumn<QString>("user");    // loading, user, none, error
    QTest::addColumn<bool>("handled");
    QTest::addColumn<bool>("retried");
    QTest::addColumn<bool>("needs");
    QTest::newRow("signed out") << false << 1 << "none" << false << false << false;
    QTest::newRow("phone not known") << true << -1 << "none" << false << false << false;
    QTest::newRow("phone not bound") << true << 0 << "error" << false << false << false;
    QTest::newRow("has a user") << true << 1 << "user" << false << false << false;
    QTest::newRow("loading") << true << 1 << "loading" << false << false << false;
    QTest::newRow("error") << true << 1 << "error" << false << false << true;
    QTest::newRow("error retried") << true << 1 << "error" << false << true << false;
    QTest::newRow("error, missing handled") << true << 1 << "error" << true << false << true;
    QTest::newRow("no user") << true << 1 << "none" << false << false << true;
    QTest::newRow("no user handled") << true << 1 << "none" << true << false << false;
    QTest::newRow("no user, error retried") << true << 1 << "none" << false << true << true;
  }
  void needsAppUser() {
    QFETCH(bool, signedIn);
    QFETCH(int, phoneBound);
    QFETCH(QString, user);
    QFETCH(bool, handled);
    QFETCH(bool, retried);
    QFETCH(bool, needs);
    // The column maps -1 to nullopt, 0 to false and 1 to true.
    account::AppUserGateInputs in{
        .signedIn = signedIn,
        .isPhoneBound = phoneBound < 0 ? std::nullopt : std::optional<bool>(phoneBound),
        .handledMissingUser = handled,
        .retriedAfterError = retried};
    const User someone{.authUserId = Uuid::generate()};
    // "loading" has no line here: that row relies on the value the inputs start with.
    if (user == QLatin1String("user")) in.user = UserValue::data(someone);
    if (user == QLatin1String("none")) in.user = UserValue::data(std::nullopt);
    if (user == QLatin1String("error"))
      in.user = UserValue::failure(std::make_exception_ptr(std::runtime_error("down")));
    QCOMPARE(account::needsAppUser(in), needs);
  }

  // Follows the retry through the real gate: the fetch after the sign-in fails, the gate asks a
  // second time, and that failure ends the asking.
  void gateAsksOnceMoreAfterAFailedFetch() {
    const auto& user = app_->server.sms().addPhoneUser(kPhone, true);
    failFindSelf();
    app_->start(std::make_unique<MemorySecureStore>(), QStringLiteral("/phone-auth"));
    auto* content = new QLabel(QStringLiteral("home"));
    account::AppUserGate gate(&app_->context, content);
    gate.show();
    signIn(user.authUserId);
    QTRY_COMPARE_WITH_TIMEOUT(findSelfCalls(), 2, 10000);
    // The server can count the second call before its answer reaches the app, so the test also
    // waits until the failure has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->user->loading() && app_->user->error(), 10000);
    // The second failure is left to the page: no third fetch, the content shows.
    QCoreApplication::processEvents();
    QCOMPARE(findSelfCalls(), 2);
    QVERIFY(!gate.needsAppUserNow());
    // isVisible() is true only when the ancestors are shown as well, which is why the gate itself
    // was shown above.
    QVERIFY(content->isVisible());
  }

  // The first account to sign in is bound to the saved password, and another account's sign-in
  // then clears both.
  void passwordCacheFollowsTheSignedInAccount() {
    const auto& first = app_->server.sms().addPhoneUser(kPhone, true);
    const auto& second = app_->server.sms().addPhoneUser(QStringLiteral("13700005555"), true);
    app_->start(std::make_unique<MemorySecureStore>());
    account::SavedPhoneAccounts saved(&app_->preferences, &app_->passwords);
    // Saved while nobody is signed in and before the guard is installed, so the binding checked
    // below comes from the sign-in.
    QVERIFY(run(saved.save(kPhone, QStringLiteral("secret"), true))->done);
    auto guard = AuthCacheGuard::install(
        app_->connection->session(), account::passwordCacheGuardTasks(&app_->preferences, &app_->passwords));
    const QString boundKey = account::SavedPhoneAccounts::keyOf(kPhone, ":auth_user_id");
    const QString passwordKey = account::SavedPhoneAccounts::keyOf(kPhone, ":password");

    signIn(first.authUserId);
    QTRY_COMPARE(app_->preferences.getString(boundKey), std::optional<QString>(first.authUserId.text()));
    // Binding must leave the password in place; otherwise its absence after the switch would prove
    // nothing.
    QVERIFY(app_->passwords.values.count(passwordKey));

    // A switch straight to another account forgets the password: nothing is bound to the new one.
    signIn(second.authUserId);
    QTRY_VERIFY(!app_->passwords.values.count(passwordKey));
    // The password can vanish before the guard's other steps are through. The preferences are
    // compared without a wait, so the chain has to be idle first.
    QTRY_VERIFY(!guard->chain().busy());
    QVERIFY(!app_->preferences.contains(boundKey));
    QCOMPARE(app_->preferences.getBool(account::SavedPhoneAccounts::keyOf(kPhone, ":remember")),
             std::optional<bool>(false));
    // Only the password, its binding and the remember choice are undone; the phone number stays
    // the most recent one.
    QCOMPARE(saved.mostRecentPhone(), std::optional<QString>(kPhone));
  }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included after it.
QTEST_MAIN(TestAccountHolders)
#include "test_account_holders.moc"
