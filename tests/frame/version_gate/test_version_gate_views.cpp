// The update page's busy state and error text, the banner shown only while the gate prompts, the
// recheck when the application becomes active again, and the gate's views in the application view.
#include <qcoro/qcorosignal.h>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "frame/app_state/app_sources.h"
#include "frame/router/router.h"
#include "frame/version_gate/version_gate_holders.h"
#include "frame/version_gate/version_gate_views.h"
#include "frame/views/main_app.h"
#include "frame/views/page_navigator.h"

using namespace vorlen;
using namespace vorlen::version_gate;

namespace {

std::unique_ptr<state::StateContainer> containerWith(const char* policy) {
  AppConfig c;
  c.versionPolicy = VersionPolicy::fromJson(parseJson(policy));
  return std::make_unique<state::StateContainer>(
      std::vector<state::Override>{app_state::appConfigSourceProvider.overrideWithValue(c)});
}

AppConfig configWith(const char* policy) {
  AppConfig c;
  c.versionPolicy = VersionPolicy::fromJson(parseJson(policy));
  return c;
}

// Start-up allows; the configuration loaded again recommends an update.
struct ResumeWorld {
  int reloads = 0;
  std::unique_ptr<state::StateContainer> container;
  ResumeWorld() {
    app_state::ConfigReload reload = [this]() -> QCoro::Task<AppConfig> {
      ++reloads;
      co_return configWith(R"({"minSupportedVersion":"0.5.0","recommendedVersion":"1.5.0"})");
    };
    container = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{app_state::appConfigSourceProvider.overrideWithValue(
                                         configWith(R"({"minSupportedVersion":"0.5.0"})")),
                                     app_state::configReloadProvider.overrideWithValue(reload)});
  }
  VersionGateMode mode() { return currentVersionGateMode(*container); }
};

void becomes(Qt::ApplicationState state) {
  emit qGuiApp->applicationStateChanged(state);
}

// An update run that ends when the test says so.
class PendingRun : public QObject {
  Q_OBJECT
 public:
  UpdateResult result;
  int runs = 0;
  UpdateRunner runner() {
    return [this](UpdateRequirement, std::optional<QString>) -> QCoro::Task<UpdateResult> {
      ++runs;
      co_await qCoro(this, &PendingRun::finish);
      co_return result;
    };
  }
 signals:
  void finish();
};

}  // namespace

