// The staging library panel over the workspace: the first-open guide once per account, the dialog's
// rows (missing nodes, only-staged nodes), removing and deleting for good, the sheet that creates a node
// into the library, the copy made after editing, and the picker of the placement sheet.
#include <QtTest>

#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/views/kit_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/workspace/node_labels.h"
#include "spectrum/workspace/paste_board_actions.h"
#include "spectrum/workspace/paste_board_dialog.h"
#include "spectrum/workspace/workspace_bars.h"
#include "spectrum/workspace/workspace_canvas.h"
#include "stand_in_guides.h"
#include "view_checks.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::AuthorApp;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;
using vorlen::test::WorkspaceWindow;

namespace {

// The newest open overlay's visible widget of that name.
template <class T>
T* shown(WorkspaceWindow& w, const QString& name, int ms = 5000) {
  // The overlays are searched before the deadline matters, so a widget that is already open comes
  // back without any wait. The default of 5000 ms is only spent in full when nothing turns up.
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    const auto overlays = w.window.findChildren<views::ModalOverlay*>();
    // Walking the list backwards lets a dialog opened over another one win when both hold a widget
    // of the same name.
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
      // A closed overlay can still be a child of the window until it is deleted. Without this
      // check a test could get a button of a dialog that is on its way out.
      if ((*it)->isClosed()) continue;
      if (T* found = (*it)->findChild<T*>(name); found && found->isVisible()) return found;
    }
    // Opening, loading and closing all need the event loop. Without this call each pass would see
    // the same widgets until the deadline.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  // A timeout gives null instead of failing here, so a test can QVERIFY the pointer and have the
  // failure reported at its own line.
  return nullptr;
}

// Counts overlays, not widgets: two matches inside one overlay count once. Unlike shown() it
// neither waits nor asks for visibility, so a count that must drop after a close belongs in
// QTRY_COMPARE.
int openViews(WorkspaceWindow& w, const QString& name) {
  int count = 0;
  for (views::ModalOverlay* o : w.window.findChildren<views::ModalOverlay*>()) {
    if (!o->isClosed() && o->findChild<QWidget*>(name)) ++count;
  }
  return count;
}

// Reads ThemedLabel descendants at any depth, hidden ones included. Text drawn by other widget
// classes is not in the list, so a failed contains() may also mean that the text moved to another
// kind of widget.
QStringList texts(QWidget* root) {
  QStringList out;
  for (auto* label : root->findChildren<views::ThemedLabel*>()) out << label->text();
  return out;
}

// A container without a value reads as an empty list, so a check for an empty shelf cannot tell
// "no value" from "no entries".
IdList shelf(AuthorApp& app) {
  return pasteBoardIds(*app.container).value_or(IdList{});
}

// The guide already done, so that the button opens the dialog at once.
void guideDone(StandInHost& host) {
  // Uses the same key that the first test expects among the server's marks. Callers run this
  // before they build AuthorApp, so the completion is in place whenever the app asks for it.
  standin::guideDataOf(host.server)
      .completed[test::kMe]
      .insert(QStringLiteral("author.guide.paste_board.first_open"));
}

// Returns null when the guide comes up instead, since the dialog then waits for the guide's
// button. Tests that use this either call guideDone() first or have already finished the guide.
workspace::PasteBoardView* openDialog(WorkspaceWindow& w) {
  w.page()->canvas()->toolbar()->pasteBoardButton()->click();
  return shown<workspace::PasteBoardView>(w, QString::fromLatin1(workspace::kPasteBoardDialogRoute));
}

// A test whose _data function calls this runs twice, once per row. lookOf() turns the same flag
// into the suffix of the view names, which keeps the light and dark pictures apart.
void looks() {
  QTest::addColumn<bool>("dark");
  QTest::newRow("light") << false;
  QTest::newRow("dark") << true;
}

QString lookOf(bool dark) {
  return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

}  // namespace

