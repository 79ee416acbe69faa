// The demo snapshot holder against the stand-in, for a visitor without an account: what the first load
// yields, the challenge verdicts, the silent refresh that never moves the walk, and the reset.
#include <QSignalSpy>
#include <QtTest>

#include "../frame_core/run_task.h"
#include "client/api_client.h"
#include "frame/wiring/app_providers.h"
#include "guest_demo/guest_demo_snapshot_provider.h"
#include "guest_demo/guest_demo_walk_order.h"
#include "stand_in_guest_demo.h"
#include "stand_in_server.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// Each test drives the snapshot notifier through a state container, with a real client talking to
// a server that the test runs itself. A test builds its own World, prepares the server's data or
// the stored progress, calls open() to start the load, then runs a notifier task to its end with
// runTask. The outcome is read from the container's state, from the progress store over the
// in-memory preferences, or from the server's list of calls. open() has to come before settled(),
// which listens on the subscription that open() creates.
const QString kLinear = QStringLiteral("linear-relation-demo");
constexpr int kBound = 10000;

// The container is given raw pointers to the client and the preferences, so both are declared
// before it: members are destroyed in reverse order, and the container must go first.
struct World {
  standin::Server server;
  std::unique_ptr<ApiClient> client;
  MemoryPreferences prefs;
  std::unique_ptr<state::StateContainer> container;
  QObject owner;
  state::Subscription* watching = nullptr;

  World() {
    server.setLogging(false);
    if (!server.listen()) qFatal("stand-in did not listen");
    client = std::make_unique<ApiClient>(server.url());
    container = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{clientProvider.overrideWithValue(client.get()),
                                     guestDemoPreferencesProvider.overrideWithValue(&prefs)});
  }
  const state::AsyncNotifierHolder<GuestDemoSnapshot>& holder() const {
    return guestDemoSnapshotProvider(kLinear);
  }
  GuestDemoSnapshot& notifier() { return container->notifier(holder()); }
  standin::GuestDemoData& data() { return standin::guestDemoDataOf(server); }
  GuestDemoProgressStore store() { return GuestDemoProgressStore(prefs, kLinear); }

  // Watches the holder (as the page does) and waits for its first data.
  const GuestDemoSnapshotData& open() {
    watching = container->watch(holder(), &owner);
    return settled();
  }
  const GuestDemoSnapshotData& settled() {
    // A state that has already settled skips the loop and returns at once, so this also serves
    // after a finished task. Otherwise each change is waited for up to 10 s.
    QSignalSpy changed(watching, &state::Subscription::changed);
    while (container->read(holder()).isLoading())
      if (!changed.wait(kBound)) qFatal("the snapshot did not settle");
    return *container->read(holder()).valueOrNull();
  }
  // The id of the node with that title in the fixture.
  QString node(const QString& title) {
    // Searches the server's data rather than the loaded state, so it works before open(). The
    // first title containing the text wins.
    for (const auto& n : data().snapshots.at(kLinear).treeNodes)
      if (n.title.contains(title)) return n.nodeId;
    qFatal("no node %s", qPrintable(title));
  }
};

const GuestDemoSnapshotReady& ready(const GuestDemoSnapshotData& d) {
  // QVERIFY leaves its function with a plain return, which does not fit a helper that returns a
  // value; qFatal ends the run instead.
  if (!std::holds_alternative<GuestDemoSnapshotReady>(d)) qFatal("the walk is not ready");
  return std::get<GuestDemoSnapshotReady>(d);
}

}  // namespace

class TestGuestDemoSnapshot : public QObject {
  Q_OBJECT

