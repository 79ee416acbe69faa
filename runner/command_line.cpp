/*
 * Turns the program's arguments into a CommandLine and, as a separate step, says why a
 * configuration file cannot be read. Nothing here prints or quits: errors and help come back as
 * text for the caller to act on. Parsing does not look at the file it is given, so a path has to
 * go through the second function to be checked.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

namespace vorlen::runner {

CommandLine parseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Vorlen, the desktop client of the Vorlen teaching service."));
  const QCommandLineOption config(
      QStringLiteral("config"),
      QStringLiteral("Read the configuration from <file> instead of the bundled assets/config.json."),
      QStringLiteral("file"));
  const QCommandLineOption open(
      QStringLiteral("open"),
      QStringLiteral("Open <location> (for example /settings) once the app has started; the usual "
                     "sign-in and role checks apply."),
      QStringLiteral("location"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show these options and quit."));
  parser.addOption(config);
  parser.addOption(open);
  parser.addOption(help);

  CommandLine line;
  // Filled before parsing, so a result that carries an error has the help text as well.
  line.helpText = parser.helpText();
  // Unlike process(), parse() leaves the program running on a bad option and keeps the message.
  if (!parser.parse(arguments)) {
    line.error = parser.errorText();
    return line;
  }
  if (!parser.positionalArguments().isEmpty()) {
    line.error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    return line;
  }
  line.showHelp = parser.isSet(help);
  if (parser.isSet(config)) line.configFile = parser.value(config);
  if (parser.isSet(open)) line.openLocation = parser.value(open);
  return line;
}

// An empty result means the file could be opened at this moment; its content is not looked at.
std::optional<QString> unreadableConfigReason(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("no such file");
  if (info.isDir()) return QStringLiteral("it is a folder");
  QFile file(path);
  // Really opening it catches what the checks above cannot, such as missing permission.
  if (!file.open(QIODevice::ReadOnly)) return file.errorString();
  return std::nullopt;
}

}  // namespace vorlen::runner
