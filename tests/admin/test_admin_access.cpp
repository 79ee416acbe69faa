// The admin consoles' frame in the whole app: every admin route as a reader, an author and an admin, the
// answer asked again when the sign-in changes, a failed answer with its retry, and the admin home.
#include <QPushButton>

#include "admin/admin_home_page.h"
#include "admin/admin_shell.h"
#include "admin_app.h"

using namespace vorlen;
using namespace vorlen::test;
using Showing = admin::AdminShell::Showing;

namespace {

// Named on its own because adminsSeeEachPage compares each location with it to know where no
// workbench header is expected. The list below reuses the constant, so the two cannot drift apart.
const QString kIssue = QStringLiteral("/admin/crash/5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e21");

// The ten admin routes, the crash list's child among them.
const QStringList kAdminLocations{
    "/admin",
    "/admin/export-lock",
    "/admin/crash",
    kIssue,
    "/admin/help-topic-video",
    "/admin/ai-prompt-debug",
    "/admin/demo-spectrum-seed",
    "/admin/review-demo-seed",
    "/admin/user-balance-credit",
    "/admin/growth",
    "/admin/drill-calibration",
};

}  // namespace

// Each test puts the account, its rights, the theme and special server answers in place before
// start(), then navigates and reads the frame's state through shell(). A _data function runs its
// test once per row, and the row's name or theme ends the name of the checked view, so light and
// dark are compared apart.
class TestAdminAccess : public QObject {
  Q_OBJECT

  std::unique_ptr<AdminApp> app_;

