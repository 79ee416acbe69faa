// vorlen-stand-in: the local stand-in server as a program, for trying the app end to end.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include "runtime/json.h"
#include "stand_in_media.h"
#include "stand_in_server.h"
#include "stand_in_wechat.h"

// Everything a client can ask for is loaded before the port opens, and the ready file comes last,
// so whoever finds that file meets a server that is already seeded and listening. A bad seed, an
// unusable published config, a port that cannot be opened or an unwritable ready file ends the
// program with code 1.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Local stand-in of the application server"));
  parser.addHelpOption();
  const QCommandLineOption portOption(QStringLiteral("port"),
                                      QStringLiteral("Port on 127.0.0.1 (0: a free one)"),
                                      QStringLiteral("port"), QStringLiteral("0"));
  const QCommandLineOption seedOption(
      QStringLiteral("seed"), QStringLiteral("JSON file with users and spectra (repeatable; read in order)"),
      QStringLiteral("file"));
  const QCommandLineOption lifetimeOption(QStringLiteral("token-lifetime"),
                                          QStringLiteral("Seconds an access token lives"),
                                          QStringLiteral("s"), QStringLiteral("60"));
  const QCommandLineOption mediaLifetimeOption(QStringLiteral("media-address-lifetime"),
                                               QStringLiteral("Seconds a signed object-store address lives"),
                                               QStringLiteral("s"), QStringLiteral("3600"));
  const QCommandLineOption readyOption(
      QStringLiteral("ready-file"),
      QStringLiteral("Write the server's address into this file once it listens (for scripts)"),
      QStringLiteral("file"));
  const QCommandLineOption publishedOption(
      QStringLiteral("published-config"),
      QStringLiteral("JSON file served as the published copy of the app's configuration"),
      QStringLiteral("file"));
  parser.addOption(portOption);
  parser.addOption(seedOption);
  parser.addOption(lifetimeOption);
  parser.addOption(mediaLifetimeOption);
  parser.addOption(readyOption);
  parser.addOption(publishedOption);
  // This call itself ends the program on --help or an unknown option, so nothing below runs in
  // those cases.
  parser.process(app);

  QTextStream err(stderr);
  vorlen::standin::Server server;
  vorlen::standin::WechatSignIn wechat(server);
  server.auth().accessLifetime = vorlen::Duration::fromSeconds(parser.value(lifetimeOption).toLongLong());
  // Kept at one second or more: "0", "-5" and "abc" (which converts to 0) all become 1.
  vorlen::standin::objectStoreOf(server).addressLifetimeSeconds =
      std::max<qint64>(1, parser.value(mediaLifetimeOption).toLongLong());
  try {
    for (const QString& path : parser.values(seedOption)) server.seedFromFile(path);
  } catch (const std::exception& error) {
    err << "vorlen-stand-in: bad seed: " << error.what() << Qt::endl;
    return 1;
  }
  if (parser.isSet(publishedOption)) {
    QFile file(parser.value(publishedOption));
    try {
      // Throwing here sends a file that cannot be opened down the same path as one that does not
      // parse, so both end in one message and exit code.
      if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
      server.setPublishedConfig(vorlen::parseJson(file.readAll()));
    } catch (const std::exception& error) {
      err << "vorlen-stand-in: bad published config: " << error.what() << Qt::endl;
      return 1;
    }
  }
  // With port 0 the real port is known only after this call, so server.url() is read below it and
  // never above.
  if (!server.listen(quint16(parser.value(portOption).toUInt()))) {
    err << "vorlen-stand-in: cannot listen on port " << parser.value(portOption) << Qt::endl;
    return 1;
  }
  // Qt::endl also flushes, so a script reading this output through a pipe gets the line at once.
  QTextStream(stdout) << "[StandIn] listening on " << server.url() << Qt::endl;
  if (parser.isSet(readyOption)) {
    // Written whole or not at all, so a script that sees the file can read the address.
    QSaveFile ready(parser.value(readyOption));
    // The tests run left to right and stop at the first failure. Without commit() the target file
    // is never put in place.
    if (!ready.open(QIODevice::WriteOnly) || ready.write(server.url().toUtf8() + '\n') < 0 ||
        !ready.commit()) {
      err << "vorlen-stand-in: cannot write " << parser.value(readyOption) << Qt::endl;
      return 1;
    }
  }
  return app.exec();
}
