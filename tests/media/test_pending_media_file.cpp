// The cache file of pending media: its exact form, what a restore takes from it and what it refuses, and
// which data files a write touches.
#include <sys/stat.h>

#include <QTest>

#include "media/pending_media_cache_file.h"
#include "media_fixtures.h"

using namespace vorlen;
using namespace vorlen::media;
using namespace vorlen::test;

namespace {

// Gives 0 when the file cannot be examined. Tests compare two results: the same inode means the
// data file was left in place, another one means that a new file took its place.
ino_t inodeOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_ino;
}

// Keeps the order in which the object holds its keys, so comparing with a list checks the order as
// well as the names.
QStringList keysOf(const Json& object) {
  QStringList keys;
  for (const auto& [key, value] : object.items()) keys << toQString(key);
  return keys;
}

// A cache file of spectrum 1 around the given upload objects.
QByteArray fileWith(const QByteArray& uploads, const QByteArray& extra = {}) {
  // The uploads text is pasted in unchecked, so a row can pass something that is no list. The
  // exact spelling of the head matters, because rows replace "schemaVersion":1 and "spectrumId":1,
  // as text.
  return R"({"schemaVersion":1,"spectrumId":1,"savedAt":"2026-01-01T00:00:00.000Z","uploads":)" + uploads +
         R"(,"problemIdMapping":{})" + extra + "}";
}

QByteArray uploadObject(const QString& embedUuid, const QByteArray& overrides = {}) {
  // The entry says spectrum 9 while the file says 1. This shows which of the two a restore takes,
  // and keeps a text replacement of "spectrumId":1, from touching the entries.
  QByteArray object =
      R"({"embedUuid":")" + embedUuid.toUtf8() +
      R"(","nodeId":"A1A1A1A1-0000-4000-8000-000000000001","spectrumId":9,)"
      R"("problemContentTempId":"temp-1","problemContentId":null,"deltaType":"problemContent",)"
      R"("kind":"image","contentType":"image/png","fileName":"a.png","localPath":null,)"
      R"("bytesFileName":null,"status":"awaitingSync","error":null})";
  // Overrides replace top-level fields one by one. A null override leaves the key present with a
  // null value; a test that needs the key absent has to erase it itself.
  if (!overrides.isEmpty()) {
    Json json = parseJson(object);
    const Json changes = parseJson(overrides);
    for (const auto& [key, value] : changes.items()) json[key] = value;
    object = dumpJson(json);
  }
  return object;
}

}  // namespace