 private slots:
  void firstLoad_data() {
    // expectedIndex is the position in the snapshot variant: 0 ready, 1 finished, 2 failed. A kind
    // of -1 means there is none to compare.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedKind");
    QTest::newRow("ready") << "" << 0 << -1;
    QTest::newRow("all done on the device") << "done" << 1 << -1;
    QTest::newRow("not published") << "unpublished" << 2 << int(GuestDemoLoadFailKind::notPublished);
    QTest::newRow("server failure") << "failing" << 2 << int(GuestDemoLoadFailKind::generic);
  }
  void firstLoad() {
    QFETCH(QString, setup);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedKind);
    World w;
    // Stored before open() so that the first load finds it. Two ids finish the walk because a done
    // composite closes its sub-problems.
    if (setup == "done") w.store().saveDoneIds({w.node("两车相遇"), w.node("由图像求速度")});
    if (setup == "unpublished") w.data().unpublished.insert(kLinear);
    if (setup == "failing") w.data().failing.insert(kLinear);
    const GuestDemoSnapshotData& d = w.open();
    QCOMPARE(int(d.index()), expectedIndex);
    if (expectedIndex == 0) QCOMPARE(ready(d).next, w.node("两车相遇"));
    if (expectedKind >= 0) QCOMPARE(int(std::get<GuestDemoSnapshotFailed>(d).kind), expectedKind);
    // The refresh runs every 240 s while the page watches.
    QVERIFY(w.notifier().refreshTimer()->isActive());
    QCOMPARE(w.notifier().refreshTimer()->intervalAsDuration(), std::chrono::milliseconds(240000));
  }

  void passedNodesAreStoredAndClose_theirChildren() {
    World w;
    w.open();
    const QString composite = w.node("两车相遇");
    // The call names no node: the verdict counts for the node that is next at that moment.
    runTask(w.notifier().recordChallengeResult(true, {}));
    QCOMPARE(w.store().loadDoneIds(), GuestDemoIdSet{composite});
    QCOMPARE(ready(w.settled()).next, w.node("由图像求速度"));
    runTask(w.notifier().recordChallengeResult(true, {}));
    QVERIFY(std::holds_alternative<GuestDemoSnapshotFinished>(w.settled()));
    // The sub-problems were never offered: only the two passed nodes are stored.
    QCOMPARE(w.store().loadDoneIds().size(), size_t(2));
  }

  void practisedNodesAreSkippedNotStored() {
    World w;
    w.open();
    runTask(w.notifier().recordChallengeResult(false, {}));
    QVERIFY(w.store().loadDoneIds().empty());
    // Breadth first past the skipped composite: its sibling, then its sub-problems.
    const GuestDemoIdSet retry{w.node("两车相遇")};
    QCOMPARE(ready(w.settled()).next, w.node("由图像求速度"));
    // The composite was not stored as done, so the caller passes it in as skipped. The walk then
    // goes over the skipped composite and its sibling, now done, and reaches the first
    // sub-problem.
    runTask(w.notifier().recordChallengeResult(true, retry));
    QCOMPARE(ready(w.settled()).next, w.node("甲车的路程"));
  }

  void refreshKeepsTheWalkWhereItStands() {
    World w;
    w.open();
    const QString first = w.node("两车相遇");
    // The new tree would start elsewhere (the composite gone from the roots' reach); next stays.
    auto& snapshot = w.data().snapshots.at(kLinear);
    // Only the child list changes. The composite stays among the tree nodes, so it can still be
    // looked up by title.
    snapshot.treeNodes.front().childNodeIds = {w.node("由图像求速度")};
    const int calls = w.data().calls.size();
    runTask(w.notifier().refresh());
    QCOMPARE(w.data().calls.size(), calls + 1);
    const auto& after = ready(w.settled());
    QCOMPARE(after.next, first);
    QCOMPARE(after.snapshot.treeNodes.front().childNodeIds.size(), size_t(1));
  }

  void aRefreshOvertakenByAVerdictIsDropped() {
    World w;
    w.open();
    auto& snapshot = w.data().snapshots.at(kLinear);
    // The extra root marks the server's newer snapshot: two roots in the state would mean the late
    // answer had been taken.
    snapshot.rootNodeIds.push_back(QStringLiteral("marker"));
    // The refresh is on its way when the verdict moves the walk.
    auto refreshing = w.notifier().refresh();
    runTask(w.notifier().recordChallengeResult(true, {}));
    // The refresh is run to its end before the checks; otherwise the single root could just mean
    // that its answer had not arrived yet.
    runTask(std::move(refreshing));
    const auto& now = ready(w.settled());
    QCOMPARE(now.next, w.node("由图像求速度"));
    QCOMPARE(now.snapshot.rootNodeIds.size(), size_t(1));
  }

  void aFailedRefreshKeepsTheData() {
    World w;
    // Held by value, since a reference into the container would compare the state with itself.
    const GuestDemoSnapshotData before = w.open();
    w.data().failing.insert(kLinear);
    runTask(w.notifier().refresh());
    QCOMPARE(w.settled(), before);
    // After a failure there is nothing to refresh: no request goes out.
    w.data().unpublished.insert(kLinear);
    runTask(w.notifier().reload());
    // Counted after reload(), whose own request must not be mistaken for one from refresh().
    const int calls = w.data().calls.size();
    runTask(w.notifier().refresh());
    QCOMPARE(w.data().calls.size(), calls);
  }

  void resetClearsTheDeviceAndStartsAgain() {
    World w;
    w.open();
    runTask(w.notifier().recordChallengeResult(true, {}));
    w.store().savePresentedDirectories({w.node("匀速直线运动")});
    runTask(w.notifier().resetProgress());
    QVERIFY(!w.store().loadDoneIds().size());
    // The key is kept with an empty array, not removed: a missing key would make the store fall
    // back to the learn walk's list.
    QCOMPARE(w.prefs.getString(w.store().presentedDirectoriesKey()), QString("[]"));
    QCOMPARE(ready(w.settled()).next, w.node("两车相遇"));
  }

  void leavingDisposesAndStopsTheTimer() {
    World w;
    w.open();
    // The QPointer turns null when the timer is destroyed, so it can be checked after the holder
    // is gone.
    QPointer<const QTimer> timer = w.notifier().refreshTimer();
    delete w.watching;
    // Disposal need not happen inside the delete, so the event loop is run until the timer is
    // gone.
    QTRY_VERIFY_WITH_TIMEOUT(timer.isNull(), kBound);
    // Opening again loads afresh.
    const int calls = w.data().calls.size();
    w.open();
    QCOMPARE(w.data().calls.size(), calls + 1);
  }
};

QTEST_MAIN(TestGuestDemoSnapshot)
#include "test_guest_demo_snapshot.moc"