class TestVersionGateViews : public QObject {
  Q_OBJECT
 private slots:
  void init() { QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0")); }

  void updatePageShowsBusyThenTheError() {
    auto c = containerWith(R"({"minSupportedVersion":"2.0.0","message":"请升级"})");
    PendingRun run;
    run.result = {false, QStringLiteral("无法打开下载页")};
    UpdateRequiredPage page(*c, run.runner());
    QCOMPARE(page.messageLabel()->text(), QStringLiteral("请升级"));
    QCOMPARE(page.versionLabel()->text(), QStringLiteral("当前版本：1.0.0"));
    QCOMPARE(page.button()->text(), QStringLiteral("前往更新"));
    page.button()->click();
    QTRY_VERIFY_WITH_TIMEOUT(page.busy(), 5000);
    QCOMPARE(page.button()->text(), QStringLiteral("处理中…"));
    QVERIFY(!page.button()->isEnabled());
    emit run.finish();
    QTRY_VERIFY_WITH_TIMEOUT(!page.busy(), 5000);
    QVERIFY(page.button()->isEnabled());
    QCOMPARE(page.errorLabel()->text(), QStringLiteral("无法打开下载页"));
    QCOMPARE(run.runs, 1);
  }

  void updatePageLeavesBusyWhenTheRunThrows() {
    auto c = containerWith(R"({"minSupportedVersion":"2.0.0"})");
    UpdateRequiredPage page(*c, [](UpdateRequirement, std::optional<QString>) -> QCoro::Task<UpdateResult> {
      throw std::runtime_error("launcher broke");
      co_return UpdateResult{};
    });
    page.button()->click();
    QTRY_COMPARE_WITH_TIMEOUT(page.errorLabel()->text(), QStringLiteral("launcher broke"), 5000);
    QVERIFY(!page.busy());
  }

  void bannerOnlyWhilePrompting_data() {
    QTest::addColumn<QString>("policy");
    QTest::addColumn<bool>("shown");
    QTest::newRow("prompt") << R"({"minSupportedVersion":"0.5.0","recommendedVersion":"1.5.0"})" << true;
    QTest::newRow("allow") << R"({"minSupportedVersion":"0.5.0"})" << false;
    QTest::newRow("block") << R"({"minSupportedVersion":"1.5.0"})" << false;
  }
  void bannerOnlyWhilePrompting() {
    QFETCH(QString, policy);
    QFETCH(bool, shown);
    auto c = containerWith(policy.toUtf8().constData());
    PendingRun run;
    UpdateAvailablePrompt prompt(*c, new QLabel(QStringLiteral("content")), run.runner());
    prompt.show();
    QTRY_COMPARE_WITH_TIMEOUT(prompt.banner()->isVisible(), shown, 5000);
    if (shown) {
      prompt.updateButton()->click();
      QTRY_COMPARE_WITH_TIMEOUT(run.runs, 1, 5000);
      emit run.finish();
    }
  }

  void resumeRechecksTheGate() {
    ResumeWorld world;
    std::unique_ptr<QWidget> gate(withVersionGate(*world.container, new QLabel(QStringLiteral("content"))));
    auto* prompt = gate->findChild<UpdateAvailablePrompt*>();
    QVERIFY(qobject_cast<AppResumeObserver*>(gate.get()));
    QVERIFY(prompt);
    QTRY_VERIFY_WITH_TIMEOUT(world.container->peek(versionGateProvider)->valueOrNull(), 5000);
    QCOMPARE(world.mode(), VersionGateMode::allow);
    QVERIFY(prompt->banner()->isHidden());
    becomes(Qt::ApplicationInactive);
    becomes(Qt::ApplicationSuspended);
    QCOMPARE(world.reloads, 0);
    becomes(Qt::ApplicationActive);
    QTRY_COMPARE_WITH_TIMEOUT(world.mode(), VersionGateMode::softPrompt, 5000);
    QCOMPARE(world.reloads, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!prompt->banner()->isHidden(), 5000);
    becomes(Qt::ApplicationActive);  // still active: no return
    QCOMPARE(world.reloads, 1);
  }

  void aFailedRecheckKeepsTheDecision() {
    ResumeWorld world;
    world.container = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{app_state::appConfigSourceProvider.overrideWithValue(
                                         configWith(R"({"minSupportedVersion":"2.0.0"})")),
                                     app_state::configReloadProvider.overrideWithValue(
                                         app_state::ConfigReload([]() -> QCoro::Task<AppConfig> {
                                           throw std::runtime_error("offline");
                                           co_return AppConfig{};
                                         }))});
    AppResumeObserver observer(*world.container, new QLabel);
    QTRY_COMPARE_WITH_TIMEOUT(world.mode(), VersionGateMode::hardBlock, 5000);
    becomes(Qt::ApplicationInactive);
    becomes(Qt::ApplicationActive);
    QTRY_VERIFY_WITH_TIMEOUT(!world.container->peek(versionGateProvider)->isLoading(), 5000);
    QCOMPARE(world.mode(), VersionGateMode::hardBlock);
  }

  void theApplicationViewWrapsItsPagesInTheGate() {
    ResumeWorld world;
    router::RouterConfig config;
    config.routes = {router::Route::page(QStringLiteral("home"), QStringLiteral("/"),
                                         [](const router::RouterState&) { return new QLabel; })};
    auto* router = new router::Router(config);
    views::MainApp app(world.container.get(), router, &withVersionGate);
    router->start();
    auto* observer = app.findChild<AppResumeObserver*>();
    auto* prompt = app.findChild<UpdateAvailablePrompt*>();
    QVERIFY(observer && prompt);
    QVERIFY(observer->isAncestorOf(prompt));
    QVERIFY(prompt->isAncestorOf(app.navigator()));
    QVERIFY(app.navigator()->isAncestorOf(router->view()));
    QVERIFY(app.contentScope());
    QCOMPARE(views::ContentScopeNotifier::of(router->currentPage()), app.contentScope());
  }
};

QTEST_MAIN(TestVersionGateViews)
#include "test_version_gate_views.moc"
