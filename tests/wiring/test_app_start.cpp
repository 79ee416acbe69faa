// The whole start of the app against the in-process stand-in server: configuration from a file, as
// `Vorlen --config` reads it, preferences and crash files in temporary folders, the key store in memory.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app_entry.h"
#include "await_task.h"
#include "config_fakes.h"
#include "dialogs.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/crash/crash_reporter.h"
#include "frame/prefs/preferences.h"
#include "frame/router/placeholder_page.h"
#include "frame/theme/app_theme.h"
#include "frame/version_gate/version_gate_views.h"
#include "frame/wiring/app_client.h"
#include "frame/wiring/root_container_wiring.h"
#include "frame/wiring/root_view_host.h"
#include "log_capture.h"
#include "memory_secure_store.h"
#include "method_stream_client.h"
#include "richtext/error_sink.h"
#include "richtext/media_sources.h"
#include "stand_in_account.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"
#include "stand_in_stream_server.h"
#include "stream_endpoints.h"

using namespace vorlen;

namespace {
// Must stay equal to the authUserId seeded in init(), since stored sessions are issued for this
// id.
const Uuid kAuthor = Uuid::fromText(u"3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");
// Upper limit in milliseconds for waits on the start and on what follows it. The waits end as soon
// as their condition holds, so a large value costs time only when a test fails.
constexpr int kBound = 10000;
}  // namespace

// Each test sets up the outside world first (config file, preferences, key store, server data),
// then builds an AppRuntime over it with runtime() and runs start(). The runtime borrows these
// members by pointer, so they must outlive it. Tests declare the host widget before the runtime,
// so the runtime is destroyed first.
class TestAppStart : public QObject {
  Q_OBJECT

  std::unique_ptr<standin::Server> server_;
  // Holds the config file and the crash_reports folder. Replacing it in init() deletes the
  // previous test's folder with everything in it.
  std::unique_ptr<QTemporaryDir> support_;
  test::FakeAssetBundle assets_;  // the bundle compiled into the app stands empty: the file below wins
  QString configFile_;
  test::FakeRemoteConfigFetcher remote_;
  MemoryPreferences preferences_;
  // The stored keys live here and not in the store object, so a test can put keys in before the
  // start and look at them while the app runs.
  QHash<QString, QString> keyStore_;
  std::unique_ptr<CrashReporter> reporter_;

  // A folder that does not exist yet lists as empty, so this also works before the first crash
  // file is written.
  QStringList crashFiles() const {
    return QDir(support_->path() + QStringLiteral("/crash_reports")).entryList({"*.json"}, QDir::Files);
  }

  // Builds the runtime without starting it. Whatever the start should find has to be in place
  // before start() is called.
  std::unique_ptr<AppRuntime> runtime(const QString& platformRoute = {}, std::optional<QString> open = {},
                                      bool realRemoteConfig = false) {
    AppRuntimeOptions options;
    options.assets = &assets_;
    options.configFile = configFile_;
    // A null fetcher makes the runtime use its own, which asks the server for the published copy.
    // Otherwise the answer is whatever the test puts into remote_.
    options.remoteConfig = realRemoteConfig ? nullptr : &remote_;
    options.openLocation = std::move(open);
    options.preferences = &preferences_;
    options.crashReporter = reporter_.get();
    // Called when the app wants its store; each store made this way works on the same hash.
    options.secureStore = [this] { return std::make_unique<test::MemorySecureStore>(&keyStore_); };
    options.platformRouteName = platformRoute;
    return std::make_unique<AppRuntime>(options);
  }

  // The configuration the app is pointed at, as `Vorlen --config FILE` points it.
  void writeConfig(const Json& config) {
    QFile file(configFile_);
    // Truncating matters because init() has already written a configuration: a shorter one written
    // over it would otherwise leave the old tail behind and break the JSON. The file is closed
    // when the function returns, before the app reads it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(dumpJson(config));
  }

  // A session of the account in the key store, as a run that signed in leaves it.
  void storeSession(const Uuid& authUserId) {
    // Uses the app's own key and JSON form, so the start takes the ordinary path of restoring a
    // session. It has to run before start().
    keyStore_.insert(QString::fromLatin1(SessionStore::kKey),
                     toQString(server_->auth().issueSession(authUserId).toJson().dump()));
  }

