// The pending media store: what each change does to the entries and to the cache files, the sync and
// publish transitions, restores (once per spectrum, one at a time, none lost behind another) and the
// watchers of one entry.
#include <QSignalSpy>
#include <QTest>

#include "await_task.h"
#include "media/pending_media.h"
#include "media_fixtures.h"

using namespace vorlen;
using namespace vorlen::media;
using namespace vorlen::test;

namespace {

// Changes the pending media store through a state container whose cache files live in a temporary
// folder, and checks the entries in memory as well as the JSON and .bin files on disk. A test
// changes the store through media(), waits in settle() for the writes this started, and then looks
// at the folder. Reopening builds a new container over the same folder, so state can come back
// only through the files and a restore. The entries that upload() makes belong to spectrum 1; a
// test that needs a second spectrum sets spectrumId itself.
struct Store {
  // Declared first and so destroyed last: the folder is still there while the container and the
  // cache file object go.
  QTemporaryDir dir;
  std::unique_ptr<state::StateContainer> container;
  std::shared_ptr<PendingMediaCacheFile> file;

  Store() { reopen(); }
  // A new container over the same folder, as after a restart.
  void reopen() {
    // The old container is destroyed before the new one is built, so the two never stand over the
    // folder together.
    container.reset();
    // The cache file object is replaced as well, so the new store cannot take over anything the
    // old object held. Tests also write through it directly, to set up files that the store has
    // not seen.
    file = std::make_shared<PendingMediaCacheFile>(dir.path());
    container = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{pendingMediaCacheFileProvider.overrideWithValue(file)});
  }
  // Looked up in the current container on each call, so it stays right after reopen(); a reference
  // kept across reopen() would dangle.
  PendingMedia& media() { return container->notifier(pendingMediaProvider); }
  const PendingMediaMap& entries() { return container->read(pendingMediaProvider); }
  void settle() { QVERIFY(run(media().whenWritten())->done); }
  QString path(qint64 spectrumId) const { return file->filePathOf(spectrumId); }
  // Keys come in the iteration order of the map. Several tests compare whole lists, so that order
  // is part of what they check.
  QStringList keys() {
    QStringList out;
    for (const auto& [key, u] : entries()) out << key;
    return out;
  }
  // The key must be in the store, since the result of find() is dereferenced as it is. The entry
  // is returned as a copy, so it keeps its values when the store changes later.
  PendingMediaUpload at(const QString& key) { return *entries().find(key); }
};

// Reads the file afresh on each call, so it shows what is on disk at that moment; call settle()
// first when a change is still being written.
Json uploadsInFile(const QString& path) {
  return readJsonFile(path)["uploads"];
}

}  // namespace

