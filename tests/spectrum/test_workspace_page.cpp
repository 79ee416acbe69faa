// The workspace page by mouse and keyboard against the stand-in: the tree of the spectrum, new nodes
// through the placement sheet, renaming, order changes and deletion with undo and redo, and the save and
// sync keys.
#include <QMenu>
#include <QtTest>

#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/node_order_select.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::AuthorApp;
using vorlen::test::menuAction;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;
using vorlen::test::WorkspaceWindow;

namespace {

// Titles come back in the order of childrenIds, so one comparison checks both which children there
// are and their sequence. The parent's title has to exist in the state, because the result of
// nodeTitled is dereferenced at once.
QStringList childTitles(const EditMindmapState& state, const QString& parent) {
  QStringList out;
  for (const Uuid& id : nodeTitled(state, parent)->childrenIds) {
    out << workspace::plainTitleOf(*state.nodeById(id));
  }
  return out;
}

}  // namespace

// Tests that need the app build their own host, app and window, so no edit carries over from one
// to the next. The declaration order matters: locals are destroyed in reverse, so the window goes
// before the app, and the app before the host whose server and folder it was given.
class TestWorkspacePage : public QObject {
  Q_OBJECT

 private slots:
  void theTreeOfTheSpectrumIsShown() {
    for (const bool dark : {false, true}) {
      StandInHost host;
      AuthorApp app(host.server, host.folder.path());
      WorkspaceWindow w(app, dark);
      workspace::WorkspacePage* page = w.page();
      QVERIFY(page);
      QCOMPARE(page->statusLabel()->text(), QStringLiteral("已同步"));
      // One card per node of the document: a node left out of the layout would make the counts
      // differ.
      QCOMPARE(page->tree()->layout().cards.size(), app.state().document->nodes.size());
      VORLEN_CHECK_VIEW(
          &w.window, dark ? QStringLiteral("mindmap-editor-dark") : QStringLiteral("mindmap-editor-light"));
    }
  }