  // The real sequence, without the process-wide error hooks (they belong to the program, not the test).
  void start(AppRuntime& app, QWidget& host) {
    StartupServices services = app.startupServices(&host);
    services.installErrorHooks = nullptr;
    auto outcome = test::run(runStartup(std::move(services)), kBound);
    // A failed check here leaves only this helper, not the test that called it, so the checks
    // after start() in the test still run.
    QVERIFY(outcome->done);
    outcome->get();
  }

 private slots:
  // Runs before each test and rebuilds the server, the folder and the reporter. Preferences, key
  // store and remote answer are members that live for the whole run, so they are emptied by hand.
  void init() {
    server_ = std::make_unique<standin::Server>();
    server_->setLogging(false);
    server_->seed(Json::parse(R"({"users": [{"authUserId": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d",
                                             "scopeNames": ["author"]}]})"));
    QVERIFY(server_->listen());
    support_ = std::make_unique<QTemporaryDir>();
    configFile_ = support_->filePath(QStringLiteral("config.json"));
    // Comes after listen(), because the server's address is part of the file. The agreement
    // version equals the accepted one set below, so by default the agreement counts as accepted
    // and uploads may run.
    const Json config{{"apiUrl", server_->url().toStdString()}, {"agreementVersion", "2026-09-04"}};
    writeConfig(config);
    preferences_.clear();
    preferences_.setValue(QStringLiteral("accepted_agreement_version"), QStringLiteral("2026-09-04"));
    keyStore_.clear();
    // The folder is looked up through the lambda at each use instead of being copied into the
    // reporter.
    reporter_ = std::make_unique<CrashReporter>([this] { return support_->path(); },
                                                CrashDeviceInfo{"Test OS", "testos", "1.0.0"});
    remote_.answer.reset();
  }
  // The application version is global to the process. Clearing it here also covers a test that a
  // failed check ended early.
  void cleanup() { QCoreApplication::setApplicationVersion(QString()); }

  // An empty platform route with no session ends at sign-in, while the guest demo must open
  // without one.
  void windowShowsTheRouteTheGuardsPick_data() {
    QTest::addColumn<QString>("platformRoute");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("page");
    QTest::newRow("signed out: sign-in") << ""
                                         << "/phone-auth?step=sms"
                                         << "PhoneAuthPage";
    QTest::newRow("open demo") << "#/guest/demo/linear-relation-demo"
                               << "/guest/demo/linear-relation-demo"
                               << "GuestDemoPage";
  }
  void windowShowsTheRouteTheGuardsPick() {
    QFETCH(QString, platformRoute);
    QFETCH(QString, location);
    QFETCH(QString, page);
    QWidget host;
    auto app = runtime(platformRoute);
    start(*app, host);
    QVERIFY(host.isVisible());
    // The root view is replaced by the app and not by the test, so it is fetched after the start;
    // the cast also proves its type.
    auto* root = qobject_cast<RootViewHost*>(app->rootView());
    QVERIFY(root);
    QCOMPARE(root->parentWidget(), &host);
    QCOMPARE(root->router()->currentLocation(), location);
    // Built pages by their class, pages of later subsystems by the placeholder's page name.
    QWidget* current = root->router()->currentPage();
    QVERIFY(current);
    auto* placeholder = qobject_cast<router::PlaceholderPage*>(current);
    // Takes the part after the last "::" of the class name, so version_gate::UpdateRequiredPage
    // would give UpdateRequiredPage. A placeholder is asked for its page name, because its class
    // name would be the same for every page it stands in for.
    const QString shown =
        placeholder
            ? placeholder->pageName()
            : QString::fromLatin1(current->metaObject()->className()).section(QStringLiteral("::"), -1);
    QCOMPARE(shown, page);
  }

  // Text measured outside the themed view (a widget before it joins it, Qt's own tooltips) takes the
  // app's families at the default size, so Chinese never falls back to another face of the CJK font.
  void textOutsideTheThemedViewTakesTheAppsFamilies() {
    // The start changes the font of the whole application, so the old one is kept to compare the
    // size and to put it back for later tests.
    const QFont before = QApplication::font();
    QWidget host;
    auto app = runtime(QString());
    start(*app, host);
    const theme::AppTheme theme = theme::themeFor({}, theme::Brightness::light);
    QLabel loose(QStringLiteral("短信验证码登录"));
    // QFontInfo gives the family really used after matching. Resolving both sides keeps the check
    // valid on a machine where the wanted font is substituted.
    QCOMPARE(QFontInfo(loose.font()).family(), QFontInfo(theme.font(theme.typography.body)).family());
    QCOMPARE(loose.font().pointSizeF(), before.pointSizeF());
    QApplication::setFont(before);
  }

  void versionBelowTheMinimumShowsTheUpdatePage() {
    const Json config{{"apiUrl", server_->url().toStdString()},
                      {"versionPolicy", {{"minSupportedVersion", "99.0.0"}}}};
    // Replaces the file from init() before the start, so the policy comes from the local
    // configuration and the remote copy has no part in it.
    writeConfig(config);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
    QWidget host;
    auto app = runtime();
    start(*app, host);
    QCoreApplication::setApplicationVersion(QString());
    auto* root = qobject_cast<RootViewHost*>(app->rootView());
    QVERIFY(root);
    // The decision arrives after the first page; the router follows it.
    QTRY_COMPARE_WITH_TIMEOUT(root->router()->currentLocation(), QStringLiteral("/update-required"), 5000);
    QVERIFY(qobject_cast<version_gate::UpdateRequiredPage*>(root->router()->currentPage()));
  }

  void becomingActiveAgainRechecksTheGateAndShowsTheBanner() {
    // 1.2.0 lies between the minimum of 1.0.0 and the recommended 2.0.0 that are sent later, which
    // asks for the banner but not for the blocking update page.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
    QWidget host;
    auto app = runtime();
    start(*app, host);
    auto* root = qobject_cast<RootViewHost*>(app->rootView());
    QVERIFY(root);
    auto* prompt = root->findChild<version_gate::UpdateAvailablePrompt*>();
    QVERIFY(prompt);
    QVERIFY(root->findChild<version_gate::AppResumeObserver*>());
    // The router's view sits inside the prompt, so the banner can appear beside whichever page is
    // open.
    QVERIFY(prompt->isAncestorOf(root->router()->view()));
    QVERIFY(prompt->banner()->isHidden());
    // The server now recommends a newer version; the app learns it when it comes back to the front.
    remote_.answer =
        Json{{"versionPolicy", {{"minSupportedVersion", "1.0.0"}, {"recommendedVersion", "2.0.0"}}}};
    // No real window switch happens in the test, so the signals are emitted by hand: first leaving
    // the front, then coming back to it.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QTRY_VERIFY_WITH_TIMEOUT(!prompt->banner()->isHidden(), kBound);
    // A recommended version must not navigate; the user stays on the page they were on.
    QCOMPARE(root->router()->currentLocation(), QStringLiteral("/phone-auth?step=sms"));
  }

  void storedSessionIsRestoredAndChecked() {
    storeSession(kAuthor);
    // Set up before the start so that no line is missed. The session check can end after start()
    // has returned, which is why the log line is waited for.
    test::LogCapture log;
    QWidget host;
    auto app = runtime();
    start(*app, host);
    QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains(QStringLiteral("✅ Auth initialized successfully")), kBound);
    QVERIFY(app->client()->session().signedInUser());
    // The user is checked for presence first, because comparing the id dereferences it.
    QCOMPARE(app->client()->session().signedInUser()->authUserId, kAuthor);
    // The start-up check renews the token and asks the server whether the session still counts.
    QCOMPARE(server_->callCount(QStringLiteral("jwtRefresh"), QStringLiteral("refreshAccessToken")), 1);
    QCOMPARE(server_->callCount(QStringLiteral("vorlen_auth_core.status"), QStringLiteral("isSignedIn")), 1);
  }

  // Failures the rich-text readers absorb reach the shared error reporting under their label.
  void richTextSilentReportsGoThroughTheErrorHelper() {
    QWidget host;
    auto app = runtime();
    start(*app, host);
    // Must be registered before the report. Qt Test also fails the test if the message never
    // arrives, so this line is the actual check of label and text.
    QTest::ignoreMessage(
        QtDebugMsg,
        "[SnapshotDeltaNormalizer.normalizeTitle] [AppError][unknown] UnknownAppError: bad title");
    richtext::reportSilently(QStringLiteral("SnapshotDeltaNormalizer.normalizeTitle"),
                             QStringLiteral("bad title"));
    // The sink is set through a free function and would stay in place after this test's app is
    // gone, so it is taken out here.
    richtext::setSilentErrorSink({});
  }

  void signOutRebuildsTheRootOnAFreshContainer() {
    storeSession(kAuthor);
    test::LogCapture log;
    QWidget host;
    auto app = runtime();
    start(*app, host);
    QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains(QStringLiteral("✅ Auth initialized successfully")), kBound);
    auto* root = qobject_cast<RootViewHost*>(app->rootView());
    QVERIFY(root);
    // A QPointer turns null when the container is destroyed, which lets the end of the test
    // observe the deletion without touching a dead object.
    const QPointer<state::StateContainer> before = root->scope()->container();
    QSignalSpy rebuilt(root, &RootViewHost::rootRebuilt);
    // Signing out is done by storing no user. The rebuild has finished by the time this returns,
    // since the count is compared without waiting.
    QVERIFY(test::run(app->client()->session().updateSignedInUser(std::nullopt))->done);
    QCOMPARE(rebuilt.count(), 1);
    QVERIFY(root->scope()->container() != before.data());
    // The view's scope and the app's holder must name the same new container; otherwise pages and
    // app-wide code would read different state.
    QCOMPARE(root->scope()->container(), app->root()->holder().container());
    QCOMPARE(root->router()->currentLocation(), QStringLiteral("/phone-auth?step=sms"));
    // The old container goes once the current work is done.
    QTRY_VERIFY_WITH_TIMEOUT(before.isNull(), kBound);
  }

  void signedInUserReachesTheAppWideUserRecord() {
    storeSession(kAuthor);
    QWidget host;
    auto app = runtime();
    start(*app, host);
    // Looks the container up at each call, because signing out replaces it. Loading, no value and
    // a value without a user all give nullopt, so the wait below ends only when a real user has
    // arrived.
    const auto userOf = [&app]() -> std::optional<Uuid> {
      const auto& value = app->root()->holder().container()->read(app_state::userRecordSourceProvider);
      const std::optional<User>* user = value.valueOrNull();
      if (value.isLoading() || !user || !*user) return std::nullopt;
      return (*user)->authUserId;
    };
    QTRY_COMPARE_WITH_TIMEOUT(userOf(), std::optional<Uuid>(kAuthor), kBound);
    QVERIFY(test::run(app->client()->session().updateSignedInUser(std::nullopt))->done);
    const auto& after = app->root()->holder().container()->read(app_state::userRecordSourceProvider);
    // Here the three cases matter separately: after signing out the record has to be settled and
    // hold an empty user, not be loading or missing.
    QVERIFY(!after.isLoading() && after.valueOrNull() && !*after.valueOrNull());
  }

  void authorArrivingHomeIsWelcomed() {
    const auto& phoneAuthor = server_->sms().addPhoneUser(QStringLiteral("13800001111"), /*author=*/true);
    storeSession(phoneAuthor.authUserId);
    QWidget host;
    // A fixed size given before the start keeps the layout, and so the places that get clicked,
    // independent of the platform's default window size.
    host.resize(1200, 800);
    auto app = runtime();
    start(*app, host);
    auto* root = qobject_cast<RootViewHost*>(app->rootView());
    QVERIFY(root);
    QTRY_COMPARE_WITH_TIMEOUT(root->router()->currentLocation(), QStringLiteral("/"), kBound);
    QPushButton* begin = nullptr;
    // The search runs again on each try, because the button appears some time after the home page.
    // The assignment leaves the found button in begin for the click.
    QTRY_VERIFY_WITH_TIMEOUT(
        (begin = host.findChild<QPushButton*>(QStringLiteral("manifesto-start"))) && begin->isVisible(),
        kBound);
    QVERIFY(app_state::isFirstUseManifestoVisible());
    QTest::mouseClick(begin, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!app_state::isFirstUseManifestoVisible(), kBound);
    const QStringList keys = preferences_.keys();
    // Only the beginning of the key is checked; what counts is that closing the welcome leaves a
    // stored record.
    QVERIFY(std::any_of(keys.cbegin(), keys.cend(), [](const QString& key) {
      return key.startsWith(QStringLiteral("first_use_manifesto_shown_"));
    }));
  }

  void accountButtonOpensTheMePanelAndItsSettings() {
    const auto& phoneReader =
        server_->sms().addPhoneUser(QStringLiteral("13800002222"), false, /*viewer=*/true);
    storeSession(phoneReader.authUserId);
    QWidget host;
    host.resize(1200, 800);
    auto app = runtime();
    start(*app, host);
    auto* root = qobject_cast<RootViewHost*>(app->rootView());
    QVERIFY(root);
    QTRY_COMPARE_WITH_TIMEOUT(root->router()->currentLocation(), QStringLiteral("/"), kBound);
    // Each tab's header has the button; the one of the tab on screen is pressed.
    const auto shown = [&host](const char* name) -> QWidget* {
      for (QWidget* w : host.findChildren<QWidget*>(QString::fromLatin1(name))) {
        if (w->isVisible()) return w;
      }
      return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shown("account-menu-button"), kBound);
    // Looked up again rather than kept from the wait, so the click goes to the widget that is
    // visible now.
    QTest::mouseClick(shown("account-menu-button"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(shown("me-settings"), kBound);
    QTest::mouseClick(shown("me-settings"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(root->router()->currentLocation(), QStringLiteral("/settings"), kBound);
  }

  void rememberedPasswordFollowsTheSignedInAccount() {
    const QString phone = QStringLiteral("13600006666");
    const QString prefix = QStringLiteral("phone_acct:") + phone;
    // Sets up a remembered account as an earlier run would leave it: the number and the flag in
    // the preferences, the password in the key store. No auth_user_id is stored, so it is not yet
    // bound to an account.
    preferences_.setValue(QStringLiteral("phone_saved_accounts"), QStringList{phone});
    preferences_.setValue(prefix + QStringLiteral(":remember"), true);
    keyStore_.insert(prefix + QStringLiteral(":password"), QStringLiteral("secret"));
    storeSession(kAuthor);
    test::LogCapture log;
    QWidget host;
    auto app = runtime();
    start(*app, host);
    // The missing binding is filled in with the id of the restored session, without anyone typing
    // the password.
    QTRY_COMPARE_WITH_TIMEOUT(preferences_.getString(prefix + QStringLiteral(":auth_user_id")),
                              std::optional<QString>(kAuthor.text()), kBound);
    // The guard is installed with the client, before the stored session is restored: the restore binds.
    QVERIFY(log.lines.contains(QStringLiteral("[AuthCacheGuard] password cache bound to authUserId=") +
                               kAuthor.text()));
    // Signing out counts as a switch: the password is forgotten, the number stays listed.
    QVERIFY(test::run(app->client()->session().updateSignedInUser(std::nullopt))->done);
    // The password goes, the remember flag becomes false and the binding is removed, while the
    // list of numbers is left alone. The first two are waited for, as they may be carried out
    // after the sign-out call has returned.
    QTRY_VERIFY_WITH_TIMEOUT(!keyStore_.contains(prefix + QStringLiteral(":password")), kBound);
    QTRY_COMPARE(preferences_.getBool(prefix + QStringLiteral(":remember")), std::optional<bool>(false));
    QVERIFY(!preferences_.contains(prefix + QStringLiteral(":auth_user_id")));
    QCOMPARE(preferences_.getStringList(QStringLiteral("phone_saved_accounts")),
             std::optional<QStringList>(QStringList{phone}));
  }

  void crashFilesOfEarlierRunsAreUploadedAndRemoved() {
    for (int i = 0; i < 3; ++i) {
      // Written with the same reporter the app is given, before the app exists, so to the app
      // these are files left from before.
      QVERIFY(test::run(reporter_->writeCrashLog(QStringLiteral("boom %1").arg(i), std::nullopt))->done);
    }
    QCOMPARE(crashFiles().size(), 3);
    test::LogCapture log;
    QWidget host;
    auto app = runtime();
    start(*app, host);
    // Arrival is checked before removal: a file may disappear only once the server has its
    // contents.
    QTRY_COMPARE_WITH_TIMEOUT(server_->crashLogs().size(), size_t(3), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(crashFiles().isEmpty(), kBound);
    QVERIFY(log.lines.contains(QStringLiteral("CrashReporter: uploaded 3 crash log(s)")));
    QStringList messages;
    for (const CrashLog& c : server_->crashLogs()) messages << c.errorMessage;
    // Sorted because the order in which the files are read and sent is not part of what is tested.
    messages.sort();
    QCOMPARE(messages, (QStringList{"boom 0", "boom 1", "boom 2"}));
    QCOMPARE(server_->crashLogs().front().deviceModel, QStringLiteral("testos"));
  }

  void crashFilesStayWithoutAcceptedAgreement() {
    QVERIFY(test::run(reporter_->writeCrashLog(QStringLiteral("boom"), std::nullopt))->done);
    // Differs from the version in the config file, so the agreement counts as not accepted and the
    // crash file must stay on the device.
    preferences_.setValue(QStringLiteral("accepted_agreement_version"), QStringLiteral("2025-01-01"));
    QWidget host;
    auto app = runtime();
    start(*app, host);
    // The agreement check answers at once, so the upload has ended by the time start-up returns.
    QCOMPARE(server_->callCount(QStringLiteral("telemetry"), QStringLiteral("reportCrashBatch")), 0);
    QCOMPARE(crashFiles().size(), 1);
  }

  void requestedLocationIsOpenedThroughTheGuards_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("location");
    QTest::newRow("signed in") << true << "/settings"
                               << "/settings";
    // The requested location travels in returnTo, percent-encoded, so "/settings" becomes
    // "%2Fsettings" and can't be mistaken for part of the sign-in path.
    QTest::newRow("signed out: sign-in first, then back") << false << "/settings"
                                                          << "/phone-auth?step=sms&returnTo=%2Fsettings";
    // An unknown location is kept as it is instead of being sent home.
    QTest::newRow("unknown location") << true << "/no/such/page"
                                      << "/no/such/page";
  }
  void requestedLocationIsOpenedThroughTheGuards() {
    QFETCH(bool, signedIn);
    QFETCH(QString, open);
    QFETCH(QString, location);
    const auto& reader = server_->sms().addPhoneUser(QStringLiteral("13800009999"), false, true);
    // The account exists on the server in each row; whether its session is stored is what makes
    // the difference.
    if (signedIn) storeSession(reader.authUserId);
    test::LogCapture log;
    QWidget host;
    auto app = runtime({}, open);
    start(*app, host);
    auto* root = qobject_cast<RootViewHost*>(app->rootView());
    QVERIFY(root);
    if (signedIn) {
      // Waits for the restored session to be checked, so the location compared next is not one
      // from before the account was known.
      QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains(QStringLiteral("✅ Auth initialized successfully")), kBound);
    }
    QTRY_COMPARE_WITH_TIMEOUT(root->router()->currentLocation(), location, kBound);
  }

  // Signed out with a requested location: the sign-in through the real page (a new number also sets its
  // password and picks the author role) and the first-use welcome come first, then the location, or the
  // refusal shown there for an account that may not reach it.
  void requestedLocationOutlastsTheSignInAndTheWelcome_data() {
    // newNumber selects the longer path through password and role. shows is either a label's text
    // or a widget's object name, and the check at the end accepts both.
    QTest::addColumn<bool>("newNumber");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("shows");
    QTest::newRow("known author") << false << "/settings"
                                  << "设置中心";
    // The seeded author of `scripts/run`, first time on this device, asking for their spectrum's editor.
    QTest::newRow("seeded author, own spectrum") << false << "/mindmap/1"
                                                 << "saveSyncBar";
    QTest::newRow("new author") << true << "/settings"
                                << "设置中心";
    // The location itself is still reached; the refusal is what the page there shows, so the
    // compared location stays the requested one.
    QTest::newRow("new author, admin page refused") << true << "/admin/growth"
                                                    << "无管理员权限";
  }
  void requestedLocationOutlastsTheSignInAndTheWelcome() {
    QFETCH(bool, newNumber);
    QFETCH(QString, open);
    QFETCH(QString, shows);
    // The seeded row is recognised by its location, so a new row that opens a mindmap would also
    // get the seeded phone number and the main seed file.
    const bool seeded = open.startsWith(QStringLiteral("/mindmap/"));
    const QString phone = seeded ? QStringLiteral("13800000000") : QStringLiteral("13800007777");
    if (seeded) server_->seedFromFile(QStringLiteral(VORLEN_MAIN_SEED));
    // The new number is deliberately left unregistered; that is what sends its sign-in through the
    // password and role steps.
    if (!newNumber && !seeded) server_->sms().addPhoneUser(phone, /*author=*/true);
    QWidget host;
    host.resize(1200, 800);
    auto app = runtime({}, open);
    start(*app, host);
    auto* root = qobject_cast<RootViewHost*>(app->rootView());
    QVERIFY(root);
    const auto location = [root] { return root->router()->currentLocation(); };
    // Null for a hidden widget as well as for a missing one, so waiting on it means waiting until
    // the user could see it.
    const auto shown = [&host](const QString& name) {
      auto* widget = host.findChild<QWidget*>(name);
      return widget && widget->isVisible() ? widget : nullptr;
    };
    const auto click = [](QWidget* widget) {
      QVERIFY(widget);
      // Clicks half the height in from the left edge instead of at the centre. On a check box 20
      // high and 300 wide that is (10, 10), on the side of the box itself, where the centre at x =
      // 150 could lie beyond a short label.
      QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->height() / 2, widget->height() / 2));
    };
    QTRY_VERIFY_WITH_TIMEOUT(location().startsWith(QStringLiteral("/phone-auth?step=sms&returnTo=")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("phone-field")), kBound);
    // The accepted agreement ticks the consent box already.
    auto* consent = qobject_cast<QCheckBox*>(shown(QStringLiteral("agreement-check")));
    QVERIFY(consent);
    // A click toggles, so clicking a box that is already ticked would take the consent back.
    if (!consent->isChecked()) click(consent);
    QTest::keyClicks(shown(QStringLiteral("phone-field")), phone);
    click(shown(QStringLiteral("send-code")));
    QLineEdit* code = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((code = qobject_cast<QLineEdit*>(shown(QStringLiteral("code-field")))), kBound);
    // The code is read from the server's own record of what it sent to this number. The code field
    // is on screen by now, so a code has been requested and the result can be dereferenced.
    QTest::keyClicks(code, *server_->sms().lastCode(phone));
    QTest::keyClick(code, Qt::Key_Return);
    if (newNumber) {
      QLineEdit* password = nullptr;
      QTRY_VERIFY_WITH_TIMEOUT((password = qobject_cast<QLineEdit*>(shown(QStringLiteral("password-field")))),
                               kBound);
      QTest::keyClicks(password, QStringLiteral("Abcdef1!"));
      // The button is waited for because a click on a disabled one does nothing, and the test
      // would then hang on the next step until its time runs out.
      QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("password-submit"))->isEnabled(), kBound);
      click(shown(QStringLiteral("password-submit")));
      QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("author-card")), kBound);
      click(shown(QStringLiteral("author-card")));
      // Arranged before the click that opens the date dialog, because the confirm button has to be
      // pressed while that dialog is up.
      test::clickInNextDialog(QStringLiteral("birth-date-confirm"));
      click(shown(QStringLiteral("birth-date-field")));
      QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("submit-user-type"))->isEnabled(), kBound);
      click(shown(QStringLiteral("submit-user-type")));
    }
    QAbstractButton* begin = nullptr;
    // If the welcome never appears, the failure message gives the current location, which tells
    // where the sign-in got stuck.
    QTRY_VERIFY2_WITH_TIMEOUT(
        (begin = test::buttonInOpenDialog(QStringLiteral("manifesto-start"))) && begin->isVisible(),
        qPrintable(location()), kBound);
    QTest::mouseClick(begin, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!app_state::isFirstUseManifestoVisible(), kBound);
    // The location is compared after the welcome is closed, so this shows that neither the sign-in
    // nor the welcome has lost the request.
    QTRY_COMPARE_WITH_TIMEOUT(location(), open, kBound);
    // The page shows a text, or the named widget.
    QTRY_VERIFY_WITH_TIMEOUT(shown(shows) || std::ranges::any_of(host.findChildren<QLabel*>(),
                                                                 [&](const QLabel* label) {
                                                                   return label->isVisible() &&
                                                                          label->text() == shows;
                                                                 }),
                             kBound);
    // The welcome must be gone completely, since a dialog left open would cover the page that was
    // just checked.
    QVERIFY(!test::anyDialogOpen());
    // The account card shows the account, also right after its first sign-in created it.
    if (open == u"/settings") {
      const Uuid who = server_->sms().userOfPhone(phone)->authUserId;
      // The name is read from the server's profile instead of being written into the test, because
      // for a new number the profile comes into being during the sign-in.
      const QString name = *standin::accountDataOf(*server_).profileOf(who).userName;
      QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("settings-user-name")), kBound);
      QCOMPARE(qobject_cast<QAbstractButton*>(shown(QStringLiteral("settings-user-name")))->text(), name);
    }
    // Once is enough: the next start of the signed-in account goes straight there.
    QVERIFY(std::ranges::any_of(preferences_.keys(), [](const QString& key) {
      return key.startsWith(QStringLiteral("first_use_manifesto_shown_"));
    }));
  }

  void forgedServerCopyCannotMoveTheCallsElsewhere() {
    // The server's published copy names another server; every call still goes to the configured one.
    standin::Server elsewhere;
    elsewhere.setLogging(false);
    QVERIFY(elsewhere.listen());
    // Three attempts in one copy: a changed server address, a changed support link, and a null
    // meant to erase the storage host. Only the support link may take effect.
    server_->setPublishedConfig(Json{{"apiUrl", elsewhere.url().toStdString()},
                                     {"supportUrl", "https://help.example/"},
                                     {"objectStorageHostSuffix", nullptr}});
    const Json config{{"apiUrl", server_->url().toStdString()},
                      {"agreementVersion", "2026-09-04"},
                      {"objectStorageHostSuffix", "objects.example"}};
    writeConfig(config);
    storeSession(kAuthor);
    test::LogCapture log;
    QWidget host;
    auto app = runtime({}, {}, /*realRemoteConfig=*/true);
    // Repeats the steps of start() because the StartupResult is needed below and that helper drops
    // it.
    StartupServices services = app->startupServices(&host);
    services.installErrorHooks = nullptr;
    auto outcome = test::run(runStartup(std::move(services)), kBound);
    QVERIFY(outcome->done);
    const StartupResult result = outcome->get();
    // Proves the copy was really fetched. Without it the checks that follow would also pass if the
    // copy had never been read.
    QCOMPARE(server_->publishedConfigFetches(), 1);
    // The keys the copy may change, it changes.
    QCOMPARE(result.config.supportUrl, QStringLiteral("https://help.example/"));
    QCOMPARE(result.serverUrl, server_->url());
    QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains(QStringLiteral("✅ Auth initialized successfully")), kBound);
    QVERIFY(server_->callCount(QStringLiteral("vorlen_auth_core.status"), QStringLiteral("isSignedIn")) > 0);
    // Checked after the session check has called the configured server, so there have been real
    // calls that could have gone astray.
    QVERIFY(elsewhere.calls().empty());
    QCOMPARE(elsewhere.publishedConfigFetches(), 0);
    // The object store's host comes from the local file only; signed addresses on it are app media.
    QVERIFY(richtext::isAppMediaSource(QStringLiteral("https://bucket-1.objects.example/a.png?sign=x")));
    QVERIFY(!richtext::isAppMediaSource(QStringLiteral("https://pictures.example.org/a.png")));
    // The suffix is set through a free function and would carry over into later tests, so it is
    // cleared.
    richtext::setObjectStorageHostSuffix(QString());
  }

  void streamsReachTheServersWebSocket() {
    storeSession(kAuthor);
    test::LogCapture log;
    QWidget host;
    auto app = runtime();
    start(*app, host);
    QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains(QStringLiteral("✅ Auth initialized successfully")), kBound);
    // Held until the end of the test so that the subscription stays alive while the server's side
    // is examined.
    std::unique_ptr<MethodStream> probe = subscribeEditLockProbe(*app->streams(), QStringLiteral("editor-1"));
    // The stream opens asynchronously. Once this wait succeeds, the server's record of it exists
    // and can be dereferenced below.
    QTRY_VERIFY_WITH_TIMEOUT(
        server_->streams().openStream(QStringLiteral("spectrum"), QStringLiteral("subscribeEditLockProbe")),
        kBound);
    const auto open =
        *server_->streams().openStream(QStringLiteral("spectrum"), QStringLiteral("subscribeEditLockProbe"));
    // Compared with the session's current token, not the one that was stored, because the start-up
    // check has renewed it in the meantime. A stream opened with the old token would fail here.
    QCOMPARE(open.authorization, std::optional<QString>(QStringLiteral("Bearer ") +
                                                        app->client()->session().signedInUser()->token));
  }
};

QTEST_MAIN(TestAppStart)
#include "test_app_start.moc"
