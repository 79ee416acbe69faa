// What the guest demo keeps on the device: the stored forms byte for byte, tolerant reads of damaged or
// foreign values, the presented-directories fallback, and the values surviving a restart of the store.
#include <QTemporaryDir>
#include <QtTest>

#include "frame/prefs/settings_preferences.h"
#include "guest_demo/guest_demo_progress_store.h"

using namespace vorlen;

namespace {
// The tests check the progress store from both sides: they save through it and compare the raw
// text in the preferences, or put raw text there and see what the store loads. Most use in-memory
// preferences, and the restart test uses a file in a temporary directory. Every value sits under a
// key made from the demo's own key, so stores for different demos can share one set of
// preferences. Damaged text has to load as an empty set, a record with defaults or no record,
// depending on which part is damaged.
const QString kDemo = QStringLiteral("linear-relation-demo");

// The row's stored text under the walk's key reads as the expected record (in its stored form) or nothing.
template <typename Load>
void checkStoredRead(QString (GuestDemoProgressStore::*key)() const, Load load) {
  QFETCH(QString, stored);
  QFETCH(bool, present);
  QFETCH(QString, expectedJson);
  MemoryPreferences prefs;
  GuestDemoProgressStore store(prefs, kDemo);
  // Written past the store's save methods, so that text they would not produce can be tested.
  prefs.setValue((store.*key)(), stored);
  const auto progress = (store.*load)();
  QCOMPARE(progress.has_value(), present);
  // Comparing the whole stored form shows every default and every dropped field at once. Rows
  // without a record leave expectedJson empty, as it is not looked at.
  if (progress) QCOMPARE(QString::fromUtf8(dumpJson(progress->toJson())), expectedJson);
}

}  // namespace

class TestGuestDemoStore : public QObject {
  Q_OBJECT

 private slots:
  void storedFormsAreExact() {
    MemoryPreferences prefs;
    GuestDemoProgressStore store(prefs, kDemo);
    // Ids are stored in the set's order, which goes by character code: "B" (66), "a" (97), "b"
    // (98).
    store.saveDoneIds({"b", "a", "B"});
    // Key and text are spelled out here, not taken from the store, so a change to either that
    // would orphan values already on a device fails the test.
    QCOMPARE(prefs.getString("vorlen-guest-demo:linear-relation-demo"), QString(R"(["B","a","b"])"));

    GuestDemoReviewProgress review;
    review.track = GuestDemoReviewTrack::strict;
    review.currentNodeId = "q1";
    review.drillParentId = "c";
    // Pending children are a sequence and keep their order, q3 before q2, while the done ids z and
    // m come out sorted.
    review.pendingChildren = {"q3", "q2"};
    review.gate = GuestDemoReviewGate::awaitChoice;
    review.doneIds = {"z", "m"};
    store.saveReview(review);
    QCOMPARE(
        prefs.getString("vorlen-guest-demo:linear-relation-demo:review"),
        QString(
            R"({"track":"strict","currentNodeId":"q1","drillParentId":"c","pendingChildren":["q3","q2"],)"
            R"("gate":"awaitChoice","gatePassed":null,"doneIds":["m","z"],"showFlow":false,"complete":false})"));

    GuestDemoLearnProgress learn;
    learn.currentNodeId = "q1";
    learn.phase = GuestDemoLearnPhase::selfTest;
    learn.doneIds = {"y", "x"};
    store.saveLearn(learn);
    // An unset pending directory is left out of the learn record altogether, whereas the review
    // record writes its unset gatePassed as null.
    QCOMPARE(
        prefs.getString("vorlen-guest-demo:linear-relation-demo:learn"),
        QString(R"({"currentNodeId":"q1","phase":"selfTest","doneIds":["x","y"],"presentedDirectoryIds":[],)"
                R"("complete":false})"));
    // Once set, the pending directory appears between the presented ids and the complete flag.
    learn.pendingDirectoryId = "d";
    store.saveLearn(learn);
    QVERIFY(prefs.getString(store.learnKey())->contains(R"("pendingDirectoryId":"d","complete":false})"));

    QCOMPARE(store.loadReview(), review);
    QCOMPARE(store.loadLearn(), learn);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE(store.loadDoneIds(), (GuestDemoIdSet{"B", "a", "b"}));
  }

