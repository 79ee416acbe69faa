/*
 * Assembles the account code by hand. start() creates the connection first, then the gate and the
 * user on its client and session, then a context of raw pointers to them, and last the router,
 * whose sign-in page and redirect read that context. The fields for the theme and the replacement
 * pages are read during start(), so a test sets them before it. restart() drops these objects and
 * builds new ones over the same server and stores. The lookups search the widget tree under the
 * window.
 */
#pragma once
// One signed-out app against the stand-in server: the real session wiring, the sign-in module's holders,
// a router with the sign-in page and the places a sign-in leads to, in a shown window.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <map>

#include "account/auth_gate.h"
#include "account/pages/phone_auth_page.h"
#include "account/sign_in_flow.h"
#include "account/user_state.h"
#include "dialogs.h"
#include "frame/app_state/last_login_method.h"
#include "frame/errors/error_views.h"
#include "frame/router/route_guards.h"
#include "frame/state/state.h"
#include "frame/theme/theme_scope.h"
#include "screenshots.h"
#include "server_connection.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"

namespace vorlen::test {

// Keeps the keys in a map. No method awaits anything, so each runs straight through to its
// co_return, and a test can look into the public map without going through a coroutine.
class MemorySecureStore : public SecureStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override {
    const auto it = values.find(key);
    // An unknown key gives nullopt, which stays distinct from a key stored with an empty text.
    co_return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
  }
  QCoro::Task<void> write(QString key, QString value) override {
    values[key] = value;
    co_return;
  }
  QCoro::Task<void> remove(QString key) override {
    values.erase(key);
    co_return;
  }
  std::map<QString, QString> values;
};

// The order of the members matters: they are destroyed from the last to the first, so the window,
// whose state scope holds the container's address, goes before the container. The context and the
// lambdas of start() keep addresses inside this object, so it must stay where it was created.
struct AccountApp {
  standin::Server server;
  std::unique_ptr<ServerConnection> connection;
  MemoryPreferences preferences;
  MemorySecureStore passwords;
  account::AccountContext context;
  std::unique_ptr<account::AuthGate> gate;
  std::unique_ptr<account::UserState> user;
  account::PendingPasswordSetup pending;
  std::unique_ptr<router::Router> router;
  // The app's state container, around the pages as in the app, with the account's preferences.
  state::StateContainer container{{app_state::lastLoginMethodPreferencesProvider.overrideWith(
      [this](state::Ref) -> const Preferences* { return &preferences; })}};
  QMainWindow window;
  // The pages sit in a theme scope as in the app; the app's default is dark.
  bool dark = false;
  // Real pages that replace the named stand-ins of the route table.
  std::map<QString, router::PageBuilder> pages;

  // Listens; the app itself starts with start().
  AccountApp() {
    server.setLogging(false);
    QVERIFY(server.listen());
  }
  // The router goes first because its builders and redirect use the context; the user and the gate
  // follow because they were given the connection's client and session. The connection and the
  // server are destroyed after this body, as members.
  ~AccountApp() {
    router.reset();
    user.reset();
    gate.reset();
  }

  void start(std::unique_ptr<SecureStore> sessionStore, const QString& initialLocation = QStringLiteral("/"),
             AppConfig config = {}) {
    // The session lives in the caller's store while saved passwords live in a member of the
    // fixture, so a test can prepare or inspect either one alone.
    connection = ServerConnection::create(server.url(), std::move(sessionStore));
    gate = std::make_unique<account::AuthGate>(&connection->client(), &connection->session());
    user = std::make_unique<account::UserState>(&connection->client(), &connection->session());
    context = account::AccountContext{.client = &connection->client(),
                                      .session = &connection->session(),
                                      .preferences = &preferences,
                                      .secureStore = &passwords,
                                      .config = std::move(config),
                                      .gate = gate.get(),
                                      .user = user.get(),
                                      .pendingSetup = &pending};
    // The name is captured by value because the builder outlives this call.
    const auto named = [](QString name) {
      return [name](const router::RouterState&) -> QWidget* { return new QLabel(name); };
    };
    router::RouterConfig rc;
    rc.routes = {
        router::Route::page(
            QStringLiteral("phoneAuth"), QStringLiteral("/phone-auth"),
            [this](const router::RouterState& s) { return account::buildPhoneAuthPage(&context, s); }),
        router::Route::page(QStringLiteral("home"), QStringLiteral("/"), named(QStringLiteral("home"))),
        router::Route::page(QStringLiteral("settings"), QStringLiteral("/settings"),
                            named(QStringLiteral("settings"))),
        router::Route::page(QStringLiteral("bindPhone"), QStringLiteral("/bind-phone"),
                            named(QStringLiteral("bind"))),
        router::Route::page(QStringLiteral("pickUserType"), QStringLiteral("/pick-user-type"),
                            named(QStringLiteral("pick"))),
    };
    // Replacement goes by route name and keeps the path: an entry under "settings" is what
    // "/settings" then builds. An entry whose name matches no route has no effect.
    for (auto& route : rc.routes) {
      if (const auto page = pages.find(route.name); page != pages.end()) route.builder = page->second;
    }
    // The guard inputs are gathered anew on each redirect, so a sign-in or sign-out counts without
    // building another router.
    rc.redirect = [this](const router::RouterState& s) {
      return router::appRouterRedirect({s.uri, s.matchedLocation}, account::guardInputsOf(context));
    };
    rc.initialLocation = initialLocation;
    router = std::make_unique<router::Router>(rc);
    account::refreshRouterOnAccountChanges(context, router.get(), &container);
    auto* scope = new state::StateScope(&container);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    const auto mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light;
    auto* themed = new theme::ThemeScope(theme::themeFor({.mode = mode}, theme::Brightness::light));
    auto* layout = new QVBoxLayout(themed);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router->view());
    scopeLayout->addWidget(themed);
    window.setCentralWidget(scope);
    window.resize(800, 600);
    window.show();
    // Started last, once the view sits below the state scope and the theme in a shown window.
    router->start();
  }

  // A new start of the program over the same server and devices stores, as after a restart.
  void restart(std::unique_ptr<SecureStore> sessionStore, const QString& initialLocation) {
    // start() replaces the connection before the gate and the user, so whatever points into the
    // old connection has to be gone first. The container, the preferences and the saved passwords
    // carry over.
    router.reset();
    user.reset();
    gate.reset();
    connection.reset();
    start(std::move(sessionStore), initialLocation);
  }

  QString location() const { return router->currentLocation(); }
  template <class W>
  W* find(const QString& name) const {
    return window.findChild<W*>(name);
  }
  // The texts of the toasts now shown.
  QStringList toasts() const {
    QStringList out;
    for (auto* toast : window.findChildren<errors::ErrorToast*>()) out << toast->message();
    return out;
  }
  void screenshot(const QString& name) { test::screenshot(&window, name); }
  void clearToasts() {
    // Deleted at once and not with deleteLater(), so a toasts() call right after this no longer
    // finds them.
    for (auto* toast : window.findChildren<errors::ErrorToast*>()) delete toast;
  }
};

}  // namespace vorlen::test