  // Null while the current page is something other than the admin frame, such as the home page
  // after the refusal's button, which is why open() tests the pointer before it asks showing().
  admin::AdminShell* shell() const { return qobject_cast<admin::AdminShell*>(app_->router()->currentPage()); }
  // Opens the location and waits until the frame has the server's answer.
  void open(const QString& location) {
    // The route is awaited first, then the end of loading. Page, noPermission and failure each end
    // that wait, so the caller must check which one came. AdminApp::open() is stricter and waits
    // for the page itself.
    app_->router()->go(location);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), location, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(shell() && shell()->showing() != Showing::loading, kBound);
  }
  // The text must match whole. Visibility is judged relative to root: a label hidden inside it
  // does not count, but root itself need not be on screen.
  bool texts(QWidget* root, const QString& text) const {
    for (auto* label : root->findChildren<QLabel*>())
      if (label->text() == text && label->isVisibleTo(root)) return true;
    return false;
  }

 private slots:
  // Qt Test calls init() and cleanup() around each data row, not just around each test function,
  // so a row starts with a newly seeded server and without the handlers of the row before.
  void init() { app_ = std::make_unique<AdminApp>(); }
  void cleanup() { app_.reset(); }

  void othersSeeTheRefusalOnEveryAdminRoute_data() {
    QTest::addColumn<bool>("author");
    QTest::addColumn<QString>("mode");
    // Two rows pair a role with a theme instead of crossing them: both roles and both themes are
    // covered once.
    QTest::newRow("reader-light") << false << "light";
    QTest::newRow("author-dark") << true << "dark";
  }
  void othersSeeTheRefusalOnEveryAdminRoute() {
    QFETCH(bool, author);
    QFETCH(QString, mode);
    // The reader row passes false, true and the author row true, false. The author row is the one
    // that then meets the manifesto page and has to click it away.
    app_->signIn(QStringLiteral("13800004444"), author, !author);
    app_->preferences->setValue(QStringLiteral("app_theme_mode_v1"), mode);
    app_->start();
    // An author is welcomed first; the refusal is what matters here.
    if (author) {
      QPushButton* begin = nullptr;
      // The assignment sits inside the polled condition, so the search is repeated until the
      // button exists and begin then points to it for the click.
      QTRY_VERIFY_WITH_TIMEOUT((begin = app_->find<QPushButton>(QStringLiteral("manifesto-start"))), kBound);
      QTest::mouseClick(begin, Qt::LeftButton);
    }
    // One running app walks through the whole list without a restart, so moving from one admin
    // route to the next is covered too.
    for (const QString& location : kAdminLocations) {
      open(location);
      admin::AdminShell* frame = shell();
      QCOMPARE(frame->showing(), Showing::noPermission);
      // The page object exists even for a refused account; what the frame must do is keep it
      // hidden. A null page would fail here as well.
      QVERIFY2(frame->page() && !frame->page()->isVisible(), qPrintable(location));
      QTRY_VERIFY_WITH_TIMEOUT(texts(frame, QStringLiteral("无管理员权限")), kBound);
      QTRY_VERIFY_WITH_TIMEOUT(
          texts(frame, QStringLiteral("当前账号不能访问管理工作台。如需使用，请联系管理员开通权限。")),
          kBound);
      QTRY_VERIFY_WITH_TIMEOUT(texts(frame, QStringLiteral("管理员工作台")), kBound);
    }
    // Taken once after the loop, so the view shows the last location of the list, under a name
    // such as admin-refused-reader-light.
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-refused-") + QTest::currentDataTag());
    auto* home = shell()->findChild<QPushButton*>(QStringLiteral("back-home"));
    QVERIFY(home && home->text() == QStringLiteral("返回首页"));
    QTest::mouseClick(home, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), kBound);
  }

  void adminsSeeEachPage_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void adminsSeeEachPage() {
    QFETCH(QString, mode);
    const auto& user = app_->signIn(QStringLiteral("13800005555"), false, true);
    // The admin right is given to the signed-in account's own id and before start(), so the
    // frame's first question already gets a yes.
    app_->server.auth().addUser(user.authUserId, {QStringLiteral("admin")});
    app_->preferences->setValue(QStringLiteral("app_theme_mode_v1"), mode);
    app_->start();
    for (const QString& location : kAdminLocations) {
      open(location);
      admin::AdminShell* frame = shell();
      QCOMPARE(frame->showing(), Showing::page);
      QTRY_VERIFY_WITH_TIMEOUT(frame->page() && frame->page()->isVisible(), kBound);
      // Every page has the workbench header but the crash issue detail.
      QCOMPARE(texts(frame, QStringLiteral("管理员工作台")), location != kIssue);
    }
    // The loop ended on the drill calibration page; going back makes the checked view the admin
    // home.
    open(QStringLiteral("/admin"));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-page-") + QTest::currentDataTag());
  }

  void answerIsAskedAgainWhenTheSignInChanges() {
    const auto& user = app_->signIn(QStringLiteral("13800006666"), true, false);
    const Uuid id = user.authUserId;
    app_->server.auth().addUser(id, {QStringLiteral("admin")});
    app_->start();
    open(QStringLiteral("/admin/growth"));
    QCOMPARE(shell()->showing(), Showing::page);
    // The right is withdrawn; the next change of the sign-in state asks again and the page goes.
    app_->server.auth().addUser(id, {});
    // Counted after the right is withdrawn and before the refresh. The strictly greater count at
    // the end then proves that the refusal comes from a new question and not from a remembered
    // answer.
    const int asked =
        app_->server.callCount(QStringLiteral("adminStatus"), QStringLiteral("getCurrentAdminStatus"));
    // No navigation happens here: the same location has to turn from page to noPermission through
    // the sign-in change alone.
    auto refresh = run(app_->account().gate->refreshAfterSignIn(), kBound);
    QVERIFY(refresh->done);
    QTRY_COMPARE_WITH_TIMEOUT(shell()->showing(), Showing::noPermission, kBound);
    QVERIFY(!shell()->page()->isVisible());
    QVERIFY(app_->server.callCount(QStringLiteral("adminStatus"), QStringLiteral("getCurrentAdminStatus")) >
            asked);
  }

  void failedAnswerOffersARetry_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void failedAnswerOffersARetry() {
    QFETCH(QString, mode);
    app_->signInAsAdmin();
    bool failing = true;
    // The handler reads failing at each call through the reference, so one registration serves
    // both halves of the test: status 500 at first, an admin's answer once the flag is cleared.
    app_->server.on(QStringLiteral("adminStatus"), QStringLiteral("getCurrentAdminStatus"),
                    [&failing](const standin::Call&) -> Json {
                      if (failing) throw standin::Failure(500, "{}");
                      return AdminStatus{.isAdmin = true}.toJson();
                    });
    app_->setLook(mode);
    app_->start();
    open(QStringLiteral("/admin"));
    // The pointer is kept across the retry, so the test also expects this same frame to go from
    // failure to page.
    admin::AdminShell* frame = shell();
    QCOMPARE(frame->showing(), Showing::failure);
    QVERIFY(!frame->page()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(texts(frame, QStringLiteral("管理员工作台")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(texts(frame, QStringLiteral("权限状态加载失败")), kBound);
    // The app error's user message of a failed call.
    QVERIFY(frame->findChild<QLabel*>(QStringLiteral("state-text")));
    QVERIFY(!frame->findChild<QLabel*>(QStringLiteral("state-text"))->text().isEmpty());
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-status-failed-") + mode);
    auto* retry = frame->findChild<QPushButton*>(QStringLiteral("retry"));
    QVERIFY(retry);
    // Must come before the click, or the retry would meet the failing answer again.
    failing = false;
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(frame->showing(), Showing::page, kBound);
    QTRY_VERIFY(frame->page()->isVisible());
  }

  void loadingShowsTheHeaderAndPlaceholders_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void loadingShowsTheHeaderAndPlaceholders() {
    QFETCH(QString, mode);
    app_->signInAsAdmin();
    app_->setLook(mode);
    // The answer waits until the test lets it go.
    // A change of the session asks again: every question waits, and every one is answered.
    std::vector<std::shared_ptr<standin::DeferredAnswer>> held;
    // onRaw lets the handler return a Response with a deferred answer in place of a body, which
    // keeps the frame in its loading state for as long as the test needs.
    app_->server.onRaw(QStringLiteral("adminStatus"), QStringLiteral("getCurrentAdminStatus"),
                       [&held](const standin::Call&) {
                         held.push_back(std::make_shared<standin::DeferredAnswer>());
                         return standin::Response{.deferred = held.back()};
                       });
    app_->start();
    // The router is called directly because open() waits for the end of loading, which cannot come
    // while the answers are held.
    app_->router()->go(QStringLiteral("/admin"));
    QTRY_VERIFY_WITH_TIMEOUT(!held.empty() && shell(), kBound);
    QCOMPARE(shell()->showing(), Showing::loading);
    QVERIFY(shell()->findChild<QWidget*>(QStringLiteral("admin-shell-skeleton")));
    QTRY_VERIFY_WITH_TIMEOUT(texts(shell(), QStringLiteral("管理员工作台")), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-loading-") + mode);
    // QTRY runs this at each poll and handles events in between. Walking the whole list each time
    // also answers questions that arrived after an earlier poll; the result turns true once the
    // frame has taken an answer in.
    const auto answered = [&] {
      for (const auto& answer : held)
        answer->resolve(standin::Response{.body = dumpJson(AdminStatus{.isAdmin = true}.toJson())});
      return shell()->showing() == Showing::page;
    };
    QTRY_VERIFY_WITH_TIMEOUT(answered(), kBound);
  }

  void homeListsTheNineConsolesInOrder_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void homeListsTheNineConsolesInOrder() {
    QFETCH(QString, mode);
    app_->signInAsAdmin();
    app_->setLook(mode);
    app_->start();
    app_->open(QStringLiteral("/admin"));
    auto* home = app_->page<admin::AdminHomePage>();
    QVERIFY(home);
    QTRY_VERIFY_WITH_TIMEOUT(texts(home, QStringLiteral("管理首页")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(texts(home, QStringLiteral("请选择要进入的管理子模块。")), kBound);
    QStringList titles;
    QStringList routes;
    // Titles and routes are gathered in one pass, so equal positions belong to the same tile:
    // index 1 is the crash console in both lists, and the click on tiles().at(1) below relies on
    // that.
    for (admin::AdminHomeTile* tile : home->tiles()) {
      titles << tile->text();
      routes << tile->route();
    }
    QCOMPARE(titles,
             (QStringList{"导出与编辑锁", "崩溃工作台", "帮助视频链接", "AI 提示词调试", "示例题谱 Seed",
                          "审核账号 Demo 代操作", "用户余额加款", "宣发看板", "下钻校准闸机"}));
    QCOMPARE(routes,
             (QStringList{"/admin/export-lock", "/admin/crash", "/admin/help-topic-video",
                          "/admin/ai-prompt-debug", "/admin/demo-spectrum-seed", "/admin/review-demo-seed",
                          "/admin/user-balance-credit", "/admin/growth", "/admin/drill-calibration"}));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-home-") + mode);
    // A tap replaces the location: nothing to go back to.
    QTest::mouseClick(home->tiles().at(1), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/admin/crash"), kBound);
    QCOMPARE(app_->router()->depth(), 1);
  }

  void expiredSessionLeavesForTheSignIn() {
    app_->signIn(QStringLiteral("13800008888"), true, false);
    app_->server.on(QStringLiteral("adminStatus"), QStringLiteral("getCurrentAdminStatus"),
                    [](const standin::Call&) -> Json { throw standin::Failure(401, ""); });
    app_->start();
    // Not open(), since the frame is expected to stay at loading and the location to move on by
    // itself.
    app_->router()->go(QStringLiteral("/admin"));
    // Never the page nor the refusal: the frame waits while the app goes to the sign-in page.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->location().startsWith(QStringLiteral("/admin")), kBound);
    QVERIFY(!shell() || shell()->showing() == Showing::loading);
  }
};

QTEST_MAIN(TestAdminAccess)
#include "test_admin_access.moc"
