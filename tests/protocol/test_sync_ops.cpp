/*
 * Checks which node owns a solution flow, and whether a local edit version still matches the
 * server's. The owner tests pass a flow, a map of working nodes and a mapping from temporary to
 * stored ids, and compare the node id that comes back. The version tests hand a fake server's
 * callback to a coroutine, run the event loop until it ends, and then look at the stored exception
 * and the number of calls. Each version test makes its own server and error, so no state carries
 * over between them.
 */
#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QtTest>

#include "records.h"
#include "sync_ops.h"

using namespace vorlen;

namespace {

const QString kNodeA = u"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"_qs;
const QString kNodeB = u"bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"_qs;
// This id needs letters: a test turns it to upper case to show that question ids compare exactly,
// which would prove nothing with digits alone.
const QString kContent1 = u"c1c1c1c1-1111-4111-8111-111111111111"_qs;
const QString kContent2 = u"22222222-2222-4222-8222-222222222222"_qs;
const QString kServerId = u"33333333-3333-4333-8333-333333333333"_qs;

Uuid uuid(const QString& text) {
  return Uuid::fromText(text);
}

ServerNode nodeWith(const QString& id, std::vector<Problem> problems) {
  return ServerNode{.id = uuid(id), .title = u"n"_qs, .problems = std::move(problems)};
}

SolutionFlow flow(SolutionFlowScopeKind kind, const QString& scopeRefId) {
  return SolutionFlow{.scopeKind = kind, .scopeRefId = scopeRefId};
}

// Node A: a question without any id, then one stored as kContent1. Node B: a new question whose
// content has the temporary id "temp-b", and one whose content has the server id kContent2.
OrderedMap<ServerNode> workingNodes() {
  OrderedMap<ServerNode> nodes;
  // Each key repeats the id of its node, in the order the search is meant to see them.
  nodes.insert(kNodeA,
               nodeWith(kNodeA, {Problem{.name = u"draft"_qs}, Problem{.contentId = uuid(kContent1)}}));
  nodes.insert(kNodeB, nodeWith(kNodeB, {Problem{.content = ProblemContent{.tempId = u"temp-b"_qs}},
                                         Problem{.content = ProblemContent{.id = uuid(kContent2)}}}));
  return nodes;
}

// Answers with a version after one turn of the event loop, counting its calls.
struct FakeServer {
  qint64 version = 0;
  bool fail = false;
  int calls = 0;
  // -1 means that no spectrum has been asked for yet.
  qint64 askedFor = -1;

  // The callback keeps a pointer to this object, so the server has to outlive the task that uses
  // it.
  EditVersionFetch fetch() {
    return [this](qint64 spectrumId) -> QCoro::Task<qint64> {
      // Counted before the wait, so calls that later fail are included.
      ++calls;
      askedFor = spectrumId;
      // The timer's own awaiter: awaiting its private timeout signal trips the sanitizer inside QCoro.
      QTimer turn;
      turn.setSingleShot(true);
      // A zero timeout fires on the next pass of the event loop, so the answer never arrives
      // within the call itself.
      turn.start(0);
      co_await turn;
      // Thrown after the wait, so the failure has to travel through a coroutine that was suspended
      // and resumed.
      if (fail) throw ServerException{.message = u"down"_qs, .errorType = ErrorType::UnknownError};
      co_return version;
    };
  }
};

// Runs a task to its end, keeping its failure: QCoro::waitFor never returns when the task throws.
QCoro::Task<> settle(QCoro::Task<> task, std::exception_ptr* error, bool* done) {
  // The flag is set last on both paths, so whoever sees it set can already read the error.
  try {
    co_await task;
  } catch (...) {
    *error = std::current_exception();
  }
  *done = true;
}

// This is a macro because QTRY_VERIFY_WITH_TIMEOUT returns from the enclosing function on failure;
// inside a helper it would end only the helper and the test would go on. It keeps the event loop
// turning for up to 5000 ms, and the error has to be a plain variable because its address is
// taken.
#define RUN_TO_END(task, error)                     \
  do {                                              \
    bool done = false;                              \
    auto running = settle((task), &(error), &done); \
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);           \
  } while (false)

}  // namespace

