#include <QTextStream>

#include "app_entry.h"
#include "command_line.h"
#include "frame/startup/vorlen_application.h"
#include "host/method_channel.h"
#include "main_window.h"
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
  vorlen::StartOptions start;
  if (line.configFile) {
    if (const auto reason = vorlen::runner::unreadableConfigReason(*line.configFile)) {
      err << "Vorlen: cannot read the configuration file \"" << *line.configFile << "\": " << *reason
          << Qt::endl;
      return 1;
    }
    start.configFile = line.configFile;
  }
  start.openLocation = line.openLocation;
  // Without a server address nothing can work: say so and end instead of leaving an empty window.
  start.stopped = [](const QString& reason) {
    QTextStream(stderr) << "Vorlen: start-up stopped: " << reason << Qt::endl;
    // Queued, so it also ends a loop that has not started yet.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
  };

  vorlen::runner::MainWindow window;
  vorlen::runner::finishLaunching(window, vorlen::MethodChannels::instance());
  window.show();
  vorlen::startApp(window.hostView(), std::move(start));
  return app.exec();
}
