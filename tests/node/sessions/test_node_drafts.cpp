// Pending drafts of open node editors, and the node lookup of the child-node pickers.
#include <qcoro/qcorosignal.h>
#include <QtTest>

#include "node/sessions/draft_scope.h"
#include "node/sessions/edit_mindmap.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/pending_draft.h"

using namespace vorlen;
using namespace vorlen::node_sessions;

namespace {

// Sets no id: the tests tell nodes apart by id and rely on each new ServerNode having a different
// one.
ServerNode node(const QString& title) {
  ServerNode n;
  n.title = title;
  return n;
}

// Holds the working copy's loading until opened.
class Gate : public QObject {
  Q_OBJECT
 public:
  // The flag is set before the signal goes out, so a build that starts after opening sees it and
  // does not wait for a signal that has already passed.
  void open() {
    opened_ = true;
    emit opened();
  }
  bool isOpen() const { return opened_; }
 signals:
  void opened();

 private:
  bool opened_ = false;
};

// A working copy with the given nodes; its loading can wait for a gate.
class FakeEditMindmap : public EditMindmap {
 public:
  FakeEditMindmap(std::vector<ServerNode> nodes, Gate* gate) : nodes_(std::move(nodes)), gate_(gate) {}
  QCoro::Task<EditMindmapState> build(state::Ref) override {
    // A null gate means no wait. Checking isOpen first matters because the signal is sent once per
    // open().
    if (gate_ && !gate_->isOpen()) co_await qCoro(gate_.data(), &Gate::opened);
    auto document = std::make_shared<spectrum::MindmapDocument>();
    document->nodes = spectrum::shareNodes(nodes_);
    EditMindmapState s;
    s.document = document;
    co_return s;
  }

 private:
  std::vector<ServerNode> nodes_;
  QPointer<Gate> gate_;
};

// A draft comparison that fails.
class FailingDraftDetection : public DraftDetectionMixin {
 protected:
  // Throwing shows whether the comparison was reached: a true answer in a world with this override
  // must have been decided before it.
  bool draftDiffersFromDocument(const EditMindmapState&, const NodeEditSession&) const override {
    throw std::runtime_error("draft comparison failed");
  }
};

// Holds a container with a fake working copy and two nodes, of which the target is the one asked
// about. The watches keep the document and the draft answer live, so the answer has to follow
// later changes to either the document or the session stack.
struct DraftWorld {
  ServerNode target = node(QStringLiteral("目标"));
  ServerNode other = node(QStringLiteral("其他"));
  std::unique_ptr<state::StateContainer> container;
  QObject owner;

  explicit DraftWorld(bool targetInDocument, bool failing = false, Gate* gate = nullptr) {
    std::vector<ServerNode> nodes{other};
    if (targetInDocument) nodes.push_back(target);
    // The factory takes its own copy of nodes, since it may run after the constructor's local list
    // is gone.
    std::vector<state::Override> overrides{editMindmapProvider.overrideWith(
        [nodes, gate] { return std::make_unique<FakeEditMindmap>(nodes, gate); })};
    if (failing) {
      overrides.push_back(
          draftDetectionProvider.overrideWithValue(std::make_shared<const FailingDraftDetection>()));
    }
    container = std::make_unique<state::StateContainer>(std::move(overrides));
    container->watch(editMindmapDocumentProvider, &owner);
    container->watch(pendingDraftForNodeProvider(target.id), &owner);
  }
  bool documentLoaded() { return container->read(editMindmapDocumentProvider).has_value(); }
  NodeEditSessionStack& stack() { return container->notifier(nodeEditSessionStackProvider); }
  bool pendingDraft() { return container->read(pendingDraftForNodeProvider(target.id)); }
};

// The drafts are default-made; their number is what matters, and zero leaves the decision to the
// comparison with the document.
NodeEditSession sessionOn(const ServerNode& n, int drafts) {
  NodeEditSession s{.node = n};
  s.links->pendingSolutionFlowDrafts.resize(size_t(drafts));
  return s;
}

}  // namespace

// The draft tests push sessions onto the stack of a DraftWorld and read the provider's answer. The
// lookup tests call their functions directly and need no container.
class TestNodeDrafts : public QObject {
  Q_OBJECT
 private slots:
  void pendingDraft_data() {
    QTest::addColumn<QString>(
        "sessions");  // per open session, bottom first: t(arget) or o(ther), then drafts
    QTest::addColumn<bool>("targetInDocument");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty stack") << "" << true << false << false;
    QTest::newRow("only another node open") << "o1" << true << false << false;
    QTest::newRow("open without drafts") << "o1 t0" << true << false << false;
    QTest::newRow("open with a pending draft") << "o0 t2" << true << false << true;
    // Pushing the target again drops its first entry, so the answer must come from the new session
    // with one draft, not from the old one with none.
    QTest::newRow("a reopened editor replaces the node's entry") << "t0 o0 t1" << true << false << true;
    QTest::newRow("node gone from the document") << "t0" << false << false << false;
    // The exception must not reach the reader of the provider; it counts as no draft. The next row
    // has a flow draft, which is noticed before any comparison, so the same override does no harm.
    QTest::newRow("failing comparison answers false") << "t0" << true << true << false;
    QTest::newRow("held flow drafts answer at once") << "t1" << true << true << true;
  }
  void pendingDraft() {
    QFETCH(QString, sessions);
    QFETCH(bool, targetInDocument);
    QFETCH(bool, failing);
    QFETCH(bool, expected);
    DraftWorld world(targetInDocument, failing);
    // The answer stays false until the document has loaded, so reading earlier would let the rows
    // that expect false pass for the wrong reason.
    QTRY_VERIFY_WITH_TIMEOUT(world.documentLoaded(), 5000);
    // "o0 t2" pushes the other node without drafts, then the target with two. Skipping empty parts
    // makes an empty string push nothing and keeps s[0] valid.
    for (const QString& s : sessions.split(u' ', Qt::SkipEmptyParts)) {
      world.stack().pushUnique(sessionOn(s[0] == u't' ? world.target : world.other, s.mid(1).toInt()));
    }
    QCOMPARE(world.pendingDraft(), expected);
  }

