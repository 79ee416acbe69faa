// The sync badge of a node: the shared rule, behind the editor route's session gate, synced throughout
// while rollback mode is on.
#include <QtTest>

#include "node/sessions/node_sync_badge.h"
#include "node/sessions/rollback_state.h"
#include "spectrum_world.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using namespace Qt::StringLiterals;
using node_sessions::authorNodeSyncVisualStateProvider;
using node_sessions::NodeSyncBadgeKey;
using test::nodeTitled;
using State = std::optional<NodeSyncVisualState>;

namespace {

ServerNode retitled(const ServerNode& node, const QString& title) {
  ServerNode copy = node;
  copy.title = QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(title);
  return copy;
}

}  // namespace

class TestNodeSyncBadge : public QObject {
  Q_OBJECT

  State badgeOf(test::AuthorApp& app, const ServerNode& node) {
    QObject owner;
    app.container->watch(authorNodeSyncVisualStateProvider(NodeSyncBadgeKey{node}), &owner);
    return app.container->read(authorNodeSyncVisualStateProvider(NodeSyncBadgeKey{node}));
  }

 private slots:
  void theBadgeFollowsTheRule() {
    test::StandInHost host;
    // The cloud's 最值 holds a question that waits for an update.
    for (ServerNode& node : host.stored(1).nodes) {
      if (node.title.contains(u"最值"_s))
        node.problems = {Problem{.contentId = Uuid::generate(), .needUpdate = true}};
    }
    test::AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const ServerNode motion = *nodeTitled(app.state(), u"运动"_s);
    QCOMPARE(badgeOf(app, motion), State(NodeSyncVisualState::synced));
    // A question that needs an update is not synced although it equals the cloud's.
    QCOMPARE(badgeOf(app, *nodeTitled(app.state(), u"最值"_s)), State(NodeSyncVisualState::savedNotSynced));

    // A structure draft is an unsaved draft; confirmed but not on the server, saved but not synced.
    app.mindmap().insertRootNode(test::blankNode(u"新根"_s), 1);
    const ServerNode fresh = *nodeTitled(app.state(), u"新根"_s);
    QCOMPARE(badgeOf(app, fresh), State(NodeSyncVisualState::unsavedDraft));
    QVERIFY(test::run(app.service().save(nullptr))->done);
    QCOMPARE(badgeOf(app, fresh), State(NodeSyncVisualState::savedNotSynced));

    // Changed, then changed back: synced again although it stays among the changed ids, saved or not.
    QVERIFY(test::run(app.service().commitNodeEdit(retitled(motion, u"运动学"_s), {}, nullptr))->done);
    QCOMPARE(badgeOf(app, motion), State(NodeSyncVisualState::savedNotSynced));
    app.mindmap().commitNodeContent(motion, false);
    QVERIFY(app.state().document->changedNodeIds.count(motion.id));
    QCOMPARE(badgeOf(app, motion), State(NodeSyncVisualState::synced));

    // An open editor's draft makes any node an unsaved draft.
    QCOMPARE(node_sessions::nodeSyncVisualStateIn(app.state(), motion, true),
             NodeSyncVisualState::unsavedDraft);

    // With rollback mode on every node is synced.
    QObject owner;
    app.container->watch(node_sessions::rollbackProvider, &owner);
    app.container->notifier(node_sessions::rollbackProvider).toggleEnabled();
    QCOMPARE(badgeOf(app, fresh), State(NodeSyncVisualState::synced));
  }

  // Badges held across edits: each edit takes anew the badges of the nodes it touched, and only those
  // change; the held key's node stands for its id, whatever the working copy holds now.
  void heldBadgesFollowEachEdit() {
    test::StandInHost host;
    test::AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const ServerNode motion = *nodeTitled(app.state(), u"运动"_s);
    const ServerNode other = *nodeTitled(app.state(), u"最值"_s);
    QObject owner;
    auto held = [&](const ServerNode& node) {
      const auto& provider = authorNodeSyncVisualStateProvider(NodeSyncBadgeKey{node});
      app.container->watch(provider, &owner);
      return app.container->read(provider);
    };
    QCOMPARE(held(motion), State(NodeSyncVisualState::synced));
    QCOMPARE(held(other), State(NodeSyncVisualState::synced));

    QVERIFY(test::run(app.service().commitNodeEdit(retitled(motion, u"运动学"_s), {}, nullptr))->done);
    QCOMPARE(held(motion), State(NodeSyncVisualState::savedNotSynced));
    QCOMPARE(held(other), State(NodeSyncVisualState::synced));
    app.mindmap().commitNodeContent(motion, false);
    QCOMPARE(held(motion), State(NodeSyncVisualState::synced));

    // A new node is pending until saved: its flag moves, not its node.
    app.mindmap().insertRootNode(test::blankNode(u"新根"_s), 1);
    const ServerNode fresh = *nodeTitled(app.state(), u"新根"_s);
    QCOMPARE(held(fresh), State(NodeSyncVisualState::unsavedDraft));
    QVERIFY(test::run(app.service().save(nullptr))->done);
    QCOMPARE(held(fresh), State(NodeSyncVisualState::savedNotSynced));
    QCOMPARE(held(other), State(NodeSyncVisualState::synced));
  }

  void noBadgeOutsideTheLoadedSpectrumsRoute() {
    test::StandInHost host;
    test::AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const ServerNode motion = *nodeTitled(app.state(), u"运动"_s);
    QVERIFY(badgeOf(app, motion));
    app.container->notifier(routeSpectrumIdProvider).set(2);
    QCOMPARE(badgeOf(app, motion), State());
  }

  void theChangeKeyHoldsBothSignatures() {
    test::StandInHost host;
    test::AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const ServerNode motion = *nodeTitled(app.state(), u"运动"_s);
    const EditMindmapState s = app.state();
    QCOMPARE(node_sessions::nodeSyncChangeKey(nullptr, motion.id), std::nullopt);
    const QString key = *node_sessions::nodeSyncChangeKey(&s, motion.id);
    QVERIFY(key.startsWith(u"false|false|true|"_s));
    QCOMPARE(key.count(node_sessions::nodeSyncSignature(motion)), 2);
    QCOMPARE(*node_sessions::nodeSyncChangeKey(&s, Uuid::generate()),
             u"missing:false:false:%1"_s.arg(s.spectrum->nodes.size()));
  }
};

QTEST_MAIN(TestNodeSyncBadge)
#include "test_node_sync_badge.moc"
