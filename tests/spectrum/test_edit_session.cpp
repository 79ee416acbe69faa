// The edit session against the stand-in: where the working copy comes from, the edit lock under one
// session id, and a second app that finds the spectrum locked until the first is gone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>

#include "client_errors.h"
#include "frame/helpers/app_log.h"
#include "spectrum/document/edit_lock.h"
#include "spectrum/document/guarded_open.h"
#include "spectrum_world.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::AuthorApp;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;

namespace {

// A cache file for spectrum 1 holding the server's copy with one title changed.
void writeCachedEdit(AuthorApp& app, StandInHost& host, std::optional<qint64> version, bool pending,
                     bool brokenFlow = false) {
  const auto& stored = host.stored(1);
  EditSpectrum copy{.id = 1001,
                    .spectrumId = 1,
                    .spectrum = Spectrum{.id = 1,
                                         .spectrumName = stored.name,
                                         .nodes = stored.nodes,
                                         .rootNodeOrder = stored.rootNodeOrder,
                                         .spectrumVersion = version,
                                         .problemPaths = std::vector<SolutionFlow>{}},
                    .ownerId = test::kMe};
  // Taken before the title changes, so the baseline stays equal to the server's copy and the
  // working copy differs from it by the edit.
  EditSpectrum baseline = copy;
  copy.spectrum->nodes[1].title = QStringLiteral("[{\"insert\":\"本地改过\\n\"}]");
  if (brokenFlow) {
    SolutionFlow flow;
    // Three default-built segments with nothing filled in: the flow is present but has no usable
    // content, which is the damage the "broken flows" row needs.
    flow.segments.resize(3);
    copy.spectrum->problemPaths->push_back(flow);
  }
  IdSet ids;
  if (pending) ids.insert(copy.spectrum->nodes[1].id);
  // QVERIFY returns from this helper only. A failed write marks the running test as failed, but
  // the caller still carries on after the call.
  QVERIFY(test::run(app.cache().write(copy, baseline, 1, version, ids))->done);
}

// Opens the errata session of the product and waits for its load to end.
bool openErrata(AuthorApp& app, qint64 productId) {
  // Mode and product are set before the watch below, because watching the provider is what starts
  // the load and the load reads the route.
  app.container->notifier(routeMindmapEditorModeProvider).set(MindmapEditorMode::errata);
  app.container->notifier(routeSpectrumProductIdProvider).set(productId);
  app.container->watch(editMindmapProvider, app.owner.get());
  return app.waitForDocument();
}

// A missing backup folder lists no files, so this gives 0 when nothing was ever backed up.
int backupCount(const AuthorApp& app) {
  return int(QDir(app.cacheFolder + QStringLiteral("/backup")).entryList(QDir::Files).size());
}

}  // namespace

// Tests that need a server build their own StandInHost and AuthorApp, so no lock or cache file
// passes from one to the next. The host is declared first and so outlives the app, which may still
// call the server while it is torn down.
class TestEditSession : public QObject {
  Q_OBJECT

