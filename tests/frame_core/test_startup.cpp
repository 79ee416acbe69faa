/*
 * Runs the start-up sequence against fake services and compares the order of their calls, the log
 * lines and the result. Harness supplies the services and writes a journal, LogCapture collects
 * the log, and runTask hands back the outcome of a coroutine. A Gate holds a service back beyond a
 * shortened limit, so timeouts are tested without long waits. Opening the gate afterwards shows
 * what a late result does, which is why harness and gate have to outlive the run.
 */
#include <qcoro/qcorosignal.h>
#include <QTest>

#include "frame/startup/startup_sequence.h"
#include "frame/startup/startup_step.h"
#include "log_capture.h"
#include "run_task.h"

using namespace vorlen;
using namespace std::chrono_literals;
using vorlen::test::LogCapture;
using vorlen::test::runTask;

// Holds an action back until the test opens it.
class Gate : public QObject {
  Q_OBJECT
 public:
  // The signal is not remembered, so opening before anyone waits has no effect. Tests open the
  // gate after the waiting step has started.
  void open() { emit opened(); }
 signals:
  void opened();
};

namespace {

// Takes a pointer because a coroutine copies its parameters into its frame and a QObject cannot be
// copied.
QCoro::Task<void> waitFor(Gate* gate) {
  co_await qCoro(gate, &Gate::opened);
}

// No value means that the address is absent, which is a different case from an empty string. The
// other fields keep their defaults.
AppConfig configAt(std::optional<QString> url) {
  AppConfig c;
  c.apiUrl = std::move(url);
  return c;
}

// Carries both a message and a trace, so stepOutcomes can expect the failure line "traced ->
// traced" followed by "#0 frame".
class TracedError : public std::runtime_error, public HasStackTrace {
 public:
  TracedError() : std::runtime_error("traced") {}
  QString stackTrace() const override { return QStringLiteral("#0 frame"); }
};

// Services that write what they are asked to do into a journal.
struct Harness {
  QStringList journal;
  // The two ports tell which configuration won, 9 for the local one and 8088 for the merged one.
  // The blanks around the local address show whether it was trimmed.
  AppConfig local = configAt(QStringLiteral(" http://127.0.0.1:9/ "));
  AppConfig merged = configAt(QStringLiteral("http://127.0.0.1:8088/"));
  // A null gate lets its service answer at once. The gates belong to the test, not to the harness.
  Gate* mergedGate = nullptr;
  Gate* authGate = nullptr;
  bool probe = true;

  // The lambdas capture this and read probe, the gates and the configurations when they are
  // called. A test may therefore change those fields until the run starts, and the harness must
  // stay alive while a delayed step is pending.
  StartupServices services() {
    StartupServices s;
    s.installErrorHooks = [this] { journal << "hooks"; };
    s.initVideoEngine = [this] { journal << "video"; };
    s.preferencesProbe = [this]() -> QCoro::Task<bool> { co_return probe; };
    s.preferencesMigration = [this]() -> QCoro::Task<void> {
      journal << "migration";
      co_return;
    };
    // Returns a copy, so the harness keeps its own configuration for comparison after the run.
    s.loadLocalAppConfig = [this]() -> QCoro::Task<AppConfig> { co_return AppConfig(local); };
    s.loadMergedAppConfig = [this]() -> QCoro::Task<AppConfig> {
      if (mergedGate) {
        co_await waitFor(mergedGate);
        // Written only past the gate, which proves that a load given up by the sequence still ran
        // to its end.
        journal << "merged late";
      }
      co_return AppConfig(merged);
    };
    s.createApiClient = [this](const QString& url) { journal << "client " + url; };
    s.setMediaBaseUrl = [this](const QString& url) { journal << "media " + url; };
    // The dash makes an absent address visible in the journal.
    s.createRootContainer = [this](const AppConfig& c) { journal << "container " + c.apiUrl.value_or("-"); };
    s.authSessionManagerTypeName = [] { return QStringLiteral("FakeSessionManager"); };
    s.showRootView = [this] { journal << "root view"; };
    s.initAuthSession = [this]() -> QCoro::Task<void> {
      journal << "auth started";
      if (authGate) co_await waitFor(authGate);
      journal << "auth done";
    };
    s.uploadCrashLogs = [this](const AppConfig&) -> QCoro::Task<void> {
      journal << "crash upload";
      co_return;
    };
    return s;
  }
};

}  // namespace

class TestStartup : public QObject {
  Q_OBJECT

