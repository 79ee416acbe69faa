// What guards a deletion beyond the recycle bin's rows: the references from question contents that block
// deleting a node, the branch pages and their node sheet, and editing a node from its preview.
#include <QtTest>

#include "frame/views/icon_button.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "learning/node_preview_page.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/workspace/branch_pages.h"
#include "spectrum/workspace/mindmap_node_card.h"
#include "spectrum/workspace/mindmap_tree_view.h"
#include "spectrum/workspace/node_labels.h"
#include "spectrum/workspace/recycle_bin_dialog.h"
#include "spectrum/workspace/workspace_bars.h"
#include "spectrum/workspace/workspace_canvas.h"
#include "view_checks.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::AuthorApp;
using vorlen::test::menuAction;
using vorlen::test::nodeTitled;
using vorlen::test::StandInHost;
using vorlen::test::WorkspaceWindow;

namespace {

QString nodeRefDelta(const Uuid& node) {
  Json nodes = Json::object({{"id", toStdString(node.text())}});
  Json custom = Json::object({{"nodes", std::string(dumpJson(nodes).constData())}});
  Json ops = Json::array(
      {Json::object({{"insert", Json::object({{"custom", custom}})}}), Json::object({{"insert", "\n"}})});
  return QString::fromUtf8(dumpJson(ops));
}

// The node gets a question whose content references the other node.
void referenceFromAQuestion(AuthorApp& app, const QString& holder, const QString& referenced) {
  ServerNode node = *nodeTitled(app.state(), holder);
  const Uuid content = Uuid::generate();
  node.problems.push_back(
      Problem{.content = ProblemContent{.id = content,
                                        .content = nodeRefDelta(nodeTitled(app.state(), referenced)->id),
                                        .answer = "[]"},
              .contentId = content});
  app.mindmap().commitNodeContent(node, false);
}

bool toastShown(AuthorApp& app, const QString& title) {
  for (const QString& shown : app.toasts->shown) {
    if (shown.section(u'|', 0, 0) == title) return true;
  }
  return false;
}

workspace::RecycleBinView* openBin(WorkspaceWindow& w) {
  w.page()->canvas()->toolbar()->recycleBinButton()->click();
  if (!w.waitForOverlay()) return nullptr;
  return w.overlay()->findChild<workspace::RecycleBinView*>();
}

template <class T>
T* waitForVisible(QWidget& root, const QString& name = {}) {
  QDeadlineTimer deadline(5000);
  while (!deadline.hasExpired()) {
    for (T* found : root.findChildren<T*>(name)) {
      if (found->isVisible()) return found;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return nullptr;
}

bool tapCard(workspace::MindmapTreeView* tree, const Uuid& id) {
  const auto at = tree->viewportCentreOf(id);
  if (!at) return false;
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, *at);
  return true;
}

// Taps the node on the branch page, presses "编辑" on its preview and confirms a new title; the
// preview page, or null.
learning::NodePreviewPage* editFromPreview(WorkspaceWindow& w, workspace::BranchPage* page, const Uuid& node,
                                           const QString& title) {
  if (!tapCard(page->tree(), node)) return nullptr;
  QPointer<learning::NodePreviewPage> preview;
  QDeadlineTimer deadline(5000);
  while (!preview && !deadline.hasExpired()) {
    for (auto* p : w.window.findChildren<learning::NodePreviewPage*>()) {
      if (p->isVisible() && p->shownNode() && p->shownNode()->id == node) preview = p;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  if (!preview) return nullptr;
  preview->findChild<views::KitButton*>(QStringLiteral("nodePreviewEdit"))->click();
  node_edit::NodeEditPage* editor = waitForVisible<node_edit::NodeEditPage>(w.window);
  if (!editor || editor->body()->nodeId() != std::optional<Uuid>(node)) return nullptr;
  richtext::editor::RichTextController* controller = nullptr;
  while (!deadline.hasExpired() && !(editor->body()->confirmDecision().enabled &&
                                     (controller = editor->body()->editors().titleController.get()))) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  if (!controller) return nullptr;
  controller->replaceText(0, controller->length() - 1, title);
  QPushButton* confirm = nullptr;
  while (!(confirm = editor->body()->confirmButton()) || !confirm->isEnabled() ||
         editor->body()->confirmDecision().press !=
             node_sessions::NodeEditorConfirmPressSemantics::commitSave) {
    if (deadline.hasExpired()) return nullptr;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  confirm->click();
  return preview;
}

}  // namespace

class TestBranchHandling : public QObject {
  Q_OBJECT

 private slots:
  void aReferencedNodeIsNotDeleted_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void aReferencedNodeIsNotDeleted() {
    QFETCH(bool, dark);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, dark);
    QVERIFY(w.page());
    referenceFromAQuestion(app, QStringLiteral("最值"), QStringLiteral("配方"));
    const Uuid holder = nodeTitled(app.state(), QStringLiteral("最值"))->id;
    const Uuid target = nodeTitled(app.state(), QStringLiteral("配方"))->id;
    QCOMPARE(app.state().document->problemContentNodeRefs.back().refedNodeId, target);

    QMenu* menu = w.openNodeMenu(target);
    QVERIFY(menu);
    menuAction(menu, QStringLiteral("node.delete"))->trigger();
    auto* edit = w.waitForChild<views::IconButton>(QStringLiteral("nodeReferenceEdit"));
    QVERIFY(edit);
    auto* text = w.overlay()->findChild<views::ThemedLabel*>(QStringLiteral("nodeReferencedText"));
    QCOMPARE(text->text(), QStringLiteral("节点「配方」正在被以下位置引用，请先移除引用后再删除："));
    QCOMPARE(w.overlay()->findChild<views::ThemedLabel*>(QStringLiteral("nodeReferenceTitle"))->text(),
             QStringLiteral("最值"));
    QCOMPARE(w.overlay()->findChild<views::ThemedLabel*>(QStringLiteral("nodeReferenceProblem"))->text(),
             QStringLiteral("题目 1"));
    VORLEN_CHECK_VIEW(
        &w.window, dark ? QStringLiteral("node-referenced-dark") : QStringLiteral("node-referenced-light"));
    QVERIFY(app.state().nodeById(target));
    QVERIFY(!containsId(app.state().document->removedNodeIds, target));

    // The edit button closes the dialog and opens the referencing node; a save after that node went to
    // the recycle bin is refused.
    edit->click();
    node_edit::NodeEditPage* page = w.editPage();
    QVERIFY(page);
    QCOMPARE(page->body()->nodeId(), std::optional<Uuid>(holder));
    QVERIFY(!w.overlay());
    const ServerNode* holderNode = nodeTitled(app.state(), QStringLiteral("最值"));
    const QString title = holderNode->title;
    QVERIFY(app.mindmap().deleteBranch({.moveToPasteBoard = false, .moveToRecycleBin = true}, *holderNode,
                                       nodeTitled(app.state(), QStringLiteral("函数"))->id));
    QVERIFY(w.enterTitle(QStringLiteral("改过的标题")));
    QTRY_VERIFY(toastShown(app, QStringLiteral("无法保存该节点")));
    QCOMPARE(app.state().nodeById(holder)->title, title);
  }

  void theBinsBranchIsHandledBeforeItsPermanentDeletion_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theBinsBranchIsHandledBeforeItsPermanentDeletion() {
    QFETCH(bool, dark);
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app, dark);
    QVERIFY(w.page());
    const ServerNode most = *nodeTitled(app.state(), QStringLiteral("最值"));
    const Uuid child = nodeTitled(app.state(), QStringLiteral("配方"))->id;
    QVERIFY(app.mindmap().deleteBranch({.moveToPasteBoard = false, .moveToRecycleBin = true}, most,
                                       nodeTitled(app.state(), QStringLiteral("函数"))->id));
    QVERIFY(test::run(app.service().sync(nullptr))->done);
    QVERIFY(app.waitForDocument());
    workspace::RecycleBinView* bin = openBin(w);
    QVERIFY(bin);
    QTRY_VERIFY(bin->findChild<views::KitButton*>(QStringLiteral("recycleBinDelete")));
    bin->findChild<views::KitButton*>(QStringLiteral("recycleBinDelete"))->click();
    auto* handle = w.waitForChild<views::KitButton>(QStringLiteral("unreferencedNodesHandle"));
    QVERIFY(handle);
    handle->click();

    // The handling page lies above the dialog: the branch's own node is tappable, its top is not.
    auto* page = waitForVisible<workspace::BranchPage>(w.window, QStringLiteral("branchHandlingPage"));
    QVERIFY(page);
    QCOMPARE(page->findChild<views::ThemedLabel*>(QStringLiteral("branchPageTitle"))->text(),
             QStringLiteral("节点 最值 分支"));
    QVERIFY(page->tappable(child));
    QVERIFY(!page->tappable(most.id));
    VORLEN_CHECK_VIEW(&w.window, dark ? QStringLiteral("recycle-branch-page-dark")
                                      : QStringLiteral("recycle-branch-page-light"));
    QVERIFY(tapCard(page->tree(), most.id));
    QVERIFY(tapCard(page->tree(), child));
    auto* reference = w.waitForChild<QPushButton>(QStringLiteral("branchNodeReference_button"));
    QVERIFY(reference);
    // The tap on the inert top opened nothing: one sheet, the child's.
    QCOMPARE(w.window.findChildren<QWidget*>(QStringLiteral("branchNodeActionSheet")).size(), 1);
    VORLEN_CHECK_VIEW(&w.window, dark ? QStringLiteral("branch-node-sheet-dark")
                                      : QStringLiteral("branch-node-sheet-light"));

    // Referenced into the staging library: it leaves the branch, the page shows nothing tappable and the
    // question underneath turns into the plain deletion.
    reference->click();
    QTRY_VERIFY(toastShown(app, QStringLiteral("已移入暂存库")));
    QVERIFY(containsId(pasteBoardIds(*app.container).value_or(IdList{}), child));
    QVERIFY(!containsId(app.state().document->removedNodeIds, child));
    QTRY_VERIFY(!page->tappable(child));
    page->findChild<views::KitButton*>(QStringLiteral("branchPageClose"))->click();
    auto* confirm = w.waitForChild<views::KitButton>(QStringLiteral("deleteForeverConfirm"));
    QVERIFY(confirm);
    confirm->click();
    // The change made on the page is synced first, then the node is deleted for good.
    QTRY_VERIFY_WITH_TIMEOUT(!app.state().nodeById(most.id), 10000);
    QCOMPARE(host.server.callCount(QStringLiteral("node"), QStringLiteral("deleteNodeForever")), 1);
    QVERIFY(app.state().nodeById(child));
    QVERIFY(containsId(pasteBoardIds(*app.container).value_or(IdList{}), child));
  }

  void aPreviewedNodeIsEditedInPlace() {
    StandInHost host;
    AuthorApp app(host.server, host.folder.path());
    WorkspaceWindow w(app);
    QVERIFY(w.page());
    const ServerNode most = *nodeTitled(app.state(), QStringLiteral("最值"));
    const Uuid child = nodeTitled(app.state(), QStringLiteral("配方"))->id;
    QVERIFY(app.mindmap().deleteBranch({.moveToPasteBoard = false, .moveToRecycleBin = true}, most,
                                       nodeTitled(app.state(), QStringLiteral("函数"))->id));
    workspace::RecycleBinView* bin = openBin(w);
    QVERIFY(bin);
    auto* list = waitForVisible<workspace::NodeLabelColumn>(*bin);
    QVERIFY(list);
    QTRY_VERIFY(!list->chips().empty());
    QTest::mouseClick(list->chips().front()->card(), Qt::LeftButton);
    auto* page = waitForVisible<workspace::BranchPage>(w.window, QStringLiteral("branchPreviewPage"));
    QVERIFY(page);
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("branch-preview-page"));
    QVERIFY(page->tappable(most.id) && page->tappable(child));

    // A node of the recycle bin is previewed and edited, but its save is refused.
    QVERIFY(editFromPreview(w, page, child, QStringLiteral("配方与顶点")));
    QTRY_VERIFY(toastShown(app, QStringLiteral("无法保存该节点")));
    QVERIFY(!app.state().nodeById(child)->title.contains(QStringLiteral("配方与顶点")));

    // A node of the tree is saved, and its preview shows the saved node without being opened again.
    const ServerNode top = *nodeTitled(app.state(), QStringLiteral("函数"));
    const Uuid lecture = nodeTitled(app.state(), QStringLiteral("单调"))->id;
    workspace::openBranchPage(*app.container, w.page(), workspace::BranchPageKind::preview, top);
    auto* tree = waitForVisible<workspace::BranchPage>(w.window, QStringLiteral("branchPreviewPage"));
    QVERIFY(tree && tree != page);
    learning::NodePreviewPage* preview = editFromPreview(w, tree, lecture, QStringLiteral("单调性"));
    QVERIFY(preview);
    QTRY_VERIFY(app.state().nodeById(lecture)->title.contains(QStringLiteral("单调性")));
    const auto shownTitle = [preview] {
      auto* title = preview->findChild<editor_views::InlineDeltaText*>(QStringLiteral("preview-title"));
      return title ? title->shownText() : QString();
    };
    QTRY_COMPARE(shownTitle(), QStringLiteral("单调性"));
  }
};

QTEST_MAIN(TestBranchHandling)
#include "test_branch_handling.moc"
