// The recycle bin dialog over the workspace: opened from the toolbar, one row per removed branch with its
// size, restore and deletion behind the sync warning, the two confirmations of a permanent deletion.
#include <QtTest>

#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/workspace/mindmap_node_card.h"
#include "spectrum/workspace/node_labels.h"
#include "spectrum/workspace/recycle_bin_dialog.h"
#include "spectrum/workspace/workspace_bars.h"
#include "spectrum/workspace/workspace_canvas.h"
#include "view_checks.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::AuthorApp;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;
using vorlen::test::WorkspaceWindow;

namespace {

// Without a parent title the branch is taken as a root one; otherwise the parent's id tells from
// which parent it is removed. Nothing is synced here, so the document is left unsynced and a test
// that needs a synced bin has to sync itself.
bool recycle(AuthorApp& app, const QString& title, const std::optional<QString>& parentTitle = std::nullopt) {
  const ServerNode* node = nodeTitled(app.state(), title);
  if (!node) return false;
  const ServerNode copy = *node;
  std::optional<Uuid> parent;
  if (parentTitle) parent = nodeTitled(app.state(), *parentTitle)->id;
  return app.mindmap().deleteBranch({.moveToPasteBoard = false, .moveToRecycleBin = true}, copy, parent);
}

// Goes the user's way, through the toolbar. Null when no overlay comes up or when the overlay
// shows something other than the bin. The view is a child of the overlay, so the pointer lasts no
// longer than the dialog.
workspace::RecycleBinView* openBin(WorkspaceWindow& w) {
  w.page()->canvas()->toolbar()->recycleBinButton()->click();
  if (!w.waitForOverlay()) return nullptr;
  return w.overlay()->findChild<workspace::RecycleBinView*>();
}

// The rows share their object names, so the index picks the row, counted in the order findChildren
// gives them. An index past the end gives null, as when a row has already gone.
views::KitButton* buttonNamed(QWidget* root, const QString& name, int at = 0) {
  const auto buttons = root->findChildren<views::KitButton*>(name);
  return at < buttons.size() ? buttons[at] : nullptr;
}

QStringList labelsNamed(QWidget* root, const QString& name) {
  QStringList out;
  for (auto* label : root->findChildren<views::ThemedLabel*>(name)) out << label->text();
  return out;
}

}  // namespace

class TestRecycleBinDialog : public QObject {
  Q_OBJECT

 private slots:
  void emptyAndFullInBothLooks_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void emptyAndFullInBothLooks() {
    QFETCH(bool, dark);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, dark);
    QVERIFY(w.page());
    // Opened while the bin is still empty; the branches recycled further down must then appear
    // without opening it again.
    workspace::RecycleBinView* bin = openBin(w);
    QVERIFY(bin);
    QVERIFY(bin->findChild<QWidget*>(QStringLiteral("recycleBinEmpty")));
    // Nothing has been changed yet, so there is nothing to sync.
    QVERIFY(!buttonNamed(bin, QStringLiteral("recycleBinSync"))->isEnabled());
    VORLEN_CHECK_VIEW(&w.window, dark ? QStringLiteral("recycle-bin-empty-dark")
                                      : QStringLiteral("recycle-bin-empty-light"));

    // A branch of three under one root and a lone node: two rows, only the branch shows its size.
    QVERIFY(recycle(app, QStringLiteral("最值"), QStringLiteral("函数")));
    QVERIFY(recycle(app, QStringLiteral("单调"), QStringLiteral("函数")));
    QTRY_VERIFY(bin->findChild<QWidget*>(QStringLiteral("recycleBinList")));
    QTRY_COMPARE(bin->findChildren<views::KitButton*>(QStringLiteral("recycleBinRestore")).size(), 2);
    // The size counts the top too: 最值 and its child 配方 make 2. 单调 has nothing below it and gets no
    // label, so the list holds one text for two rows.
    QCOMPARE(labelsNamed(bin, QStringLiteral("recycleBinBranchSize")), QStringList{"分支节点 2"});
    // Each row's node has lost its place in the tree: the destructive ring.
    for (workspace::NodeReferenceChip* chip : bin->findChild<workspace::NodeLabelColumn*>()->chips())
      QCOMPARE(chip->card()->ring(), workspace::NodeCardRing::destructive);
    // Recycling changed the document locally, which gives the sync button something to do.
    QVERIFY(buttonNamed(bin, QStringLiteral("recycleBinSync"))->isEnabled());
    VORLEN_CHECK_VIEW(
        &w.window, dark ? QStringLiteral("recycle-bin-full-dark") : QStringLiteral("recycle-bin-full-light"));

