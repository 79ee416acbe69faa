#include "startup_sequence.h"

#include <QSysInfo>

#include "frame/helpers/app_log.h"
#include "frame/prefs/ohos_fallback_store.h"
#include "frame/startup/startup_step.h"

namespace vorlen {

namespace {

QCoro::Task<void> doNothing() {
  co_return;
}

std::function<QCoro::Task<void>()> orNothing(std::function<QCoro::Task<void>()> action) {
  return action ? std::move(action) : std::function<QCoro::Task<void>()>(doNothing);
}

QCoro::Task<void> runPlatformSteps(const StartupServices& s, StartupLimits limits) {
  const QString prefs = QString::fromLatin1(kPreferencesPackageName);
  auto probe = s.preferencesProbe ? s.preferencesProbe : []() -> QCoro::Task<bool> { co_return true; };
  const bool supported = co_await runStartupStep<bool>(
      limits.platformStep, QStringLiteral("OHOS ") + prefs + QStringLiteral(" support probe"), false, probe);
  if (supported) {
    co_await runPlatformStep(orNothing(s.preferencesMigration),
                             QStringLiteral("OHOS ") + prefs + QStringLiteral(" fallback migration"),
                             limits.platformStep);
  }
  // These two run side by side and are awaited together.
  QCoro::Task<void> bridge = runPlatformStep(
      orNothing(s.editorBridgeCheck),
      QStringLiteral("OHOS ") + QString::fromLatin1(kRichTextEditorName) + QStringLiteral(" bridge support"),
      limits.platformStep);
  QCoro::Task<void> secure =
      runPlatformStep(orNothing(s.secureStorageMigration),
                      QStringLiteral("OHOS auth secure storage migration"), limits.platformStep);
  co_await bridge;
  co_await secure;
}

void initVideoEngine(const StartupServices& s) {
  if (s.openHarmony) {
    appLog(QStringLiteral("ℹ️ OHOS: video backend initializes lazily per-player"));
    return;
  }
  if (!s.initVideoEngine) return;
  try {
    s.initVideoEngine();
  } catch (...) {
    const auto error = std::current_exception();
    appLog(QStringLiteral("⚠️ ") + QString::fromLatin1(kVideoEngineName) +
           QStringLiteral(" init skipped: ") + errorText(error));
    appLog(QStringLiteral("Stack trace: ") + stackTraceOf(error));
  }
}

QCoro::Task<void> uploadCrashLogsInBackground(std::function<QCoro::Task<void>(const AppConfig&)> upload,
                                              AppConfig config) {
  try {
    co_await upload(config);
  } catch (...) {
    appLog(QStringLiteral("CrashReporter: upload attempt failed: ") + errorText(std::current_exception()));
  }
}

}  // namespace

QString platformDisplayName() {
#if defined(Q_OS_MACOS)
  return QStringLiteral("macOS");
#elif defined(Q_OS_WIN)
  return QStringLiteral("Windows");
#elif defined(Q_OS_LINUX)
  return QStringLiteral("Linux");
#else
  return QSysInfo::productType();
#endif
}

QCoro::Task<void> initAuthAtStartup(std::function<QCoro::Task<void>()> initSession,
                                    std::chrono::milliseconds limit) {
  using Outcome = BoundedResult<bool>::Outcome;
  const BoundedResult<bool> result = co_await awaitWithin<bool>(limit, completionOf(std::move(initSession)));
  switch (result.outcome) {
    case Outcome::kDone:
      appLog(QStringLiteral("✅ Auth initialized successfully"));
      break;
    case Outcome::kTimedOut:
      appLog(QStringLiteral("⚠️ Auth initialization timed out, continue with app UI"));
      break;
    case Outcome::kFailed:
      appLog(QStringLiteral("❌ Auth initialization failed: ") + errorText(result.error));
      appLog(QStringLiteral("Stack trace: ") + stackTraceOf(result.error));
      break;
  }
}

QCoro::Task<StartupResult> runStartup(StartupServices s, StartupLimits limits) {
  if (s.installErrorHooks) s.installErrorHooks();
  initVideoEngine(s);
  co_await runPlatformSteps(s, limits);

  const AppConfig noConfig{};
  const AppConfig local = co_await runStartupStep<AppConfig>(
      limits.localConfig, QStringLiteral("local app config load"), noConfig, s.loadLocalAppConfig);
  const AppConfig config = co_await runStartupStep<AppConfig>(
      limits.mergedConfig, QStringLiteral("merged app config load"), local, s.loadMergedAppConfig);

  const QString serverUrl = config.apiUrl.value_or(QString()).trimmed();
  if (serverUrl.isEmpty()) throw StartupStateError(kServerUrlMissingMessage);

  if (s.createApiClient) s.createApiClient(serverUrl);
  if (s.setMediaBaseUrl) s.setMediaBaseUrl(serverUrl);
  if (s.createRootContainer) s.createRootContainer(config);
  appLog(QStringLiteral("🌐 ") + QString::fromLatin1(kServerFrameworkName) +
         QStringLiteral(" Client initialized with URL: ") + serverUrl);
  appLog(QStringLiteral("🧭 Platform: ") + platformDisplayName());
  appLog(QStringLiteral("🔐 Auth session manager: ") +
         (s.authSessionManagerTypeName ? s.authSessionManagerTypeName() : QStringLiteral("none")));
  if (s.showRootView) s.showRootView();

  // Neither background task is awaited; both never raise.
  if (s.initAuthSession) initAuthAtStartup(s.initAuthSession, limits.authInit);
  if (s.uploadCrashLogs) uploadCrashLogsInBackground(s.uploadCrashLogs, config);
  co_return StartupResult{config, serverUrl};
}

}  // namespace vorlen
