// The real program killed (SIGKILL) at the moments that matter, then started again over the same folders:
// in the quit save, before and after the cache file's rename, and with a sync in flight after its local
// write, whether the server applied it or not. Nothing saved is lost: the next sync brings it up, or the
// version conflict is shown. A driver preloaded into the program (kill_driver.cpp) works its widgets and
// stops it at the rename; the test waits for its lines and for the stand-in's calls, never for a time.
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "../client/await_task.h"
#include "secure_store.h"
#include "session_manager.h"
#include "stand_in_server.h"
#include "stand_in_spectrum.h"

using namespace vorlen;

namespace {

constexpr int kBound = 60000;
const Uuid kAuthor = Uuid::fromText(QStringLiteral("3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d"));

// One run of the program with the driver in it.
class Program {
 public:
  Program(const QString& home, const QString& config) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
      const QString dir = home + u'/' + QString::fromLatin1(name);
      QDir().mkpath(dir);
      env.insert(QString::fromLatin1(name), dir);
    }
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VORLEN_KILL_DRIVER));
    // A sanitizer build loads its runtime with the driver; the order does not matter here.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    process_.setProcessEnvironment(env);
    process_.start(QStringLiteral(VORLEN_PROGRAM), {QStringLiteral("--config"), config,
                                                    QStringLiteral("--open"), QStringLiteral("/mindmap/1")});
  }
  ~Program() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(kBound);
    }
  }

  // Sends the command and waits for the driver's answer to it.
  bool command(const QString& line) {
    const QByteArray number = QByteArray::number(++sent_);
    process_.write(line.toUtf8() + '\n');
    const bool answered = waitForLine("driver: ok " + number + '\n', "driver: fail " + number);
    if (!answered) qWarning().noquote() << "the driver did not do:" << line << "\n" << log();
    return answered && out_.contains("driver: ok " + number + '\n');
  }
  // Waits for a line of the driver; false after the bound or when the program ended.
  bool waitForLine(const QByteArray& line, const QByteArray& orLine = {}) {
    QDeadlineTimer deadline(kBound);
    while (!deadline.hasExpired()) {
      out_ += process_.readAllStandardOutput();
      err_ += process_.readAllStandardError();
      if (out_.contains(line) || (!orLine.isEmpty() && out_.contains(orLine))) return true;
      if (process_.state() == QProcess::NotRunning) return false;
      // The stand-in answers the program from this event loop.
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return false;
  }
  // SIGKILL, as a crash or the system would end it.
  void kill() {
    process_.kill();
    QDeadlineTimer deadline(kBound);
    while (process_.state() != QProcess::NotRunning && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  bool endsByItself() {
    QDeadlineTimer deadline(kBound);
    while (process_.state() != QProcess::NotRunning && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit;
  }
  QByteArray log() {
    out_ += process_.readAllStandardOutput();
    err_ += process_.readAllStandardError();
    return out_ + "\n--- stderr ---\n" + err_.right(6000);
  }

 private:
  QProcess process_;
  QByteArray out_;
  QByteArray err_;
  int sent_ = 0;
};

struct World {
  standin::Server server;
  QTemporaryDir home;
  QString config;

  World() {
    server.setLogging(qEnvironmentVariableIsSet("STANDIN_LOG"));
    server.seedFromFile(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed.json"));
    if (!server.listen()) qFatal("the stand-in did not listen");
    config = home.filePath(QStringLiteral("config.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) qFatal("no configuration file");
    file.write("{\"apiUrl\": \"" + server.url().toUtf8() + "\", \"agreementVersion\": \"2026-09-04\"}");
    file.close();
    // The author is signed in, as after an earlier sign-in on this machine.
    KeychainSecureStore store;
    SessionStore sessions(&store);
    test::run(sessions.save(server.auth().issueSession(kAuthor)))->get();
  }
  ~World() {
    KeychainSecureStore store;
    test::run(store.remove(QString::fromLatin1(SessionStore::kKey)));
  }
  std::unique_ptr<Program> start() { return std::make_unique<Program>(home.path(), config); }
  standin::SpectrumDocuments& documents() { return standin::spectrumDocumentsOf(server); }
  standin::StoredSpectrum& stored() { return documents().documents[1]; }
  bool storedTitleHolds(const QString& text) {
    for (const ServerNode& node : stored().nodes)
      if (node.title.contains(text)) return true;
    return false;
  }
};

// The first root's title typed in the workspace's pane and confirmed, which writes the local cache.
bool renameFirstRoot(Program& app, const QString& title) {
  const QStringList steps{"autoclick manifesto-start",
                          "wait mindmapWorkspacePage",
                          "focus mindmapTreeView",
                          "key Down",
                          "wait node-title-editor",
                          "focus node-title-editor",
                          "key Ctrl+A",
                          "type " + title,
                          "click node-editor-confirm",
                          "waittext 已保存（未同步）",
                          "focus mindmapTreeView"};
  for (const QString& step : steps) {
    if (!app.command(step)) return false;
  }
  return true;
}

bool syncAndWaitForSuccess(Program& app) {
  return app.command(QStringLiteral("autoclick manifesto-start")) &&
         app.command(QStringLiteral("wait mindmapWorkspacePage")) &&
         app.command(QStringLiteral("focus mindmapTreeView")) &&
         app.command(QStringLiteral("key Ctrl+Shift+S")) && app.command(QStringLiteral("waittext 同步成功"));
}

}  // namespace

class TestKill : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
      QSKIP("No D-Bus session: run through scripts/test, which starts the key store");
  }

  // Killed in the save that closing the window runs: before its rename the last saved copy stays whole,
  // after it the new one is there; either way the saved title reaches the server with the next sync.
  void aKillInTheQuitSaveLosesNothingSaved_data() {
    QTest::addColumn<QString>("when");
    QTest::newRow("before the rename") << "before";
    QTest::newRow("after the rename") << "after";
  }
  void aKillInTheQuitSaveLosesNothingSaved() {
    QFETCH(QString, when);
    World world;
    const std::vector<Uuid> order = world.stored().rootNodeOrder;
    QCOMPARE(order.size(), size_t(2));
    {
      auto app = world.start();
      QVERIFY2(renameFirstRoot(*app, QStringLiteral("KILLONE")), app->log().constData());
      // Moved down, not saved: the quit save writes it.
      QVERIFY(app->command(QStringLiteral("key Ctrl+Down")));
      QVERIFY(app->command(QStringLiteral("stop ") + when + QStringLiteral(" spectrum_1.json")));
      // Closing asks first about what is not saved; confirmed, the save before the window goes writes it.
      QVERIFY(app->command(QStringLiteral("close")));
      QVERIFY(app->command(QStringLiteral("click confirm")));
      QVERIFY2(app->waitForLine("driver: stopped"), app->log().constData());
      app->kill();
    }
    auto again = world.start();
    QVERIFY2(syncAndWaitForSuccess(*again), again->log().constData());
    QVERIFY(world.storedTitleHolds(QStringLiteral("KILLONE")));
    const std::vector<Uuid> moved{order[1], order[0]};
    QCOMPARE(world.stored().rootNodeOrder, when == u"after" ? moved : order);
    QVERIFY(again->command(QStringLiteral("close")));
    QVERIFY(again->endsByItself());
  }

  // Killed with node.sync in flight, after the sync's local write: when the server applied it the next
  // start shows the version conflict; when it did not, the next sync sends the edit.
  void aKillWithASyncInFlightLosesNothingSaved_data() {
    QTest::addColumn<bool>("applied");
    QTest::newRow("the server applied it") << true;
    QTest::newRow("the server never did") << false;
  }
  void aKillWithASyncInFlightLosesNothingSaved() {
    QFETCH(bool, applied);
    World world;
    // The answer never comes while the program lives; refused, the server stores nothing.
    world.documents().syncDelayMs = 10 * kBound;
    if (!applied) world.documents().nextSyncError = SyncErrorCode::staleSnapshot;
    QSignalSpy calls(&world.server, &standin::Server::callHandled);
    {
      auto app = world.start();
      QVERIFY2(renameFirstRoot(*app, QStringLiteral("KILLSYNC")), app->log().constData());
      QVERIFY(app->command(QStringLiteral("key Ctrl+Shift+S")));
      const auto syncArrived = [&] {
        for (const QList<QVariant>& call : calls)
          if (call.at(0).toString() == u"node" && call.at(1).toString() == u"sync") return true;
        return false;
      };
      QDeadlineTimer deadline(kBound);
      while (!syncArrived() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
      QVERIFY2(syncArrived(), app->log().constData());
      app->kill();
    }
    world.documents().syncDelayMs = 0;
    world.documents().nextSyncError.reset();
    QCOMPARE(world.storedTitleHolds(QStringLiteral("KILLSYNC")), applied);
    auto again = world.start();
    if (applied) {
      QVERIFY(again->command(QStringLiteral("autoclick manifesto-start")));
      QVERIFY2(again->command(QStringLiteral("wait versionConflictDialog")), again->log().constData());
    } else {
      QVERIFY2(syncAndWaitForSuccess(*again), again->log().constData());
      QVERIFY(world.storedTitleHolds(QStringLiteral("KILLSYNC")));
    }
  }
};

QTEST_GUILESS_MAIN(TestKill)
#include "test_kill.moc"