    // Not synced: restoring asks for a sync; its "同步" syncs, and the bin's rows stay.
    buttonNamed(bin, QStringLiteral("recycleBinRestore"))->click();
    auto* sync = w.waitForChild<views::KitButton>(QStringLiteral("syncRequiredSync"));
    QVERIFY(sync);
    VORLEN_CHECK_VIEW(&w.window, dark ? QStringLiteral("recycle-bin-sync-required-dark")
                                      : QStringLiteral("recycle-bin-sync-required-light"));
    // All three nodes, two of the branch and the lone one, are still in the bin: the question
    // comes before any change.
    QCOMPARE(app.state().document->removedNodeIds.size(), size_t(3));
    sync->click();
    QTRY_VERIFY_WITH_TIMEOUT(app.toasts->shown.contains(QStringLiteral("同步成功")), 10000);
    QVERIFY(app.waitForDocument());
    QTRY_VERIFY(app.state().syncedToCloud);
    // The button follows the synced state and goes dark again once the document is back in step.
    QTRY_VERIFY(!buttonNamed(bin, QStringLiteral("recycleBinSync"))->isEnabled());
  }

  void restoreThenDeleteForeverOnceSynced() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    QVERIFY(recycle(app, QStringLiteral("运动")));
    QVERIFY(recycle(app, QStringLiteral("单调"), QStringLiteral("函数")));
    // Synced before the dialog opens; otherwise the click on restore would end in the question
    // about syncing and not in a restore.
    QVERIFY(test::run(app.service().sync(nullptr))->done);
    QVERIFY(app.waitForDocument());
    workspace::RecycleBinView* bin = openBin(w);
    QVERIFY(bin);
    QTRY_COMPARE(bin->findChildren<views::KitButton*>(QStringLiteral("recycleBinRestore")).size(), 2);

    // The first row ("运动") goes back to the staging library as one undoable step.
    const Uuid first = nodeTitled(app.state(), QStringLiteral("运动"))->id;
    buttonNamed(bin, QStringLiteral("recycleBinRestore"))->click();
    QTRY_COMPARE(bin->findChildren<views::KitButton*>(QStringLiteral("recycleBinRestore")).size(), 1);
    // One row is gone and its node is listed in the staging library, so it was moved and not
    // dropped.
    QVERIFY(containsId(pasteBoardIds(*app.container).value_or(IdList{}), first));
    QVERIFY(app.state().canUndo);

    // Undo, sync again, then delete the remaining "单调" for good after the confirmation.
    app.mindmap().undo();
    // The undo changed the document again, so a new sync is needed before the deletion can get
    // past the warning.
    QVERIFY(test::run(app.service().sync(nullptr, true))->done);
    QVERIFY(app.waitForDocument());
    QTRY_COMPARE(bin->findChildren<views::KitButton*>(QStringLiteral("recycleBinDelete")).size(), 2);
    const Uuid second = nodeTitled(app.state(), QStringLiteral("单调"))->id;
    // Row 1 is 单调, as the undo brought 运动 back into row 0. 单调 holds no nodes of its own, so the
    // plain confirmation follows.
    buttonNamed(bin, QStringLiteral("recycleBinDelete"), 1)->click();
    auto* confirm = w.waitForChild<views::KitButton>(QStringLiteral("deleteForeverConfirm"));
    QVERIFY(confirm);
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("recycle-bin-delete-confirm"));
    confirm->click();
    QTRY_VERIFY_WITH_TIMEOUT(!app.state().nodeById(second), 10000);
    // Deleting one entry leaves the other row alone.
    QTRY_COMPARE(bin->findChildren<views::KitButton*>(QStringLiteral("recycleBinDelete")).size(), 1);
    QCOMPARE(host.server.callCount(QStringLiteral("node"), QStringLiteral("deleteNodeForever")), 1);
  }

  // 配方 hangs under 最值 and nowhere else, so deleting 最值 would strand it. A dialog about such nodes
  // opens in place of the confirmation, and the server is not asked to delete anything.
  void aBranchWithNodesOfItsOwnIsNotDeletedFromTheBin() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    QVERIFY(recycle(app, QStringLiteral("最值"), QStringLiteral("函数")));
    QVERIFY(test::run(app.service().sync(nullptr))->done);
    QVERIFY(app.waitForDocument());
    workspace::RecycleBinView* bin = openBin(w);
    QVERIFY(bin);
    QTRY_VERIFY(buttonNamed(bin, QStringLiteral("recycleBinDelete")));
    // Cleared right before the click, so the zero below speaks of this click.
    host.server.clearCalls();
    buttonNamed(bin, QStringLiteral("recycleBinDelete"))->click();
    QVERIFY(w.waitForChild<QWidget>(QStringLiteral("unreferencedNodesDialog")));
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("recycle-bin-unreferenced"));
    QCOMPARE(host.server.callCount(QStringLiteral("node"), QStringLiteral("deleteNodeForever")), 0);
  }
};

// The generated main runs the private slots in the order they are declared, a slot with a _data
// partner once for each row.
QTEST_MAIN(TestRecycleBinDialog)
#include "test_recycle_bin_dialog.moc"
