#pragma once
// The program's command line: --config FILE, --open LOCATION and --help.
#include <QString>
#include <QStringList>
#include <optional>

namespace vorlen::runner {

struct CommandLine {
  std::optional<QString> configFile;    // read in place of the bundled assets/config.json
  std::optional<QString> openLocation;  // opened through the router's guards once the app is up
  bool showHelp = false;
  QString error;  // a usage error; empty when the line reads
  QString helpText;
};

// `arguments` as QCoreApplication::arguments() gives them, the program first.
CommandLine parseCommandLine(const QStringList& arguments);

// Why the file cannot serve as the configuration, or none when it can be read.
std::optional<QString> unreadableConfigReason(const QString& path);

}  // namespace vorlen::runner
