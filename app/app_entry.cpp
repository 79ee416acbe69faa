#include "app_entry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QPointer>

#include "frame/config/app_config_loader.h"
#include "frame/crash/crash_reporter.h"
#include "frame/helpers/app_log.h"
#include "frame/startup/error_hooks.h"

namespace vorlen {

namespace {

AppConfigLoader& configLoader() {
  // Owned by the application object, so it goes before Qt shuts down.
  static auto* network = new QNetworkAccessManager(QCoreApplication::instance());
  static HttpRemoteConfigFetcher remote(network);
  static AppConfigLoader loader(rootAssetBundle(), remote);
  return loader;
}

QCoro::Task<void> runStartupReportingFailure(StartupServices services) {
  try {
    co_await runStartup(std::move(services));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    qCritical().noquote() << QStringLiteral("Start-up stopped: ") + errorText(error);
    ErrorHooks::reportUncaughtError(error);
  }
}

}  // namespace

StartupServices defaultStartupServices(QWidget* host) {
  StartupServices s;
  s.installErrorHooks = [] {
    ErrorHooks::install([](const QString& error, const std::optional<QString>& trace) {
      CrashReporter::instance().recordError(error, trace);
    });
  };
  s.loadLocalAppConfig = [] { return configLoader().loadLocalAppConfig(); };
  s.loadMergedAppConfig = [] { return configLoader().loadMergedAppConfig(); };
  // The server client, its session, the root container and the crash upload are wired in here by the
  // client and state modules; until then the window stays empty after a successful start.
  QPointer<QWidget> view(host);
  s.showRootView = [view] {
    if (view) view->show();
  };
  return s;
}

void startApp(QWidget* host) {
  runStartupReportingFailure(defaultStartupServices(host));
}

}  // namespace vorlen