 private slots:
  void sequenceRunsInOrder() {
    LogCapture log;
    Harness h;
    const StartupResult result = runTask(runStartup(h.services()));
    QCOMPARE(result.serverUrl, QStringLiteral("http://127.0.0.1:8088/"));
    // The merged address reaches the client, the media setting and the container. The root view
    // comes before the session restore, so a slow restore cannot hold back the screen.
    QCOMPARE(h.journal, (QStringList{"hooks", "video", "migration", "client http://127.0.0.1:8088/",
                                     "media http://127.0.0.1:8088/", "container http://127.0.0.1:8088/",
                                     "root view", "auth started", "auth done", "crash upload"}));
    // The whole list is compared, so an extra or reordered line fails as well. The platform line
    // ties this expectation to Linux.
    QCOMPARE(log.lines, (QStringList{
                            "⏳ Startup: OHOS vorlen_preferences support probe",
                            "✅ Startup: OHOS vorlen_preferences support probe",
                            "⏳ Startup: OHOS vorlen_preferences fallback migration",
                            "✅ Startup: OHOS vorlen_preferences fallback migration",
                            "⏳ Startup: OHOS richtext bridge support",
                            "✅ Startup: OHOS richtext bridge support",
                            "⏳ Startup: OHOS auth secure storage migration",
                            "✅ Startup: OHOS auth secure storage migration",
                            "⏳ Startup: local app config load",
                            "✅ Startup: local app config load",
                            "⏳ Startup: merged app config load",
                            "✅ Startup: merged app config load",
                            "🌐 Vorlen RPC Client initialized with URL: http://127.0.0.1:8088/",
                            "🧭 Platform: Linux",
                            "🔐 Auth session manager: FakeSessionManager",
                            "✅ Auth initialized successfully",
                        }));
  }

  void migrationRunsOnlyAfterAPositiveProbe() {
    LogCapture log;
    Harness h;
    h.probe = false;
    runTask(runStartup(h.services()));
    QVERIFY(!h.journal.contains("migration"));
    // The step must not even be announced; a skipped migration leaves no start line in the log.
    QVERIFY(!log.lines.join('\n').contains("fallback migration"));
  }

  void slowMergedLoadKeepsTheLocalConfiguration() {
    LogCapture log;
    Harness h;
    Gate gate;
    h.mergedGate = &gate;
    StartupLimits limits;
    // Only this limit is shortened; the others keep their defaults and do not expire here.
    limits.mergedConfig = 50ms;
    const StartupResult result = runTask(runStartup(h.services(), limits));
    QCOMPARE(result.serverUrl, QStringLiteral("http://127.0.0.1:9/"));  // the local address, trimmed
    // Only serverUrl is trimmed. The configuration in the result keeps the address as it was
    // loaded, blanks included.
    QCOMPARE(result.config.apiUrl, h.local.apiUrl);
    QVERIFY(result.config == h.local);
    QVERIFY(log.lines.contains("⚠️ Startup timed out: merged app config load"));
    gate.open();  // the late result is ignored
    QTRY_VERIFY_WITH_TIMEOUT(h.journal.contains("merged late"), 5000);
    // One entry means that the late configuration did not lead to a second client.
    QCOMPARE(h.journal.filter("client").size(), 1);
    QVERIFY(!log.lines.contains("✅ Startup: merged app config load"));
  }

  void noServerAddressStopsStartUp_data() {
    QTest::addColumn<std::optional<QString>>("local");
    QTest::addColumn<std::optional<QString>>("merged");
    QTest::newRow("white space only") << std::optional<QString>(" \t ") << std::optional<QString>(" \t ");
    // The merged configuration wins even when its address is empty: the usable local address is
    // not taken instead.
    QTest::newRow("remote copy empties it")
        << std::optional<QString>("http://127.0.0.1:8088/") << std::optional<QString>("");
    QTest::newRow("absent") << std::optional<QString>() << std::optional<QString>();
  }
  void noServerAddressStopsStartUp() {
    QFETCH(std::optional<QString>, local);
    QFETCH(std::optional<QString>, merged);
    LogCapture log;
    Harness h;
    h.local = configAt(local);
    h.merged = configAt(merged);
    // Stays empty if nothing is thrown, so the comparison below fails in that case too.
    QString message;
    try {
      runTask(runStartup(h.services()));
    } catch (const StartupStateError& e) {
      message = QString::fromUtf8(e.what());
    }
    QCOMPARE(message, QStringLiteral("SERVER_URL is empty. Set SERVER_URL env or app_config.apiUrl."));
    // The address is checked before the client is created, so neither the view nor the session
    // restore nor the upload is reached.
    QVERIFY(h.journal.filter("client").isEmpty());
    QVERIFY(!h.journal.contains("root view"));
    QVERIFY(!h.journal.contains("auth started"));
    QVERIFY(!h.journal.contains("crash upload"));
  }

