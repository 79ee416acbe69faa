// What a tap and a right click on a node's card do: on a wide workspace the node is selected for the
// editor beside the map (two panes first), narrower its sheet opens; a right click opens the node menu
// through the menu sessions, which own the shared target; the add-to-staging sheet runs one way at a time.
#include <QApplication>
#include <QMenu>
#include <QtTest>

#include "frame/feature_holders/workspace_holders.h"
#include "learning/node_preview_page.h"
#include "spectrum/document/node_menu_sessions.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/node_sheet.h"
#include "spectrum/workspace/paste_board_add_sheet.h"
#include "spectrum/workspace/sheet_tile.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::AuthorApp;
using vorlen::test::nodeTitled;
using vorlen::test::runTask;
using vorlen::test::StandInHost;
using vorlen::test::WorkspaceWindow;

namespace {

QStringList tileTitles(QWidget* sheet) {
  QStringList out;
  for (auto* tile : sheet->findChildren<workspace::SheetTile*>()) out << tile->title();
  return out;
}

// The titles drawn only in part, beside their icons.
QStringList cutTitles(QWidget* sheet) {
  QStringList out;
  for (auto* tile : sheet->findChildren<workspace::SheetTile*>())
    if (!tile->titleFits()) out << tile->title();
  return out;
}

std::optional<QString> targetTitle(AuthorApp& app) {
  const auto& target = app.container->read(contextMenuTargetNodeProvider);
  return target ? std::optional(workspace::plainTitleOf(target->node)) : std::nullopt;
}

QMenu* openMenu() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<QMenu*>(w);
    if (menu && menu->isVisible() && menu->objectName() == QStringLiteral("nodeContextMenu")) return menu;
  }
  return nullptr;
}

bool rightClick(WorkspaceWindow& w, const Uuid& id, const std::optional<Uuid>& parent = std::nullopt) {
  workspace::MindmapTreeView* tree = w.page()->tree();
  const auto at = tree->viewportCentreOf(id, parent);
  if (!at) return false;
  QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, *at);
  return true;
}

}  // namespace

class TestNodeTile : public QObject {
  Q_OBJECT

