// The root view: one state scope and application view per root container, the theme from the
// settings, dialogs inside the app's theme and state scopes.
#include <QLabel>
#include <QtTest>

#include "frame/router/router.h"
#include "frame/state/state.h"
#include "frame/theme/theme_scope.h"
#include "frame/theme/theme_settings_controller.h"
#include "frame/theme/theme_settings_store.h"
#include "frame/views/active_scope.h"
#include "frame/views/app_root_scope.h"
#include "frame/views/main_app.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/scoped_dialogs.h"

using namespace vorlen;
using namespace vorlen::views;
using theme::AppThemeModeOption;
using theme::AppThemePalette;

namespace {
// A router with one route. The page's object name is what App::homePage() searches for, so the two
// must stay the same.
router::Router* simpleRouter(state::StateContainer&) {
  router::RouterConfig config;
  config.routes = {
      router::Route::page(QStringLiteral("home"), QStringLiteral("/"), [](const router::RouterState&) {
        auto* page = new QLabel(QStringLiteral("首页"));
        page->setObjectName(QStringLiteral("home"));
        return page;
      })};
  return new router::Router(config);
}

// A whole app on an in-memory settings store. Member order matters: root is built from
// holder.get(), so it's declared last and destroyed first. The store is filled with rose and light
// before the holder exists, and both differ from the blue, dark default, so a test can tell when
// the stored values have arrived.
struct App {
  std::shared_ptr<theme::MemoryThemeSettingsStore> store =
      std::make_shared<theme::MemoryThemeSettingsStore>();
  std::unique_ptr<state::RootContainerHolder> holder;
  std::unique_ptr<AppRootScope> root;
  App() {
    store->writeText(theme::kThemePaletteKey, QStringLiteral("rose"));
    store->writeText(theme::kThemeModeKey, QStringLiteral("light"));
    auto shared = store;
    // The lambda holds its own shared pointer to the store, so a container made later by reset()
    // reads the same settings as the first. The cast gives the override the interface type instead
    // of the in-memory one.
    holder = std::make_unique<state::RootContainerHolder>([shared] {
      return std::vector{theme::themeSettingsStoreProvider.overrideWithValue(
          std::static_pointer_cast<theme::ThemeSettingsStore>(shared))};
    });
    root = std::make_unique<AppRootScope>(holder.get(), simpleRouter);
    root->resize(900, 700);
    root->show();
  }
  const theme::AppTheme& theme() { return root->mainApp()->themeScope()->theme(); }
  QWidget* homePage() { return root->findChild<QWidget*>(QStringLiteral("home")); }
};
}  // namespace

class TestRootView : public QObject {
  Q_OBJECT
 private slots:
  void showsTheRoutedPageInsideTheScopes() {
    App app;
    QWidget* home = app.homePage();
    QVERIFY(home);
    QCOMPARE(state::StateScope::containerOf(home), app.holder->container());
    QVERIFY(router::Router::of(home));
    QCOMPARE(&theme::ThemeScope::themeOf(home), &app.theme());
  }

  // Chinese everywhere: dates and numbers, and Qt's own texts (menus, standard buttons, the calendar).
  void theAppSpeaksChinese() {
    App app;
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().territory(), QLocale::China);
    QCOMPARE(app.homePage()->locale().language(), QLocale::Chinese);
    // The contexts are those of Qt's own classes. translate() returns the English source text when
    // no installed translator knows it, so this fails if Qt's Chinese texts aren't loaded.
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("复制(&C)"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    QCOMPARE(QLocale().monthName(3), QStringLiteral("三月"));
  }

  void storedThemeArrivesAfterTheFirstFrame() {
    App app;
    // Nothing has run the event loop yet, so the theme is still the default although the store
    // already says rose and light.
    QCOMPARE(app.theme().palette, AppThemePalette::blue);
    QVERIFY(app.theme().dark);
    QTRY_COMPARE_WITH_TIMEOUT(app.theme().palette, AppThemePalette::rose, 2000);
    QVERIFY(!app.theme().dark);
    QCOMPARE(app.root->mainApp()->themeScope()->palette().color(QPalette::Window),
             app.theme().colors.background);
  }

  void settingsChangesRethemeTheApp() {
    App app;
    // Waits until the stored light theme is in place. The default is dark as well, so without this
    // wait the check below would pass even if setMode did nothing.
    QTRY_COMPARE_WITH_TIMEOUT(app.theme().palette, AppThemePalette::rose, 2000);
    app.holder->container()->notifier(theme::themeSettingsProvider).setMode(AppThemeModeOption::dark);
    QVERIFY(app.theme().dark);
    QCOMPARE(app.store->values().value(theme::kThemeModeKey), QStringLiteral("dark"));
  }

  void resetRebuildsEverythingAndLoadsTheThemeAgain() {
    App app;
    QTRY_COMPARE_WITH_TIMEOUT(app.theme().palette, AppThemePalette::rose, 2000);
    // QPointer turns null when its object is deleted, which lets the test see that the old view
    // and page are really gone. That happens some time after reset() returns, hence the wait
    // below.
    QPointer<MainApp> before = app.root->mainApp();
    QPointer<QWidget> oldHome = app.homePage();
    // Written straight to the store, past the running container. Green can therefore show up only
    // through the load that the new container does.
    app.store->writeText(theme::kThemePaletteKey, QStringLiteral("green"));
    app.holder->reset();
    QVERIFY(app.root->mainApp() != before.data());
    QCOMPARE(app.theme().palette, AppThemePalette::blue);  // a fresh holder starts at the default
    QTRY_VERIFY_WITH_TIMEOUT(!before && !oldHome, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(app.theme().palette, AppThemePalette::green, 2000);
    QCOMPARE(state::StateScope::containerOf(app.homePage()), app.holder->container());
  }

  void dialogsOpenInsideTheAppsScopes() {
    App app;
    QTRY_COMPARE_WITH_TIMEOUT(app.theme().palette, AppThemePalette::rose, 2000);
    auto task = showScopedDialog<int>(app.homePage(), [] { return new QLabel(QStringLiteral("内容")); });
    // The overlay is there as soon as showScopedDialog returns, and the active scope already reads
    // dialog. After dismiss() the scope goes back to none with the event loop running, so that
    // check has to wait.
    auto* overlay = app.root->findChild<ModalOverlay*>();
    QVERIFY(overlay);
    QCOMPARE(&theme::ThemeScope::themeOf(overlay->panel()), &app.theme());
    QCOMPARE(state::StateScope::containerOf(overlay->panel()), app.holder->container());
    QCOMPARE(app.holder->container()->read(activeScopeProvider).scope, AppFocusScope::dialog);
    overlay->dismiss();
    QTRY_COMPARE_WITH_TIMEOUT(app.holder->container()->read(activeScopeProvider).scope, AppFocusScope::none,
                              2000);
  }
};

QTEST_MAIN(TestRootView)
#include "test_root_view.moc"
