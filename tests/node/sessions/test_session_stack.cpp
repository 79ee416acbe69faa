// The stack of open node editors: its operations, its pins and lifetime, the derived holders that
// recompute only on their keys, and the node a nested editor resolves to.
#include <QtTest>

#include "frame/phase/frame_phase.h"
#include "node/sessions/flow_editor_node.h"
#include "node/sessions/node_edit_sessions.h"
#include "plain_text.h"
#include "spectrum/document/mind_map_index.h"

using namespace vorlen;
using namespace vorlen::node_sessions;
using Anchor = NodeEditSessionStackPinAnchor;

namespace {

ServerNode nodeNamed(const QString& title) {
  ServerNode n;
  n.id = Uuid::generate();
  n.title = title;
  return n;
}

NodeEditSession sessionOn(const ServerNode& node, const QString& title = {}) {
  NodeEditSession s;
  s.node = node;
  s.titleDelta = std::make_shared<TitleDelta>(title);
  return s;
}

void pump() {
  frame::FramePhase::instance().pump();
}

// Lets the container's queued disposal checks run.
void settle() {
  pump();
  QCoreApplication::processEvents();
  pump();
}

QStringList titlesOf(const NodeEditSessions& stack) {
  QStringList out;
  for (const auto& s : stack.sessions) out << s->node.title;
  return out;
}

int pins(state::StateContainer& c, Anchor anchor) {
  const auto& registry = c.read(nodeEditSessionStackPinRegistryProvider);
  const auto it = registry.find(anchor);
  return it == registry.end() ? 0 : it->second;
}

}  // namespace

class TestSessionStack : public QObject {
  Q_OBJECT
 private slots:
  // The flow editor's node: the open editor's live form, its entry's when that cannot be built, else the
  // draft scope chain's, then the index's.
  void theFlowEditorSeesTheOpenEditorsNode() {
    state::StateContainer c;
    QObject view;
    c.watch(nodeEditSessionStackProvider, &view);
    const ServerNode open = nodeNamed("entry"), broken = nodeNamed("broken"), linked = nodeNamed("linked"),
                     indexed = nodeNamed("indexed");
    NodeEditSession live = sessionOn(open);
    live.buildCurrentNode = [open] {
      ServerNode now = open;
      now.title = "live";
      return now;
    };
    NodeEditSession failing = sessionOn(broken);
    failing.buildCurrentNode = []() -> ServerNode { throw std::runtime_error("controllers gone"); };
    c.notifier(nodeEditSessionStackProvider).pushUnique(live);
    c.notifier(nodeEditSessionStackProvider).pushUnique(failing);
    const auto parent = PendingChildLinks::create();
    parent->pendingChildLinkRecords.push_back({linked});
    const auto scope = PendingChildLinks::create({}, parent);
    const MindMapIndex index = MindMapIndex::build(std::vector<ServerNode>{indexed});
    const auto title = [&](const Uuid& id) {
      const auto node = lookupFlowEditorNode(c, id, scope.get(), &index);
      return node ? node->title : QStringLiteral("none");
    };
    QCOMPARE(title(open.id), QStringLiteral("live"));
    QCOMPARE(title(broken.id), QStringLiteral("broken"));
    QCOMPARE(title(linked.id), QStringLiteral("linked"));
    QCOMPARE(title(indexed.id), QStringLiteral("indexed"));
    QCOMPARE(title(Uuid::generate()), QStringLiteral("none"));
  }

  void pushUniqueMovesANodeToTheTop() {
    state::StateContainer c;
    QObject view;
    c.watch(nodeEditSessionStackProvider, &view);
    auto& stack = c.notifier(nodeEditSessionStackProvider);
    const ServerNode a = nodeNamed("a"), b = nodeNamed("b"), c1 = nodeNamed("c");
    stack.pushUnique(sessionOn(a));
    stack.pushUnique(sessionOn(b));
    stack.pushUnique(sessionOn(c1));
    ServerNode aAgain = a;
    aAgain.title = "a again";
    stack.pushUnique(sessionOn(aAgain));
    QCOMPARE(titlesOf(c.read(nodeEditSessionStackProvider)), (QStringList{"b", "c", "a again"}));
    stack.removeSessionsForNode(c1.id);
    QCOMPARE(titlesOf(c.read(nodeEditSessionStackProvider)), (QStringList{"b", "a again"}));
    QCOMPARE(c.read(nodeEditSessionStackProvider).sessionFor(a.id)->node.title, QStringLiteral("a again"));
    QCOMPARE(c.read(nodeEditSessionStackProvider).sessionFor(c1.id), nullptr);
  }

