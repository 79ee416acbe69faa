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

using namespace vorlen;
using namespace vorlen::test;

namespace {
const QString kPhone = QStringLiteral("13700004444");
using UserValue = state::AsyncValue<std::optional<User>>;

std::optional<Uuid> userIdOf(const UserValue& value) {
  const std::optional<User>* user = value.valueOrNull();
  if (!user || !*user) return std::nullopt;
  return (*user)->authUserId;
}
bool settledNone(const UserValue& value) {
  return !value.isLoading() && !value.hasError() && value.valueOrNull() && !*value.valueOrNull();
}
}  // namespace

class TestAccountHolders : public QObject {
  Q_OBJECT

  std::unique_ptr<AccountApp> app_;

  void signIn(const Uuid& authUserId) {
    run(app_->connection->session().updateSignedInUser(app_->server.auth().issueSession(authUserId)))->get();
  }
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
    container.listen(
        app_state::userRecordSourceProvider, &owner,
        [&seen](const std::optional<UserValue>&, const UserValue& next) {
          seen << (next.isLoading() ? QStringLiteral("loading")
                   : userIdOf(next) ? QStringLiteral("user")
                                    : QStringLiteral("none"));
        },
        true);
    QCOMPARE(seen, QStringList{"none"});

    signIn(user.authUserId);
    QTRY_COMPARE_WITH_TIMEOUT(userIdOf(container.read(app_state::userRecordSourceProvider)),
                              std::optional<Uuid>(user.authUserId), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(container.read(account::authGateProvider).isPhoneBound,
                              std::optional<bool>(true), 10000);

    QVERIFY(run(account::signOutDevice(app_->context), 10000)->done);
    QTRY_VERIFY(settledNone(container.read(app_state::userRecordSourceProvider)));
    QCOMPARE(container.read(account::authGateProvider).isPhoneBound, std::nullopt);
    QCOMPARE(seen, (QStringList{"none", "loading", "user", "none"}));
  }

  void failedFetchIsTheHoldersError() {
    const auto& user = app_->server.sms().addPhoneUser(kPhone, true);
    failFindSelf();
    app_->start(std::make_unique<MemorySecureStore>());
    state::StateContainer container(account::accountRootOverrides(&app_->context));
    signIn(user.authUserId);
    QTRY_VERIFY_WITH_TIMEOUT(container.read(account::userStateProvider).hasError(), 10000);
    QVERIFY(!container.read(account::userStateProvider).isLoading());
  }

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
    account::AppUserGateInputs in{
        .signedIn = signedIn,
        .isPhoneBound = phoneBound < 0 ? std::nullopt : std::optional<bool>(phoneBound),
        .handledMissingUser = handled,
        .retriedAfterError = retried};
    const User someone{.authUserId = Uuid::generate()};
    if (user == QLatin1String("user")) in.user = UserValue::data(someone);
    if (user == QLatin1String("none")) in.user = UserValue::data(std::nullopt);
    if (user == QLatin1String("error"))
      in.user = UserValue::failure(std::make_exception_ptr(std::runtime_error("down")));
    QCOMPARE(account::needsAppUser(in), needs);
  }

  void gateAsksOnceMoreAfterAFailedFetch() {
    const auto& user = app_->server.sms().addPhoneUser(kPhone, true);
    failFindSelf();
    app_->start(std::make_unique<MemorySecureStore>(), QStringLiteral("/phone-auth"));
    auto* content = new QLabel(QStringLiteral("home"));
    account::AppUserGate gate(&app_->context, content);
    gate.show();
    signIn(user.authUserId);
    QTRY_COMPARE_WITH_TIMEOUT(findSelfCalls(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!app_->user->loading() && app_->user->error(), 10000);
    // The second failure is left to the page: no third fetch, the content shows.
    QCoreApplication::processEvents();
    QCOMPARE(findSelfCalls(), 2);
    QVERIFY(!gate.needsAppUserNow());
    QVERIFY(content->isVisible());
  }

  void passwordCacheFollowsTheSignedInAccount() {
    const auto& first = app_->server.sms().addPhoneUser(kPhone, true);
    const auto& second = app_->server.sms().addPhoneUser(QStringLiteral("13700005555"), true);
    app_->start(std::make_unique<MemorySecureStore>());
    account::SavedPhoneAccounts saved(&app_->preferences, &app_->passwords);
    QVERIFY(run(saved.save(kPhone, QStringLiteral("secret"), true))->done);
    auto guard = AuthCacheGuard::install(
        app_->connection->session(), account::passwordCacheGuardTasks(&app_->preferences, &app_->passwords));
    const QString boundKey = account::SavedPhoneAccounts::keyOf(kPhone, ":auth_user_id");
    const QString passwordKey = account::SavedPhoneAccounts::keyOf(kPhone, ":password");

    signIn(first.authUserId);
    QTRY_COMPARE(app_->preferences.getString(boundKey), std::optional<QString>(first.authUserId.text()));
    QVERIFY(app_->passwords.values.count(passwordKey));

    // A switch straight to another account forgets the password: nothing is bound to the new one.
    signIn(second.authUserId);
    QTRY_VERIFY(!app_->passwords.values.count(passwordKey));
    QTRY_VERIFY(!guard->chain().busy());
    QVERIFY(!app_->preferences.contains(boundKey));
    QCOMPARE(app_->preferences.getBool(account::SavedPhoneAccounts::keyOf(kPhone, ":remember")),
             std::optional<bool>(false));
    QCOMPARE(saved.mostRecentPhone(), std::optional<QString>(kPhone));
  }
};

QTEST_MAIN(TestAccountHolders)
#include "test_account_holders.moc"