  void noDocumentYetAnswersFalse() {
    // Declared before the world, so the gate outlives the build that waits on it.
    Gate gate;
    DraftWorld world(true, false, &gate);
    world.stack().pushUnique(sessionOn(world.target, 1));
    QVERIFY(!world.documentLoaded());
    // The session does hold a draft, but without a document the answer is still false.
    QVERIFY(!world.pendingDraft());
    gate.open();
    // Nothing is pushed after the gate opens, so the answer has to be worked out again because the
    // document arrived.
    QTRY_VERIFY_WITH_TIMEOUT(world.pendingDraft(), 5000);
  }

  void draftAddedInPlaceIsHeard() {
    DraftWorld world(true);
    QTRY_VERIFY_WITH_TIMEOUT(world.documentLoaded(), 5000);
    world.stack().pushUnique(sessionOn(world.target, 0));
    QVERIFY(!world.pendingDraft());
    QSignalSpy changed(world.container->watch(pendingDraftForNodeProvider(world.target.id), &world.owner),
                       &state::Subscription::changed);
    // The links are shared, not copied, so this changes the session in the stack itself. Nothing
    // is announced by it, which is why refreshTop must follow.
    world.container->read(nodeEditSessionStackProvider)
        .sessions[0]
        ->links->pendingSolutionFlowDrafts.emplace_back();
    world.stack().refreshTop();
    // One refresh gives exactly one change, from false to true.
    QCOMPARE(changed.count(), 1);
    QVERIFY(world.pendingDraft());
    world.stack().removeSessionsForNode(world.target.id);
    QVERIFY(!world.pendingDraft());
  }

  void findNode_data() {
    QTest::addColumn<bool>("withIndex");
    QTest::addColumn<int>("scopeDepth");  // scopes in the chain; a negative depth makes the chain loop
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("expectFound");
    QTest::newRow("no index, no scope") << false << 0 << true << false;
    // Scopes without links cannot supply a node by themselves, so without an index even a held id
    // is not found.
    QTest::newRow("no index, a chain of scopes") << false << 3 << true << false;
    QTest::newRow("index, no scope, held id") << true << 0 << true << true;
    QTest::newRow("index, no scope, unknown id") << true << 0 << false << false;
    QTest::newRow("index, a chain of scopes, held id") << true << 3 << true << true;
    QTest::newRow("index, a chain of scopes, unknown id") << true << 3 << false << false;
    // Depth -2 makes two scopes that are each other's parent. An unknown id forces the search
    // along the whole chain, so the test ends only if the search notices the loop.
    QTest::newRow("index, a looping chain, unknown id") << true << -2 << false << false;
  }
  void findNode() {
    QFETCH(bool, withIndex);
    QFETCH(int, scopeDepth);
    QFETCH(bool, held);
    QFETCH(bool, expectFound);
    const ServerNode a = node(QStringLiteral("甲")), b = node(QStringLiteral("乙"));
    const MindMapIndex index = MindMapIndex::build(std::vector<ServerNode>{a, b});
    std::vector<std::shared_ptr<PendingChildLinks>> chain;
    for (int i = 0; i < std::abs(scopeDepth); ++i) {
      auto scope = std::make_shared<PendingChildLinks>();
      // Each new scope has the previous one as its parent, so the search starts at the last and
      // depth 3 runs from scope 2 through 1 to 0.
      if (!chain.empty()) scope->parent = chain.back();
      chain.push_back(scope);
    }
    if (scopeDepth < 0) chain.front()->parent = chain.back();
    const PendingChildLinks* scope = chain.empty() ? nullptr : chain.back().get();
    // Looks for b, the second node of the index, so returning simply the first one would be
    // caught.
    const Uuid wanted = held ? b.id : Uuid::generate();
    const std::optional<ServerNode> found =
        findNodeInScopeOrIndex(scope, withIndex ? &index : nullptr, wanted);
    QCOMPARE(found.has_value(), expectFound);
    if (expectFound) QCOMPARE(*found, b);
    if (scopeDepth < 0) chain.front()->parent.reset();  // breaks the loop so the scopes are freed
  }

  // An empty list of links and a null scope are both valid input and yield nothing.
  void pendingLinksOfAnEmptyChainFindNothing() {
    QVERIFY(!findNodeInPendingLinks({}, Uuid::generate()));
    QVERIFY(pendingLinksOfChain(nullptr).empty());
  }
};

QTEST_MAIN(TestNodeDrafts)
#include "test_node_drafts.moc"
