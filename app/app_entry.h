#pragma once
// The entry of the App library: the host program calls it once, after its main window is up.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "frame/startup/startup_sequence.h"
#include "frame/state/state.h"
#include "host/app_export.h"

namespace vorlen {

class AppClient;
class AssetBundle;
class CrashReporter;
class MethodStreamClient;
class Preferences;
class RemoteConfigFetcher;
class RootContainerWiring;
class SecureStore;
class SessionStreamAuth;
struct AuthCacheGuardTasks;
namespace media {
class NetworkImageLoader;
}
struct AccountRuntime;

// What a run is built from; empty members take the platform's own.
struct AppRuntimeOptions {
  AssetBundle* assets = nullptr;                              // the bundle compiled into the library
  RemoteConfigFetcher* remoteConfig = nullptr;                // GET over the network
  Preferences* preferences = nullptr;                         // preferences.ini in the data folder
  CrashReporter* crashReporter = nullptr;                     // CrashReporter::instance()
  std::function<std::unique_ptr<SecureStore>()> secureStore;  // the platform key store
  std::function<AuthCacheGuardTasks()> guardTasks;            // tasks that only log
  QString platformRouteName;
  std::optional<QString> configFile;           // read in place of the bundled assets/config.json
  std::optional<QString> openLocation;         // navigated to (through the guards) once the root view is up
  std::vector<state::Override> rootOverrides;  // tests: holders replaced in every root container
};

// The objects one run of the program builds, kept until the process ends.
class AppRuntime {
 public:
  explicit AppRuntime(AppRuntimeOptions options = {});
  ~AppRuntime();

  // The start-up services of this run, with the root view placed into `host`.
  StartupServices startupServices(QWidget* host);

  // Filled by the start-up sequence; null before.
  AppClient* client() const { return client_.get(); }
  RootContainerWiring* root() const { return root_.get(); }
  MethodStreamClient* streams() const { return streams_.get(); }
  AccountRuntime* account() const { return account_.get(); }
  QWidget* rootView() const { return rootView_.data(); }

  // Whether the stored accepted agreement version is exactly this one.
  bool isAcceptedAgreementVersion(const QString& version) const;

 private:
  Preferences& preferences() const;

  AppRuntimeOptions options_;
  std::unique_ptr<AssetBundle> configAssets_;            // the bundle with the chosen configuration file
  mutable std::unique_ptr<Preferences> ownPreferences_;  // made on first use
  std::unique_ptr<AppClient> client_;
  std::unique_ptr<SessionStreamAuth> streamAuth_;
  std::unique_ptr<MethodStreamClient> streams_;
  std::unique_ptr<RootContainerWiring> root_;
  std::unique_ptr<AccountRuntime> account_;            // the sign-in holders of the run
  std::unique_ptr<media::NetworkImageLoader> images_;  // behind avatars and media views
  QPointer<QWidget> rootView_;
};

// The root view: the router's page inside the root container's scope. The one place to swap in the
// real root view.
QWidget* createRootView(AppRuntime& runtime, const QString& platformRouteName);

// What the host program passes on from its command line.
struct StartOptions {
  std::optional<QString> configFile;
  std::optional<QString> openLocation;
  // Called with the reason when the sequence stops (no server address), after the crash file is written.
  std::function<void(const QString& reason)> stopped;
};

// Starts the start-up sequence on the event loop and returns at once. A failure of the sequence (no
// server address) goes to the uncaught-error hook, so it ends in a crash file and a console line.
VORLEN_APP_EXPORT void startApp(QWidget* host, StartOptions options = {});

}  // namespace vorlen