  void doneIdsReadTolerantly_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("unsorted array") << R"(["b","a"])" << QStringList{"a", "b"};
    // The number 3 becomes the text "3" and is kept beside "a"; one odd element does not discard
    // the list.
    QTest::newRow("numbers take their text form") << R"([3,"a"])" << QStringList{"3", "a"};
    QTest::newRow("object") << R"({"a":1})" << QStringList{};
    QTest::newRow("not json") << "[a, b" << QStringList{};
    QTest::newRow("empty text") << "" << QStringList{};
  }
  void doneIdsReadTolerantly() {
    QFETCH(QString, stored);
    QFETCH(QStringList, expected);
    MemoryPreferences prefs;
    prefs.setValue("vorlen-guest-demo:" + kDemo, stored);
    GuestDemoProgressStore store(prefs, kDemo);
    const GuestDemoIdSet ids = store.loadDoneIds();
    QCOMPARE(QStringList(ids.begin(), ids.end()), expected);
  }

  void foreignValueKindReadsAsNothing() {
    MemoryPreferences prefs;
    GuestDemoProgressStore store(prefs, kDemo);
    // The preferences can hold numbers and flags as well as text. Such a value is not converted: 7
    // does not become the id "7".
    prefs.setValue(store.doneIdsKey(), qint64(7));
    prefs.setValue(store.reviewKey(), true);
    QVERIFY(store.loadDoneIds().empty());
    QVERIFY(!store.loadReview());
  }

  void reviewReadsTolerantly_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expectedJson");
    // A finished review keeps nothing but its complete flag; the other fields are back at their
    // defaults.
    const QString finished =
        R"({"track":"robust","currentNodeId":"","drillParentId":null,"pendingChildren":[],"gate":"none",)"
        R"("gatePassed":null,"doneIds":[],"showFlow":false,"complete":true})";
    QTest::newRow("complete drops the rest")
        << R"({"complete":true,"track":"strict","doneIds":["a"],"currentNodeId":"q"})" << true << finished;
    // Each bad field falls back alone and the record survives: "sideways" gives robust, "open"
    // gives none, "yes" gives null and the number 1 gives false.
    QTest::newRow("unknown gate and track fall back")
        << R"({"currentNodeId":"q","track":"sideways","gate":"open","gatePassed":"yes","showFlow":1})" << true
        << R"({"track":"robust","currentNodeId":"q","drillParentId":null,"pendingChildren":[],"gate":"none",)"
           R"("gatePassed":null,"doneIds":[],"showFlow":false,"complete":false})";
    // The text "a" is not taken as a list of one. A gatePassed of false is a real value and stays
    // distinct from null.
    QTest::newRow("mistyped lists are empty")
        << R"({"currentNodeId":"q","pendingChildren":"a","doneIds":{"a":1},"gatePassed":false})" << true
        << R"({"track":"robust","currentNodeId":"q","drillParentId":null,"pendingChildren":[],"gate":"none",)"
           R"("gatePassed":false,"doneIds":[],"showFlow":false,"complete":false})";
    // Without a current node an unfinished walk has no place to resume, so the whole record is
    // dropped, valid track included.
    QTest::newRow("empty current node") << R"({"currentNodeId":"","track":"strict"})" << false << QString();
    QTest::newRow("missing current node") << R"({"track":"strict"})" << false << QString();
    QTest::newRow("array") << R"([1,2])" << false << QString();
    QTest::newRow("not json") << "{" << false << QString();
  }
  void reviewReadsTolerantly() {
    checkStoredRead(&GuestDemoProgressStore::reviewKey, &GuestDemoProgressStore::loadReview);
  }

  void learnReadsTolerantly_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expectedJson");
    // As with the review, complete wins over the other fields: phase "rate" returns to "check" and
    // the done id is gone.
    QTest::newRow("complete is the finished record")
        << R"({"complete":true,"currentNodeId":"q","phase":"rate","doneIds":["a"]})" << true
        << R"({"currentNodeId":"","phase":"check","doneIds":[],"presentedDirectoryIds":[],"complete":true})";
    // Stricter than the review's gate and track: an unknown or missing phase has no fallback and
    // discards the record.
    QTest::newRow("unknown phase is nothing")
        << R"({"currentNodeId":"q","phase":"nap"})" << false << QString();
    QTest::newRow("missing phase is nothing") << R"({"currentNodeId":"q"})" << false << QString();
    // The empty id is treated as unset, so it is missing from the expected text, and d2, d1 come
    // back sorted.
    QTest::newRow("empty pending directory is unset")
        << R"({"currentNodeId":"q","phase":"study","pendingDirectoryId":"","presentedDirectoryIds":["d2","d1"]})"
        << true
        << R"({"currentNodeId":"q","phase":"study","doneIds":[],"presentedDirectoryIds":["d1","d2"],"complete":false})";
    QTest::newRow("empty current node") << R"({"currentNodeId":"","phase":"check"})" << false << QString();
  }
  void learnReadsTolerantly() {
    checkStoredRead(&GuestDemoProgressStore::learnKey, &GuestDemoProgressStore::loadLearn);
  }

  void presentedDirectoriesFallBackToTheLearnWalk() {
    MemoryPreferences prefs;
    GuestDemoProgressStore store(prefs, kDemo);
    GuestDemoLearnProgress learn;
    learn.currentNodeId = "q";
    learn.presentedDirectoryIds = {"d1"};
    store.saveLearn(learn);
    // Saving the learn walk must not create this key, or the fallback below would not be
    // exercised.
    QVERIFY(!prefs.contains(store.presentedDirectoriesKey()));

    QCOMPARE(store.loadPresentedDirectories(), GuestDemoIdSet{"d1"});
    // The first read also copies what it found to the directories' own key, so later reads no
    // longer depend on the learn walk.
    QCOMPARE(prefs.getString(store.presentedDirectoriesKey()), QString(R"(["d1"])"));

    // Cleared: the key stays with an empty array and the learn walk is no longer consulted.
    store.clearPresentedDirectories();
    QCOMPARE(prefs.getString(store.presentedDirectoriesKey()), QString("[]"));
    // Clearing empties the list inside the learn record too, but the record itself stays and can
    // still be loaded.
    QVERIFY(store.loadLearn()->presentedDirectoryIds.empty());
    learn.presentedDirectoryIds = {"d9"};
    // Set directly, so that only the learn record names d9 while the directories' own key still
    // holds the empty array.
    prefs.setValue(store.learnKey(), QString::fromUtf8(dumpJson(learn.toJson())));
    QVERIFY(store.loadPresentedDirectories().empty());
  }

  void presentedDirectoriesSyncOnlyAnUnfinishedLearnWalk() {
    MemoryPreferences prefs;
    GuestDemoProgressStore store(prefs, kDemo);
    GuestDemoLearnProgress learn;
    learn.currentNodeId = "q";
    learn.phase = GuestDemoLearnPhase::rate;
    learn.doneIds = {"p"};
    store.saveLearn(learn);
    store.savePresentedDirectories({"d2", "d1"});
    // Only the presented ids may differ after the sync; the phase and the done id must come
    // through untouched.
    auto synced = learn;
    synced.presentedDirectoryIds = {"d1", "d2"};
    QCOMPARE(store.loadLearn(), synced);

    const QString finished = QString::fromUtf8(dumpJson(GuestDemoLearnProgress::finished().toJson()));
    prefs.setValue(store.learnKey(), finished);
    store.savePresentedDirectories({"d3"});
    // A finished record stays the same byte for byte, so d3 must not turn up in it.
    QCOMPARE(prefs.getString(store.learnKey()), finished);
  }

  void clearsRemoveOnlyTheirOwnKeys() {
    MemoryPreferences prefs;
    GuestDemoProgressStore linear(prefs, kDemo);
    GuestDemoProgressStore quadratic(prefs, "quadratic-discriminant-demo");
    GuestDemoReviewProgress review;
    review.currentNodeId = "q";
    // Both stores write to the same preferences, so a clear that reached too far would show in the
    // other demo's values.
    for (auto* store : {&linear, &quadratic}) {
      store->saveDoneIds({"a"});
      store->saveReview(review);
      store->saveLearn(GuestDemoLearnProgress::finished());
    }
    linear.clearDoneIds();
    linear.clearReview();
    linear.clearLearn();
    // These three clears remove their keys, unlike the one for presented directories, which leaves
    // an empty array.
    QVERIFY(!prefs.contains(linear.doneIdsKey()));
    QVERIFY(!prefs.contains(linear.reviewKey()));
    QVERIFY(!prefs.contains(linear.learnKey()));
    QCOMPARE(quadratic.loadDoneIds(), GuestDemoIdSet{"a"});
    QVERIFY(quadratic.loadReview()->isResumable());
    QVERIFY(quadratic.loadLearn()->complete);
  }

  // A new store over the same file is a restart of the app; the key escaping keeps "/" and "\" verbatim.
  void valuesSurviveARestart() {
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.ini");
    // The doubled backslash is a single one in the key itself.
    const QString key = QStringLiteral("odd/key\\demo");
    GuestDemoReviewProgress review;
    review.currentNodeId = "c";
    review.pendingChildren = {"q1"};
    review.gate = GuestDemoReviewGate::shownPath;
    review.gatePassed = true;
    {
      // The inner scope destroys the first preferences before the same file is opened again, so
      // the values below can only come from the file.
      SettingsPreferences prefs(path);
      GuestDemoProgressStore store(prefs, key);
      store.saveDoneIds({"p2", "p1"});
      store.saveReview(review);
      // No learn walk is stored here; the presented ids are kept under their own key without one.
      store.savePresentedDirectories({"d"});
    }
    SettingsPreferences prefs(path);
    QVERIFY(prefs.keys().contains("vorlen-guest-demo:odd/key\\demo:review"));
    GuestDemoProgressStore store(prefs, key);
    QCOMPARE(store.loadDoneIds(), (GuestDemoIdSet{"p1", "p2"}));
    QCOMPARE(store.loadReview(), review);
    QCOMPARE(store.loadPresentedDirectories(), GuestDemoIdSet{"d"});
  }
};

QTEST_MAIN(TestGuestDemoStore)
#include "test_guest_demo_store.moc"
