/*
 * Drives the app's route table through a running Router and checks where each navigation ends. A
 * test builds an AppRouter, which starts as a fully set up user, then changes its guard inputs or
 * calls go() with a location and perhaps an extra. The router reads those inputs through a
 * callback, so after changing them a test navigates or calls refresh() before it looks at the
 * result. Results are read back as the current location, the page's object name, the arguments the
 * page received or the error text it shows.
 */
#include <QLabel>
#include <QtTest>

#include "frame/learning_route/learning_page.h"
#include "frame/router/app_routes.h"
#include "frame/router/placeholder_page.h"
#include "frame/router/route_error_page.h"
#include "frame/router/route_extras.h"

using namespace vorlen::router;

namespace {
// The baseline that passes the guards: with it, go() stays on the location asked for. Tests take
// away one condition from it at a time, so a redirect can be traced to that condition.
GuardInputs readyUser() {
  GuardInputs in;
  in.signedIn = true;
  in.isPhoneBound = true;
  in.userStateHasValue = true;
  in.user = UserRoles{true, false};
  return in;
}

// The router's callback holds this object's address, so an AppRouter must stay where it was built;
// moving it would leave the callback reading the old object. `inputs` is declared before `router`
// so that it is initialised first and destroyed last, and the callback has something to read for
// the router's whole life.
struct AppRouter {
  GuardInputs inputs = readyUser();
  std::unique_ptr<Router> router;

  explicit AppRouter(const QString& platformRoute = QString()) {
    // The lambda returns the inputs as they are at each call, not as they were at construction.
    // This is what lets a test assign to `inputs` later and have the next navigation judged by the
    // new values.
    router = std::make_unique<Router>(appRouterConfig([this] { return inputs; }, platformRoute));
    // The first navigation runs here, still with readyUser(). A test that needs other inputs can
    // set them only afterwards, and then has to navigate again or refresh.
    router->start();
  }
  // The page inside the admin frame, or the page itself.
  QWidget* page() const {
    // Admin pages sit inside a shell widget, so the top widget's name would be "AdminShell" for
    // all of them. The shell is unwrapped to its first direct child not named "header"; without
    // such a child the shell itself is returned, and a page name check then fails visibly.
    QWidget* top = router->currentPage();
    if (top->objectName() == QStringLiteral("AdminShell")) {
      // Direct children only: a recursive search would also offer widgets nested in the header or
      // in the page.
      for (auto* child : top->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->objectName() != QStringLiteral("header")) return child;
      }
    }
    return top;
  }
  QString pageName() const { return page()->objectName(); }
  // LearningPage has its own accessor, so its id is put into a map by hand to let the route table
  // test treat it like the placeholders. For a page of another type the map is empty, and looking
  // up a name gives a null value that reads as an empty string.
  QVariantMap arguments() const {
    if (auto* learning = qobject_cast<vorlen::learning_route::LearningPage*>(page())) {
      return {{QStringLiteral("accessId"), learning->accessId()}};
    }
    auto* placeholder = qobject_cast<PlaceholderPage*>(page());
    return placeholder ? placeholder->arguments() : QVariantMap();
  }
  // Empty unless the current page is a RouteErrorPage, so comparing with a non-empty message also
  // proves that the error page opened.
  QString errorMessage() const {
    auto* error = qobject_cast<RouteErrorPage*>(page());
    return error ? error->message() : QString();
  }
};
}  // namespace

