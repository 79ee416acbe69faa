#pragma once
// The program's start: error hooks, platform steps, the two configuration loads under fixed limits,
// the server address check, the client and root container, the root view, then two background tasks.
#include <qcoro/qcorotask.h>
#include <QString>
#include <chrono>
#include <functional>
#include <stdexcept>

#include "frame/config/app_config.h"

namespace vorlen {

struct StartupLimits {
  std::chrono::milliseconds platformStep{3000};
  std::chrono::milliseconds localConfig{3000};
  std::chrono::milliseconds mergedConfig{5000};
  std::chrono::milliseconds authInit{8000};
};

// Names that appear in the start-up log lines.
inline constexpr const char* kServerFrameworkName = "Vorlen RPC";
inline constexpr const char* kVideoEngineName = "libmpv";
inline constexpr const char* kRichTextEditorName = "richtext";

// The server client, the root container and the root view belong to other modules; the App entry wires
// them in here. Empty functions do nothing (or, for the probe, answer true at once).
struct StartupServices {
  std::function<void()> installErrorHooks;
  std::function<void()> initVideoEngine;  // throws when the engine cannot start
  bool openHarmony = false;
  std::function<QCoro::Task<bool>()> preferencesProbe;
  std::function<QCoro::Task<void>()> preferencesMigration;
  std::function<QCoro::Task<void>()> editorBridgeCheck;
  std::function<QCoro::Task<void>()> secureStorageMigration;

  std::function<QCoro::Task<AppConfig>()> loadLocalAppConfig;
  std::function<QCoro::Task<AppConfig>()> loadMergedAppConfig;

  std::function<void(const QString& serverUrl)> createApiClient;
  std::function<void(const QString& serverUrl)> setMediaBaseUrl;
  std::function<void(const AppConfig& config)> createRootContainer;
  std::function<QString()> authSessionManagerTypeName;
  std::function<void()> showRootView;
  // Background: the session restore (awaited at most authInit) and the crash upload.
  std::function<QCoro::Task<void>()> initAuthSession;
  std::function<QCoro::Task<void>(const AppConfig& config)> uploadCrashLogs;
};

// Start-up stops with this when the configuration names no server.
class StartupStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

inline constexpr const char* kServerUrlMissingMessage =
    "SERVER_URL is empty. Set SERVER_URL env or app_config.apiUrl.";

struct StartupResult {
  AppConfig config;
  QString serverUrl;
};

// Runs the whole sequence once; throws StartupStateError (and nothing else of its own) when there is no
// server address. Completes once the root view is shown and both background tasks are started.
QCoro::Task<StartupResult> runStartup(StartupServices services, StartupLimits limits = {});

// Restores the sign-in session, waiting at most `limit`; never throws, ends in one log line.
QCoro::Task<void> initAuthAtStartup(std::function<QCoro::Task<void>()> initSession,
                                    std::chrono::milliseconds limit = std::chrono::seconds(8));

// The platform's display name for the log ("macOS", "Linux", "Windows").
QString platformDisplayName();

}  // namespace vorlen
