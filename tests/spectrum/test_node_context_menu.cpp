// The node context menu: its entries for the clicked node (not the selection), hidden and disabled
// entries, the staging submenu, and how an entry runs: after the menu has gone, one at a time, with no
// other menu opening meanwhile; onDismissed once.
#include <QtTest>

#include "spectrum/document/completion.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/node_menu_sessions.h"
#include "spectrum/workspace/node_command_target.h"
#include "spectrum/workspace/node_context_menu_view.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::workspace;
using vorlen::test::AuthorApp;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;
using vorlen::test::WorkspaceWindow;

namespace {

const NodeMenuEntry* entry(const std::vector<NodeMenuEntry>& entries, const QString& id) {
  for (const NodeMenuEntry& e : entries) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

QStringList titles(const std::vector<NodeMenuEntry>& entries) {
  QStringList out;
  for (const NodeMenuEntry& e : entries) {
    out << e.title;
    for (const NodeMenuEntry& child : e.children) out << "  " + child.title;
  }
  return out;
}

QAction* actionNamed(QMenu* menu, const QString& name) {
  for (QAction* action : menu->findChildren<QAction*>()) {
    if (action->objectName() == name) return action;
  }
  return nullptr;
}

// The workspace's table with some definitions replaced.
std::shared_ptr<const CommandRegistry> registryWith(std::vector<CommandDefinition> replaced) {
  auto registry = std::make_shared<CommandRegistry>(*buildWorkspaceCommandRegistry());
  for (CommandDefinition& d : replaced) registry->add(std::move(d));
  return registry;
}

}  // namespace

class TestNodeContextMenu : public QObject {
  Q_OBJECT

 private slots:
  void theEntriesSeeTheClickedNode() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    const spectrum::EditMindmapState s = app.state();
    const Uuid root = nodeTitled(s, QStringLiteral("运动"))->id;
    const Uuid lecture = nodeTitled(s, QStringLiteral("单调"))->id;
    const Uuid parent = nodeTitled(s, QStringLiteral("函数"))->id;
    const CommandContext context{app.container.get(), nullptr};
    // The selection is the root; the menu is the lecture node's.
    app.container->notifier(spectrum::workspaceSelectedNodeProvider)
        .select(spectrum::WorkspaceSelection{root, {}});
    const auto forLecture = buildNodeContextMenuEntries(context, {lecture, parent});
    QCOMPARE(titles(forLecture),
             (QStringList{"编辑节点", "增加子级", "增加父级", "加入暂存库", "  引用当前节点", "  另存为副本",
                          "  编辑后另存为副本", "删除节点"}));
    QVERIFY(entry(forLecture, "node.edit")->enabled);
    QVERIFY(!entry(forLecture, "node.addChild")->enabled);
    QVERIFY(!entry(forLecture, "node.addParent")->enabled);
    QVERIFY(entry(forLecture, "node.pasteBoard.menu")->enabled);
    app.container->notifier(spectrum::workspaceSelectedNodeProvider)
        .select(spectrum::WorkspaceSelection{lecture, parent});
    const auto forRoot = buildNodeContextMenuEntries(context, {root, std::nullopt}, {"node.edit"});
    QVERIFY(!entry(forRoot, "node.edit"));
    QVERIFY(entry(forRoot, "node.addChild")->enabled);
    QVERIFY(entry(forRoot, "node.addParent")->enabled);
    // The override ends with the menu's evaluation.
    QVERIFY(!spectrum::nodeMenuSessions().menuTargetOverride());
  }

  void throwingMissingAndDisabledEntries() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    const auto off = [](const CommandContext&) { return false; };
    auto registry = std::make_shared<CommandRegistry>();
    const auto table = buildWorkspaceCommandRegistry();
    for (const CommandDefinition& d : table->commands()) {
      if (d.id == "node.delete") continue;
      CommandDefinition copy = d;
      if (d.id.startsWith("node.pasteBoard.")) copy.isEnabled = off;
      if (d.id == "node.edit")
        copy.isEnabled = [](const CommandContext&) -> bool { throw std::runtime_error("坏"); };
      registry->add(copy);
    }
    app.stop();
    app.start({commandRegistryProvider.overrideWithValue(registry)});
    QVERIFY(app.open(1));
    const Uuid root = nodeTitled(app.state(), QStringLiteral("运动"))->id;
    const auto entries = buildNodeContextMenuEntries({app.container.get(), nullptr}, {root, std::nullopt});
    QVERIFY(!entry(entries, "node.edit")->enabled);
    QVERIFY(!entry(entries, "node.delete"));
    QVERIFY(!entry(entries, "node.pasteBoard.menu")->enabled);
    QCOMPARE(entry(entries, "node.pasteBoard.menu")->children.size(), size_t(3));