// Each test builds its host, then the app, then the window. The app works on host.server and the
// host's folder, so this order also makes the window go first and the host last on destruction.
class TestPasteBoardDialog : public QObject {
  Q_OBJECT

 private slots:
  void guideOnceThenTheDialog_data() { looks(); }
  void guideOnceThenTheDialog() {
    QFETCH(bool, dark);
    const QString look = lookOf(dark);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, dark);
    QVERIFY(w.page());
    views::KitButton* button = w.page()->canvas()->toolbar()->pasteBoardButton();
    QCOMPARE(button->toolTip(), QStringLiteral("打开暂存库"));
    // Two quick presses: one guide, then one dialog.
    button->click();
    button->click();
    auto* done = shown<views::KitButton>(w, QStringLiteral("pasteBoardGuideDone"));
    QVERIFY(done);
    // Both presses have been handled by the time shown() returns, so a second guide would make
    // this count 2.
    QCOMPARE(openViews(w, QStringLiteral("pasteBoardGuideText")), 1);
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("paste-board-guide-") + look);
    done->click();
    auto* dialog =
        shown<workspace::PasteBoardView>(w, QString::fromLatin1(workspace::kPasteBoardDialogRoute));
    QVERIFY(dialog);
    // Compares the whole list, so a completion that was sent twice would fail as well. It is
    // polled because the mark reaches the server some time after the press.
    QTRY_COMPARE(standin::guideDataOf(host.server).marks, QStringList{"author.guide.paste_board.first_open"});
    QCOMPARE(openViews(w, QString::fromLatin1(workspace::kPasteBoardDialogRoute)), 1);
    // Right after the guide its help draws attention once.
    QCOMPARE(dialog->helpButton()->replayCounter(), 1);
    QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("pasteBoardEmpty")));
    QVERIFY(texts(dialog).contains(QStringLiteral("暂存库为空")));
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("paste-board-empty-") + look);

    // Full: a root of the tree, a node only the library holds and an id whose node is gone.
    const Uuid root = nodeTitled(app.state(), QStringLiteral("函数"))->id;
    app.container->notifier(pasteBoardProvider).addNodeId(root);
    QVERIFY(
        addDetachedNodeToShelf(*app.container, test::blankNode(QStringLiteral("仅在暂存库")), std::nullopt));
    // A fixed id makes the row's text predictable: the label checked below shows the first six
    // characters, "abcdef", of "abcdef12-...".
    const Uuid gone = Uuid::fromText(QStringLiteral("abcdef12-0000-4000-8000-000000000009"));
    app.container->notifier(pasteBoardProvider).addNodeId(gone);
    QTRY_VERIFY(dialog->findChild<QWidget*>(QStringLiteral("pasteBoardList")));
    QTRY_VERIFY(texts(dialog).contains(QStringLiteral("节点缺失 (abcdef)")));
    QVERIFY(texts(dialog).contains(QStringLiteral("该节点已被永久移除")));
    // Three entries give two of these buttons, because the row of the missing node has none. The
    // order follows the adding: index 0 is the root of the tree, index 1 the node held only by the
    // library, and each has its own tooltip.
    const auto removes = dialog->findChildren<views::KitButton*>(QStringLiteral("pasteBoardRemove"));
    QCOMPARE(removes.size(), 2);
    QCOMPARE(removes[0]->toolTip(), QStringLiteral("从暂存库移除，不影响题谱中的原节点"));
    QCOMPARE(removes[1]->toolTip(), QStringLiteral("该节点仅存在于暂存库，删除后可能无法找回"));
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("paste-board-full-") + look);

    // The add sheet.
    dialog->findChild<views::KitButton*>(QStringLiteral("pasteBoardAddNode"))->click();
    QVERIFY(shown<QWidget>(w, QString::fromLatin1(workspace::kPasteBoardAddNodeSheetRoute)));
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("paste-board-add-sheet-") + look);

    // Once completed the guide does not come again, also after a restart of the dialog.
    views::closeScopedDialog(shown<QWidget>(w, QString::fromLatin1(workspace::kPasteBoardAddNodeSheetRoute)),
                             0);
    views::closeScopedDialog(dialog, std::any());
    // The button is pressed again only after the old dialog no longer counts as open, otherwise
    // openDialog() could meet the one that is closing.
    QTRY_VERIFY(!workspace::isPasteBoardDialogOpen());
    auto* again = openDialog(w);
    QVERIFY(again);
    // The replay belongs to the opening that directly follows the guide, so this later opening
    // leaves the counter at 0, against 1 above.
    QCOMPARE(again->helpButton()->replayCounter(), 0);
    QCOMPARE(openViews(w, QStringLiteral("pasteBoardGuideText")), 0);
  }

  void removingUnstagesOrDeletesForGood_data() { looks(); }
  void removingUnstagesOrDeletesForGood() {
    QFETCH(bool, dark);
    StandInHost host;
    guideDone(host);
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, dark);
    QVERIFY(w.page());
    const Uuid root = nodeTitled(app.state(), QStringLiteral("函数"))->id;
    // Added before the lone node, so the remove button at index 0 belongs to the tree's node in
    // the steps below.
    app.container->notifier(pasteBoardProvider).addNodeId(root);
    ServerNode lone = test::blankNode(QStringLiteral("仅在暂存库"));
    QVERIFY(addDetachedNodeToShelf(*app.container, lone, std::nullopt));
    workspace::PasteBoardView* dialog = openDialog(w);
    QVERIFY(dialog);

    // Not synced: the warning instead of removing.
    dialog->findChildren<views::KitButton*>(QStringLiteral("pasteBoardRemove"))[0]->click();
    auto* sync = shown<views::KitButton>(w, QStringLiteral("syncRequiredSync"));
    QVERIFY(sync);
    sync->click();
    // The toast, the document and the synced flag are awaited in turn. While the state is
    // unsynced, a press on remove would bring the sync prompt again.
    QTRY_VERIFY_WITH_TIMEOUT(app.toasts->shown.contains(QStringLiteral("同步成功")), 10000);
    QVERIFY(app.waitForDocument());
    QTRY_VERIFY(app.state().syncedToCloud);

    // A node of the tree only leaves the library.
    QTRY_COMPARE(dialog->findChildren<views::KitButton*>(QStringLiteral("pasteBoardRemove")).size(), 2);
    dialog->findChildren<views::KitButton*>(QStringLiteral("pasteBoardRemove"))[0]->click();
    QTRY_COMPARE(shelf(app), IdList{lone.id});
    // The removal is a change of the library: it is synced at once.
    QTRY_COMPARE_WITH_TIMEOUT(app.toasts->shown.count(QStringLiteral("同步成功")), 2, 10000);
    QVERIFY(app.waitForDocument());
    // Both the document and the library have to settle here, so that the next press reaches the
    // delete confirmation and not the sync prompt.
    QTRY_VERIFY(app.state().syncedToCloud && !app.mindmap().hasPasteBoardChanges());
    QCOMPARE(host.stored(1).pastedNodes, std::vector<Uuid>{lone.id});
    QVERIFY(app.state().nodeById(root));
    // Checks the root order too: a node could still exist in the document and yet have lost its
    // place in the tree.
    QVERIFY(containsId(app.state().document->rootNodeOrder, root));

    // The only-staged node asks, then is deleted on the server and leaves the library.
    QTRY_COMPARE(dialog->findChildren<views::KitButton*>(QStringLiteral("pasteBoardRemove")).size(), 1);
    dialog->findChildren<views::KitButton*>(QStringLiteral("pasteBoardRemove"))[0]->click();
    auto* confirm = shown<views::KitButton>(w, QStringLiteral("stagedDeleteConfirm"));
    QVERIFY(confirm);
    QVERIFY(
        texts(confirm->window())
            .contains(QStringLiteral("该节点不存在于当前题谱中，删除后内容将可能无法找回，确认删除吗？")));
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("paste-board-delete-confirm-") + lookOf(dark));
    confirm->click();
    // The shelf empties after the server call has run, hence the longer wait. The exact call count
    // that follows would expose a second delete.
    QTRY_VERIFY_WITH_TIMEOUT(shelf(app).empty(), 10000);
    QCOMPARE(host.server.callCount(QStringLiteral("node"), QStringLiteral("deleteNodeForever")), 1);
    QTRY_VERIFY(!app.state().nodeById(lone.id));
    QTRY_VERIFY(dialog->findChild<QWidget*>(QStringLiteral("pasteBoardEmpty")));
  }

  void aBranchWithUnreferencedNodesIsHandledFirst() {
    StandInHost host;
    guideDone(host);
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    ServerNode below = test::blankNode(QStringLiteral("只在分支下"));
    ServerNode top = test::blankNode(QStringLiteral("暂存分支"));
    // This link is the one reference to the lower node: neither the tree nor the library lists it.
    // Deleting the branch would strand it, and it is the "1" in the message checked below.
    top.childrenIds = {below.id};
    app.mindmap().replaceNode(below);
    QVERIFY(addDetachedNodeToShelf(*app.container, top, std::nullopt));
    // Synced by hand first, otherwise pressing remove would show the sync prompt instead of the
    // warning about the branch.
    QVERIFY(test::run(app.service().sync(nullptr))->done);
    QVERIFY(app.waitForDocument());
    QTRY_VERIFY(app.state().syncedToCloud);
    workspace::PasteBoardView* dialog = openDialog(w);
    QVERIFY(dialog);
    // Two nodes were put into the document but one row can be removed, as the lower node is not an
    // entry of the library itself.
    QTRY_COMPARE(dialog->findChildren<views::KitButton*>(QStringLiteral("pasteBoardRemove")).size(), 1);
    dialog->findChildren<views::KitButton*>(QStringLiteral("pasteBoardRemove"))[0]->click();
    auto* handle = shown<views::KitButton>(w, QStringLiteral("stagedGoHandle"));
    QVERIFY(handle);
    QVERIFY(texts(handle->window())
                .contains(
                    QStringLiteral("该分支下有 1 个未被引用的节点，为防止遗失，请前往详情页进行进一步处理")));
    // Cancelled: nothing is deleted.
    views::closeScopedDialog(handle, std::any());
    QCOMPARE(host.server.callCount(QStringLiteral("node"), QStringLiteral("deleteNodeForever")), 0);
    QCOMPARE(shelf(app), IdList{top.id});
  }

  void aNewNodeGoesIntoTheLibrary() {
    StandInHost host;
    guideDone(host);
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    workspace::PasteBoardView* dialog = openDialog(w);
    QVERIFY(dialog);
    dialog->findChild<views::KitButton*>(QStringLiteral("pasteBoardAddNode"))->click();
    QWidget* sheet = shown<QWidget>(w, QString::fromLatin1(workspace::kPasteBoardAddNodeSheetRoute));
    QVERIFY(sheet);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("pasteBoardNewSection_button")),
                      Qt::LeftButton);
    QVERIFY(w.enterTitle(QStringLiteral("新的精讲")));
    // The shelf started empty, so a size of 1 means that the entered title led to exactly one
    // entry.
    QTRY_COMPARE(shelf(app).size(), size_t(1));
    const ServerNode* staged = app.state().nodeById(shelf(app)[0]);
    QVERIFY(staged && staged->title.contains(QStringLiteral("新的精讲")));
    QCOMPARE(staged->kind, ServerNodeKind::section);
    // The new node must hang nowhere in the tree, otherwise it would be more than a library entry.
    QVERIFY(workspace::isOnlyStaged(app.state(), staged->id));
    QTRY_VERIFY(app.state().savedLocally);
    QTRY_COMPARE(openViews(w, QString::fromLatin1(workspace::kPasteBoardAddNodeSheetRoute)), 0);
    // Saving the same node again adds it once.
    QVERIFY(!test::run(workspace::stageNewNode(app.container.get(), *staged, std::nullopt))->get());
    QCOMPARE(shelf(app).size(), size_t(1));
  }

  void aCopyAfterEditingLeavesTheSourceAlone() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    // Taken as a copy, because the edit changes the state that the pointer from nodeTitled() looks
    // into. Its id is needed again at the end.
    const ServerNode source = *nodeTitled(app.state(), QStringLiteral("单调"));
    // Started, not run to its end: the task waits for a title that this same function enters on
    // the next line, so waiting for it here would block the test.
    auto editing = test::start(
        workspace::editThenSaveNodeAsToPasteBoard(w.page(), app.container.get(), source, w.page()));
    QVERIFY(w.enterTitle(QStringLiteral("单调的副本")));
    QVERIFY(test::waitDone(*editing));
    QVERIFY(editing->get());
    QCOMPARE(app.toasts->last(),
             QStringLiteral("编辑后的副本已加入暂存库|已保存本次编辑，并作为独立节点加入暂存库"));
    QCOMPARE(shelf(app).size(), size_t(1));
    // The edited title must be on the staged node, and the source, looked up by its old id, must
    // still lack the added text.
    QVERIFY(app.state().nodeById(shelf(app)[0])->title.contains(QStringLiteral("单调的副本")));
    QVERIFY(!app.state().nodeById(source.id)->title.contains(QStringLiteral("副本")));
    QTRY_VERIFY(app.state().savedLocally);
  }

  void thePickerListsStagedNodesThatExist_data() { looks(); }
  void thePickerListsStagedNodesThatExist() {
    QFETCH(bool, dark);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, dark);
    QVERIFY(w.page());
    ServerNode lone = test::blankNode(QStringLiteral("待贴回"));
    QVERIFY(addDetachedNodeToShelf(*app.container, lone, std::nullopt));
    // A second entry whose id belongs to no node. The shelf then holds two ids while the picker
    // must show one chip.
    app.container->notifier(pasteBoardProvider).addNodeId(Uuid::generate());
    const Uuid parent = nodeTitled(app.state(), QStringLiteral("运动"))->id;
    QVERIFY(w.clickNode(parent));
    // Tab on the selected node opens the sheet that places a child under it, which is why the
    // parent is clicked first.
    w.key(Qt::Key_Tab);
    QVERIFY(w.waitForOverlay());
    auto* tile = shown<QPushButton>(w, QStringLiteral("pasteBoardPick_button"));
    QVERIFY(tile);
    QTest::mouseClick(tile, Qt::LeftButton);
    auto* strip = shown<workspace::NodeLabelStrip>(w, QStringLiteral("pasteBoardPickList"));
    QVERIFY(strip);
    QTRY_COMPARE(strip->chips().size(), size_t(1));
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("paste-board-pick-") + lookOf(dark));
    QWidget* row = strip->findChild<QWidget*>(QStringLiteral("nodeLabelRow_0"));
    QVERIFY(row);
    // Aims near the row's top left corner. Without a position mouseClick would hit the centre of
    // the row.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(8, 8));
    // Placing moves the node: it becomes a child of the chosen parent and its entry leaves the
    // shelf.
    QTRY_VERIFY(containsId(app.state().nodeById(parent)->childrenIds, lone.id));
    QVERIFY(!containsId(shelf(app), lone.id));
    QTRY_COMPARE(openViews(w, QStringLiteral("nodePlacementSheet")), 0);
    // Undo gives the library its entry back.
    app.mindmap().undo();
    // One undo is enough to restore the entry, and it takes effect at once, so this check needs no
    // polling.
    QVERIFY(containsId(shelf(app), lone.id));
  }
};

QTEST_MAIN(TestPasteBoardDialog)
#include "test_paste_board_dialog.moc"
