// The demo snapshots as a visitor without an account gets them from the stand-in: the two shipped
// fixtures hold what the walks need, and a demo can be made to answer "not published" or fail.
#include <QtTest>

#include "../frame_core/run_task.h"
#include "client/api_client.h"
#include "client/endpoints.h"
#include "guest_demo/guest_demo_load_failure.h"
#include "guest_demo/guest_demo_walk_order.h"
#include "stand_in_guest_demo.h"
#include "stand_in_server.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

struct World {
  standin::Server server;
  std::unique_ptr<ApiClient> client;  // no session: nothing signs its calls
  World() {
    server.setLogging(false);
    if (!server.listen()) qFatal("stand-in did not listen");
    client = std::make_unique<ApiClient>(server.url());
  }
  GuestDemoPublicSnapshot fetch(const QString& key) {
    return runTask(client->endpoints().guestDemo.getPublicSnapshot(key));
  }
  std::optional<GuestDemoLoadFailKind> failureOf(const QString& key) {
    try {
      fetch(key);
    } catch (...) {
      return guestDemoLoadFailKindOf(std::current_exception());
    }
    return std::nullopt;
  }
};

}  // namespace

class TestGuestDemoStandIn : public QObject {
  Q_OBJECT

 private slots:
  void fixturesHoldWhatTheWalksNeed_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("linear") << "linear-relation-demo";
    QTest::newRow("quadratic") << "quadratic-discriminant-demo";
  }
  void fixturesHoldWhatTheWalksNeed() {
    QFETCH(QString, key);
    World w;
    const GuestDemoPublicSnapshot s = w.fetch(key);
    QCOMPARE(s.fixtureKey, key);
    QVERIFY(guestDemoFlowsReachSubProblems(s));
    // A directory with an intro gates the first problem of every walk.
    const auto first = nextGuestDemoNode(s, {});
    QVERIFY(first);
    QVERIFY(pendingGuestDemoDirectory(s, *first, {}));
    // The challenge starts at a composite whose flow references its sub-problems.
    QCOMPARE(pickGuestDemoReviewRoot(s), first);
    QCOMPARE(guestDemoSubProblemIds(s, *first).size(), size_t(2));
    const auto learnFirst = nextGuestDemoLearnNode(s, {});
    QCOMPARE(learnFirst, std::optional(guestDemoSubProblemIds(s, *first).front()));
    // Formulas in the problems; a sub-problem without a flow.
    QVERIFY(std::any_of(s.problems.begin(), s.problems.end(), [](const GuestDemoProblemEntry& e) {
      return e.problem->contentDelta.contains(QStringLiteral("\"math\""));
    }));
    QVERIFY(std::any_of(s.problems.begin(), s.problems.end(),
                        [](const GuestDemoProblemEntry& e) { return !e.answerFlow; }));
    // Every problem node has an entry; its ids are all in the tree.
    for (const auto& node : s.treeNodes)
      if (node.kind == ServerNodeKind::problem) QVERIFY(guestDemoProblemEntryAt(s, node.nodeId));
    for (const auto& entry : s.problems) QVERIFY(guestDemoTreeHasNode(s, entry.nodeId));
  }

  void oneNodeHasTwoQuestions() {
    World w;
    const GuestDemoPublicSnapshot s = w.fetch("linear-relation-demo");
    QVERIFY(std::any_of(s.treeNodes.begin(), s.treeNodes.end(), [&](const GuestDemoPublicTreeNode& n) {
      return hasMoreGuestDemoQuestions(s, n.nodeId, 0) && !hasMoreGuestDemoQuestions(s, n.nodeId, 1);
    }));
  }

  void failuresHaveTheirKind() {
    World w;
    auto& data = standin::guestDemoDataOf(w.server);
    data.unpublished.insert("quadratic-discriminant-demo");
    data.failing.insert("linear-relation-demo");
    QCOMPARE(w.failureOf("quadratic-discriminant-demo"), std::optional(GuestDemoLoadFailKind::notPublished));
    QCOMPARE(w.failureOf("linear-relation-demo"), std::optional(GuestDemoLoadFailKind::generic));
    // Only the two fixtures are served; any other key has nothing published.
    QCOMPARE(w.failureOf("../seed"), std::optional(GuestDemoLoadFailKind::notPublished));
    data.failing.clear();
    QCOMPARE(w.failureOf("linear-relation-demo"), std::nullopt);
    QCOMPARE(data.calls.size(), 4);
  }

  void aBrokenConnectionIsGeneric() {
    ApiClient client(QStringLiteral("http://127.0.0.1:1/"));
    try {
      runTask(client.endpoints().guestDemo.getPublicSnapshot("linear-relation-demo"));
      QFAIL("a closed port answered");
    } catch (...) {
      QCOMPARE(guestDemoLoadFailKindOf(std::current_exception()), GuestDemoLoadFailKind::generic);
    }
  }
};

QTEST_MAIN(TestGuestDemoStandIn)
#include "test_guest_demo_stand_in.moc"