// Each test builds a Store of its own and thus a fresh folder, so no test depends on the files or
// the order of another.
class PendingMediaStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void everyChangeReachesTheFileAndTheLastOneRemovesIt() {
    Store s;
    s.media().registerUpload(upload(uuidText(1)));
    s.settle();
    QCOMPARE(dumpJson(uploadsInFile(s.path(1))[0]["status"]), dumpJson(Json("awaitingSync")));
    // Two changes follow each other with no settle() between them. The file must end at the second
    // one, failed with its message, and not stay at uploading.
    s.media().markUploading(uuidText(1));
    s.media().markFailed(uuidText(1), QStringLiteral("网络错误"));
    s.settle();
    QCOMPARE(dumpJson(uploadsInFile(s.path(1))[0]["status"]), dumpJson(Json("failed")));
    QCOMPARE(dumpJson(uploadsInFile(s.path(1))[0]["error"]), dumpJson(Json("网络错误")));
    // Making the entry ready again also clears the error of the earlier failure; this is checked
    // in memory, before any write is waited for.
    s.media().markReadyToUpload(uuidText(1));
    QCOMPARE(s.at(uuidText(1)).error, std::nullopt);
    s.media().remove(uuidText(1));
    s.settle();
    // With its last entry gone the spectrum's file is deleted, not left with an empty list, and
    // the .bin file with the bytes goes too.
    QVERIFY(!QFileInfo::exists(s.path(1)));
    QVERIFY(QDir(s.dir.path()).entryList({"*.bin"}).isEmpty());
  }

  void anEmptyStoreWritesNothing() {
    Store s;
    // An empty mapping and two calls for a key the store does not hold: none of them may create an
    // entry or a file.
    s.media().setProblemIdMapping({});
    s.media().remove(uuidText(9));
    s.media().markFailed(uuidText(9), QStringLiteral("x"));
    s.settle();
    QVERIFY(QDir(s.dir.path()).entryList(QDir::Files).isEmpty());
  }

  void eachSpectrumHasAFileOfItsOwn() {
    Store s;
    PendingMediaUpload other = upload(uuidText(2));
    other.spectrumId = 2;
    s.media().registerUpload(upload(uuidText(1)));
    s.media().registerUpload(other);
    s.settle();
    QCOMPARE(uploadsInFile(s.path(1)).size(), size_t(1));
    QCOMPARE(dumpJson(uploadsInFile(s.path(2))[0]["embedUuid"]), dumpJson(Json(toStdString(uuidText(2)))));
    // Entry 2 is the last one of spectrum 2, so that file goes, while the file of spectrum 1 must
    // stay.
    s.media().remove(uuidText(2));
    s.settle();
    QVERIFY(!QFileInfo::exists(s.path(2)));
    QVERIFY(QFileInfo::exists(s.path(1)));

    // After a restart each comes back with its own spectrum.
    s.reopen();
    // The new container starts without entries; restoring spectrum 1 brings back the entry from
    // its file. The empty callback stands for a caller that does not want the mapping.
    QVERIFY(run(s.media().restoreForSpectrum({}, 1))->done);
    QCOMPARE(s.keys(), QStringList{uuidText(1)});
  }

  void restoreRecoversInterruptedUploadsOnceAndWritesNothing() {
    Store s;
    // The files are written directly with status uploading, as a program that stopped in the
    // middle of an upload would leave them. No upload runs after a restart, so the restore has to
    // choose another status: with bytes the entry can go up again, without bytes it has failed.
    PendingMediaUpload interrupted = upload(uuidText(3));
    interrupted.status = PendingMediaStatus::uploading;
    PendingMediaUpload lost = upload(uuidText(4), QByteArray());
    lost.status = PendingMediaStatus::uploading;
    ProblemIdMapping mapping;
    mapping.insert(QStringLiteral("temp-1"), kProblemA);
    s.file->write(mapping, 1, {interrupted, lost});
    // The raw bytes of the file before the restore, compared again after settle(). The recovered
    // statuses live in memory only, and the restore must not write them back.
    const QByteArray before = [&] {
      QFile f(s.path(1));
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();

    int mappings = 0;
    // Counts the calls as well as checking the content, because a second restore of the same
    // spectrum must not hand out the mapping again.
    const auto onMapping = [&](const ProblemIdMapping& m) {
      ++mappings;
      QCOMPARE(m.find(QStringLiteral("temp-1"))->text(), kProblemA.text());
    };
    QVERIFY(run(s.media().restoreForSpectrum(onMapping, 1))->done);
    QCOMPARE(s.at(uuidText(3)).status, PendingMediaStatus::readyToUpload);
    QCOMPARE(s.at(uuidText(3)).bytes, interrupted.bytes);
    QCOMPARE(s.at(uuidText(4)).status, PendingMediaStatus::failed);
    QCOMPARE(s.at(uuidText(4)).error,
             std::optional<QString>(QString::fromUtf8(kInterruptedUploadLostMessage)));
    QCOMPARE(mappings, 1);
    QCOMPARE(s.media().loadedSpectrumId(), std::optional<qint64>(1));
    s.settle();
    QFile f(s.path(1));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);

    // There is no settle() here, so the file may still hold entry 3 when the second restore
    // starts. Spectrum 1 is already restored, so the file is not merged again and the removed
    // entry stays away.
    s.media().remove(uuidText(3));
    QVERIFY(run(s.media().restoreForSpectrum(onMapping, 1))->done);
    QCOMPARE(s.keys(), QStringList{uuidText(4)});
    QCOMPARE(mappings, 1);
  }

  void aRestoreBehindAnotherStillLoadsItsOwnSpectrum() {
    Store s;
    PendingMediaUpload a = upload(uuidText(5)), b = upload(uuidText(6));
    b.spectrumId = 2;
    s.file->write({}, 1, {a});
    s.file->write({}, 2, {b});
    // Both restores are started before either is waited for. The second must wait its turn and
    // then load spectrum 2, rather than be dropped because a restore is already running.
    auto first = start(s.media().restoreForSpectrum({}, 1));
    auto second = start(s.media().restoreForSpectrum({}, 2));
    QVERIFY(waitDone(*first) && waitDone(*second));
    // Entry 5 before entry 6 shows that the restores finished in the order they were started.
    QCOMPARE(s.keys(), (QStringList{uuidText(5), uuidText(6)}));
    QVERIFY(s.media().isRestored(1) && s.media().isRestored(2));
  }

  // The author's entries of this run are newer than the file's, and the file's others join them.
  void aFirstChangeBeforeTheRestoreLosesNothingOfTheFile() {
    Store s;
    s.file->write({}, 1, {upload(uuidText(7)), upload(uuidText(8))});
    PendingMediaUpload fresh = upload(uuidText(8), "new bytes");
    // This registers an entry for spectrum 1 with no restore asked for, while the file already
    // holds an entry of the same key with other bytes. The store has to bring in the file's
    // entries by itself before it writes, or entry 7 would be lost.
    s.media().registerUpload(fresh);
    s.media().registerUpload(upload(uuidText(9)));
    s.settle();
    QStringList keys = s.keys();
    // The entry registered first keeps the first place. The other two are sorted before the
    // comparison, so the test does not fix the order between the restored entry 7 and the new
    // entry 9.
    QCOMPARE(keys.takeFirst(), uuidText(8));
    keys.sort();
    QCOMPARE(keys, (QStringList{uuidText(7), uuidText(9)}));
    QCOMPARE(s.at(uuidText(8)).bytes, fresh.bytes);
    // Three and not four: entry 8 is in both the file and the store but is kept once, with the new
    // bytes.
    QCOMPARE(uploadsInFile(s.path(1)).size(), size_t(3));
  }

  // Each row gives one entry before the sync, what the sync reports about it, and the status,
  // problem id and error it must have afterwards.
  void syncResultsMoveEntriesOn_data() {
    QTest::addColumn<bool>("lecture");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("nodeSynced");
    QTest::addColumn<bool>("knownProblemId");
    QTest::addColumn<QString>("tempId");
    QTest::addColumn<QString>("listed");  // "": not listed, "null": listed without id, "id": listed with one
    QTest::addColumn<QString>("expectedStatus");
    QTest::addColumn<QString>("expectedProblem");  // "", "mapped", "listed", "known"
    QTest::addColumn<QString>("expectedError");

    // A lecture body needs no problem id; it becomes ready as soon as its node is among the synced
    // ones.
    QTest::newRow("lecture of a synced node") << true << "awaitingSync" << true << false << ""
                                              << ""
                                              << "readyToUpload"
                                              << ""
                                              << "";
    QTest::newRow("lecture waiting") << true << "waitingForProblemId" << true << false << ""
                                     << ""
                                     << "readyToUpload"
                                     << ""
                                     << "";
    QTest::newRow("lecture of another node") << true << "awaitingSync" << false << false << ""
                                             << ""
                                             << "awaitingSync"
                                             << ""
                                             << "";
    // A sync does not retry a failed lecture. Publishing does, see publishingRearmsWhatCanGoUp.
    QTest::newRow("failed lecture stays") << true << "failed" << true << false << ""
                                          << ""
                                          << "failed"
                                          << ""
                                          << "boom";
    // The temp id is compared without its outer spaces: " temp-1 " finds the mapping's "temp-1".
    QTest::newRow("question mapped with spaces") << false << "awaitingSync" << false << false << " temp-1 "
                                                 << ""
                                                 << "readyToUpload"
                                                 << "mapped"
                                                 << "";
    QTest::newRow("question without id stays") << false << "awaitingSync" << false << false << "other"
                                               << ""
                                               << "awaitingSync"
                                               << ""
                                               << "";
    QTest::newRow("question listed with its id") << false << "awaitingSync" << false << false << "other"
                                                 << "id"
                                                 << "readyToUpload"
                                                 << "listed"
                                                 << "";
    // Both sources know an id here, the mapping 501 and the server's list 502. The result must be
    // 502.
    QTest::newRow("listed id wins over the mapping")
        << false << "waitingForProblemId" << false << false << "temp-1"
        << "id"
        << "readyToUpload"
        << "listed"
        << "";
    QTest::newRow("listed without id waits") << false << "awaitingSync" << false << false << "other"
                                             << "null"
                                             << "waitingForProblemId"
                                             << ""
                                             << "";
    // Being listed shows that the server knows the upload, so the entry leaves failed and waits
    // for its id, but the message is kept.
    QTest::newRow("failed and listed without id waits, error kept")
        << false << "failed" << false << false << "other"
        << "null"
        << "waitingForProblemId"
        << ""
        << "boom";
    // A known problem id alone does not revive a failed entry; neither the list nor the mapping
    // speaks of it.
    QTest::newRow("failed with a known id stays when not listed") << false << "failed" << false << true << ""
                                                                  << ""
                                                                  << "failed"
                                                                  << "known"
                                                                  << "boom";
    // A listing without an id does not hide the mapping: the id comes from there and the entry is
    // ready instead of waiting.
    QTest::newRow("listed without id but mapped") << false << "awaitingSync" << false << false << "temp-1"
                                                  << "null"
                                                  << "readyToUpload"
                                                  << "mapped"
                                                  << "";
    // A running upload is left alone, and even the id that the server offers is not taken over.
    QTest::newRow("uploading stays even when listed") << false << "uploading" << false << false << "other"
                                                      << "id"
                                                      << "uploading"
                                                      << ""
                                                      << "";
  }

  void syncResultsMoveEntriesOn() {
    QFETCH(bool, lecture);
    QFETCH(QString, status);
    QFETCH(bool, nodeSynced);
    QFETCH(bool, knownProblemId);
    QFETCH(QString, tempId);
    QFETCH(QString, listed);
    QFETCH(QString, expectedStatus);
    QFETCH(QString, expectedProblem);
    QFETCH(QString, expectedError);
    // Two different ids, so that the result tells whether the mapping or the server's list was
    // used.
    const Uuid mapped = Uuid::fromText(uuidText(501)), fromServer = Uuid::fromText(uuidText(502));
    Store s;
    PendingMediaUpload u = upload(uuidText(20));
    if (lecture) {
      u.deltaType = DeltaType::introBody;
      u.problemContentTempId.reset();
    } else {
      u.problemContentTempId = tempId;
    }
    // The status text of a row must be the name of a status, since the looked-up value is
    // dereferenced unchecked.
    u.status = *pendingMediaStatusNamed(status);
    if (status == QLatin1String("failed")) u.error = QStringLiteral("boom");
    if (knownProblemId) u.problemContentId = kProblemA;
    s.media().registerUpload(u);

    // The mapping holds temp-1 in every row, so a row opts in or out through its temp id alone.
    ProblemIdMapping mapping;
    mapping.insert(QStringLiteral("temp-1"), mapped);
    ServerPendingUploads serverPending;
    // A key listed with no id is not the same as a key that is absent: the first moves a question
    // to waitingForProblemId, the second leaves it as it was.
    if (listed == QLatin1String("null")) serverPending.insert(u.embedUuid, std::nullopt);
    if (listed == QLatin1String("id")) serverPending.insert(u.embedUuid, fromServer);
    QSet<Uuid> synced;
    if (nodeSynced) synced.insert(kNodeA);
    s.media().applySyncResult(mapping, serverPending, synced);

    const PendingMediaUpload after = s.at(u.embedUuid);
    QCOMPARE(memberName(after.status), expectedStatus);
    const std::optional<Uuid> problem = expectedProblem == QLatin1String("mapped") ? std::optional(mapped)
                                        : expectedProblem == QLatin1String("listed")
                                            ? std::optional(fromServer)
                                        : expectedProblem == QLatin1String("known") ? std::optional(kProblemA)
                                                                                    : std::nullopt;
    QCOMPARE(after.problemContentId, problem);
    // A missing error is read as empty text, which is how the rows write "no error".
    QCOMPARE(after.error.value_or(QString()), expectedError);
  }

  void aSyncThatChangesNothingWritesNothing() {
    Store s;
    s.media().registerUpload(upload(uuidText(21)));
    s.settle();
    // The file is deleted behind the store's back, so any later write of spectrum 1 would show by
    // creating it again. The empty sync result gives the entry nothing to move on, and the file
    // must stay away.
    QFile::remove(s.path(1));
    s.media().applySyncResult({}, {}, {});
    s.settle();
    QVERIFY(!QFileInfo::exists(s.path(1)));
  }

  // Four entries go through one publish: a failed lecture is made ready and loses its error, a
  // question with a mapped temp id is made ready and gets its id, a question unknown to the
  // mapping keeps waiting, and a running upload is not touched.
  void publishingRearmsWhatCanGoUp() {
    Store s;
    PendingMediaUpload failedLecture = upload(uuidText(30));
    failedLecture.deltaType = DeltaType::introBody;
    failedLecture.status = PendingMediaStatus::failed;
    failedLecture.error = QStringLiteral("x");
    PendingMediaUpload mappedQuestion = upload(uuidText(31));
    // The space at the end must not keep this temp id from matching "temp-1" in the mapping.
    mappedQuestion.problemContentTempId = QStringLiteral("temp-1 ");
    PendingMediaUpload unknownQuestion = upload(uuidText(32));
    unknownQuestion.problemContentTempId = QStringLiteral("nobody");
    unknownQuestion.status = PendingMediaStatus::waitingForProblemId;
    PendingMediaUpload uploading = upload(uuidText(33));
    uploading.status = PendingMediaStatus::uploading;
    for (const auto& u : {failedLecture, mappedQuestion, unknownQuestion, uploading})
      s.media().registerUpload(u);
    ProblemIdMapping mapping;
    mapping.insert(QStringLiteral("temp-1"), kProblemA);
    s.media().rearmForPublish(mapping);
    QCOMPARE(s.at(uuidText(30)).status, PendingMediaStatus::readyToUpload);
    QCOMPARE(s.at(uuidText(30)).error, std::nullopt);
    QCOMPARE(s.at(uuidText(31)).status, PendingMediaStatus::readyToUpload);
    QCOMPARE(s.at(uuidText(31)).problemContentId, std::optional(kProblemA));
    QCOMPARE(s.at(uuidText(32)).status, PendingMediaStatus::waitingForProblemId);
    QCOMPARE(s.at(uuidText(33)).status, PendingMediaStatus::uploading);
  }

  void onlyLectureBodiesAndKnownQuestionsAreUploadable() {
    Store s;
    PendingMediaUpload lecture = upload(uuidText(40));
    lecture.deltaType = DeltaType::introBody;
    lecture.status = PendingMediaStatus::readyToUpload;
    // Ready by its status but without a problem id, so it must be missing from uploadable().
    PendingMediaUpload unknown = upload(uuidText(41));
    unknown.status = PendingMediaStatus::readyToUpload;
    PendingMediaUpload known = upload(uuidText(42));
    known.status = PendingMediaStatus::readyToUpload;
    known.problemContentId = kProblemA;
    // A copy of the known question that differs only in key and status, so its absence from
    // uploadable() can come only from the running upload.
    PendingMediaUpload running = known;
    running.embedUuid = uuidText(43);
    running.status = PendingMediaStatus::uploading;
    for (const auto& u : {lecture, unknown, known, running}) s.media().registerUpload(u);
    QStringList keys;
    for (const auto& u : s.media().uploadable()) keys << u.embedUuid;
    QCOMPARE(keys, (QStringList{uuidText(40), uuidText(42)}));
    // The active count is wider than uploadable(): it also takes the question without an id and
    // the running upload.
    QCOMPARE(countActivePendingMedia(s.entries()), 4);
  }

  void aCommitRegistersItsUploadsAndHandsOnItsRecords() {
    Store s;
    std::vector<CosIndex> handed;
    int calls = 0;
    const auto onRecords = [&](const std::vector<CosIndex>& records) {
      ++calls;
      handed = records;
    };
    // A commit without records still registers its upload, but the callback is not called with an
    // empty list.
    s.media().registerCommit({{upload(uuidText(50))}, {}}, onRecords);
    QCOMPARE(calls, 0);
    CosIndex record;
    record.stringUuidKey = uuidText(51);
    record.contentType = QStringLiteral("image");
    s.media().registerCommit({{upload(uuidText(51))}, {record}}, onRecords);
    QCOMPARE(calls, 1);
    QCOMPARE(handed.at(0).stringUuidKey, uuidText(51));
    QCOMPARE(s.keys(), (QStringList{uuidText(50), uuidText(51)}));
  }

  void aViewOfOneEntryHearsOnlyOfThatEntry() {
    Store s;
    s.media().registerUpload(upload(uuidText(60)));
    s.media().registerUpload(upload(uuidText(61)));
    QObject owner;
    // Watches one key only. The spy and the owner are declared after the store and so are
    // destroyed before the container.
    auto* watched = s.container->watch(pendingMediaEntryProvider(uuidText(60)), &owner);
    QSignalSpy changes(watched, &state::Subscription::changed);
    s.media().markUploading(uuidText(61));
    s.media().remove(uuidText(61));
    // A change and even the removal of the neighbouring entry stay silent for this watcher.
    QCOMPARE(changes.count(), 0);
    s.media().markUploading(uuidText(60));
    // No event loop runs between the change and the count, so the signal must be sent within the
    // call itself.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(s.container->read(pendingMediaEntryProvider(uuidText(60)))->status,
             PendingMediaStatus::uploading);
  }

  void clearingASpectrumDropsItsEntriesAndFileOnly() {
    Store s;
    PendingMediaUpload other = upload(uuidText(71));
    other.spectrumId = 2;
    s.media().registerUpload(upload(uuidText(70)));
    s.media().registerUpload(other);
    s.settle();
    // The task is waited for directly, so the files must be gone when it is done, with no settle()
    // in between.
    QVERIFY(run(s.media().clearAll(1))->done);
    QVERIFY(!QFileInfo::exists(s.path(1)));
    // The bytes lie in a .bin file named after the entry's embedUuid, and clearing must remove it
    // along with the JSON file.
    QVERIFY(!QFileInfo::exists(s.file->directory() + "/" + uuidText(70) + ".bin"));
    QVERIFY(QFileInfo::exists(s.path(2)));
    QCOMPARE(s.keys(), QStringList{uuidText(71)});
  }
};

// The test needs an event loop for the tasks but no windows, so the main without a GUI is enough.
QTEST_GUILESS_MAIN(PendingMediaStoreTest)
#include "test_pending_media_store.moc"
