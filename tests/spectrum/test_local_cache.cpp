// The mind-map local cache file: its exact form, what the reader refuses, and writes that leave the file
// whole.
#include <QtTest>

#include "../client/await_task.h"
#include "runtime/protocol_text.h"
#include "spectrum/document/local_cache.h"
#include "tree_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::idOf;

namespace {

// Builds a working copy in which everything but the tree and the version is fixed, with copy id
// 1001 and spectrum id 1. Two calls with the same arguments must therefore compare equal, and the
// tests rely on this when they call it again to get the expected value. The default version 3
// matches the version that most encode calls here pass.
EditSpectrum editCopy(const QString& tree, qint64 version = 3) {
  const test::Tree t = test::parseTree(tree);
  return EditSpectrum{.id = 1001,
                      .spectrumId = 1,
                      .spectrum = Spectrum{.id = 1,
                                           .spectrumName = QStringLiteral("题谱"),
                                           .nodes = t.nodes,
                                           .rootNodeOrder = t.roots,
                                           .spectrumVersion = version},
                      .ownerId = idOf("owner")};
}

// The encoded file with one member replaced (or removed, for a null replacement with remove set).
QByteArray withMember(const char* key, const Json& value, bool remove = false) {
  // Starting from a file the reader accepts means that a refused row can be blamed on the one
  // member changed.
  Json object = parseJson(MindmapLocalCache::encode(editCopy("A"), std::nullopt, 1, 3, {}));
  if (remove) {
    object.erase(key);
  } else {
    // A null value is stored here as JSON null, which is not the same as an absent member, so
    // removal needs its own flag.
    object[key] = value;
  }
  return dumpJson(object);
}

}  // namespace

// The first tests call encode and decode on text alone. The later ones run a cache over a
// temporary folder, where each call gives a task that test::run waits for.
class TestLocalCache : public QObject {
  Q_OBJECT