  void refreshTopReplacesOnlyTheTopAndNothingOnAnEmptyStack() {
    state::StateContainer c;
    QObject view;
    auto* sub = c.watch(nodeEditSessionStackProvider, &view);
    QSignalSpy changed(sub, &state::Subscription::changed);
    auto& stack = c.notifier(nodeEditSessionStackProvider);
    stack.refreshTop();
    QCOMPARE(changed.count(), 0);
    stack.pushUnique(sessionOn(nodeNamed("a")));
    stack.pushUnique(sessionOn(nodeNamed("b")));
    const auto before = c.read(nodeEditSessionStackProvider).sessions;
    stack.refreshTop();
    const auto after = c.read(nodeEditSessionStackProvider).sessions;
    QCOMPARE(after[0], before[0]);
    QVERIFY(after[1] != before[1]);
    QCOMPARE(after[1]->node, before[1]->node);
    QCOMPARE(after[1]->links, before[1]->links);
    QCOMPARE(after[1]->titleDelta, before[1]->titleDelta);
  }

  void derivedHoldersRecomputeOnlyOnTheirKeys() {
    state::StateContainer c;
    QObject view;
    const ServerNode a = nodeNamed("a"), b = nodeNamed("b");
    auto& stack = c.notifier(nodeEditSessionStackProvider);
    c.watch(nodeEditSessionStackProvider, &view);
    stack.pushUnique(sessionOn(a, "ta"));
    QSignalSpy forA(c.watch(sessionForNodeProvider(a.id), &view), &state::Subscription::changed);
    QSignalSpy top(c.watch(nodeEditSessionProvider, &view), &state::Subscription::changed);

    stack.pushUnique(sessionOn(b, "tb"));  // above a: a's entry and index stay
    QCOMPARE(forA.count(), 0);
    QCOMPARE(top.count(), 1);

    c.read(nodeEditSessionStackProvider).sessions[1]->titleDelta->set("tb2");  // another node's title
    QCOMPARE(forA.count(), 0);
    QCOMPARE(top.count(), 2);
    c.read(nodeEditSessionStackProvider).sessions[0]->titleDelta->set("ta2");  // a's own title
    QCOMPARE(forA.count(), 1);
    QCOMPARE(top.count(), 2);

    stack.refreshTop();  // b replaced
    QCOMPARE(forA.count(), 1);
    QCOMPARE(top.count(), 3);
    QCOMPARE(c.read(nodeEditSessionProvider)->node.title, QStringLiteral("b"));
    QCOMPARE(c.read(sessionForNodeProvider(a.id))->node.title, QStringLiteral("a"));
    QCOMPARE(sessionForNodeProvider(a.id).name(), QStringLiteral("sessionForNodeProvider"));

    stack.removeSessionsForNode(a.id);
    QCOMPARE(forA.count(), 2);
    QVERIFY(!c.read(sessionForNodeProvider(a.id)));
  }