 private slots:
  void aTapSelectsFromElevenHundredAndOpensTheSheetBelow_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sheet");
    QTest::newRow("1099") << 1099 << true;
    QTest::newRow("1100") << 1100 << false;
  }
  void aTapSelectsFromElevenHundredAndOpensTheSheetBelow() {
    QFETCH(int, width);
    QFETCH(bool, sheet);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    // One pane stored: a wide tap makes it two.
    app.container->notifier(feature_holders::workspaceLayoutProvider).toggleLayout();
    QCOMPARE(app.container->read(feature_holders::workspaceLayoutProvider).layout,
             feature_holders::WorkspaceLayout::single);
    WorkspaceWindow w(app, false, width);
    QVERIFY(w.page());
    const Uuid id = nodeTitled(app.state(), QStringLiteral("运动"))->id;
    QVERIFY(w.clickNode(id));
    if (sheet) {
      QVERIFY(w.waitForOverlay());
      QVERIFY(w.overlay()->findChild<QWidget*>(QString::fromLatin1(workspace::kNodeSheetRoute)));
      QCOMPARE(app.container->read(workspaceSelectedNodeProvider), std::nullopt);
      QCOMPARE(app.container->read(feature_holders::workspaceLayoutProvider).layout,
               feature_holders::WorkspaceLayout::single);
      return;
    }
    QVERIFY(!w.overlay());
    QCOMPARE(app.container->read(feature_holders::workspaceLayoutProvider).layout,
             feature_holders::WorkspaceLayout::dual);
    QCOMPARE(app.container->read(workspaceSelectedNodeProvider), (WorkspaceSelection{id, std::nullopt}));
    QCOMPARE(targetTitle(app), QStringLiteral("运动"));
    QCOMPARE(contextMenuTargetNode(*app.container)->node.id, id);
  }

  void theSheetTellsTheSyncStateAndOffersTheActionsOfTheOccurrence() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, false, 900);
    QVERIFY(w.page());
    const ServerNode root = *nodeTitled(app.state(), QStringLiteral("函数"));
    const ServerNode child = *nodeTitled(app.state(), QStringLiteral("最值"));
    std::unique_ptr<QWidget> rootSheet(
        workspace::buildNodeSheet(*app.container, w.page()->actions(), root, {}));
    QCOMPARE(rootSheet->findChild<QLabel*>(QStringLiteral("nodeSheetSyncState"))->text(),
             QStringLiteral("已同步节点: "));
    QCOMPARE(tileTitles(rootSheet.get()), (QStringList{"编辑节点", "加入暂存库", "为该节点增加子级",
                                                       "为该根节点增加父级", "删除节点分支"}));
    std::unique_ptr<QWidget> childSheet(
        workspace::buildNodeSheet(*app.container, w.page()->actions(), child, root));
    QCOMPARE(tileTitles(childSheet.get()),
             (QStringList{"编辑节点", "加入暂存库", "为该节点增加子级", "删除节点分支"}));
    QVERIFY(childSheet->findChild<QComboBox*>(QStringLiteral("nodeSheetOrder")));
    // A node the document no longer has: the sheet shows the tile's node.
    ServerNode gone = test::blankNode(QStringLiteral("已删除的节点"), ServerNodeKind::problem);
    gone.id = Uuid::generate();
    std::unique_ptr<QWidget> goneSheet(
        workspace::buildNodeSheet(*app.container, w.page()->actions(), gone, {}));
    QVERIFY(goneSheet->findChild<QWidget*>(QStringLiteral("nodeTitleLink")));

    // An unsaved change: the sheet of the narrow page says so; the order control moves the node.
    QVERIFY(w.clickNode(child.id));
    QVERIFY(w.waitForOverlay());
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("workspace-node-sheet-light"));
    auto* order = w.overlay()->findChild<QComboBox*>(QStringLiteral("nodeSheetOrder"));
    QCOMPARE(order->currentIndex(), 0);
    order->setCurrentIndex(1);
    emit order->activated(1);
    QVERIFY(w.waitForOverlay(false));
    QCOMPARE(nodeTitled(app.state(), QStringLiteral("函数"))->childrenIds.back(), child.id);
    // Its place is no content of its own: still synced until its content changes.
    QVERIFY(w.clickNode(child.id));
    QVERIFY(w.waitForOverlay());
    QCOMPARE(w.overlay()->findChild<QLabel*>(QStringLiteral("nodeSheetSyncState"))->text(),
             QStringLiteral("已同步节点: "));
    w.overlay()->dismiss();
    QVERIFY(w.waitForOverlay(false));
    ServerNode renamed = *nodeTitled(app.state(), QStringLiteral("最值"));
    renamed.title = QStringLiteral("[{\"insert\":\"最值问题\\n\"}]");
    app.mindmap().commitNodeContent(renamed, false);
    QVERIFY(w.clickNode(child.id));
    QVERIFY(w.waitForOverlay());
    QCOMPARE(w.overlay()->findChild<QLabel*>(QStringLiteral("nodeSheetSyncState"))->text(),
             QStringLiteral("未同步节点: "));
    // The title link closes the sheet and opens the node's preview over the page.
    const int depth = w.navigator->depth();
    auto* link = w.overlay()->findChild<QWidget*>(QStringLiteral("nodeTitleLink"));
    QTest::mouseClick(link->findChild<QAbstractButton*>(), Qt::LeftButton);
    QVERIFY(w.waitForOverlay(false));
    QTRY_COMPARE_WITH_TIMEOUT(w.navigator->depth(), depth + 1, 5000);
    QVERIFY(views::popPage(w.window.findChild<learning::NodePreviewPage*>()));
    QTRY_COMPARE_WITH_TIMEOUT(w.navigator->depth(), depth, 5000);
    QVERIFY(w.clickNode(child.id));
    QVERIFY(w.waitForOverlay());
    // A tile closes the sheet and runs its action: adding a child opens the placement sheet.
    QTest::mouseClick(w.overlay()->findChild<QPushButton*>(QStringLiteral("node.addChild_button")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        w.overlay() && w.overlay()->findChild<QWidget*>(QStringLiteral("kindEntry_problem")), 5000);
  }

  void theSheetsInTheDark() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, true, 900);
    QVERIFY(w.page());
    const ServerNode root = *nodeTitled(app.state(), QStringLiteral("运动"));
    QVERIFY(w.clickNode(root.id));
    QVERIFY(w.waitForOverlay());
    QCOMPARE(tileTitles(w.overlay()).size(), 5);
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("workspace-node-sheet-dark"));
    QCOMPARE(cutTitles(w.overlay()), QStringList());
    // "加入暂存库" closes the sheet and opens the staging sheet.
    QTest::mouseClick(w.overlay()->findChild<QPushButton*>(QStringLiteral("node.pasteBoard.menu_button")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w.overlay() && w.overlay()->findChild<workspace::PasteBoardAddSheet*>(), 5000);
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("workspace-staging-sheet-dark"));
    QCOMPARE(cutTitles(w.overlay()), QStringList());
  }

  void aRightClickOpensOneMenuAtATimeAndItsActionKeepsTheTarget() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, true);
    QVERIFY(w.page());
    const Uuid motion = nodeTitled(app.state(), QStringLiteral("运动"))->id;
    const Uuid function = nodeTitled(app.state(), QStringLiteral("函数"))->id;
    QVERIFY(rightClick(w, motion));
    QTRY_VERIFY_WITH_TIMEOUT(openMenu(), 3000);
    QCOMPARE(targetTitle(app), QStringLiteral("运动"));
    // A right click does not select.
    QCOMPARE(app.container->read(workspaceSelectedNodeProvider), std::nullopt);
    QMenu* first = openMenu();
    QPointer<QMenu> firstMenu(first);
    QVERIFY(rightClick(w, function));
    QTRY_VERIFY_WITH_TIMEOUT(!firstMenu || !firstMenu->isVisible(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(openMenu() && openMenu() != first, 3000);
    QCOMPARE(targetTitle(app), QStringLiteral("函数"));
    // Closing without a choice clears the target.
    openMenu()->close();
    QTRY_COMPARE_WITH_TIMEOUT(targetTitle(app), std::nullopt, 3000);

    // An entry that waits for its sheet: no other menu opens and a wide tap leaves the target alone.
    QVERIFY(rightClick(w, motion));
    QTRY_VERIFY_WITH_TIMEOUT(openMenu(), 3000);
    QMenu* menu = openMenu();
    QAction* remove = nullptr;
    for (QAction* a : menu->findChildren<QAction*>()) {
      if (a->objectName() == QStringLiteral("node.delete")) remove = a;
    }
    menu->close();
    remove->trigger();
    QVERIFY(w.waitForOverlay());
    QVERIFY(nodeMenuSessions().actionRunning());
    QVERIFY(rightClick(w, function));
    QCoreApplication::processEvents();
    QVERIFY(!openMenu());
    w.page()->tapNode({function, std::nullopt});
    QCOMPARE(targetTitle(app), QStringLiteral("运动"));
    QCOMPARE(contextMenuTargetNode(*app.container)->node.id, motion);
    w.overlay()->dismiss();
    QVERIFY(w.waitForOverlay(false));
    QTRY_VERIFY_WITH_TIMEOUT(!nodeMenuSessions().actionRunning(), 3000);
    QCOMPARE(targetTitle(app), std::nullopt);
  }

  void theStagingSheetReferencesOnceAndRunsOneWayAtATime() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    const ServerNode node = *nodeTitled(app.state(), QStringLiteral("最值"));
    auto* sheet = new workspace::PasteBoardAddSheet(*app.container, node);
    std::unique_ptr<QWidget> owner(sheet);
    runTask(sheet->run(workspace::PasteBoardAddMode::reference));
    QVERIFY(containsId(app.container->read(pasteBoardProvider).nodeIds, node.id));
    QCOMPARE(app.toasts->last(), QStringLiteral("已加入暂存库|已引用当前节点，后续修改会同步到原节点"));
    runTask(sheet->run(workspace::PasteBoardAddMode::reference));
    QCOMPARE(app.toasts->last(), QStringLiteral("节点已在暂存库中|无需重复加入，可直接在暂存库中使用"));
    QCOMPARE(app.container->read(pasteBoardProvider).nodeIds.size(), size_t(1));
    QCOMPARE(tileTitles(sheet), (QStringList{"引用当前节点", "另存为副本", "编辑后另存为副本"}));
  }

  void aBusyStagingSheetIgnoresPressesAndAFailureFreesIt() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    int runs = 0;
    // The action waits until the gate is pressed.
    QPushButton gate;
    auto actions = std::make_shared<workspace::PasteBoardAddActions>();
    actions->run = [&runs, &gate](QPointer<QWidget>, QPointer<state::StateContainer>, ServerNode,
                                  workspace::PasteBoardAddMode) -> QCoro::Task<void> {
      ++runs;
      co_await qCoro(&gate, &QPushButton::clicked);
      throw std::runtime_error("copy failed");
    };
    app.stop();
    app.start({workspace::pasteBoardAddActionsProvider.overrideWithValue(
        std::shared_ptr<const workspace::PasteBoardAddActions>(actions))});
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    const ServerNode node = *nodeTitled(app.state(), QStringLiteral("最值"));
    workspace::showPasteBoardAddSheet(w.page(), app.container.get(), node);
    QVERIFY(w.waitForOverlay());
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("workspace-staging-sheet-light"));
    auto* sheet = w.overlay()->findChild<workspace::PasteBoardAddSheet*>();
    auto* saveAs = sheet->findChild<QPushButton*>(QStringLiteral("pasteBoardSaveAs_button"));
    QTest::mouseClick(saveAs, Qt::LeftButton);
    QVERIFY(sheet->isBusy());
    QVERIFY(!saveAs->isEnabled());
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("pasteBoardReference_button")),
                      Qt::LeftButton);
    runTask(sheet->run(workspace::PasteBoardAddMode::reference));
    QCOMPARE(runs, 1);
    gate.click();
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->isBusy(), 3000);
    QVERIFY(saveAs->isEnabled());
  }
};

QTEST_MAIN(TestNodeTile)
#include "test_node_tile.moc"