  void failingLoadsFallBackToTheEmptyConfiguration() {
    LogCapture log;
    Harness h;
    StartupServices s = h.services();
    // Without a co_ keyword this lambda is a plain function and throws during the call itself. The
    // merged one below is a coroutine and hands its error over through the task. Both ways must
    // end in the same kind of log line.
    s.loadLocalAppConfig = []() -> QCoro::Task<AppConfig> {
      throw std::runtime_error("Unable to load asset");
    };
    s.loadMergedAppConfig = []() -> QCoro::Task<AppConfig> {
      throw std::runtime_error("Unable to load asset");
      co_return AppConfig{};
    };
    // Two failed loads leave a configuration without an address, and that is what finally stops
    // the start. The failed loads alone are only logged.
    QVERIFY_THROWS_EXCEPTION(StartupStateError, runTask(runStartup(s)));
    QVERIFY(log.lines.contains("⚠️ Startup failed: local app config load -> Unable to load asset"));
    QVERIFY(log.lines.contains("⚠️ Startup failed: merged app config load -> Unable to load asset"));
  }

  void stepOutcomes() {
    LogCapture log;
    Gate gate;
    // The third argument is the fallback. The action waits at the gate beyond 30 ms, so -1 comes
    // back instead of 7.
    const int late = runTask(runStartupStep<int>(30ms, QStringLiteral("slow"), -1, [&]() -> QCoro::Task<int> {
      co_await waitFor(&gate);
      co_return 7;
    }));
    QCOMPARE(late, -1);
    // Lets the abandoned action go on; the list below has no success line for it.
    gate.open();
    const int traced =
        runTask(runStartupStep<int>(1s, QStringLiteral("traced"), -2, []() -> QCoro::Task<int> {
          throw TracedError();
          // Not reached, but it makes the lambda a coroutine, so the error travels through the
          // task.
          co_return 0;
        }));
    QCOMPARE(traced, -2);
    const int ok = runTask(
        runStartupStep<int>(1s, QStringLiteral("quick"), -3, []() -> QCoro::Task<int> { co_return 3; }));
    QCOMPARE(ok, 3);
    QCOMPARE(log.lines, (QStringList{"⏳ Startup: slow", "⚠️ Startup timed out: slow", "⏳ Startup: traced",
                                     "⚠️ Startup failed: traced -> traced", "#0 frame",
                                     "⏳ Startup: quick", "✅ Startup: quick"}));
  }

  void sessionRestoreOutcomes() {
    LogCapture log;
    Harness h;
    Gate gate;
    h.authGate = &gate;
    runTask(initAuthAtStartup(h.services().initAuthSession, 30ms));
    // A timeout is logged and the call returns normally, so start-up can go on.
    QCOMPARE(log.lines, QStringList{"⚠️ Auth initialization timed out, continue with app UI"});
    QVERIFY(!h.journal.contains("auth done"));
    gate.open();  // the restore keeps running and ends later
    QTRY_COMPARE_WITH_TIMEOUT(h.journal.last(), QStringLiteral("auth done"), 5000);

    log.lines.clear();
    // This lambda has no co_ keyword and throws while being called, before there is a task to wait
    // for.
    runTask(initAuthAtStartup([]() -> QCoro::Task<void> { throw std::runtime_error("keyring locked"); }, 1s));
    // A plain runtime_error carries no trace, so the second line ends after its label.
    QCOMPARE(log.lines, (QStringList{"❌ Auth initialization failed: keyring locked", "Stack trace: "}));
  }

  void backgroundFailuresEndInALogLine() {
    LogCapture log;
    Harness h;
    StartupServices s = h.services();
    // Thrown early in the sequence, yet the root view must still appear.
    s.initVideoEngine = [] { throw std::runtime_error("no libmpv"); };
    s.uploadCrashLogs = [](const AppConfig&) -> QCoro::Task<void> {
      throw std::runtime_error("no crash folder");
      co_return;
    };
    runTask(runStartup(s));
    QVERIFY(log.lines.contains("⚠️ libmpv init skipped: no libmpv"));
    QVERIFY(log.lines.contains("CrashReporter: upload attempt failed: no crash folder"));
    QVERIFY(h.journal.contains("root view"));
  }

  void openHarmonySkipsTheVideoEngine() {
    LogCapture log;
    Harness h;
    StartupServices s = h.services();
    // The flag decides, not the platform on which the test runs.
    s.openHarmony = true;
    runTask(runStartup(s));
    QVERIFY(!h.journal.contains("video"));
    QVERIFY(log.lines.contains("ℹ️ OHOS: video backend initializes lazily per-player"));
  }

  // The other tests shorten limits one at a time, so the defaults are pinned here.
  void defaultLimits() {
    const StartupLimits limits;
    QCOMPARE(limits.platformStep, 3000ms);
    QCOMPARE(limits.localConfig, 3000ms);
    QCOMPARE(limits.mergedConfig, 5000ms);
    QCOMPARE(limits.authInit, 8000ms);
  }
};

// A QCoreApplication is enough: timers and signals need an event loop but no display.
QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
