#include <QTextStream>

#include "app_entry.h"
#include "command_line.h"
#include "frame/startup/vorlen_application.h"
#include "host/method_channel.h"
#include "main_window.h"
#include "startup_stop.h"
#include "update_channel.h"

int main(int argc, char** argv) {
  vorlen::VorlenApplication app(argc, argv);
  const vorlen::runner::CommandLine line = vorlen::runner::parseCommandLine(app.arguments());
  QTextStream err(stderr);
  if (line.showHelp) {
    QTextStream(stdout) << line.helpText;
    return 0;
  }
  if (!line.error.isEmpty()) {
    err << "Vorlen: " << line.error << "\nTry 'Vorlen --help'." << Qt::endl;
    return 2;
  }
  // A start that cannot go on says why, on standard error and in a window, and ends with status 1 once
  // the user has read it.
  const auto stop = [](const QString& message) {
    QTextStream(stderr) << "Vorlen: " << message << Qt::endl;
    vorlen::showStartupStop(message, [] { QCoreApplication::exit(1); });
  };
  vorlen::StartOptions start;
  if (line.configFile) {
    if (const auto reason = vorlen::runner::unreadableConfigReason(*line.configFile)) {
      stop(QStringLiteral("cannot read the configuration file \"%1\": %2").arg(*line.configFile, *reason));
      return app.exec();
    }
    start.configFile = line.configFile;
  }
  start.openLocation = line.openLocation;
  // Without a server address nothing can work: say so and end instead of leaving an empty window.
  start.stopped = [stop](const QString& reason) { stop(QStringLiteral("start-up stopped: ") + reason); };

  vorlen::runner::MainWindow window;
  vorlen::runner::finishLaunching(window, vorlen::MethodChannels::instance());
  window.showWhenFilled();
  vorlen::startApp(window.hostView(), std::move(start));
  return app.exec();
}