 private slots:
  void fileHasTheFixedForm() {
    const EditSpectrum working = editCopy("A(B)");
    const QByteArray text = MindmapLocalCache::encode(working, working, 1, 3, {idOf("B"), idOf("A")});
    const Json object = parseJson(text);
    QStringList keys;
    // The lists are compared in order, and the expected one is not alphabetical, so this also
    // needs Json to keep members in the order in which they were read.
    for (auto it = object.begin(); it != object.end(); ++it) keys << QString::fromStdString(it.key());
    QCOMPARE(keys, (QStringList{"schemaVersion", "spectrumId", "spectrumVersion", "savedAt", "pendingNodeIds",
                                "editSpectrum", "remoteBaseline"}));
    QVERIFY(!text.contains('\n'));
    // Parsing and dumping again must change nothing, so stray spaces or another way of escaping
    // would fail here.
    QCOMPARE(text, dumpJson(object));  // byte for byte the compact JSON form
    QVERIFY(object["schemaVersion"].is_number_integer());
    QStringList pending;
    for (const Json& id : object["pendingNodeIds"]) pending << QString::fromStdString(id.get<std::string>());
    // Comparing with a sorted copy avoids having to know which of the two ids comes first as text.
    QStringList sorted = pending;
    sorted.sort();
    QCOMPARE(pending, sorted);
    const QString savedAt = QString::fromStdString(object["savedAt"].get<std::string>());
    // The pattern is anchored at both ends: 2024-01-02T03:04:05.678 matches, while the same text
    // with a zone suffix such as Z, or without a fraction, does not.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d+$"))
                .match(savedAt)
                .hasMatch());
    QCOMPARE(object["editSpectrum"], working.toJson());
    // Without a baseline the member is left out; an unknown version is written as null.
    const Json bare = parseJson(MindmapLocalCache::encode(working, std::nullopt, 1, std::nullopt, {}));
    QVERIFY(!bare.contains("remoteBaseline"));
    QVERIFY(bare["spectrumVersion"].is_null());
  }

  // Most rows change one thing in an accepted file. The second column says only whether an entry
  // comes back, not what is in it.
  void readerRules_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("as written") << MindmapLocalCache::encode(editCopy("A"), std::nullopt, 1, 3, {}) << true;
    QTest::newRow("schema as text") << withMember("schemaVersion", "2") << false;
    // The value is a double, so this row checks the kind of number and not just its size.
    QTest::newRow("schema as 2.0") << withMember("schemaVersion", 2.0) << false;
    QTest::newRow("a newer schema") << withMember("schemaVersion", 3) << false;
    // The reader is asked for spectrum 1, so a file that names spectrum 2 is refused even though
    // the rest of it is sound.
    QTest::newRow("another spectrum's file") << withMember("spectrumId", 2) << false;
    // Null is what encode writes for an unknown version, so the reader has to take it back.
    QTest::newRow("version null") << withMember("spectrumVersion", nullptr) << true;
    QTest::newRow("version as text") << withMember("spectrumVersion", "3") << false;
    QTest::newRow("no savedAt") << withMember("savedAt", nullptr, true) << false;
    QTest::newRow("savedAt no date") << withMember("savedAt", "yesterday") << false;
    // One element of the wrong type refuses the whole file; the list is not filtered.
    QTest::newRow("pending ids with a number") << withMember("pendingNodeIds", Json::array({1})) << false;
    QTest::newRow("working copy not an object") << withMember("editSpectrum", "x") << false;
    // Unlike the row before, this is an object, but its id is text, so it fails only when the copy
    // itself is read.
    QTest::newRow("working copy unreadable")
        << withMember("editSpectrum", Json::object({{"id", "x"}})) << false;
    // The baseline is optional, so a bad one costs only itself and the working copy is still
    // delivered.
    QTest::newRow("a broken baseline is dropped") << withMember("remoteBaseline", "x") << true;
    // A member given twice counts with its last value.
    const QByteArray written = MindmapLocalCache::encode(editCopy("A"), std::nullopt, 1, 3, {});
    // Inserting at size - 1 puts the text just before the closing brace, so the file names
    // spectrum 1 first and 2 last, and 2 counts.
    QTest::newRow("id twice, the last another's")
        << QByteArray(written).insert(written.size() - 1, ",\"spectrumId\":2") << false;
    // Position 1 is just after the opening brace. Here 2 comes first and the written 1 comes last,
    // so the file is accepted.
    QTest::newRow("id twice, the last this one's")
        << QByteArray(written).insert(1, "\"spectrumId\":2,") << true;
    // The unknown member holds a nested list and object, so the reader must skip a whole value and
    // not just one token.
    QTest::newRow("an unknown member") << QByteArray(written).insert(1, "\"later\":[{\"a\":1}],") << true;
    QTest::newRow("not JSON") << QByteArray("{\"schemaVersion\": 2,") << false;
    QTest::newRow("a JSON list") << QByteArray("[]") << false;
  }
  void readerRules() {
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    // A refusal is an empty optional, even for text that is not JSON at all.
    QCOMPARE(MindmapLocalCache::decode(text, 1).has_value(), accepted);
    // The reader's way, the working copy read beside the rest, keeps the same rules.
    QCOMPARE(MindmapLocalCache::decode(text, 1, true).has_value(), accepted);
  }

  // Read beside the rest, a baseline of the working copy's text is that copy; one that differs, or a
  // working copy given again after it, is read as written.
  void theReaderGivesWhatIsWritten_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("baseline");
    const QByteArray same = MindmapLocalCache::encode(editCopy("A(B)"), editCopy("A(B)"), 1, 3, {});
    QTest::newRow("baseline as the copy") << same << u"A(B)"_qs << u"A(B)"_qs;
    QTest::newRow("baseline behind") << MindmapLocalCache::encode(editCopy("A(B)"), editCopy("A"), 1, 3, {})
                                     << u"A(B)"_qs << u"A"_qs;
    // The raw text goes in before the closing brace, so the file holds editSpectrum twice, first
    // A(B) and last C. The working copy must become C while the baseline, equal to the first copy,
    // must stay A(B).
    const QByteArray again = writeJsonText(editCopy("C"));
    QTest::newRow("the copy again after an equal baseline")
        << QByteArray(same).insert(same.size() - 1, ",\"editSpectrum\":" + again) << u"C"_qs << u"A(B)"_qs;
  }
  void theReaderGivesWhatIsWritten() {
    QFETCH(QByteArray, text);
    QFETCH(QString, working);
    QFETCH(QString, baseline);
    for (const bool sideBySide : {false, true}) {
      const auto entry = MindmapLocalCache::decode(text, 1, sideBySide);
      // Checked first because the comparisons below dereference both the entry and its baseline.
      QVERIFY(entry && entry->copy.remoteBaseline);
      QCOMPARE(entry->copy.editSpectrum, editCopy(working));
      QCOMPARE(*entry->copy.remoteBaseline, editCopy(baseline));
    }
  }

  void pendingIdsAreLowerCasedAndCollapsed() {
    const QString upper = idOf("A").text().toUpper();
    // Two spellings of one id go in, upper and lower case, and a set with a single id comes out.
    const auto ids = MindmapLocalCache::parsePendingNodeIds(
        Json::array({toStdString(upper), toStdString(idOf("A").text())}));
    QVERIFY(ids);
    QCOMPARE(*ids, (IdSet{idOf("A")}));
  }

  void unsyncedChanges_data() {
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("baseline");
    QTest::addColumn<bool>("retitled");
    QTest::addColumn<bool>("unsynced");
    QTest::newRow("pending ids") << true << false << false << true;
    // The title does differ here, but with no baseline there is nothing to compare it with, so
    // only pending ids could make the entry unsynced.
    QTest::newRow("no baseline, nothing pending") << false << false << true << false;
    QTest::newRow("equal to its baseline") << false << true << false << false;
    QTest::newRow("a title changed since the baseline") << false << true << true << true;
  }
  void unsyncedChanges() {
    QFETCH(bool, pending);
    QFETCH(bool, baseline);
    QFETCH(bool, retitled);
    QFETCH(bool, unsynced);
    const EditSpectrum base = editCopy("A");
    EditSpectrum working = base;
    if (retitled) working.spectrum->nodes[0].title = QStringLiteral("A2");
    // The answer is asked of an entry that went through the file form, so it rests on what the
    // file keeps and not on the objects built above.
    const auto entry = MindmapLocalCache::decode(
        MindmapLocalCache::encode(working, baseline ? std::optional(base) : std::nullopt, 1, 3,
                                  pending ? IdSet{idOf("A")} : IdSet{}),
        1);
    QVERIFY(entry);
    QCOMPARE(entry->hasUnsyncedChanges(), unsynced);
  }

  void writeThenReadGivesTheCopyBack() {
    QTemporaryDir dir;
    MindmapLocalCache cache(dir.path());
    // Version 5 differs from the helper's default, so a version lost on the way would show.
    const EditSpectrum working = editCopy("A(B)", 5);
    // A finished task can still carry an error, as the failed write further down shows, so the
    // proof that the file was written is the read that follows.
    QVERIFY(test::run(cache.write(working, editCopy("A"), 1, 5, {idOf("B")}))->done);
    const auto read = test::run(cache.read(1));
    QVERIFY(read->done);
    const std::optional<MindmapLocalCacheEntry> entry = read->get();
    QVERIFY(entry);
    QCOMPARE(entry->spectrumVersion, std::optional<qint64>(5));
    QCOMPARE(entry->copy.editSpectrum, working);
    QCOMPARE(entry->pendingNodeIds(), (IdSet{idOf("B")}));
    QVERIFY(entry->copy.remoteBaseline);
    QVERIFY(!QFile::exists(cache.fileFor(1) + QStringLiteral(".tmp")));
    // A spectrum with no file gives an empty result.
    QVERIFY(!test::run(cache.read(2))->get());
  }

  void aRejectedFileStaysAsItIs() {
    QTemporaryDir dir;
    MindmapLocalCache cache(dir.path());
    QFile file(cache.fileFor(1));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{broken");
    // Closing flushes the bytes to disk before the cache reads the file.
    file.close();
    // readDetailed tells a file that was there but refused from one that does not exist; both have
    // no entry.
    const auto read = test::run(cache.readDetailed(1));
    QVERIFY(!read->get().entry);
    QVERIFY(read->get().rejectedFile);
    QFile again(cache.fileFor(1));
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), QByteArray("{broken"));
    // The backup gives the path of a copy, which must hold the refused bytes unchanged.
    const auto backup = test::run(cache.backUp(1))->get();
    QVERIFY(backup);
    QFile copy(*backup);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("{broken"));
  }

  void aFailedWriteLeavesTheFileWhole() {
    QTemporaryDir dir;
    MindmapLocalCache cache(dir.path());
    QVERIFY(test::run(cache.write(editCopy("A"), std::nullopt, 1, 3))->done);
    // The lambda's file object closes on return, so no handle is open on the cache file during the
    // next write.
    const QByteArray before = [&] {
      QFile f(cache.fileFor(1));
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();
    // A folder where the temporary file would go makes the write fail before anything is renamed.
    QVERIFY(QDir().mkpath(cache.fileFor(1) + QStringLiteral(".tmp")));
    // The tree differs from the first one, so a write that did get through would change the bytes
    // compared below.
    const auto failed = test::run(cache.write(editCopy("A(B)"), std::nullopt, 1, 3));
    // The failure arrives as a finished task with its error set, so callers must look at both.
    QVERIFY(failed->done);
    QVERIFY(failed->error);
    QFile after(cache.fileFor(1));
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
  }
};

// The macro supplies main and runs the private slots. The moc file is included because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestLocalCache)
#include "test_local_cache.moc"