// The member directory is shared by the tests that use folder(); the others make a directory of
// their own, so that data files left by one test cannot influence another.
class PendingMediaFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Only the path is formed here, the folder is not created; the first write into it has to do
  // that.
  QString folder() const { return dir_.filePath(QStringLiteral("pending_media_cache")); }

 private slots:
  void writesTheFileInItsFixedForm() {
    PendingMediaCacheFile file(folder());
    PendingMediaUpload withBytes = upload(uuidText(1));
    withBytes.problemContentId = kProblemA;
    // The bytes are present but empty. Such an upload gets no data file, so its bytesFileName must
    // be null below.
    PendingMediaUpload emptyBytes = upload(uuidText(2), QByteArray(""));
    emptyBytes.localPath = QStringLiteral("/home/a/clip.mp4");
    emptyBytes.kind = PendingMediaKind::video;
    emptyBytes.status = PendingMediaStatus::failed;
    emptyBytes.error = QStringLiteral("上传确认失败");
    ProblemIdMapping mapping;
    mapping.insert(QStringLiteral("temp-1"), kProblemA);
    file.write(mapping, 1, {withBytes, emptyBytes});

    const Json root = readJsonFile(file.filePathOf(1));
    QCOMPARE(keysOf(root),
             (QStringList{"schemaVersion", "spectrumId", "savedAt", "uploads", "problemIdMapping"}));
    // Comparing the dumped text also tells types apart: the number 1 dumps as 1, the string as "1"
    // with its quotes.
    QCOMPARE(dumpJson(root["schemaVersion"]), dumpJson(Json(1)));
    QCOMPARE(dumpJson(root["spectrumId"]), dumpJson(Json(1)));
    // The time of saving differs on each run, so it is only checked to parse as a UTC time.
    QVERIFY(Timestamp::parseIso(toQString(root["savedAt"].get<std::string>())).isUtc());
    QCOMPARE(dumpJson(root["problemIdMapping"]),
             dumpJson(parseJson(R"({"temp-1":"c3c3c3c3-0000-4000-8000-000000000003"})")));
    const Json& first = root["uploads"][0];
    QCOMPARE(keysOf(first), (QStringList{"embedUuid", "nodeId", "spectrumId", "problemContentTempId",
                                         "problemContentId", "deltaType", "kind", "contentType", "fileName",
                                         "localPath", "bytesFileName", "status", "error"}));
    // The data file is named after the embed key with ".bin" added, which is how a later write or
    // remove finds it.
    QCOMPARE(dumpJson(first["bytesFileName"]), dumpJson(Json(toStdString(uuidText(1) + ".bin"))));
    QCOMPARE(dumpJson(first["problemContentId"]), dumpJson(Json("c3c3c3c3-0000-4000-8000-000000000003")));
    QCOMPARE(dumpJson(first["deltaType"]), dumpJson(Json("problemContent")));
    const Json& second = root["uploads"][1];
    QVERIFY(second["bytesFileName"].is_null());
    QCOMPARE(dumpJson(second["kind"]), dumpJson(Json("video")));
    QCOMPARE(dumpJson(second["status"]), dumpJson(Json("failed")));
    QCOMPARE(dumpJson(second["error"]), dumpJson(Json("上传确认失败")));
    // Exactly one data file may exist, that of the first upload; the empty one leaves none behind.
    QCOMPARE(QDir(folder()).entryList({"*.bin"}), QStringList{uuidText(1) + ".bin"});
  }

  void readsBackWhatItWrote() {
    PendingMediaCacheFile file(folder());
    PendingMediaUpload a = upload(uuidText(3));
    a.deltaType = DeltaType::introBody;
    a.node = kNodeB;
    // An absent optional has to come back absent, not as an empty text.
    a.problemContentTempId.reset();
    a.status = PendingMediaStatus::readyToUpload;
    PendingMediaUpload b = upload(uuidText(4), QByteArray());
    b.localPath = QStringLiteral("/tmp/b.png");
    file.write({}, 7, {a, b});
    // Restored uploads carry the spectrum they were read for, so the expected values are set to 7
    // after the write.
    a.spectrumId = b.spectrumId = 7;

    // A new object is used for reading, so the result can come only from the disk and not from
    // anything the writer remembers.
    const auto restored = PendingMediaCacheFile(folder()).read(7);
    QVERIFY(restored);
    QCOMPARE(restored->uploads.size(), size_t(2));
    QVERIFY(restored->uploads[0] == a);
    QVERIFY(restored->uploads[1] == b);
    QVERIFY(restored->mapping.empty());
  }

  void restoreTakesOnlyWhatIsSound_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("restored");  // "none": nothing at all
    QTest::addColumn<QString>("firstStatus");
    QTest::addColumn<QString>("firstError");

    const QString u1 = uuidText(11), u2 = uuidText(12);
    const QByteArray two = "[" + uploadObject(u1) + "," + uploadObject(u2) + "]";
    // "none" means that read() gives no result. An empty list is a different outcome: a result
    // without uploads that still has a mapping.
    const QStringList none{"none"};
    QTest::newRow("as written") << fileWith(two) << QStringList{u1, u2} << "awaitingSync"
                                << "";
    QTest::newRow("other schema version")
        << QByteArray(fileWith(two)).replace(R"("schemaVersion":1)", R"("schemaVersion":2)") << none << ""
        << "";
    QTest::newRow("another spectrum")
        << QByteArray(fileWith(two)).replace(R"("spectrumId":1,)", R"("spectrumId":2,)") << none << ""
        << "";
    QTest::newRow("uploads not a list") << fileWith(R"({})") << none << ""
                                        << "";
    QTest::newRow("not JSON") << QByteArray("{\"schemaVersion\":1,") << none << ""
                              << "";
    QTest::newRow("not an object") << QByteArray("[1,2]") << none << ""
                                   << "";
    // An unknown name costs only its own entry; the sound second entry is still restored.
    QTest::newRow("unknown kind is skipped")
        << fileWith("[" + uploadObject(u1, R"({"kind":"audio"})") + "," + uploadObject(u2) + "]")
        << QStringList{u2} << "awaitingSync"
        << "";
    QTest::newRow("unknown status is skipped")
        << fileWith("[" + uploadObject(u1, R"({"status":"paused"})") + "," + uploadObject(u2) + "]")
        << QStringList{u2} << "awaitingSync"
        << "";
    QTest::newRow("missing delta type is skipped")
        << fileWith("[" + uploadObject(u1, R"({"deltaType":null})") + "," + uploadObject(u2) + "]")
        << QStringList{u2} << "awaitingSync"
        << "";
    // A value of the wrong JSON type is treated more strictly than an unknown name: the whole file
    // restores nothing, the sound entry included.
    QTest::newRow("a number as kind fails the file")
        << fileWith("[" + uploadObject(u1, R"({"kind":1})") + "," + uploadObject(u2) + "]") << none << ""
        << "";
    // The bad entry comes second here, so the entry already read before it must be dropped too.
    QTest::newRow("a number as file name fails the file")
        << fileWith("[" + uploadObject(u2) + "," + uploadObject(u1, R"({"fileName":5})") + "]") << none << ""
        << "";
    // The embed key becomes part of a file name, so an entry whose key is not a UUID is not taken.
    QTest::newRow("embed key that is no UUID is skipped")
        << fileWith("[" + uploadObject(QStringLiteral("../../etc")) + "," + uploadObject(u2) + "]")
        << QStringList{u2} << "awaitingSync"
        << "";
    // The whole entry is dropped, not just its data reference, although a data file with the right
    // name exists for this key.
    QTest::newRow("data file of another name is skipped")
        << fileWith("[" + uploadObject(u1, R"({"bytesFileName":"../outside.bin"})") + "," + uploadObject(u2) +
                    "]")
        << QStringList{u2} << "awaitingSync"
        << "";
    // An upload cannot still be running after a restart. An empty path counts as no path, so with
    // no data either there is nothing to send again, and the entry becomes failed with the message
    // for that.
    QTest::newRow("interrupted upload without data nor path fails")
        << fileWith("[" + uploadObject(u1, R"({"status":"uploading","localPath":""})") + "]")
        << QStringList{u1} << "failed" << QString::fromUtf8(kInterruptedUploadLostMessage);
    // The path allows another attempt, and the old error "e" is cleared along with the status
    // change.
    QTest::newRow("interrupted upload with a path is ready again")
        << fileWith("[" + uploadObject(u1, R"({"status":"uploading","localPath":"/x.png","error":"e"})") +
                    "]")
        << QStringList{u1} << "readyToUpload"
        << "";
    // DATA is a placeholder that the test body replaces with the name of the data file it has
    // written. The path is null here, so the data alone makes the upload ready.
    QTest::newRow("interrupted upload with its data file is ready again")
        << fileWith("[" + uploadObject(u1, R"({"status":"uploading","bytesFileName":"DATA"})") + "]")
        << QStringList{u1} << "readyToUpload"
        << "";
    // A mapping by itself is worth restoring. The number under "n" does not fail the file, and the
    // id in capitals is expected in lower case.
    QTest::newRow("only a mapping")
        << QByteArray(fileWith("[]"))
               .replace(R"("problemIdMapping":{})",
                        R"("problemIdMapping":{"t":"C3C3C3C3-0000-4000-8000-000000000003","n":1})")
        << QStringList{} << ""
        << "";
    // The only entry is skipped and the mapping is empty, so the outcome is no result and not an
    // empty one.
    QTest::newRow("nothing kept and no mapping")
        << fileWith("[" + uploadObject(u1, R"({"kind":"audio"})") + "]") << none << ""
        << "";
  }

  void restoreTakesOnlyWhatIsSound() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, restored);
    QFETCH(QString, firstStatus);
    QFETCH(QString, firstError);
    QTemporaryDir dir;
    PendingMediaCacheFile file(dir.path());
    // This is the data file of the first key, u1 in the rows. It exists for every row, but only a
    // row that names it in bytesFileName refers to it.
    const QString dataName = uuidText(11) + ".bin";
    writeFile(dir.filePath(dataName), "bytes");
    writeFile(file.filePathOf(1), content.replace("DATA", dataName.toUtf8()));

    const auto result = file.read(1);
    if (restored == QStringList{"none"}) {
      QVERIFY(!result);
      return;
    }
    QVERIFY(result);
    QStringList keys;
    for (const auto& u : result->uploads) {
      keys << u.embedUuid;
      // The entries say 9, so this proves that the spectrum asked for wins.
      QCOMPARE(u.spectrumId, 1);
      QCOMPARE(u.node, kNodeA);
    }
    QCOMPARE(keys, restored);
    // Only the mapping row gets here with an empty list; it must return before the checks below
    // index the first upload.
    if (restored.isEmpty()) {
      QCOMPARE(result->mapping.find(QStringLiteral("t"))->text(), u"c3c3c3c3-0000-4000-8000-000000000003"_qs);
      return;
    }
    QCOMPARE(memberName(result->uploads[0].status), firstStatus);
    QCOMPARE(result->uploads[0].error.value_or(QString()), firstError);
  }

  void missingTypeAndNameTakeTheirDefaults() {
    QTemporaryDir dir;
    PendingMediaCacheFile file(dir.path());
    Json object = parseJson(uploadObject(uuidText(21)));
    // The two fields are missing in different ways, one key absent and the other null; both must
    // lead to the default.
    object.erase("contentType");
    object["fileName"] = nullptr;
    writeFile(file.filePathOf(1), fileWith("[" + dumpJson(object) + "]"));
    const auto result = file.read(1);
    QVERIFY(result);
    QCOMPARE(result->uploads[0].contentType, u"application/octet-stream"_qs);
    QCOMPARE(result->uploads[0].fileName, u"media"_qs);
  }

  // A file that is there but restores nothing for damage (not for being another version's or another
  // spectrum's) is told apart, with the uploads its text still names.
  void damageIsToldFromForeignAndSound_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QStringList>("named");  // "key:fileName" of each named upload

    const QString u1 = uuidText(21), u2 = uuidText(22);
    const QByteArray two = "[" + uploadObject(u1) + "," + uploadObject(u2, R"({"fileName":"b.png"})") + "]";
    const QByteArray whole = fileWith(two);
    QTest::newRow("sound") << whole << false << QStringList{};
    // A skipped entry is a normal outcome, so the file does not count as damaged even though
    // nothing is restored from it.
    QTest::newRow("sound, entries skipped")
        << fileWith("[" + uploadObject(u1, R"({"kind":"audio"})") + "]") << false << QStringList{};
    QTest::newRow("other schema version")
        << QByteArray(whole).replace(R"("schemaVersion":1)", R"("schemaVersion":2)") << false
        << QStringList{};
    QTest::newRow("another spectrum")
        << QByteArray(whole).replace(R"("spectrumId":1,)", R"("spectrumId":2,)") << false << QStringList{};
    QTest::newRow("empty") << QByteArray() << true << QStringList{};
    // The name has 5 characters; 7 also keeps its closing quote and comma. The text ends inside
    // the second object, yet both names are complete and must be found.
    QTest::newRow("cut short in the second entry")
        << whole.left(whole.indexOf("b.png") + 7) << true << QStringList{u1 + ":a.png", u2 + ":b.png"};
    // The last "fileName" key belongs to the second entry, and the leading quote keeps
    // bytesFileName from matching. The cut leaves that entry its key but no name, hence the empty
    // part after the colon.
    QTest::newRow("cut before the second file name")
        << whole.left(whole.lastIndexOf("\"fileName\"")) << true << QStringList{u1 + ":a.png", u2 + ":"};
    QTest::newRow("wrong shape") << QByteArray("[1,2]") << true << QStringList{};
    QTest::newRow("uploads not a list") << fileWith(R"({})") << true << QStringList{};
    // This text is valid JSON and only the type of kind is wrong; the upload can still be named.
    QTest::newRow("a number as kind")
        << fileWith("[" + uploadObject(u1, R"({"kind":1})") + "]") << true << QStringList{u1 + ":a.png"};
  }
  void damageIsToldFromForeignAndSound() {
    QFETCH(QByteArray, content);
    QFETCH(bool, damaged);
    QFETCH(QStringList, named);
    PendingMediaCacheFile file(folder());
    // The content is written directly, not through write(), so the test has to make sure that the
    // folder exists.
    QVERIFY(QDir().mkpath(folder()));
    QFile out(file.filePathOf(1));
    // Every row uses the same file, so the content of the row before must be cut off.
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
    // Closing flushes the content to the file before it is read through another handle.
    out.close();
    const std::optional<DamagedPendingList> found = file.readDamaged(1);
    QCOMPARE(found.has_value(), damaged);
    // With no result the list stays empty, which is what rows without damage expect. A missing
    // file name is shown as an empty text.
    QStringList seen;
    if (found)
      for (const NamedPendingUpload& upload : found->named)
        seen << upload.embedUuid + ":" + upload.fileName.value_or(QString());
    QCOMPARE(seen, named);
  }

  void dataFileIsWrittenOnlyWhenMissingOrChanged() {
    QTemporaryDir dir;
    PendingMediaCacheFile file(dir.path());
    PendingMediaUpload u = upload(uuidText(31), QByteArray(4096, 'x'));
    const QString data = dir.filePath(uuidText(31) + ".bin");
    file.write({}, 1, {u});
    const ino_t first = inodeOf(data);
    QVERIFY(first != 0);

    // Only the status differs, so the list is written again while the data file must stay the same
    // one.
    file.write({}, 1, {u.withStatus(PendingMediaStatus::readyToUpload)});
    QCOMPARE(inodeOf(data), first);
    // Equal bytes in another buffer (read back after a restart) are no change either.
    PendingMediaCacheFile afterRestart(dir.path());
    const auto restored = afterRestart.read(1);
    afterRestart.write({}, 1, restored->uploads);
    QCOMPARE(inodeOf(data), first);

    // The new bytes have the same length as the old, so the change can be noticed only by content
    // and not by size.
    u.bytes = QByteArray(4096, 'y');
    file.write({}, 1, {u});
    QVERIFY(inodeOf(data) != first);
    QCOMPARE(PendingMediaCacheFile(dir.path()).read(1)->uploads[0].bytes, u.bytes);

    // The file vanishes without the object being told. Unchanged bytes alone are therefore no
    // reason to skip the write; the file must also still exist.
    QFile::remove(data);
    file.write({}, 1, {u});
    QVERIFY(QFileInfo::exists(data));
  }

  void aWriteDeletesTheDataFilesItDrops() {
    QTemporaryDir dir;
    PendingMediaCacheFile file(dir.path());
    const PendingMediaUpload a = upload(uuidText(41)), b = upload(uuidText(42));
    file.write({}, 1, {a, b});
    QVERIFY(QFileInfo::exists(dir.filePath(uuidText(42) + ".bin")));
    PendingMediaUpload bWithoutBytes = b;
    // The upload stays in the list and loses only its bytes, which must be enough to delete its
    // data file.
    bWithoutBytes.bytes.reset();
    file.write({}, 1, {a, bWithoutBytes});
    QVERIFY(!QFileInfo::exists(dir.filePath(uuidText(42) + ".bin")));
    // An empty list drops the remaining upload, and its data file goes with it.
    file.write({}, 1, {});
    QVERIFY(!QFileInfo::exists(dir.filePath(uuidText(41) + ".bin")));
  }

  void removeDeletesTheFileAndOnlyTheDataFilesOfTheSafeForm() {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("cache"));
    PendingMediaCacheFile file(dir.filePath(QStringLiteral("cache")));
    // This file lies one level above the cache folder, exactly where "../outside.bin" leads from
    // there.
    writeFile(dir.filePath(QStringLiteral("outside.bin")), "keep");
    writeFile(dir.filePath(QStringLiteral("cache/") + uuidText(51) + ".bin"), "go");
    // One entry names its own data file and the other a path out of the folder. BIN is replaced
    // afterwards because the raw string cannot hold a computed name.
    writeFile(file.filePathOf(1),
              fileWith("[" +
                       uploadObject(uuidText(51), R"({"bytesFileName":"BIN"})")
                           .replace("BIN", (uuidText(51) + ".bin").toUtf8()) +
                       "," + uploadObject(uuidText(52), R"({"bytesFileName":"../outside.bin"})") + "]"));
    file.remove(1);
    QVERIFY(!QFileInfo::exists(file.filePathOf(1)));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("cache/") + uuidText(51) + ".bin")));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("outside.bin"))));
    file.remove(1);  // a missing file is no failure
  }

  void temporaryIdsFindTheirProblem_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("found");  // index of the entry, -1 for none
    // Both keys equal "t" once trimmed, but the exact match must win, so the answer is entry 0.
    QTest::newRow("exact key") << QStringList{" t ", "t"} << " t " << 0;
    QTest::newRow("spaces around the asked id") << QStringList{"x", "t"} << "  t " << 1;
    // Stored keys are trimmed as well. Two of them match here, and the earlier one, entry 1, is
    // expected.
    QTest::newRow("spaces around the stored key") << QStringList{"x", " t\t", "t "} << "t" << 1;
    // Trimmed, both sides would be empty and equal; a blank id must still find nothing.
    QTest::newRow("blank id") << QStringList{" "} << "  " << -1;
    QTest::newRow("unknown") << QStringList{"a"} << "b" << -1;
    QTest::newRow("empty mapping") << QStringList{} << "t" << -1;
  }

  void temporaryIdsFindTheirProblem() {
    QFETCH(QStringList, keys);
    QFETCH(QString, asked);
    QFETCH(int, found);
    ProblemIdMapping mapping;
    // Each entry gets an id made from its index, so the id found tells which entry matched: entry
    // 1 gives uuidText(101).
    for (int i = 0; i < keys.size(); ++i) mapping.insert(keys[i], Uuid::fromText(uuidText(100 + i)));
    const std::optional<Uuid> id = lookupByKeyOrTrimmed(mapping, asked);
    QCOMPARE(id, found < 0 ? std::nullopt : std::optional(Uuid::fromText(uuidText(100 + found))));
    QCOMPARE(lookupByKeyOrTrimmed(mapping, std::nullopt), std::nullopt);
  }

  void copiesChangeOnlyWhatTheySay() {
    PendingMediaUpload u = upload(uuidText(61));
    u.error = QStringLiteral("old");
    // withStatus drops the old error and takes the given problem id, while the bytes carry over.
    const auto ready = u.withStatus(PendingMediaStatus::readyToUpload, kProblemA);
    QCOMPARE(ready.status, PendingMediaStatus::readyToUpload);
    QCOMPARE(ready.problemContentId, std::optional(kProblemA));
    QCOMPARE(ready.error, std::nullopt);
    QCOMPARE(ready.bytes, u.bytes);
    // The error argument has three cases: left out it keeps the old error, an empty optional
    // clears it, and a text replaces it. Each call starts again from u, whose error is still
    // "old".
    QCOMPARE(u.withStatusAndError(PendingMediaStatus::failed).error, std::optional<QString>(u"old"_qs));
    QCOMPARE(u.withStatusAndError(PendingMediaStatus::failed, std::optional<QString>()).error, std::nullopt);
    QCOMPARE(u.withStatusAndError(PendingMediaStatus::failed, u"new"_qs).error,
             std::optional<QString>(u"new"_qs));
    // This form carries the type name in front, unlike memberName, whose bare "awaitingSync" is
    // compared in the restore test.
    QCOMPARE(textForm(PendingMediaStatus::waitingForProblemId), u"PendingMediaStatus.waitingForProblemId"_qs);
    QCOMPARE(textForm(PendingMediaKind::video), u"PendingMediaKind.video"_qs);
    QCOMPARE(textForm(MediaDeltaTarget::content), u"MediaDeltaTarget.content"_qs);
    QCOMPARE(deltaTypeOf(MediaDeltaTarget::answer), DeltaType::problemAnswer);
  }
};

// These tests touch only files and values, so they run without a GUI application.
QTEST_GUILESS_MAIN(PendingMediaFileTest)
#include "test_pending_media_file.moc"
