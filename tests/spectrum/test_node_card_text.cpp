// What a node's card tells: its hover text, which lines it has and in what order, the to-do badge
// that widens it from one to-do on, and which ring and fill its states give it.
#include <QtTest>

#include "spectrum/workspace/mindmap_tree_layout.h"
#include "spectrum/workspace/node_card_feeds.h"
#include "spectrum/workspace/node_card_look.h"
#include "spectrum/workspace/node_card_text.h"

using namespace vorlen;
using spectrum::NodeSyncVisualState;

// QtTest columns and QFETCH need a metatype for each type they carry, and the optional state has
// none of its own. The declaration must stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(std::optional<NodeSyncVisualState>)

class TestNodeCardText : public QObject {
  Q_OBJECT

 private slots:
  // The text has up to three lines in a fixed order: title, sync state, menu hint. A part that is
  // not there leaves no empty line, so an untitled node starts directly with its state.
  void tooltipLines_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<std::optional<NodeSyncVisualState>>("state");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<QString>("tooltip");
    using State = std::optional<NodeSyncVisualState>;
    QTest::newRow("all three") << u"匀加速直线运动"_qs << State(NodeSyncVisualState::unsavedDraft) << true
                               << u"匀加速直线运动\n存在未保存的草稿\n右键可查看更多操作"_qs;
    QTest::newRow("saved, not synced")
        << u"位移"_qs << State(NodeSyncVisualState::savedNotSynced) << false << u"位移\n已保存，尚未同步"_qs;
    QTest::newRow("untitled, synced")
        << QString() << State(NodeSyncVisualState::synced) << false << u"已与云端同步"_qs;
    // An empty state is not the same as synced: it adds no line, while synced has a line of its
    // own.
    QTest::newRow("no sync state given") << u"位移"_qs << State() << false << u"位移"_qs;
    QTest::newRow("only the menu") << QString() << State() << true << u"右键可查看更多操作"_qs;
    QTest::newRow("nothing") << QString() << State() << false << QString();
  }
  void tooltipLines() {
    QFETCH(QString, title);
    QFETCH(std::optional<NodeSyncVisualState>, state);
    QFETCH(bool, menu);
    QFETCH(QString, tooltip);
    QCOMPARE(workspace::nodeCardTooltip(title, state, menu), tooltip);
  }

  void theRingFollowsGhostDestructiveAndSelection_data() {
    QTest::addColumn<bool>("ghost");
    QTest::addColumn<bool>("destructive");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("ownBorder");
    QTest::addColumn<int>("ring");
    using R = workspace::NodeCardRing;
    QTest::newRow("plain") << false << false << false << false << int(R::none);
    QTest::newRow("selected") << false << false << true << false << int(R::selected);
    // Both flags are set, and the destructive ring hides the selection.
    QTest::newRow("destructive wins over selected") << false << true << true << false << int(R::destructive);
    // Ghost is decided before anything else, so the other flags have no effect.
    QTest::newRow("a ghost is never ringed") << true << true << true << false << int(R::none);
    // A card with its own border never shows the destructive ring, so the selection comes through
    // here, and the next row ends up with no ring at all.
    QTest::newRow("own border: only the selection") << false << true << true << true << int(R::selected);
    QTest::newRow("own border, destructive") << false << true << false << true << int(R::none);
  }
  void theRingFollowsGhostDestructiveAndSelection() {
    QFETCH(bool, ghost);
    QFETCH(bool, destructive);
    QFETCH(bool, selected);
    QFETCH(bool, ownBorder);
    QFETCH(int, ring);
    const workspace::NodeCardRing got = workspace::nodeCardRingOf(
        {.ghost = ghost, .destructive = destructive, .selected = selected, .hasOutlineColour = ownBorder});
    QCOMPARE(int(got), ring);
  }

  void diffFillsCarryReadableContent() {
    using D = workspace::NodeDiffStatus;
    // Unchanged gives no colour at all, so callers must check before using the fill.
    QVERIFY(!workspace::diffColourOf(D::unchanged));
    // Bright yellow and green need black; the dark fills need white.
    const std::pair<D, QColor> cases[] = {{D::addedBright, Qt::black},  {D::removedBright, Qt::white},
                                          {D::editedBright, Qt::black}, {D::addedDark, Qt::white},
                                          {D::removedDark, Qt::white},  {D::editedDark, Qt::black}};
    // The content colour is worked out from the fill alone and does not follow the bright or dark
    // in the name: removedBright takes white and editedDark takes black.
    for (const auto& [status, content] : cases) {
      const std::optional<QColor> fill = workspace::diffColourOf(status);
      QVERIFY(fill);
      QCOMPARE(workspace::contentColourOnFill(*fill), content);
    }
    QCOMPARE(*workspace::diffColourOf(D::editedBright), QColor(0xFD, 0xD8, 0x35));
  }

  void theStatusIconsWidenTheCard_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("warning");
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("one to-do") << 1 << false << false;
    QTest::newRow("twelve to-dos") << 12 << false << false;
    QTest::newRow("flag") << 0 << true << false;
    QTest::newRow("warning") << 0 << false << true;
    QTest::newRow("all") << 3 << true << true;
  }
  void theStatusIconsWidenTheCard() {
    QFETCH(int, count);
    QFETCH(bool, flag);
    QFETCH(bool, warning);
    ServerNode plain;
    // The title is rich text in JSON form, a list of inserts ending in a line break, and not plain
    // text.
    plain.title = QStringLiteral("[{\"insert\":\"匀速运动\\n\"}]");
    ServerNode marked = plain;
    // The engine keeps the cards it has measured, so the marked node gets an id of its own to stay
    // apart from the plain one.
    marked.id = Uuid::generate();
    // With a count of zero the field stays unset, as on a node without to-dos.
    if (count) marked.todoCount = count;
    QFont font;
    // A size in pixels keeps the measured widths independent of the screen's resolution setting.
    font.setPixelSize(14);
    workspace::MindmapLayoutEngine engine(font, font);
    const workspace::NodeCardBadges badges{.flag = flag, .warning = warning, .todoCount = count};
    const double bare = engine.card(plain, NodeSyncVisualState::synced).size.width();
    const double badged =
        engine.card(marked, NodeSyncVisualState::synced, {.flag = flag, .warning = warning}).size.width();
    // The badges add their own width rounded up to a whole pixel and nothing else, so the card
    // without badges grows by 0.
    QCOMPARE(badged - bare, std::ceil(workspace::nodeCardBadgesWidth(badges, font)));
    QCOMPARE(workspace::nodeCardBadgesWidth(badges, font) > 0, badges.any());
    // A new count or a new flag is measured again, not taken from the kept card.
    marked.todoCount = count + 100;
    QVERIFY(
        engine.card(marked, NodeSyncVisualState::synced, {.flag = flag, .warning = warning}).size.width() >
        badged);
    // Only the flag is turned over between the two calls, so equal widths would mean that it was
    // left out when the kept card was looked up.
    QVERIFY(
        engine.card(marked, NodeSyncVisualState::synced, {.flag = !flag, .warning = warning}).size.width() !=
        engine.card(marked, NodeSyncVisualState::synced, {.flag = flag, .warning = warning}).size.width());
  }

  void aNodeDiffersFromTheCloudWhenChangedPendingNewOrNotUploaded_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("changed");
    QTest::newRow("synced") << QStringLiteral("synced") << false;
    QTest::newRow("changed") << QStringLiteral("changed") << true;
    QTest::newRow("pending") << QStringLiteral("pending") << true;
    QTest::newRow("not in the cloud") << QStringLiteral("new") << true;
    QTest::newRow("question never uploaded") << QStringLiteral("upload") << true;
  }
  void aNodeDiffersFromTheCloudWhenChangedPendingNewOrNotUploaded() {
    QFETCH(QString, node);
    QFETCH(bool, changed);
    std::map<QString, ServerNode> nodes;
    for (const QString& name : {u"synced"_qs, u"changed"_qs, u"pending"_qs, u"new"_qs, u"upload"_qs}) {
      // All five nodes are built alike, each with one question that has a content id, so every row
      // differs from the synced one in a single respect.
      ServerNode n;
      n.id = Uuid::generate();
      n.problems.resize(1);
      n.problems[0].contentId = Uuid::generate();
      nodes[name] = n;
    }
    // This must come before the nodes are copied into the cloud spectrum. Both sides then lack the
    // content id, and the missing id alone has to make the node count as changed.
    nodes[u"upload"_qs].problems[0].contentId.reset();
    auto cloud = std::make_shared<Spectrum>();
    for (const auto& [name, n] : nodes) {
      // The new node is left out, so its id is not found in the cloud spectrum.
      if (name != u"new"_qs) cloud->nodes.push_back(n);
    }
    auto document = std::make_shared<spectrum::MindmapDocument>();
    document->changedNodeIds.insert(nodes[u"changed"_qs].id);
    document->pendingNodeIds.insert(nodes[u"pending"_qs].id);
    spectrum::EditMindmapState state;
    // The state's spectrum plays the cloud side, while the document supplies the changed and
    // pending ids.
    state.spectrum = cloud;
    state.document = document;
    QCOMPARE(workspace::nodeChangedSinceSync(state, nodes[node]), changed);
  }
};

QTEST_MAIN(TestNodeCardText)
#include "test_node_card_text.moc"