class AppRoutesTest : public QObject {
  Q_OBJECT
 private slots:
  void everyRouteOpensItsPage_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("argument");  // "name=value" or empty
    QTest::newRow("updateRequired") << "/update-required"
                                    << "UpdateRequiredPage"
                                    << "";
    QTest::newRow("home") << "/"
                          << "SignedHomePage"
                          << "";
    QTest::newRow("admin") << "/admin"
                           << "AdminHomePage"
                           << "title=管理首页";
    QTest::newRow("adminExportLock") << "/admin/export-lock"
                                     << "AdminExportLockPage"
                                     << "";
    QTest::newRow("adminCrash") << "/admin/crash"
                                << "AdminCrashIssueListPage"
                                << "";
    QTest::newRow("adminCrashIssueDetail") << "/admin/crash/abc"
                                           << "AdminCrashIssueDetailPage"
                                           << "issueId=abc";
    QTest::newRow("adminHelpTopicVideo") << "/admin/help-topic-video"
                                         << "AdminHelpTopicVideoPage"
                                         << "";
    QTest::newRow("adminAiPromptDebug") << "/admin/ai-prompt-debug"
                                        << "AdminAiPromptDebugPage"
                                        << "";
    QTest::newRow("adminDemoSpectrumSeed") << "/admin/demo-spectrum-seed"
                                           << "AdminDemoSpectrumSeedPage"
                                           << "";
    QTest::newRow("adminReviewDemoSeed") << "/admin/review-demo-seed"
                                         << "AdminReviewDemoSeedPage"
                                         << "";
    QTest::newRow("adminUserBalanceCredit") << "/admin/user-balance-credit"
                                            << "AdminUserBalanceCreditPage"
                                            << "";
    QTest::newRow("adminGrowth") << "/admin/growth"
                                 << "AdminGrowthPage"
                                 << "";
    QTest::newRow("adminDrillCalibration") << "/admin/drill-calibration"
                                           << "AdminDrillCalibrationPage"
                                           << "";
    QTest::newRow("settings") << "/settings"
                              << "SettingsPage"
                              << "";
    QTest::newRow("balanceTransactions") << "/balance-transactions"
                                         << "BalanceTransactionPage"
                                         << "";
    QTest::newRow("balanceTransactionExport") << "/balance-transaction-export"
                                              << "BalanceTransactionExportPage"
                                              << "";
    QTest::newRow("feedbackCenter") << "/feedback"
                                    << "FeedbackCenterPage"
                                    << "";
    // The path segment is percent-decoded and not trimmed: "%20c1" arrives as " c1" with its
    // leading space. A segment that is blank throughout is refused, see unusableParameters_data.
    QTest::newRow("feedbackDetail") << "/feedback/%20c1"
                                    << "FeedbackDetailPage"
                                    << "caseId= c1";
    QTest::newRow("reportCenter") << "/report"
                                  << "ReportCenterPage"
                                  << "";
    QTest::newRow("reportSubmit") << "/report/submit?type=node&title=T"
                                  << "ReportSubmitPage"
                                  << "title=T";
    QTest::newRow("mindmapEdit") << "/mindmap/12"
                                 << "MindmapEditorPage"
                                 << "spectrumId=12";
    // Negative ids count as integers. This route shares its page with /mindmap/12, so the page
    // name alone can't tell them apart; the argument name does, spectrumProductId here and
    // spectrumId there.
    QTest::newRow("mindmapErrata") << "/errata/-3"
                                   << "MindmapEditorPage"
                                   << "spectrumProductId=-3";
    QTest::newRow("presentation") << "/presentation/4"
                                  << "PresentationPage"
                                  << "spectrumId=4";
    QTest::newRow("previewMindmap") << "/preview/5"
                                    << "PublishedSpectrumPreviewPage"
                                    << "spectrumProductId=5";
    QTest::newRow("searchSpectrumProduct") << "/search"
                                           << "SearchSpectrumProductPage"
                                           << "";
    QTest::newRow("guestDemo") << "/guest/demo/anything"
                               << "GuestDemoPage"
                               << "fixtureKey=anything";
    QTest::newRow("learning") << "/learning/5"
                              << "LearningPage"
                              << "accessId=5";
    QTest::newRow("authorDataDetail") << "/data/author/6"
                                      << "AuthorDataDetailPage"
                                      << "spectrumProductId=6";
    QTest::newRow("authorSpectrumStudentDetail") << "/data/author/6/students/7?displayName=Li"
                                                 << "AuthorSpectrumStudentDetailPage"
                                                 << "displayName=Li";
    QTest::newRow("studentDataDetail") << "/data/student/8"
                                       << "StudentDataDetailPage"
                                       << "accessId=8";
    QTest::newRow("friendRequests") << "/friend-requests"
                                    << "FriendRequestsPage"
                                    << "";
    QTest::newRow("accessRequestManagement") << "/access-request-management"
                                             << "AccessRequestManagementPage"
                                             << "";
    QTest::newRow("seatGrantManagement") << "/seat-grant-management"
                                         << "SeatGrantManagementPage"
                                         << "";
    QTest::newRow("inviteCodeManagement") << "/invite-code-management"
                                          << "InviteCodeManagementPage"
                                          << "";
  }
  void everyRouteOpensItsPage() {
    QFETCH(QString, location);
    QFETCH(QString, page);
    QFETCH(QString, argument);
    AppRouter app;
    app.router->go(location);
    // The location must come back unchanged, query and percent-encoding included, which shows that
    // no guard redirected a ready user.
    QCOMPARE(app.router->currentLocation(), location);
    QCOMPARE(app.pageName(), page);
    // An empty argument means nothing is checked, not that the page received no arguments.
    if (!argument.isEmpty()) {
      // Splits at the first "=" only: "caseId= c1" gives the name "caseId" and the value " c1",
      // and a further "=" would stay in the value.
      const QString name = argument.section(QLatin1Char('='), 0, 0);
      QCOMPARE(app.arguments().value(name).toString(), argument.section(QLatin1Char('='), 1));
    }
  }

  // A ready user is passed on from the sign-in page, so each step needs inputs that lack just what
  // that step supplies. The inputs are reset to readyUser() in between so that one step's gap
  // doesn't decide the next.
  void signInStepsOpenWhileTheGuardsKeepTheUserThere() {
    AppRouter app;
    app.inputs.userStateHasValue = false;  // the user record is still loading
    app.router->go(QStringLiteral("/phone-auth?step=password"));
    QCOMPARE(app.pageName(), QStringLiteral("PhoneAuthPage"));
    app.inputs = readyUser();
    app.inputs.isPhoneBound = false;
    app.router->go(QStringLiteral("/bind-phone"));
    QCOMPARE(app.pageName(), QStringLiteral("BindPhonePage"));
    app.inputs = readyUser();
    app.inputs.user = UserRoles{};
    app.router->go(QStringLiteral("/pick-user-type"));
    QCOMPARE(app.pageName(), QStringLiteral("PickUserTypePage"));
  }

  void unusableParameters_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("message");
    QTest::newRow("not an integer") << "/mindmap/abc"
                                    << "页面参数无效: spectrumId=abc";
    // Ids are read in base ten only; a parser that guesses the base from the prefix would take
    // 0x10 as 16.
    QTest::newRow("hex is not decimal") << "/learning/0x10"
                                        << "页面参数无效: accessId=0x10";
    // Twenty nines are beyond even an unsigned 64-bit integer, whose largest value is about
    // 1.8e19, so the id must be refused rather than wrapped or cut.
    QTest::newRow("too large") << "/presentation/99999999999999999999"
                               << "页面参数无效: spectrumId=99999999999999999999";
    // Both ids are bad here, and the message names the one that comes first in the path. The next
    // row makes the first id valid to reach the second.
    QTest::newRow("first bad one named") << "/data/author/x/students/y"
                                         << "页面参数无效: spectrumProductId=x";
    QTest::newRow("second one") << "/data/author/1/students/y"
                                << "页面参数无效: learningSpectrumId=y";
    QTest::newRow("blank case id") << "/feedback/%20"
                                   << "页面参数无效: caseId= ";
    // The message for an unknown location carries the path without its query.
    QTest::newRow("unknown") << "/nowhere?x=1"
                             << "页面未找到: /nowhere";
  }
  void unusableParameters() {
    QFETCH(QString, location);
    QFETCH(QString, message);
    AppRouter app;
    app.router->go(location);
    QCOMPARE(app.errorMessage(), message);
  }

  void adminHeaderHiddenOnlyOnCrashDetail() {
    AppRouter app;
    app.router->go(QStringLiteral("/admin/crash/abc"));
    // Reads currentPage() rather than page(), because showHeader is a property of the shell and
    // page() would step inside it.
    QCOMPARE(app.router->currentPage()->objectName(), QStringLiteral("AdminShell"));
    QCOMPARE(app.router->currentPage()->property("showHeader").toBool(), false);
    app.router->go(QStringLiteral("/admin/crash"));
    // A missing property also reads as false, so this true case is what shows that the shell
    // really sets it.
    QCOMPARE(app.router->currentPage()->property("showHeader").toBool(), true);

    // A state with nothing but its location filled in: adminShowsHeader must be able to decide
    // from the path alone.
    RouterState unnamed;
    unnamed.uri = Location::parse(QStringLiteral("/admin/crash/x"));
    QVERIFY(!adminShowsHeader(unnamed));
    unnamed.uri = Location::parse(QStringLiteral("/admin/crash"));
    QVERIFY(adminShowsHeader(unnamed));
  }

  void extrasReachTheEditor() {
    AppRouter app;
    app.router->go(QStringLiteral("/mindmap/12"));
    QCOMPARE(app.arguments().value(QStringLiteral("mode")).toString(), QStringLiteral("editable"));
    QVERIFY(app.arguments().value(QStringLiteral("editorSessionId")).isNull());

    MindmapEditorRouteExtra extra;
    // The session id is trimmed on its way to the page, "  s1 " becoming "s1".
    extra.editorSessionId = QStringLiteral("  s1 ");
    extra.spectrumVersion = 3;
    app.router->go(QStringLiteral("/mindmap/12"), extra);
    QCOMPARE(app.arguments().value(QStringLiteral("editorSessionId")).toString(), QStringLiteral("s1"));
    // The same extra serves both editor routes; the mode comes from the route, "editable" for
    // /mindmap and "errata" for /errata.
    app.router->go(QStringLiteral("/errata/9"), extra);
    QCOMPARE(app.arguments().value(QStringLiteral("mode")).toString(), QStringLiteral("errata"));
    QCOMPARE(app.arguments().value(QStringLiteral("spectrumVersion")).toLongLong(), 3);

    // Only spaces are left of nothing after trimming, so the id counts as absent and arrives as
    // null, not as an empty string.
    extra.editorSessionId = QStringLiteral("   ");
    app.router->go(QStringLiteral("/mindmap/12"), extra);
    QVERIFY(app.arguments().value(QStringLiteral("editorSessionId")).isNull());

    // An extra of a type the route doesn't expect is ignored: the page still opens, without the
    // optional arguments.
    app.router->go(QStringLiteral("/errata/9"), QStringLiteral("not an extra"));
    QVERIFY(app.arguments().value(QStringLiteral("spectrumVersion")).isNull());

    SeatGrantRouteExtra seat;
    seat.viewerId = vorlen::Uuid::fromText(QStringLiteral("123e4567-e89b-42d3-a456-426614174000"));
    app.router->go(QStringLiteral("/seat-grant-management"), seat);
    QCOMPARE(app.arguments().value(QStringLiteral("viewerId")).toString(),
             QStringLiteral("123e4567-e89b-42d3-a456-426614174000"));
    // The editor's extra on the seat grant route is ignored likewise, and the viewerId of the
    // navigation before must not linger.
    app.router->go(QStringLiteral("/seat-grant-management"), extra);
    QVERIFY(app.arguments().value(QStringLiteral("viewerId")).isNull());
  }

  void authRedirects() {
    AppRouter app;
    app.inputs = GuardInputs{};
    app.router->go(QStringLiteral("/auth?returnTo=/settings"));
    // For a signed-out user /auth leads to the SMS step, and the expected location carries no
    // returnTo. Once the user is ready, the same location leads straight to its returnTo.
    QCOMPARE(app.router->currentLocation(), QStringLiteral("/phone-auth?step=sms"));
    app.inputs = readyUser();
    app.router->go(QStringLiteral("/auth?returnTo=/settings"));
    QCOMPARE(app.router->currentLocation(), QStringLiteral("/settings"));
    app.router->go(QStringLiteral("/unsupported-mobile-browser"));
    QCOMPARE(app.router->currentLocation(), QStringLiteral("/"));
    QCOMPARE(app.pageName(), QStringLiteral("SignedHomePage"));
  }

  void startsOnSignInAndFollowsTheSession() {
    AppRouter app;  // the inputs say signed in: the sign-in page passes the user on
    // No go() before this check: the location is the result of start() alone.
    QCOMPARE(app.router->currentLocation(), QStringLiteral("/"));

    AppRouter guest(QStringLiteral("#/guest/demo/linear-relation-demo"));
    // start() has already run with the ready inputs, so the go() below is the navigation judged
    // with empty ones. It shows that the guest demo opens without signing in.
    guest.inputs = GuardInputs{};
    guest.router->go(QStringLiteral("/guest/demo/linear-relation-demo"));
    QCOMPARE(guest.pageName(), QStringLiteral("GuestDemoPage"));
  }

  void bindingThePhoneReturnsToTheAskedPage() {
    AppRouter app;
    app.inputs.isPhoneBound = false;
    app.router->go(QStringLiteral("/learning/5"));
    // The asked location is kept percent-encoded in returnTo, "/learning/5" as "%2Flearning%2F5",
    // so that its slashes stay part of one query value.
    QCOMPARE(app.router->currentLocation(), QStringLiteral("/bind-phone?returnTo=%2Flearning%2F5"));
    app.inputs.isPhoneBound = true;
    // Assigning to a plain field tells the router nothing; refresh() makes it judge the current
    // location again, and the bound phone then releases the user to returnTo.
    app.router->refresh();
    QCOMPARE(app.router->currentLocation(), QStringLiteral("/learning/5"));
    QCOMPARE(app.pageName(), QStringLiteral("LearningPage"));
  }

  void signOutSendsToSignIn() {
    AppRouter app;
    app.router->go(QStringLiteral("/settings"));
    app.inputs = GuardInputs{};
    app.router->refresh();
    // Unlike in authRedirects, the page being left is remembered here, after the step.
    QCOMPARE(app.router->currentLocation(), QStringLiteral("/phone-auth?step=sms&returnTo=%2Fsettings"));
    QCOMPARE(app.pageName(), QStringLiteral("PhoneAuthPage"));
  }

  // Starts from the guest demo, which opens even without signing in, so the block is shown to
  // reach a page that the sign-in guard leaves alone. The user stays ready throughout; only the
  // version gate changes.
  void hardBlockCoversEverything() {
    AppRouter app;
    app.router->go(QStringLiteral("/guest/demo/linear-relation-demo"));
    app.inputs.versionGate = VersionGateMode::hardBlock;
    app.router->refresh();
    QCOMPARE(app.pageName(), QStringLiteral("UpdateRequiredPage"));
  }
};

// The pages are widgets and need the application object this macro's main() creates before the
// first test runs. The .moc include below is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(AppRoutesTest)
#include "test_app_routes.moc"
