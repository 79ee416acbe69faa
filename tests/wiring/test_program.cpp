// The Vorlen program itself, as a user starts it: its options, a configuration file of one's own, and
// the clear stop when that file is missing or names no server. The program runs offscreen with its own
// data folders and no key store, so it touches nothing of the user's.
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "stand_in_server.h"

using namespace vorlen;

namespace {

constexpr int kBound = 20000;
const QByteArray kStopMessage = "SERVER_URL is empty. Set SERVER_URL env or app_config.apiUrl.";

}  // namespace

class TestProgram : public QObject {
  Q_OBJECT

  QTemporaryDir home_;

  struct Run {
    std::unique_ptr<QProcess> process;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
  };

  std::unique_ptr<QProcess> launch(const QStringList& args) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
      const QString dir = home_.filePath(QString::fromLatin1(name));
      QDir().mkpath(dir);
      env.insert(QString::fromLatin1(name), dir);
    }
    // No session bus: the program cannot reach any key store, the user's least of all.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    process->setProcessEnvironment(env);
    process->start(QStringLiteral(VORLEN_PROGRAM), args);
    return process;
  }
  // Runs the program to its end.
  Run runToEnd(const QStringList& args) {
    Run run;
    run.process = launch(args);
    if (!run.process->waitForFinished(kBound)) {
      run.process->kill();
      run.process->waitForFinished();
      return run;
    }
    run.exitCode = run.process->exitStatus() == QProcess::NormalExit ? run.process->exitCode() : -2;
    run.out = run.process->readAllStandardOutput();
    run.err = run.process->readAllStandardError();
    return run;
  }
  QString writeConfig(const QString& name, const QByteArray& text) {
    const QString path = home_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(text);
    return path;
  }

 private slots:
  void helpListsTheOptions() {
    const Run run = runToEnd({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    for (const char* option : {"--config <file>", "--open <location>", "--help"}) {
      QVERIFY2(run.out.contains(option), run.out.constData());
    }
  }

  void unusableConfigurationStops_data() {
    QTest::addColumn<QString>("file");  // written with `content`, or left missing when that is empty
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("says");  // on stderr
    QTest::newRow("missing file") << "absent.json" << QByteArray() << QByteArray("absent.json");
    QTest::newRow("a folder") << "." << QByteArray() << QByteArray("cannot read the configuration file");
    QTest::newRow("not JSON") << "broken.json" << QByteArray("{\"apiUrl\": ") << kStopMessage;
    QTest::newRow("blank server address")
        << "blank.json" << QByteArray("{\"apiUrl\": \"  \"}") << kStopMessage;
  }
  void unusableConfigurationStops() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, says);
    const QString path = content.isEmpty() ? home_.filePath(file) : writeConfig(file, content);
    const Run run = runToEnd({QStringLiteral("--config"), path});
    QVERIFY2(run.exitCode > 0, run.err.constData());
    QVERIFY2(run.err.contains(says), run.err.constData());
  }

  void unknownOptionIsAUsageError() {
    const Run run = runToEnd({QStringLiteral("--no-such-option")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("--help"), run.err.constData());
  }

  void configurationFileNamesTheServer() {
    standin::Server server;
    server.setLogging(false);
    QVERIFY(server.listen());
    const QByteArray config =
        "{\"apiUrl\": \"" + server.url().toUtf8() + "\", \"agreementVersion\": \"2026-09-04\"}";
    auto process = launch({QStringLiteral("--config"), writeConfig(QStringLiteral("mine.json"), config)});
    // The program asks this server for its published configuration, then says where its client goes.
    QByteArray err;
    const QByteArray line = "Client initialized with URL: " + server.url().toUtf8();
    QTRY_VERIFY_WITH_TIMEOUT((err += process->readAllStandardError()).contains(line), kBound);
    // At least once: the network layer may send a GET again when the server closed the connection under it.
    QTRY_VERIFY_WITH_TIMEOUT(server.publishedConfigFetches() >= 1, kBound);
    QCOMPARE(process->state(), QProcess::Running);
    process->terminate();
    QVERIFY(process->waitForFinished(kBound));
  }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
