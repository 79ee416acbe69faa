#pragma once
// The whole app against the stand-in server, signed in as a phone user of a given role: the real start-up,
// root view, router and theme, preferences in an INI file that outlives a run, the key store in memory.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "account/account_context.h"
#include "account/pages/me_panel.h"
#include "account/user_state.h"
#include "account_runtime.h"
#include "app_entry.h"
#include "await_task.h"
#include "config_fakes.h"
#include "dialogs.h"
#include "frame/crash/crash_reporter.h"
#include "frame/errors/error_views.h"
#include "frame/prefs/settings_preferences.h"
#include "frame/wiring/app_client.h"
#include "frame/wiring/root_view_host.h"
#include "memory_secure_store.h"
#include "stand_in_account.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"
#include "stand_in_social.h"
#include "typing.h"

namespace vorlen::test {

inline constexpr int kBound = 10000;

struct SettingsApp {
  // Its own stand-in, or one that several apps share (a reader and an author side by side).
  std::unique_ptr<standin::Server> ownServer;
  standin::Server& server;
  FakeAssetBundle assets;
  FakeRemoteConfigFetcher remote;
  QTemporaryDir folder;
  std::unique_ptr<SettingsPreferences> preferences;
  QHash<QString, QString> keyStore;
  std::unique_ptr<CrashReporter> reporter;
  std::unique_ptr<AppRuntime> app;
  std::unique_ptr<QWidget> host;
  // Holders replaced in every root container of the next start.
  std::vector<state::Override> overrides;

  explicit SettingsApp(standin::Server* shared = nullptr)
      : ownServer(shared ? nullptr : std::make_unique<standin::Server>()),
        server(shared ? *shared : *ownServer) {
    if (ownServer) {
      server.setLogging(false);
      QVERIFY(server.listen());
    }
    setConfig(Json::object());
    reporter = std::make_unique<CrashReporter>([this] { return folder.path(); },
                                               CrashDeviceInfo{"Test OS", "testos", "1.0.0"});
    openPreferences();
  }
  ~SettingsApp() { stop(); }

  // The configuration bundled with the app, over the server address and the accepted agreement.
  void setConfig(Json extra) {
    Json config{{"apiUrl", server.url().toStdString()}, {"agreementVersion", "2026-09-04"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) config[it.key()] = it.value();
    assets.texts.insert(QStringLiteral("assets/config.json"), toQString(config.dump()));
  }
  void openPreferences() {
    preferences = std::make_unique<SettingsPreferences>(folder.filePath(QStringLiteral("preferences.ini")));
    preferences->setValue(QStringLiteral("accepted_agreement_version"), QStringLiteral("2026-09-04"));
  }

  // A phone user with the roles, whose session the next start restores.
  // An author holds what the seeded author holds (123.45), so that the panels have a balance to show.
  standin::SmsSignIn::PhoneUser& signIn(const QString& phone, bool author, bool viewer) {
    auto& user = server.sms().addPhoneUser(phone, author, viewer);
    if (user.authorId) standin::socialDataOf(server).balanceOf(*user.authorId).balance = 12345;
    keyStore.insert(QString::fromLatin1(SessionStore::kKey),
                    toQString(server.auth().issueSession(user.authUserId).toJson().dump()));
    return user;
  }

  // Starts the app and waits until the signed-in user is loaded (when one is signed in) and the page at
  // the location is up.
  void start(const QString& location = QStringLiteral("/"), bool signedIn = true) {
    AppRuntimeOptions options;
    options.assets = &assets;
    options.remoteConfig = &remote;
    options.preferences = preferences.get();
    options.crashReporter = reporter.get();
    options.secureStore = [this] { return std::make_unique<MemorySecureStore>(&keyStore); };
    options.rootOverrides = overrides;
    app = std::make_unique<AppRuntime>(options);
    host = std::make_unique<QWidget>();
    host->resize(1000, 720);
    StartupServices services = app->startupServices(host.get());
    services.installErrorHooks = nullptr;
    auto outcome = run(runStartup(std::move(services)), kBound);
    QVERIFY(outcome->done);
    outcome->get();
    if (signedIn) QTRY_VERIFY_WITH_TIMEOUT(account().user->user().has_value(), kBound);
    if (location != router()->currentLocation()) router()->go(location);
    QTRY_COMPARE_WITH_TIMEOUT(router()->currentLocation(), location, kBound);
  }
  // Ends the run; the calls still under way end with it before the next run starts.
  void stop() {
    app.reset();
    host.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  account::AccountContext& account() const { return app->account()->context; }
  RootViewHost* root() const { return qobject_cast<RootViewHost*>(app->rootView()); }
  router::Router* router() const { return root()->router(); }
  QString location() const { return router()->currentLocation(); }

  // Opens the me panel from the current page, as the header's account button does.
  account::MePanel* openPanel(account::MePanelHooks hooks = {}) {
    account::openMePanel(router()->currentPage(), &account(), std::move(hooks));
    waitForPanel();
    return host->findChild<account::MePanel*>();
  }
  void waitForPanel() { QTRY_VERIFY_WITH_TIMEOUT(host->findChild<account::MePanel*>(), kBound); }

  template <class W>
  W* find(const QString& name) const {
    return host->findChild<W*>(name);
  }
  QStringList toasts() const {
    QStringList out;
    for (auto* toast : host->findChildren<errors::ErrorToast*>()) out << toast->message();
    return out;
  }
  void clearToasts() {
    for (auto* toast : host->findChildren<errors::ErrorToast*>()) delete toast;
  }
  // Saves a picture of the widget when VORLEN_SCREENSHOT_DIR names a folder.
  static void screenshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("VORLEN_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget) return;
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
  }
};

// Clicks the named button of the next dialog once it is open.
inline void clickInNextModalDialog(const QString& buttonName) {
  clickInNextDialog(buttonName);
}

}  // namespace vorlen::test