  void registryCountsPerAnchor_data() {
    QTest::addColumn<QString>("steps");  // +anchor pins, -anchor unpins; anchors w(orkspace) r(oute) p(age)
    QTest::addColumn<QString>("expected");
    QTest::newRow("unpinning an absent anchor changes nothing") << "-w"
                                                                << "";
    QTest::newRow("count 1 removes the anchor") << "+w -w"
                                                << "";
    QTest::newRow("counts add and fall") << "+p +p +r -p"
                                         << "r1 p1";
    QTest::newRow("an extra unpin stays at none") << "+r -r -r +w"
                                                  << "w1";
  }
  void registryCountsPerAnchor() {
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    state::StateContainer c;
    auto& registry = c.notifier(nodeEditSessionStackPinRegistryProvider);
    const auto anchorOf = [](QChar ch) {
      return ch == u'w'   ? Anchor::authorWorkspace
             : ch == u'r' ? Anchor::mindmapEditRoute
                          : Anchor::nodeEditPageScaffold;
    };
    for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
      if (step[0] == u'+')
        registry.pin(anchorOf(step[1]));
      else
        registry.unpin(anchorOf(step[1]));
    }
    QStringList shown;
    for (const auto& [anchor, count] : c.read(nodeEditSessionStackPinRegistryProvider)) {
      const QChar letter = anchor == Anchor::authorWorkspace    ? u'w'
                           : anchor == Anchor::mindmapEditRoute ? u'r'
                                                                : u'p';
      shown << QString(letter) + QString::number(count);
    }
    QCOMPARE(shown.join(u' '), expected);
    QCOMPARE(textForm(Anchor::nodeEditPageScaffold),
             QStringLiteral("NodeEditSessionStackPinAnchor.nodeEditPageScaffold"));
  }

  void aPinnedStackKeepsItsEntriesWithoutWatchers() {
    state::StateContainer c;
    const ServerNode a = nodeNamed("a");
    auto pin = std::make_unique<NodeEditSessionStackPin>(c, Anchor::authorWorkspace);
    QCOMPARE(pins(c, Anchor::authorWorkspace), 0);  // taken in a microtask
    pump();
    QCOMPARE(pins(c, Anchor::authorWorkspace), 1);
    QVERIFY(c.contains(nodeEditSessionStackProvider));
    c.notifier(nodeEditSessionStackProvider).pushUnique(sessionOn(a));
    settle();
    QCOMPARE(c.read(nodeEditSessionStackProvider).sessions.size(), size_t(1));

    pin.reset();
    settle();
    QCOMPARE(pins(c, Anchor::authorWorkspace), 0);
    QVERIFY2(!c.contains(nodeEditSessionStackProvider), "an unpinned, unwatched stack is disposed");
    QVERIFY(c.read(nodeEditSessionStackProvider).sessions.empty());
  }

  void aPinThatNeverPinnedLeavesOtherPinsAlone() {
    state::StateContainer c;
    NodeEditSessionStackPin page(c, Anchor::nodeEditPageScaffold);
    pump();
    {
      NodeEditSessionStackPin gone(c, Anchor::nodeEditPageScaffold);  // ends before its microtask
    }
    pump();
    QCOMPARE(pins(c, Anchor::nodeEditPageScaffold), 1);

    NodeEditSessionStackPin workspace(c, Anchor::authorWorkspace, false);
    pump();
    QCOMPARE(pins(c, Anchor::authorWorkspace), 0);
    workspace.setEnabled(true);
    pump();
    QCOMPARE(pins(c, Anchor::authorWorkspace), 1);
    workspace.setAnchor(Anchor::mindmapEditRoute);
    pump();
    QCOMPARE(pins(c, Anchor::authorWorkspace), 0);
    QCOMPARE(pins(c, Anchor::mindmapEditRoute), 1);
  }

  void pinsMeetADisposedContainerSilently() {
    auto c = std::make_unique<state::StateContainer>();
    NodeEditSessionStackPin early(*c, Anchor::authorWorkspace);
    pump();
    auto late = std::make_unique<NodeEditSessionStackPin>(*c, Anchor::mindmapEditRoute);
    c->dispose();
    pump();  // the late pin meets the disposed container
    late.reset();
    c.reset();
    pump();  // the early pin's release finds no container
  }

  void aNewEditSessionClearsTheStackUnlessAPageHoldsAPin() {
    state::StateContainer c;
    QObject view;
    c.watch(nodeEditSessionStackProvider, &view);
    auto& stack = c.notifier(nodeEditSessionStackProvider);
    stack.pushUnique(sessionOn(nodeNamed("a")));
    auto page = std::make_unique<NodeEditSessionStackPin>(c, Anchor::nodeEditPageScaffold);
    pump();
    stack.clearForNewEditSession();
    QCOMPARE(c.read(nodeEditSessionStackProvider).sessions.size(), size_t(1));
    page.reset();
    pump();
    stack.clearForNewEditSession();
    QVERIFY(c.read(nodeEditSessionStackProvider).sessions.empty());
  }

  void nestedEditorsResolveTheirNode() {
    ServerNode owner = nodeNamed("owner");
    const ServerNode child = nodeNamed("child");
    owner.childrenIds = {child.id};
    const ServerNode based = nodeNamed("based");
    const ServerNode inParent = nodeNamed("in parent scope");
    const auto index = spectrum::MindMapIndex::build(spectrum::shareNodes({owner, child}));
    auto parentScope = PendingChildLinks::create({inParent});
    auto ownerScope = PendingChildLinks::create({}, parentScope);
    NodeEditSession ownerSession = sessionOn(owner);
    ownerSession.links = PendingChildLinks::create({based});

    QCOMPARE(resolveEditedNode(child.id, ownerScope.get(), &index, nullptr, &owner).title,
             QStringLiteral("child"));
    QCOMPARE(resolveEditedNode(inParent.id, ownerScope.get(), &index, nullptr, &owner).title,
             QStringLiteral("in parent scope"));
    // With an owner session, its scope is searched instead of the owner's.
    QCOMPARE(resolveEditedNode(based.id, ownerScope.get(), &index, &ownerSession, &owner).title,
             QStringLiteral("based"));
    // A child of the index that is not the owner's, with no owner node, and nowhere: the placeholder.
    for (const ServerNode* ownerNode : {static_cast<const ServerNode*>(nullptr), &child}) {
      const ServerNode missing = resolveEditedNode(child.id, ownerScope.get(), &index, nullptr, ownerNode);
      QCOMPARE(richtext::deltaPlainTextWithPlaceholders(missing.title),
               QStringLiteral("节点不存在或已被删除"));
      QCOMPARE(missing.kind, ServerNodeKind::problem);
      QVERIFY(missing.id != child.id);
      QVERIFY(missing.problems.empty() && missing.childrenIds.empty());
    }
  }

  void collectedDraftsWalkEveryScopeChain() {
    auto root = PendingChildLinks::create();
    root->pendingChildLinkRecords.push_back({nodeNamed("root draft")});
    NodeEditSession s = sessionOn(nodeNamed("a"));
    s.links = PendingChildLinks::create({}, root);
    s.links->pendingChildLinkRecords.push_back({nodeNamed("own draft")});
    const auto drafts = collectSessionDrafts({std::make_shared<const NodeEditSession>(s)});
    QCOMPARE(drafts.size(), size_t(2));
    QCOMPARE(drafts[0].child.title, QStringLiteral("own draft"));
    QCOMPARE(drafts[1].child.title, QStringLiteral("root draft"));
  }
};

QTEST_MAIN(TestSessionStack)
#include "test_session_stack.moc"