 private slots:
  void firstOpenLoadsTheServerCopyAndCachesIt() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    // True means that the load ended, not that it succeeded: aNullAnswerFailsTheLoad also gets
    // true here and then finds an error. That is why loadError is checked separately.
    QVERIFY(app.open(1));
    QVERIFY(!app.loadError());
    QVERIFY(nodeTitled(app.state(), QStringLiteral("最值")));
    QCOMPARE(host.server.spectra()[1].lockHolder, std::optional<QString>(app.sessionId()));
    const auto entry = test::run(app.cache().read(1))->get();
    QVERIFY(entry);
    QCOMPARE(entry->spectrumVersion, std::optional<qint64>(3));
    QVERIFY(!entry->hasUnsyncedChanges());
    QCOMPARE(app.state().historyLength, 1);
    QVERIFY(app.state().syncedToCloud);
  }

  void cachedCopies_data() {
    QTest::addColumn<int>("cachedVersion");  // -1: unknown
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("brokenFlow");
    QTest::addColumn<bool>("showsLocalEdit");
    QTest::addColumn<bool>("downloads");
    QTest::addColumn<bool>("conflict");
    QTest::addColumn<int>("backups");
    QTest::newRow("same version with edits: the cached copy")
        << 3 << true << false << true << false << false << 0;
    QTest::newRow("same version, broken flows, edits: server copy, edits backed up")
        << 3 << true << true << false << true << false << 1;
    QTest::newRow("older version with edits: local copy and a conflict")
        << 2 << true << false << true << false << true << 0;
    QTest::newRow("unknown version with edits: a conflict")
        << -1 << true << false << true << false << true << 0;
    QTest::newRow("older version, nothing unsynced: the server copy")
        << 2 << false << false << true << true << false << 0;
  }
  void cachedCopies() {
    QFETCH(int, cachedVersion);
    QFETCH(bool, pending);
    QFETCH(bool, brokenFlow);
    QFETCH(bool, showsLocalEdit);
    QFETCH(bool, downloads);
    QFETCH(bool, conflict);
    QFETCH(int, backups);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    // The data column is a plain int, so -1 stands in for "no version" and becomes nullopt; 2 and
    // 3 pass through unchanged.
    const std::optional<qint64> version =
        cachedVersion < 0 ? std::nullopt : std::optional<qint64>(cachedVersion);
    // "Nothing unsynced" keeps the edit in the working copy only when it equals its baseline: drop it.
    writeCachedEdit(app, host, version, pending, brokenFlow);
    // The file is written a second time with the baseline as both working copy and baseline and
    // with no pending ids, so the entry has nothing unsynced while keeping its version, 2 in this
    // row.
    if (!pending) {
      auto entry = test::run(app.cache().read(1))->get();
      QVERIFY(
          test::run(app.cache().write(*entry->copy.remoteBaseline, entry->copy.remoteBaseline, 1, version))
              ->done);
      // The row says true, but the rewritten file no longer holds the edited title, so the
      // expectation is turned round here.
      showsLocalEdit = false;
    }
    QVERIFY(app.open(1));
    QVERIFY(!app.loadError());
    QCOMPARE(nodeTitled(app.state(), QStringLiteral("本地改过")) != nullptr, showsLocalEdit);
    QCOMPARE(host.server.callCount("spectrum", "findEditSpectrumNodes") == 1, downloads);
    // The lock is taken exactly once in every row, also when the cached copy is shown and nothing
    // is downloaded.
    QCOMPARE(host.server.callCount("spectrum", "touchEditSpectrumLock"), 1);
    QCOMPARE(app.container->read(mindmapVersionConflictProvider).has_value(), conflict);
    QCOMPARE(backupCount(app), backups);
    if (backups) QVERIFY(app.container->read(mindmapCacheNoticeProvider).has_value());
  }

  void anUnreadableCacheFileIsBackedUpAndReplaced() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QFile file(app.cache().fileFor(1));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // This parses as JSON but carries no copy or baseline. The file is closed before the app
    // opens, so that the text is on disk when the load reads it.
    file.write("{\"schemaVersion\": 3}");
    file.close();
    QVERIFY(app.open(1));
    QVERIFY(nodeTitled(app.state(), QStringLiteral("最值")));
    QCOMPARE(backupCount(app), 1);
    QVERIFY(app.container->read(mindmapCacheNoticeProvider)->contains(QStringLiteral("backup")));
    QVERIFY(test::run(app.cache().read(1))->get().has_value());
  }

  // A published product is corrected on an in-memory copy: no lock, no cache file, no local save.
  void anErrataSessionCopiesTheProductWithoutLockOrCache() {
    // The product has to be in the seed before the host is built from it. Product 5 points at
    // spectrum 1, so the title looked for below is that of the ordinary seed.
    Json seed = test::spectrumSeed();
    seed["spectrumProducts"] = parseJson(R"([{"id": 5, "spectrumId": 1, "published": true}])");
    StandInHost host(seed);
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(openErrata(app, 5));
    QVERIFY(!app.loadError());
    QVERIFY(nodeTitled(app.state(), QStringLiteral("最值")));
    QVERIFY(!readMindmapEditorCapabilities(*app.container).canSaveAndSync);
    // Saving in errata mode ends without an error and writes nothing; the toast is what tells the
    // user that only publishing the errata takes effect.
    QVERIFY(test::run(app.service().save(nullptr))->done);
    QCOMPARE(app.toasts->last(), QStringLiteral("勘误模式不会保存本地草稿，如需生效请直接发布勘误"));
    QCOMPARE(host.server.callCount("spectrum", "touchEditSpectrumLock"), 0);
    QVERIFY(!host.server.streams().openStream("spectrum", "subscribeEditLockProbe"));
    QVERIFY(!QFile::exists(app.cache().fileFor(1)));
  }

  void aNullProductFailsTheErrataLoad() {
    StandInHost host;
    // The server answers null instead of failing, so the load itself has to turn the missing
    // product into an error with a readable text.
    host.documents().nullAnswers.insert(QStringLiteral("findProductSpectrumNodes"));
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(openErrata(app, 5));
    QCOMPARE(errorText(app.loadError()), QStringLiteral("未查到已发布题谱"));
  }

  void aNullAnswerFailsTheLoad() {
    StandInHost host;
    host.documents().nullAnswers.insert(QStringLiteral("findEditSpectrumNodes"));
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    QCOMPARE(errorText(app.loadError()),
             QStringLiteral("findEditSpectrumNodes returned null for spectrumId=1"));
  }

  void theLockIsGivenBackWhenTheSessionEnds() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    // Dropping the owner ends the watch that keeps the session alive. The lock is released by a
    // call that finishes later, hence the wait of up to five seconds.
    app.owner.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!host.server.spectra()[1].lockHolder, 5000);
  }

  void aSecondAppIsRefusedUntilTheFirstIsGone() {
    StandInHost host;
    auto first = std::make_unique<AuthorApp>(host.server, host.folder.path());
    QVERIFY(first->open(1));
    // The first app can answer a probe only once it has subscribed to this stream. Checking
    // earlier could find the holder silent and give a different result.
    QTRY_VERIFY_WITH_TIMEOUT(host.server.streams().openStream("spectrum", "subscribeEditLockProbe"), 5000);
    QTemporaryDir otherFolder;
    AuthorApp second(host.server, otherFolder.path());
    auto checker = second.container->read(mindmapOpenLockCheckerProvider);
    // The lock has a holder, so the holder is probed. The first app acknowledges once, as the call
    // count below shows, and the second is refused.
    const auto refused = test::run(checker->checkEditLockOnce(1));
    QCOMPARE(int(refused->get().status), int(MindmapOpenLockStatus::conflict));
    QCOMPARE(host.server.callCount("spectrum", "ackEditSpectrumLockProbe"), 1);
    // A killed app answers no probe and gives nothing back.
    host.server.on("spectrum", "releaseEditSpectrumLock", [](const standin::Call&) { return Json(false); });
    first.reset();
    QVERIFY(host.server.spectra()[1].lockHolder);
    // The server still records the first session as holder, but nobody acknowledges the probe now,
    // so the lock passes to the second app's session.
    const auto granted = test::run(checker->checkEditLockOnce(1));
    QCOMPARE(int(granted->get().status), int(MindmapOpenLockStatus::granted));
    QCOMPARE(host.server.spectra()[1].lockHolder, std::optional<QString>(granted->get().editorSessionId));
  }

  void lockErrorsAreToldApart_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    // The text speaks of a lock mismatch, yet the result is network: a status of -1 decides before
    // the text is looked at. With status 500 the same kind of text gives conflict.
    QTest::newRow("no answer") << -1 << "锁不匹配" << int(MindmapLockFailureKind::network);
    QTest::newRow("a text about a lock mismatch")
        << 500 << "编辑锁不匹配" << int(MindmapLockFailureKind::conflict);
    QTest::newRow("another server failure") << 500 << "Internal" << int(MindmapLockFailureKind::unknown);
  }
  void lockErrorsAreToldApart() {
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(int, kind);
    const auto error = std::make_exception_ptr(ServerCallException(text, status));
    QCOMPARE(int(classifyEditLockError(error).kind), kind);
    // Eight characters come back unchanged, while a full UUID is shortened to eleven.
    QCOMPARE(shortSessionId(QStringLiteral("12345678")), QStringLiteral("12345678"));
    QCOMPARE(shortSessionId(Uuid::generate().text()).size(), 11);
  }

  // The app closing while the cache file is still being read: the load ends with an error rather
  // than calling through the gone client, and the session gives nothing back through it.
  void aLoadOutlivedByItsClientEndsWithoutIt() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    // The cache file is a pipe: its read waits until the test opens the other end.
    const QByteArray pipe = QFile::encodeName(app.cache().fileFor(1));
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    // The route is set by hand because app.open waits for the load to end, and this load cannot
    // end before the pipe is closed further down.
    app.container->notifier(routeEditorSessionIdProvider).set(Uuid::generate().text());
    app.container->notifier(routeSpectrumIdProvider).set(1);
    app.container->watch(editMindmapProvider, app.owner.get());
    int writer = -1;
    QVERIFY(QTest::qWaitFor(
        [&] {
          // A non-blocking open for writing fails on a pipe that has no reader. Success therefore
          // proves that the load has reached its read of the cache file.
          writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
          return writer >= 0;
        },
        10000));
    // Counted while the load is held in its read, so any call made after the client is gone would
    // show as a difference at the end.
    const int calls = int(host.server.calls().size());
    // The client must go before the writer is closed: closing gives the reader an empty file and
    // lets the load continue, and by then there must be no client left.
    app.client.reset();
    ::close(writer);
    QVERIFY(app.waitForDocument());
    QVERIFY(app.loadError());
    // Ending the session would normally release the lock through the client; the unchanged count
    // below shows that no such call is made.
    app.stop();
    QCOMPARE(int(host.server.calls().size()), calls);
  }

  void aLoadForAnotherRouteDoesNotReplaceTheSession() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const QString first = app.sessionId();
    // Started but not awaited, so this load is still under way for the first session when the
    // route moves to a new session id.
    auto late = test::start(app.container->notifier(editMindmapInitProvider).load(true));
    app.container->notifier(routeEditorSessionIdProvider).set(Uuid::generate().text());
    QVERIFY(test::waitDone(*late));
    QVERIFY(app.waitForDocument());
    QVERIFY(app.sessionId() != first);
    // The lock has to follow the session now on the route; a late result from the first load must
    // not bring the old id back.
    QCOMPARE(host.server.spectra()[1].lockHolder, std::optional<QString>(app.sessionId()));
  }
};

// The test class has Q_OBJECT inside a .cpp file, so its moc output has to be included here, after
// the class is defined.
QTEST_MAIN(TestEditSession)
#include "test_edit_session.moc"
