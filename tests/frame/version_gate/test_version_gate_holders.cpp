// The gate's holders: the first decision, a recheck after a refreshed policy, failed refreshes.
#include <QtTest>
#include <memory>

#include "../../frame_core/run_task.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/await_holder.h"
#include "frame/version_gate/version_gate_holders.h"

using namespace vorlen;
using namespace vorlen::version_gate;

namespace {

AppConfig configWith(const char* policy) {
  AppConfig c;
  if (policy) c.versionPolicy = VersionPolicy::fromJson(parseJson(policy));
  return c;
}

// What the next reload yields: a configuration, or a failure when empty.
struct Reloads {
  std::optional<AppConfig> next;
  int count = 0;
};

std::unique_ptr<state::StateContainer> makeContainer(const AppConfig& startup,
                                                     std::shared_ptr<Reloads> reloads) {
  const app_state::ConfigReload reload = [reloads]() -> QCoro::Task<AppConfig> {
    ++reloads->count;
    if (!reloads->next) throw std::runtime_error("asset missing");
    co_return *reloads->next;
  };
  return std::make_unique<state::StateContainer>(
      std::vector<state::Override>{app_state::appConfigSourceProvider.overrideWithValue(startup),
                                   app_state::configReloadProvider.overrideWithValue(reload)});
}

VersionGateDecision decision(state::StateContainer& c) {
  return test::runTask(app_state::awaitHolderValue(c, versionGateProvider));
}

}  // namespace

class TestVersionGateHolders : public QObject {
  Q_OBJECT
 private slots:
  void init() { QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0+7")); }

  void firstDecision() {
    auto reloads = std::make_shared<Reloads>();
    auto c = makeContainer(configWith(R"({"minSupportedVersion":"2.0.0"})"), reloads);
    QCOMPARE(decision(*c).mode, VersionGateMode::hardBlock);
    QCOMPARE(decision(*c).version, QStringLiteral("1.5.0"));
    QCOMPARE(currentVersionGateMode(*c), VersionGateMode::hardBlock);
  }

  void recheckAppliesTheRefreshedPolicy() {
    auto reloads = std::make_shared<Reloads>();
    auto c = makeContainer(configWith(R"({"minSupportedVersion":"1.0.0"})"), reloads);
    QCOMPARE(decision(*c).mode, VersionGateMode::allow);
    reloads->next = configWith(R"({"minSupportedVersion":"1.0.0","recommendedVersion":"1.6.0"})");
    test::runTask(c->notifier(versionGateProvider).recheck());
    QCOMPARE(reloads->count, 1);
    QCOMPARE(decision(*c).mode, VersionGateMode::softPrompt);
  }

  void recheckAsksForTheVersionAgain() {
    auto reloads = std::make_shared<Reloads>();
    auto c = makeContainer(configWith(R"({"minSupportedVersion":"2.0.0"})"), reloads);
    QCOMPARE(decision(*c).mode, VersionGateMode::hardBlock);
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.0"));
    test::runTask(c->notifier(versionGateProvider).recheck());
    QCOMPARE(decision(*c).mode, VersionGateMode::allow);
  }

  void failedRefreshKeepsThePolicy() {
    auto reloads = std::make_shared<Reloads>();
    reloads->next = configWith(R"({"minSupportedVersion":"3.0.0"})");
    auto c = makeContainer(configWith(nullptr), reloads);
    QCOMPARE(decision(*c).mode, VersionGateMode::allow);
    test::runTask(c->notifier(versionGateProvider).recheck());
    QCOMPARE(decision(*c).mode, VersionGateMode::hardBlock);
    reloads->next.reset();
    test::runTask(c->notifier(versionGateProvider).recheck());
    QCOMPARE(decision(*c).mode, VersionGateMode::hardBlock);
  }

  // The router evaluates again for a new decision, not for a recheck that decides the same.
  void routerRefreshFollowsDecisionChangesOnly() {
    auto reloads = std::make_shared<Reloads>();
    auto c = makeContainer(configWith(R"({"minSupportedVersion":"1.0.0"})"), reloads);
    QObject owner;
    int refreshes = 0;
    onVersionGateDecisionChanges(*c, &owner, [&refreshes] { ++refreshes; });
    QCOMPARE(decision(*c).mode, VersionGateMode::allow);
    QCOMPARE(refreshes, 0);  // the first decision allows: nothing to redirect
    reloads->next = configWith(R"({"minSupportedVersion":"1.0.0"})");
    test::runTask(c->notifier(versionGateProvider).recheck());
    QCOMPARE(decision(*c).mode, VersionGateMode::allow);
    QCOMPARE(refreshes, 0);
    reloads->next = configWith(R"({"minSupportedVersion":"1.8.0"})");
    test::runTask(c->notifier(versionGateProvider).recheck());
    QCOMPARE(decision(*c).mode, VersionGateMode::hardBlock);
    QCOMPARE(refreshes, 1);
  }

  void refreshWithoutPolicyFallsBackToStartup() {
    auto reloads = std::make_shared<Reloads>();
    reloads->next = configWith(R"({"minSupportedVersion":"3.0.0"})");
    auto c =
        makeContainer(configWith(R"({"minSupportedVersion":"1.0.0","recommendedVersion":"1.9.0"})"), reloads);
    test::runTask(c->notifier(versionGateProvider).recheck());
    QCOMPARE(decision(*c).mode, VersionGateMode::hardBlock);
    reloads->next = configWith(nullptr);
    test::runTask(c->notifier(versionGateProvider).recheck());
    QCOMPARE(decision(*c).mode, VersionGateMode::softPrompt);
  }
};

QTEST_GUILESS_MAIN(TestVersionGateHolders)
#include "test_version_gate_holders.moc"
