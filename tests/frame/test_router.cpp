/*
 * Drives a Router through whole navigations and checks the page it shows, the location it reports
 * and the depth of its stack. The Fixture builds the router with pages that record route name,
 * location and path parameters on themselves, so a test reads the outcome off the current widget.
 * The redirect hook reads two plain fields of the Fixture at the moment it runs; a test changes
 * them first and then navigates or refreshes. Addresses that match nothing, redirect chains that
 * grow too long and page builders that throw all end on a RouteErrorPage, whose message the tests
 * compare.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "frame/router/route_error_page.h"
#include "frame/router/router.h"

using namespace vorlen::router;

namespace {
// A page that shows what it was given.
QWidget* echoPage(const RouterState& state) {
  auto* page = new QLabel(state.topRouteName());
  page->setObjectName(state.topRouteName());
  page->setProperty("location", state.location);
  // Parameters become dynamic properties under their own names: "/items/7/parts/wheel" leaves "id"
  // = "7" and "part" = "wheel" on the label. A parameter named "location" would overwrite the
  // property set above.
  for (auto it = state.pathParameters.begin(); it != state.pathParameters.end(); ++it) {
    page->setProperty(it.key().toUtf8().constData(), it.value());
  }
  return page;
}

// The redirect hook captures this, so a Fixture has to stay where it was constructed and must not
// be moved into another object.
struct Fixture {
  bool signedIn = true;
  int loopLength = 0;  // "/loop/n" redirects to "/loop/n+1" until n reaches this
  // Declared after the two inputs, so it is destroyed before them and the hook never outlives the
  // fields it reads.
  std::unique_ptr<Router> router;

  Fixture() {
    RouterConfig config;
    config.initialLocation = QStringLiteral("/");
    config.routes = {
        Route::page(QStringLiteral("home"), QStringLiteral("/"), echoPage),
        Route::page(QStringLiteral("login"), QStringLiteral("/login"), echoPage),
        Route::page(QStringLiteral("item"), QStringLiteral("/items/:id"), echoPage,
                    {Route::page(QStringLiteral("itemPart"), QStringLiteral("parts/:part"), echoPage)}),
        Route::redirectTo(
            QStringLiteral("old"), QStringLiteral("/old"),
            [](const RouterState&) -> std::optional<QString> { return QStringLiteral("/items/1"); }),
        Route::page(QStringLiteral("loop"), QStringLiteral("/loop/:n"), echoPage),
        Route::page(QStringLiteral("broken"), QStringLiteral("/broken"),
                    [](const RouterState&) -> QWidget* { throw std::runtime_error("page failed"); }),
        Route::shellOf(
            [](const RouterState&, QWidget* page) -> QWidget* {
              auto* frame = new QWidget;
              frame->setObjectName(QStringLiteral("frame"));
              page->setParent(frame);
              return frame;
            },
            {Route::page(QStringLiteral("inside"), QStringLiteral("/group/inside"), echoPage)}),
    };
    // Returns the next location, or nullopt to let the current one stand. The loop branch comes
    // first and returns in both cases, so the sign-in rules don't apply to "/loop/" paths.
    config.redirect = [this](const RouterState& state) -> std::optional<QString> {
      const QString path = state.uri.path();
      if (path.startsWith(QStringLiteral("/loop/"))) {
        // The hook sees an already matched state, which is why the parsed parameter is available
        // here.
        const int n = state.pathParameter(QStringLiteral("n"))->toInt();
        // With loopLength 5, "/loop/0" moves on through 1, 2, 3, 4 and 5; there 5 < 5 is false and
        // the location stands, after exactly five redirects.
        if (n < loopLength) return QStringLiteral("/loop/%1").arg(n + 1);
        return std::nullopt;
      }
      // "/login" itself is exempt; otherwise a signed-out user would be sent from "/login" to
      // "/login" until the redirect limit.
      if (!signedIn && path != QStringLiteral("/login")) return QStringLiteral("/login");
      if (signedIn && path == QStringLiteral("/login")) return QStringLiteral("/");
      return std::nullopt;
    };
    config.errorPage = [](const RouterState&, const QString& message) -> QWidget* {
      return new RouteErrorPage(message);
    };
    router = std::make_unique<Router>(std::move(config));
    router->start();
  }

  QString page() const { return router->currentPage()->objectName(); }
  // Gives a null string when the current page is no error page, so a wrong page shows up as a
  // failed comparison instead of a null dereference.
  QString errorMessage() const {
    auto* error = qobject_cast<RouteErrorPage*>(router->currentPage());
    return error ? error->message() : QString();
  }
};
}  // namespace

class RouterTest : public QObject {
  Q_OBJECT
 private slots:
  void matchesPathsParametersAndChildren() {
    Fixture f;
    QCOMPARE(f.page(), QStringLiteral("home"));
    // The parameter arrives decoded ("a b"), while matchedLocation keeps the escaped path and
    // drops the query.
    f.router->go(QStringLiteral("/items/a%20b?x=1"));
    QCOMPARE(f.page(), QStringLiteral("item"));
    QCOMPARE(f.router->currentPage()->property("id").toString(), QStringLiteral("a b"));
    QCOMPARE(f.router->state().matchedLocation, QStringLiteral("/items/a%20b"));
    QCOMPARE(f.router->state().queryParameter(QStringLiteral("x")),
             std::optional<QString>(QStringLiteral("1")));
    // The child route's path has no leading slash and continues its parent's, and the child's
    // state carries the parameters of both levels.
    f.router->go(QStringLiteral("/items/7/parts/wheel"));
    QCOMPARE(f.page(), QStringLiteral("itemPart"));
    QCOMPARE(f.router->currentPage()->property("id").toString(), QStringLiteral("7"));
    QCOMPARE(f.router->currentPage()->property("part").toString(), QStringLiteral("wheel"));
  }

  void unknownLocationShowsTheErrorPage() {
    Fixture f;
    f.router->go(QStringLiteral("/nope/deeper?q=1"));
    QCOMPARE(f.errorMessage(), QStringLiteral("页面未找到: /nope/deeper"));
    // "/items/1" alone would match, but no child takes the rest, and a partial match counts as no
    // match.
    f.router->go(QStringLiteral("/items/1/unknown"));
    QCOMPARE(f.errorMessage(), QStringLiteral("页面未找到: /items/1/unknown"));
  }

  void redirectLimit_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fails");
    QTest::newRow("five in a row") << 5 << false;
    QTest::newRow("six in a row") << 6 << true;
  }
  void redirectLimit() {
    QFETCH(int, length);
    QFETCH(bool, fails);
    Fixture f;
    f.loopLength = length;
    // Has to be registered before go(), and the test also fails if the warning doesn't come. The
    // warning names the start of the chain, not the place where it stopped.
    if (fails) QTest::ignoreMessage(QtWarningMsg, "[Router] too many redirects from /loop/0");
    f.router->go(QStringLiteral("/loop/0"));
    if (fails) {
      QVERIFY(f.errorMessage().startsWith(QStringLiteral("页面未找到: ")));
    } else {
      QCOMPARE(f.page(), QStringLiteral("loop"));
      QCOMPARE(f.router->currentLocation(), QStringLiteral("/loop/%1").arg(length));
    }
  }

  void fixedRedirectRunsAfterTheHook() {
    Fixture f;
    // Signed in, the hook returns nullopt for "/old", so the route's own redirect gets its turn.
    f.router->go(QStringLiteral("/old"));
    QCOMPARE(f.router->currentLocation(), QStringLiteral("/items/1"));
    f.signedIn = false;
    f.router->go(QStringLiteral("/old"));  // the hook decides first
    QCOMPARE(f.router->currentLocation(), QStringLiteral("/login"));
  }

  void refreshFollowsChangedInputs() {
    Fixture f;
    f.router->push(QStringLiteral("/items/3"));
    QCOMPARE(f.router->depth(), 2);
    // Attached after the push, so it counts only what refresh() emits.
    QSignalSpy changed(f.router.get(), &Router::locationChanged);
    f.router->refresh();  // nothing changed: the page stays
    QCOMPARE(changed.count(), 0);
    f.signedIn = false;
    // Runs the hook again for the location already shown. Signed out, "/items/3" becomes "/login",
    // and that replaces the whole stack, not just the top page.
    f.router->refresh();
    QCOMPARE(f.page(), QStringLiteral("login"));
    QCOMPARE(f.router->depth(), 1);  // the signed-in pages are gone from the stack
    QVERIFY(!f.router->canPop());
    f.signedIn = true;
    f.router->refresh();
    QCOMPARE(f.page(), QStringLiteral("home"));
  }

  void backNavigationKeepsTheEarlierPage() {
    Fixture f;
    // A QPointer turns null when its widget is deleted, so it can tell a kept page from a rebuilt
    // one.
    QPointer<QWidget> home = f.router->currentPage();
    f.router->push(QStringLiteral("/items/3"));
    QPointer<QWidget> item = f.router->currentPage();
    QVERIFY(f.router->canPop());
    f.router->pop();
    QCOMPARE(f.router->currentPage(), home.data());
    QCOMPARE(f.router->currentLocation(), QStringLiteral("/"));
    QCOMPARE(f.router->view()->currentWidget(), home.data());
    // Polls with the event loop running, because the popped page need not be gone by the time
    // pop() returns.
    QTRY_VERIFY_WITH_TIMEOUT(item.isNull(), 2000);
    f.router->pop();  // nothing below: stays
    QCOMPARE(f.router->currentPage(), home.data());
  }

  void backNavigationPassesTheRedirect() {
    Fixture f;
    f.router->push(QStringLiteral("/items/3"));
    f.signedIn = false;
    // Going back to "/" is checked by the hook like any other navigation, so it lands on "/login".
    f.router->pop();
    QCOMPARE(f.page(), QStringLiteral("login"));
  }

  void replaceSwapsTheTopPage() {
    Fixture f;
    f.router->push(QStringLiteral("/items/3"));
    f.router->replace(QStringLiteral("/items/4"));
    QCOMPARE(f.router->depth(), 2);
    QCOMPARE(f.router->currentPage()->property("id").toString(), QStringLiteral("4"));
  }

  void failingPageShowsTheErrorPage() {
    Fixture f;
    QTest::ignoreMessage(QtWarningMsg, "[Router] page failed for /broken : page failed");
    f.router->go(QStringLiteral("/broken"));
    QCOMPARE(f.errorMessage(), QStringLiteral("页面未找到: /broken"));
  }

  void shellWrapsItsPages() {
    Fixture f;
    f.router->go(QStringLiteral("/group/inside"));
    // The current page is the shell's outer widget. The routed page sits inside it, yet
    // topRouteName() still reports the inner route.
    QCOMPARE(f.page(), QStringLiteral("frame"));
    QVERIFY(f.router->currentPage()->findChild<QWidget*>(QStringLiteral("inside")));
    QCOMPARE(f.router->state().topRouteName(), QStringLiteral("inside"));
  }

  void errorPageButtonGoesHome() {
    Fixture f;
    f.router->push(QStringLiteral("/items/1"));
    f.router->push(QStringLiteral("/nope"));
    // The search starts at the error page, so "home" is the name of its button here, not of the
    // home route's label.
    auto* button = f.router->currentPage()->findChild<QPushButton*>(QStringLiteral("home"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("返回首页"));
    button->click();
    QCOMPARE(f.page(), QStringLiteral("home"));
    // Three entries were on the stack; the button clears them instead of pushing home on top.
    QCOMPARE(f.router->depth(), 1);
  }

  void pagesFindTheirRouter() {
    Fixture f;
    QCOMPARE(Router::of(f.router->currentPage()), f.router.get());
    QWidget stray;
    QCOMPARE(Router::of(&stray), nullptr);
    QCOMPARE(f.router->stateOf(&stray), nullptr);

    QWidget* home = f.router->currentPage();
    f.router->push(QStringLiteral("/group/inside?tab=2"));
    auto* inner = f.router->currentPage()->findChild<QWidget*>(QStringLiteral("inside"));
    QCOMPARE(f.router->stateOf(inner)->queryParameter(QStringLiteral("tab")),
             std::optional<QString>(QStringLiteral("2")));
    // A page lower in the stack keeps its own state; it doesn't take on that of the page above it.
    QCOMPARE(f.router->stateOf(home)->location, QStringLiteral("/"));
  }
};

// The test class is declared in a .cpp file, so its moc output has to be included below for the
// Q_OBJECT code to be built.
QTEST_MAIN(RouterTest)
#include "test_router.moc"