    // An errata session has no staging library.
    app.stop();
    app.start({spectrum::mindmapEditorCapabilitiesProvider.overrideWithValue(
        spectrum::MindmapEditorCapabilities::of(spectrum::MindmapEditorMode::errata))});
    QVERIFY(app.open(1));
    const auto errata = buildNodeContextMenuEntries({app.container.get(), nullptr}, {root, std::nullopt});
    QVERIFY(!entry(errata, "node.pasteBoard.menu"));
  }

  void anEntryRunsAfterTheMenuHasGoneAndOnlyOnce_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void anEntryRunsAfterTheMenuHasGoneAndOnlyOnce() {
    QFETCH(bool, dark);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    int runs = 0;
    bool menuGoneAtRun = false;
    std::optional<Uuid> ranFor;
    auto* release = new spectrum::Completion;
    QPointer<spectrum::Completion> held(release);
    CommandDefinition recording{
        .id = "node.pasteBoard.reference",
        .title = "引用当前节点",
        .isEnabled = [](const CommandContext& c) { return resolveNodeCommandTarget(*c.ref).has_value(); },
        .run = [&, held](CommandContext c) -> QCoro::Task<void> {
          ++runs;
          menuGoneAtRun = currentNodeContextMenu() == nullptr;
          if (const auto t = resolveNodeCommandTarget(*c.ref)) ranFor = t->nodeId;
          if (held) co_await held->wait();
        }};
    app.stop();
    app.start({commandRegistryProvider.overrideWithValue(registryWith({recording}))});
    WorkspaceWindow w(app, dark);
    QVERIFY(w.page());
    const Uuid root = nodeTitled(app.state(), QStringLiteral("运动"))->id;
    const Uuid other = nodeTitled(app.state(), QStringLiteral("函数"))->id;
    QVERIFY(w.clickNode(other));
    NodeContextMenu* menu = w.openNodeMenu(root);
    QVERIFY(menu);
    VORLEN_CHECK_VIEW(
        menu, dark ? QStringLiteral("node-context-menu-dark") : QStringLiteral("node-context-menu-light"));
    QAction* reference = actionNamed(menu, "node.pasteBoard.reference");
    QVERIFY(reference && reference->isEnabled());
    reference->trigger();
    // A second press at once finds the entry busy.
    reference->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 2000);
    QVERIFY(menuGoneAtRun);
    QCOMPARE(ranFor, root);
    QVERIFY(spectrum::nodeMenuSessions().actionRunning());
    // No menu opens while it runs.
    w.clickNode(other, Qt::RightButton);
    QCoreApplication::processEvents();
    QVERIFY(!currentNodeContextMenu());
    QCOMPARE(runs, 1);
    release->finish();
    QTRY_VERIFY_WITH_TIMEOUT(!spectrum::nodeMenuSessions().actionRunning(), 2000);
    QVERIFY(!spectrum::nodeMenuSessions().capturedTarget());
    delete release;
  }

  void onDismissedRunsOnce_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("closed, then deleted") << true;
    QTest::newRow("deleted before it showed") << false;
  }
  void onDismissedRunsOnce() {
    QFETCH(bool, shown);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QVERIFY(app.open(1));
    QWidget opener;
    opener.show();
    int dismissed = 0;
    const Uuid root = nodeTitled(app.state(), QStringLiteral("运动"))->id;
    auto* menu = new NodeContextMenu(
        {app.container.get(), &opener}, {root, std::nullopt}, 0, {}, [&dismissed] { ++dismissed; }, &opener);
    if (shown) {
      menu->popup(opener.mapToGlobal(QPoint(10, 10)));
      menu->close();
      QTRY_COMPARE_WITH_TIMEOUT(dismissed, 1, 2000);
    }
    delete menu;
    QCOMPARE(dismissed, 1);
  }
};

QTEST_MAIN(TestNodeContextMenu)
#include "test_node_context_menu.moc"