class SyncOpsTest : public QObject {
  Q_OBJECT
 private slots:
  // Kinds travel through the table as int and are cast back in the test.
  void resolvesFlowOwner_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("scopeRefId");
    QTest::addColumn<bool>("withMapping");
    QTest::addColumn<QString>("expected");  // empty: none
    const int problem = int(SolutionFlowScopeKind::problem);
    const int section = int(SolutionFlowScopeKind::section);
    QTest::newRow("lecture flow names its node") << section << kNodeB << false << kNodeB;
    // The section's reference is itself the answer; the node doesn't have to be among the working
    // nodes.
    QTest::newRow("lecture node unknown to the map") << section << kServerId << false << kServerId;
    // The reference is parsed as a UUID, so its case is lost and the result is written in lower
    // case.
    QTest::newRow("lecture id in upper case") << section << kNodeA.toUpper() << false << kNodeA;
    // Text that can't be parsed gives no owner instead of an exception.
    QTest::newRow("lecture id that is no uuid") << section << u"not-a-node"_qs << false << QString();
    QTest::newRow("question by content id") << problem << kContent1 << false << kNodeA;
    QTest::newRow("question by its content's id") << problem << kContent2 << false << kNodeB;
    QTest::newRow("question by temporary id") << problem << u"temp-b"_qs << false << kNodeB;
    QTest::newRow("no question matches") << problem << kServerId << false << QString();
    // Question ids are compared as text, so case matters here, unlike for the section reference
    // above.
    QTest::newRow("ids compare exactly") << problem << kContent1.toUpper() << false << QString();
    // The mapping turns "temp-b" into kServerId and maps "temp-a" onto kContent1.
    QTest::newRow("flow under the server id of a temporary one") << problem << kServerId << true << kNodeB;
    // Traced: "temp-a" maps to kContent1, which is the contentId of node A's second question.
    QTest::newRow("flow under a temporary id of a stored one") << problem << u"temp-a"_qs << true << kNodeA;
    QTest::newRow("direct id still matches with a mapping") << problem << u"temp-b"_qs << true << kNodeB;
    // kNodeA is a real node, but a problem flow is only matched against questions, so it finds
    // nothing.
    QTest::newRow("problem flow never takes its ref as a node") << problem << kNodeA << true << QString();
  }
  void resolvesFlowOwner() {
    QFETCH(int, kind);
    QFETCH(QString, scopeRefId);
    QFETCH(bool, withMapping);
    QFETCH(QString, expected);
    OrderedMap<Uuid> mapping;
    if (withMapping) {
      // This direction is followed backwards: a flow under kServerId is traced to "temp-b", the
      // temporary id held in node B.
      mapping.insert(u"temp-b"_qs, uuid(kServerId));
      mapping.insert(u"temp-a"_qs, uuid(kContent1));
    }
    const auto owner =
        resolveFlowOwnerNodeId(flow(SolutionFlowScopeKind(kind), scopeRefId), workingNodes(), mapping);
    if (expected.isEmpty()) {
      QVERIFY2(!owner, owner ? qPrintable(owner->text()) : "");
    } else {
      // Checked first, because the next line reads through the optional.
      QVERIFY(owner);
      QCOMPARE(owner->text(), expected);
    }
  }

  void firstNodeInMapOrderWins() {
    // Two nodes hold the same stored question; the map's order decides, not the ids.
    OrderedMap<ServerNode> nodes;
    // B goes in first although A's id sorts lower, so a map ordered by key would give the wrong
    // owner.
    nodes.insert(kNodeB, nodeWith(kNodeB, {Problem{.contentId = uuid(kContent1)}}));
    nodes.insert(kNodeA, nodeWith(kNodeA, {Problem{.contentId = uuid(kContent1)}}));
    const auto owner = resolveFlowOwnerNodeId(flow(SolutionFlowScopeKind::problem, kContent1), nodes, {});
    QCOMPARE(owner, std::optional<Uuid>(uuid(kNodeB)));
    QVERIFY(!resolveFlowOwnerNodeId(flow(SolutionFlowScopeKind::problem, kContent1), {}, {}));
  }

  void emptyTemporaryIdIsNoId() {
    OrderedMap<ServerNode> nodes;
    // The empty reference and the empty temporary id are equal as text; without a check for
    // emptiness the flow would match this question.
    nodes.insert(kNodeA, nodeWith(kNodeA, {Problem{.content = ProblemContent{.tempId = QString()}}}));
    QVERIFY(!resolveFlowOwnerNodeId(flow(SolutionFlowScopeKind::problem, QString()), nodes, {}));
  }

  void noExpectedVersionAsksNothing() {
    FakeServer server;
    std::exception_ptr error;
    // With no expected version there is nothing to compare, so the server isn't called at all.
    RUN_TO_END(ensureEditVersionCurrent(4, std::nullopt, server.fetch()), error);
    QVERIFY(!error);
    QCOMPARE(server.calls, 0);
  }

  void currentVersionPasses() {
    FakeServer server{.version = 12};
    std::exception_ptr error;
    RUN_TO_END(ensureEditVersionCurrent(4, 12, server.fetch()), error);
    QVERIFY(!error);
    QCOMPARE(server.calls, 1);
    // The callback must receive the spectrum id 4, not the version 12 that is passed next to it.
    QCOMPARE(server.askedFor, qint64(4));
  }

  void differentVersionIsStale_data() {
    QTest::addColumn<qint64>("server");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("server ahead") << qint64(13) << qint64(12);
    // Any difference counts as stale, not just a newer server: 2 against an expected 12 fails too.
    QTest::newRow("server behind") << qint64(2) << qint64(12);
  }
  void differentVersionIsStale() {
    QFETCH(qint64, server);
    QFETCH(qint64, expected);
    FakeServer fake{.version = server};
    std::exception_ptr error;
    RUN_TO_END(ensureEditVersionCurrent(4, expected, fake.fetch()), error);
    // The pointer has to be set before it is rethrown; rethrowing an empty one is undefined
    // behaviour.
    QVERIFY(error);
    try {
      std::rethrow_exception(error);
    } catch (const StaleLocalSnapshotException& e) {
      QCOMPARE(e.serverVersion(), server);
      // The exception reports the server's version, not the expected one, and what() carries the
      // same text in UTF-8.
      QCOMPARE(e.message(), QStringLiteral("本地快照已过期（服务端版本: %1）").arg(server));
      QCOMPARE(QString::fromUtf8(e.what()), e.message());
    }
  }

  void serverFailureReachesTheCaller() {
    FakeServer server{.version = 12, .fail = true};
    std::exception_ptr error;
    // A failed request arrives as the server's own exception and isn't reported as a stale
    // snapshot.
    RUN_TO_END(ensureEditVersionCurrent(4, 12, server.fetch()), error);
    QVERIFY(error);
    try {
      std::rethrow_exception(error);
    } catch (const ServerException& e) {
      QCOMPARE(e.message, u"down"_qs);
    }
  }
};

// The macro also creates the core application whose event loop the timers and the waiting depend
// on.
QTEST_GUILESS_MAIN(SyncOpsTest)
#include "test_sync_ops.moc"