  void aChildAddedByKeysIsSavedAndSynced() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    QVERIFY(w.clickNode(nodeTitled(app.state(), QStringLiteral("最值"))->id));
    // Tab acts on the selected node, which is why the click on 最值 has to come first.
    w.key(Qt::Key_Tab);
    QVERIFY(w.waitForOverlay());
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("mindmap-placement-sheet-light"));
    QVERIFY(w.pickKind(QStringLiteral("section")));
    QVERIFY(w.enterTitle(QStringLiteral("补充方法")));
    // The sheet's position is left as it opened, and the new node lands after the existing 配方.
    QTRY_COMPARE_WITH_TIMEOUT(childTitles(app.state(), QStringLiteral("最值")),
                              (QStringList{"配方", "补充方法"}), 5000);
    // The node's page saved it locally when it closed.
    QTRY_COMPARE_WITH_TIMEOUT(w.page()->statusLabel()->text(), QStringLiteral("已保存（未同步）"), 5000);
    w.key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(app.toasts->last(), QStringLiteral("同步成功"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(w.page()->statusLabel()->text(), QStringLiteral("已同步"), 5000);
    // The toast and the status label only show what the client believes, so the document held by
    // the host is searched too. The stored title is matched with contains because it is read raw
    // here, not through plainTitleOf.
    bool stored = false;
    for (const ServerNode& node : host.stored(1).nodes)
      stored = stored || node.title.contains(QStringLiteral("补充方法"));
    QVERIFY(stored);
  }

  void renamingWithUndoAndRedo() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    // The id is copied before the rename, since a lookup by the title 运动 would stop finding the
    // node once it is called 运动学.
    const Uuid id = nodeTitled(app.state(), QStringLiteral("运动"))->id;
    QVERIFY(w.clickNode(id, Qt::LeftButton, true));
    QVERIFY(w.enterTitle(QStringLiteral("运动学")));
    QTRY_COMPARE_WITH_TIMEOUT(workspace::plainTitleOf(*app.state().nodeById(id)), QStringLiteral("运动学"),
                              5000);
    w.key(Qt::Key_Z, Qt::ControlModifier);
    // Undo and redo are compared without polling: the state must already have changed when the key
    // call returns. Entering a title is polled instead.
    QCOMPARE(workspace::plainTitleOf(*app.state().nodeById(id)), QStringLiteral("运动"));
    w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(workspace::plainTitleOf(*app.state().nodeById(id)), QStringLiteral("运动学"));
    // F2 renames the selected node as well.
    w.key(Qt::Key_F2);
    // The node is not clicked again, so this also shows that the selection survives the undo and
    // redo above.
    QVERIFY(w.enterTitle(QStringLiteral("动力学")));
    QTRY_COMPARE_WITH_TIMEOUT(workspace::plainTitleOf(*app.state().nodeById(id)), QStringLiteral("动力学"),
                              5000);
  }

  void theOrderSelectMovesAndTheMenuDeletes() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    const ServerNode* section = nodeTitled(app.state(), QStringLiteral("单调"));
    QVERIFY(w.clickNode(section->id));
    auto* order = w.page()->findChild<workspace::NodeOrderSelect*>();
    QTRY_VERIFY_WITH_TIMEOUT(order->isVisible(), 5000);
    // 函数 starts with the children 最值 and 单调, so 单调 has index 1 and is shown as 2. The label and
    // the item texts count from one, while the item index counts from zero.
    QCOMPARE(order->label()->text(), QStringLiteral("更改排序（当前 2）"));
    QCOMPARE(order->select()->itemText(1), QStringLiteral("2 (当前)"));
    // QComboBox sends activated only for a choice by the user, not for setCurrentIndex, so the
    // signal is emitted directly. Index 0 asks for the first place, which turns 最值, 单调 into 单调,
    // 最值.
    emit order->select()->activated(0);
    // The parentheses around the two-item list are needed: the preprocessor does not treat braces
    // as grouping and would split the macro's arguments at the inner comma.
    QCOMPARE(childTitles(app.state(), QStringLiteral("函数")), (QStringList{"单调", "最值"}));
    QCOMPARE(order->label()->text(), QStringLiteral("更改排序（当前 1）"));
    w.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(childTitles(app.state(), QStringLiteral("函数")), (QStringList{"最值", "单调"}));
    w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(childTitles(app.state(), QStringLiteral("函数")), (QStringList{"单调", "最值"}));
    // This last undo restores 最值, 单调, the order that the check after undoing the deletion relies
    // on.
    w.key(Qt::Key_Z, Qt::ControlModifier);

    QMenu* menu = w.openNodeMenu(section->id);
    QVERIFY(menu);
    // A lecture node takes no children, and only a root gets a parent.
    QVERIFY(!menuAction(menu, QStringLiteral("node.addChild"))->isEnabled());
    QVERIFY(!menuAction(menu, QStringLiteral("node.addParent"))->isEnabled());
    // The menu entry only opens the sheet; the node stays until removeNode is pressed there.
    menuAction(menu, QStringLiteral("node.delete"))->trigger();
    QVERIFY(w.waitForOverlay());
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("mindmap-delete-sheet-light"));
    // click() flips the box rather than setting it, so the result depends on the state the sheet
    // opened with. Flipping this one must leave toPasteBoard unchecked.
    w.overlay()->findChild<QCheckBox*>(QStringLiteral("toRecycleBin"))->click();
    QVERIFY(!w.overlay()->findChild<QCheckBox*>(QStringLiteral("toPasteBoard"))->isChecked());
    w.overlay()->findChild<QPushButton*>(QStringLiteral("removeNode"))->click();
    QVERIFY(w.waitForOverlay(false));
    QTRY_COMPARE_WITH_TIMEOUT(childTitles(app.state(), QStringLiteral("函数")), QStringList{"最值"}, 5000);
    // A deletion shows in three places: the parent's children, removedNodeIds and the tree's
    // cards. Undo and redo have to keep the first two in step, so both are checked after each.
    QVERIFY(containsId(app.state().document->removedNodeIds, section->id));
    QVERIFY(!w.page()->tree()->layout().cardOf(section->id));
    // The last click was on a button inside the sheet, so focus is put back on the tree before the
    // shortcuts are sent.
    w.page()->tree()->setFocus();
    w.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(childTitles(app.state(), QStringLiteral("函数")), (QStringList{"最值", "单调"}));
    QVERIFY(!containsId(app.state().document->removedNodeIds, section->id));
    w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(childTitles(app.state(), QStringLiteral("函数")), QStringList{"最值"});
    QVERIFY(containsId(app.state().document->removedNodeIds, section->id));
  }

  void aParentAndARootAreAddedFromTheMenuAndTheBar() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, true);
    QVERIFY(w.page());
    const Uuid root = nodeTitled(app.state(), QStringLiteral("运动"))->id;
    QMenu* menu = w.openNodeMenu(root);
    QVERIFY(menu);
    menuAction(menu, QStringLiteral("node.addParent"))->trigger();
    QVERIFY(w.waitForOverlay());
    // A new parent takes the place of the node it wraps, so the sheet offers no position. The
    // roots go from 函数, 运动 to 函数, 力学, with 运动 as the only child of 力学.
    QVERIFY(!w.overlay()->findChild<QComboBox*>(QStringLiteral("placementPosition")));
    QVERIFY(w.pickKind(QStringLiteral("directory")));
    QVERIFY(w.enterTitle(QStringLiteral("力学")));
    QTRY_VERIFY_WITH_TIMEOUT(nodeTitled(app.state(), QStringLiteral("力学")), 5000);
    const EditMindmapState s = app.state();
    QCOMPARE(childTitles(s, QStringLiteral("力学")), QStringList{"运动"});
    QCOMPARE(workspace::plainTitleOf(*s.nodeById(s.document->rootNodeOrder.back())), QStringLiteral("力学"));
    QTest::mouseClick(w.page()->findChild<QPushButton*>(QStringLiteral("mindmap-add-root-button")),
                      Qt::LeftButton);
    QVERIFY(w.waitForOverlay());
    auto* position = w.overlay()->findChild<QComboBox*>(QStringLiteral("placementPosition"));
    // Two roots, 函数 and 力学, leave three places: index 0 before both, 1 between them and 2 at the
    // end.
    QCOMPARE(position->count(), 3);
    QCOMPARE(position->itemText(2), QStringLiteral("末尾"));
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("mindmap-placement-sheet-dark"));
    position->setCurrentIndex(0);
    QVERIFY(w.pickKind(QStringLiteral("problem")));
    QVERIFY(w.enterTitle(QStringLiteral("新的第一题")));
    QTRY_VERIFY_WITH_TIMEOUT(nodeTitled(app.state(), QStringLiteral("新的第一题")), 5000);
    const EditMindmapState after = app.state();
    QCOMPARE(workspace::plainTitleOf(*after.nodeById(after.document->rootNodeOrder.front())),
             QStringLiteral("新的第一题"));
    // A new node is two steps: its insertion, then its title confirming it.
    const auto rootTitles = [&app] {
      QStringList out;
      const EditMindmapState now = app.state();
      for (const Uuid& id : now.document->rootNodeOrder) out << workspace::plainTitleOf(*now.nodeById(id));
      return out;
    };
    const QStringList withBoth = rootTitles();
    // The sheet must be gone before the undo keys are sent, so that they reach the page.
    QVERIFY(w.waitForOverlay(false));
    w.key(Qt::Key_Z, Qt::ControlModifier);
    // The first undo takes back only the title, so the new root is still in front with an empty
    // one. The second removes the node itself.
    QCOMPARE(rootTitles(), (QStringList{"", "函数", "力学"}));
    w.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rootTitles(), (QStringList{"函数", "力学"}));
    w.key(Qt::Key_Z, Qt::ControlModifier);
    w.key(Qt::Key_Z, Qt::ControlModifier);
    // These two undos take back the title and the insertion of 力学, which makes 运动 a root again.
    // Four undos for two new nodes use up the history, hence canUndo is false.
    QCOMPARE(rootTitles(), (QStringList{"函数", "运动"}));
    QVERIFY(!app.state().canUndo);
    for (int i = 0; i < 4; ++i) w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(rootTitles(), withBoth);
    // The spectrum's five nodes plus 力学 and 新的第一题 give seven cards.
    QTRY_VERIFY_WITH_TIMEOUT(w.page()->tree()->layout().cards.size() == 7, 5000);
  }

  void editsWhileSyncingAreRefused() {
    StandInHost host;
    // The delayed answer keeps the sync running long enough for a key press to fall inside it.
    host.documents().syncDelayMs = 500;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    QVERIFY(w.addChildByKeys(nodeTitled(app.state(), QStringLiteral("运动"))->id, QStringLiteral("section"),
                             QStringLiteral("要同步的")));
    QTRY_VERIFY_WITH_TIMEOUT(nodeTitled(app.state(), QStringLiteral("要同步的")), 5000);
    w.key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // Waiting for the call to be counted makes sure the sync is under way before Tab is pressed;
    // an earlier press could still open the sheet.
    QTRY_VERIFY_WITH_TIMEOUT(host.server.callCount("node", "sync") == 1, 5000);
    w.key(Qt::Key_Tab);
    QCOMPARE(app.toasts->last(), QStringLiteral("同步进行中，请稍候"));
    QVERIFY(!w.overlay());
    // The refused key must not disturb the running sync, which still ends in success.
    QTRY_COMPARE_WITH_TIMEOUT(app.toasts->last(), QStringLiteral("同步成功"), 5000);
  }
  // A cache file that had to be set aside is told on the page the load opens.
  void theAuthorIsToldOfABackedUpCacheFile() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    QFile file(app.cache().fileFor(1));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The JSON breaks off after the editSpectrum key, so it cannot be parsed. It is written before
    // the window opens, so that the load comes across it.
    file.write("{\"schemaVersion\": 2, \"spectrumId\": 1, \"editSpectrum\": ");
    file.close();
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    QTRY_VERIFY_WITH_TIMEOUT(app.toasts->shown.size() == 1, 5000);
    QVERIFY(app.toasts->last().contains(QStringLiteral("backup")));
    // The notice is cleared once it has been shown, so it is not told a second time.
    QVERIFY(!app.container->read(mindmapCacheNoticeProvider).has_value());
  }

  // Hiding the app or quitting it writes what was changed, so a restart finds it.
  void leavingTheAppSavesTheEdits_data() {
    QTest::addColumn<bool>("quit");
    QTest::newRow("hidden") << false;
    QTest::newRow("quit") << true;
  }
  void leavingTheAppSavesTheEdits() {
    QFETCH(bool, quit);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    {
      // The inner block destroys the window and its page before the app is restarted.
      WorkspaceWindow w(app);
      QVERIFY(w.page());
      const ServerNode* section = nodeTitled(app.state(), QStringLiteral("单调"));
      QVERIFY(w.clickNode(section->id));
      auto* order = w.page()->findChild<workspace::NodeOrderSelect*>();
      QTRY_VERIFY_WITH_TIMEOUT(order->isVisible(), 5000);
      emit order->select()->activated(0);
      QCOMPARE(childTitles(app.state(), QStringLiteral("函数")), (QStringList{"单调", "最值"}));
      // The edit must still be unsaved here, or savedLocally being true later would prove nothing
      // about leaving the app.
      QVERIFY(!app.state().savedLocally);
      if (quit) {
        // The quit handler waits for the file itself, so it is there once the signal returns.
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        QVERIFY(app.state().savedLocally);
      } else {
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        QTRY_VERIFY_WITH_TIMEOUT(app.state().savedLocally, 5000);
      }
    }
    app.restart();
    QVERIFY(app.open(1));
    QCOMPARE(childTitles(app.state(), QStringLiteral("函数")), (QStringList{"单调", "最值"}));
    // With no sync call made, the new order after the restart can only have come from the local
    // save.
    QVERIFY(!host.server.callCount("node", "sync"));
  }

  // Only a UUID text from the route's extra becomes the session id; anything else gets a fresh one.
  void theRouteTakesOnlyAUuidAsSessionId_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("used");
    QTest::newRow("a uuid, trimmed and lower-cased") << " 6F1C2A3B-4D5E-4F60-8A9B-0C1D2E3F4A5B "
                                                     << "6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b";
    QTest::newRow("a path") << "../../spectrum_1"
                            << "";
    // The whole text has to be a UUID; a valid beginning is not enough.
    QTest::newRow("a uuid with more after it") << "6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b;x"
                                               << "";
    QTest::newRow("empty") << ""
                           << "";
  }
  void theRouteTakesOnlyAUuidAsSessionId() {
    QFETCH(QString, given);
    QFETCH(QString, used);
    router::RouterState state;
    state.extra = spectrum::MindmapEditorRouteExtra{.editorSessionId = given};
    const workspace::EditorRouteValues values =
        workspace::editorRouteValuesOf(state, MindmapEditorMode::editable, 1);
    // A missing id is turned into an empty string, so an empty "used" column means that the route
    // passed no id on.
    QCOMPARE(values.editorSessionId.value_or(QString()), used);
    // The spectrum id comes through whether or not the session id was accepted.
    QCOMPARE(values.spectrumId, std::optional<qint64>(1));
  }
};

QTEST_MAIN(TestWorkspacePage)
#include "test_workspace_page.moc"
