// The child node panel and the introduce-child dialog: reference blocks in a body (where they are, where
// a new one goes), the panel's rows and add sheet in the workspace against the stand-in, the staging
// library, the branch deletion, the flow form's announcements, the toolbar token of the dialog, and a
// child added from a question node that reaches the server with its parent link.
#include <QAbstractButton>
#include <QTest>

#include "flow/model/flow_save_check.h"
#include "flow_fixtures.h"
#include "frame/views/kit_button.h"
#include "node/editor/problem_editor_view.h"
#include "node/editor/question_tabs_editor.h"
#include "node/fields/child_references.h"
#include "node/fields/intro_body_editor.h"
#include "node/fields/introduce_child_dialog.h"
#include "node/fields/node_editor_overlay_host.h"
#include "node/fields/overlay_host_state.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/embed_forms.h"
#include "richtext/json_util.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/workspace/child_introduce_controls.h"
#include "spectrum/workspace/child_node_panel.h"
#include "spectrum/workspace/sheet_tile.h"
#include "stand_in_spectrum.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::test;
using flow_fixtures::clueDelta;
using flow_fixtures::flowFrom;
using node_fields::childReferenceInsertRange;
using node_fields::childReferenceOffsets;
using richtext::Delta;
using richtext::editor::RichTextController;
using richtext::editor::TextSelection;
using workspace::ChildNodeSection;

namespace {

bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

Delta deltaOf(const char* json) {
  return *Delta::fromJson(*richtext::decodeJson(QString::fromUtf8(json)));
}

QString text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// The widget of that name anywhere in the window, once visible.
template <class T>
T* waitForNamed(QWidget& root, const QString& name) {
  T* found = nullptr;
  waitFor([&] {
    for (T* w : root.findChildren<T*>(name))
      if (w->isVisible()) found = w;
    return found != nullptr;
  });
  return found;
}

bool click(QWidget& root, const QString& name) {
  auto* button = waitForNamed<QAbstractButton>(root, name);
  if (!button) return false;
  button->click();
  return true;
}

// The workspace of spectrum 1 with a panel for one node pushed above it.
struct PanelWorld {
  StandInHost host;
  AuthorApp app{host.server, host.folder.path()};
  std::unique_ptr<WorkspaceWindow> w;
  QPointer<ChildNodeSection> panel;
  // The menu entries that opened editors; each ends when its page is gone.
  std::vector<QCoro::Task<void>> menuRuns;

  explicit PanelWorld(int width = 900, bool dark = false) {
    workspace::installChildNodeSection();
    w = std::make_unique<WorkspaceWindow>(app, dark, width);
  }
  const ServerNode& node(const QString& title) { return *nodeTitled(app.state(), title); }
  ChildNodeSection* show(const QString& parent, bool flowMode,
                         std::shared_ptr<RichTextController> body = nullptr) {
    if (!w->route->page() && !w->page()) return nullptr;
    node_fields::ChildNodeSectionInputs in;
    in.context =
        node_sessions::makeNodeEditorOwner(workspace::workingCopyNodeContext(*app.container, node(parent)));
    in.node = node(parent);
    in.draftScope = node_sessions::PendingChildLinks::create();
    in.bodyController = std::move(body);
    in.flowMode = flowMode;
    in.expanded = flowMode;
    in.maxHeight = flowMode ? std::nullopt : std::optional<int>(200);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    panel = new ChildNodeSection(*app.container, in, page);
    layout->addWidget(panel);
    w->navigator->push(page);
    return panel;
  }
  // The node edit page that a panel action opened: left with its back button (a new node's draft commits).
  bool leaveEditPage() {
    node_edit::NodeEditPage* page = w->editPage();
    if (!page) return false;
    runTask(page->handleBack());
    return w->waitForEditPageGone();
  }
  // "编辑节点" from the node's menu.
  node_edit::NodeEditPage* openEditor(const Uuid& id) {
    // No menu opens while an entry's command runs: the earlier pages' entries end first.
    for (QCoro::Task<void>& running : menuRuns) runTask(std::move(running));
    menuRuns.clear();
    workspace::NodeContextMenu* menu = w->openNodeMenu(id);
    if (!menu) return nullptr;
    menuRuns.push_back(menu->runEntry(QStringLiteral("node.edit")));
    node_edit::NodeEditPage* page = w->editPage();
    // A popup menu that closed leaves no active window on the offscreen platform; focus needs one.
    QApplication::setActiveWindow(&w->window);
    return page;
  }
  int toasts(const char* title) { return int(app.toasts->shown.filter(text(title)).size()); }
};

// The tables below the test class: the code generator reads raw strings badly.
void addReferenceRows();
extern const char kHello[];
extern const char kAbc[];

}  // namespace

class TestChildNodePanel : public QObject {
  Q_OBJECT

 private slots:
  void referenceOffsets_data() { addReferenceRows(); }
  void referenceOffsets() {
    QFETCH(QString, body);
    QFETCH(QString, id);
    QFETCH(qint64, offset);
    const QHash<QString, qint64> offsets = childReferenceOffsets(deltaOf(body.toUtf8().constData()));
    QCOMPARE(offsets.value(id, -1), offset);
    if (offset < 0) QVERIFY(offsets.isEmpty());
  }

  void insertRange_data() {
    QTest::addColumn<qint64>("base");
    QTest::addColumn<qint64>("extent");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("length");
    // A document of 6 ("hello\n"): the selection from its lower end; never over the final line break.
    QTest::newRow("caret") << qint64(2) << qint64(2) << qint64(2) << qint64(0);
    QTest::newRow("forwards") << qint64(1) << qint64(4) << qint64(1) << qint64(3);
    QTest::newRow("backwards") << qint64(4) << qint64(1) << qint64(1) << qint64(3);
    QTest::newRow("over the end") << qint64(3) << qint64(6) << qint64(3) << qint64(2);
    QTest::newRow("negative") << qint64(-1) << qint64(-1) << qint64(5) << qint64(0);
    QTest::newRow("half negative") << qint64(2) << qint64(-1) << qint64(5) << qint64(0);
  }
  void insertRange() {
    QFETCH(qint64, base);
    QFETCH(qint64, extent);
    QFETCH(qint64, position);
    QFETCH(qint64, length);
    QCOMPARE(childReferenceInsertRange(6, TextSelection{base, extent}),
             (node_fields::ReferenceInsertRange{position, length}));
  }

  // The block replaces the selection, the caret ends just after it, and the offsets find it there.
  void insertingABlock() {
    RichTextController controller(deltaOf(kHello));
    controller.updateSelection(TextSelection{4, 1});
    ServerNode child = blankNode(QStringLiteral("配方"));
    QVERIFY(node_fields::insertChildNodeReference(&controller, child));
    QCOMPARE(controller.selection(), TextSelection::collapsed(2));
    QCOMPARE(childReferenceOffsets(controller.document()).value(child.id.text(), -1), qint64(1));
    const richtext::DeltaOp& block = controller.document().ops()[1];
    const std::optional<Json> inner = richtext::customInner(block.embed());
    QVERIFY(inner);
    const auto record = richtext::NodeReferenceEmbed::fromData(richtext::jsonToText((*inner)["nodes"]));
    QVERIFY(record);
    QCOMPARE(record->id, child.id.text());
    QCOMPARE(record->title, child.title);
    QVERIFY(!node_fields::insertChildNodeReference(nullptr, child));
  }

  // Rows of the children with "引入", which turns into "已引入", "定位" and "再次引入"; "定位" puts the
  // caret on the first block. A node without children shows the body form's empty text.
  void introducingAndLocating() {
    PanelWorld world;
    auto body = std::make_shared<RichTextController>(deltaOf(kAbc));
    ChildNodeSection* panel = world.show(QStringLiteral("函数"), false, body);
    QVERIFY(panel);
    QCOMPARE(panel->children().size(), size_t(2));
    QCOMPARE(panel->nextChildOrder(), 3);
    const ServerNode child = world.node(QStringLiteral("最值"));
    body->updateSelection(TextSelection::collapsed(1));
    QVERIFY(click(world.w->window, QStringLiteral("child-node-introduce-") + child.id.text()));
    QCOMPARE(childReferenceOffsets(body->document()).value(child.id.text(), -1), qint64(1));
    QVERIFY(waitForNamed<workspace::RowBadge>(world.w->window,
                                              QStringLiteral("child-node-introduced-") + child.id.text()));
    body->updateSelection(TextSelection::collapsed(body->length() - 1));
    QVERIFY(click(world.w->window, QStringLiteral("child-node-introduce-again-") + child.id.text()));
    QCOMPARE(body->document().ops().size(), size_t(5));
    QVERIFY(click(world.w->window, QStringLiteral("child-node-locate-") + child.id.text()));
    QCOMPARE(body->selection(), TextSelection::collapsed(1));
    // The other child is not introduced yet.
    QVERIFY(waitForNamed<QAbstractButton>(world.w->window, QStringLiteral("child-node-introduce-") +
                                                               world.node(QStringLiteral("单调")).id.text()));
    VORLEN_CHECK_VIEW(&world.w->window, QStringLiteral("child-node-panel-body-light"));

    PanelWorld dark(900, true);
    auto empty = std::make_shared<RichTextController>();
    QVERIFY(dark.show(QStringLiteral("运动"), false, empty));
    QVERIFY(dark.panel->children().empty());
    QVERIFY(waitForNamed<QWidget>(dark.w->window, QStringLiteral("childNodeEmpty")));
    VORLEN_CHECK_VIEW(&dark.w->window, QStringLiteral("child-node-panel-body-empty-dark"));
  }

  // The add sheet of a question node: three kinds, each with its kind's marker, and "从暂存库获取" with the
  // staging library's icon, disabled with "暂存库暂无节点" while nothing is staged; every title is whole.
  // Taking from an empty library says so and changes nothing.
  void theAddSheetAndAnEmptyStagingLibrary_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theAddSheetAndAnEmptyStagingLibrary() {
    QFETCH(bool, dark);
    PanelWorld world(900, dark);
    QVERIFY(world.show(QStringLiteral("运动"), false));
    QVERIFY(click(world.w->window, QStringLiteral("child-node-add_button")));
    auto* staging =
        waitForNamed<workspace::SheetTile>(world.w->window, QStringLiteral("childAddStaging_button"));
    QVERIFY(staging);
    QCOMPARE(staging->title(), text("从暂存库获取"));
    QVERIFY(!staging->isEnabled());
    const std::pair<const char*, workspace::SheetTileIcon> tiles[] = {
        {"childAddQuestion_button", ServerNodeKind::problem},
        {"childAddLecture_button", ServerNodeKind::section},
        {"childAddGuide_button", ServerNodeKind::directory},
        {"childAddStaging_button", views::AppIcon::inbox}};
    for (const auto& [name, icon] : tiles) {
      auto* tile = world.w->overlay()->findChild<workspace::SheetTile*>(QString::fromLatin1(name));
      QVERIFY2(tile, name);
      QVERIFY2(tile->icon().shape == icon.shape, name);
      QVERIFY2(tile->titleFits(), name);
    }
    VORLEN_CHECK_VIEW(&world.w->window, dark ? QStringLiteral("child-node-add-sheet-dark")
                                             : QStringLiteral("child-node-add-sheet-light"));
    const int before = int(world.app.state().document->nodes.size());
    world.w->overlay()->dismiss();
    QVERIFY(world.w->waitForOverlay(false));
    runTask(world.panel->takeFromStagingLibrary());
    QCOMPARE(world.app.toasts->last(), text("暂存库为空|请先在思维导图页添加节点到暂存库"));
    QCOMPARE(int(world.app.state().document->nodes.size()), before);
  }

  // A lecture node offers only "引用已存在节点"; the staged node it takes goes into the body as a block and
  // never into the structure. A question node takes it as a child.
  void takingAStagedNode_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void takingAStagedNode() {
    QFETCH(bool, dark);
    PanelWorld world(900, dark);
    QVERIFY(world.w->page());
    const ServerNode staged = world.node(QStringLiteral("配方"));
    world.app.container->notifier(spectrum::pasteBoardProvider).addNode(staged);
    auto body = std::make_shared<RichTextController>();
    QVERIFY(world.show(QStringLiteral("单调"), false, body));
    const auto structure =
        world.app.state().index().childEdgesUnder(world.node(QStringLiteral("单调")).id).size();
    QVERIFY(click(world.w->window, QStringLiteral("child-node-add_button")));
    auto* tile =
        waitForNamed<workspace::SheetTile>(world.w->window, QStringLiteral("childAddStaging_button"));
    QVERIFY(tile && tile->isEnabled());
    QCOMPARE(tile->title(), text("引用已存在节点"));
    QVERIFY(!world.w->overlay()->findChild<workspace::SheetTile*>(QStringLiteral("childAddQuestion_button")));
    tile->click();
    QVERIFY(waitForNamed<QWidget>(world.w->window, QString::fromLatin1("childNodeStagingDialog")));
    VORLEN_CHECK_VIEW(&world.w->window, dark ? QStringLiteral("child-node-staging-dialog-dark")
                                             : QStringLiteral("child-node-staging-dialog-light"));
    QVERIFY(click(world.w->window, QStringLiteral("child-staging-") + staged.id.text()));
    QVERIFY(waitFor([&] { return childReferenceOffsets(body->document()).contains(staged.id.text()); }));
    QCOMPARE(world.app.state().index().childEdgesUnder(world.node(QStringLiteral("单调")).id).size(),
             structure);

    // The question node "运动" takes it as its child, saved locally.
    QVERIFY(world.show(QStringLiteral("运动"), false));
    const Uuid parent = world.node(QStringLiteral("运动")).id;
    QVERIFY(click(world.w->window, QStringLiteral("child-node-add_button")));
    QVERIFY(click(world.w->window, QStringLiteral("childAddStaging_button")));
    QVERIFY(click(world.w->window, QStringLiteral("child-staging-") + staged.id.text()));
    QVERIFY(waitFor([&] { return world.app.state().index().childEdgesUnder(parent).size() == 1; }));
    QVERIFY(waitFor([&] { return world.panel->children().size() == 1; }));
  }

  // Deleting a saved child while the working copy has no value: "无法删除", nothing else.
  void deletingBeforeTheMapIsReady() {
    StandInHost host;
    AuthorApp app{host.server, host.folder.path()};
    workspace::installChildNodeSection();
    QWidget window;
    window.resize(800, 600);
    theme::ThemeScope* theme = nullptr;
    state::StateScope* scope = nullptr;
    QVBoxLayout* layout = themedScope(window, app, false, theme, scope);
    node_fields::ChildNodeSectionInputs in;
    in.node = blankNode(QStringLiteral("父"), ServerNodeKind::problem);
    in.draftScope = node_sessions::PendingChildLinks::create();
    auto* panel = new ChildNodeSection(*app.container, in);
    layout->addWidget(panel);
    window.show();
    auto deleting = panel->deleteChild(blankNode(QStringLiteral("子")));
    auto* dialog = waitForNamed<QWidget>(window, QStringLiteral("childNodeCannotDelete"));
    QVERIFY(dialog);
    QVERIFY(dialog->findChildren<QLabel*>().size() >= 2);
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
    QVERIFY(texts.contains(text("无法删除")));
    QVERIFY(texts.contains(text("思维导图数据未就绪，请稍后再试")));
    QVERIFY(click(window, QStringLiteral("childNodeCannotDeleteConfirm")));
    runTask(std::move(deleting));
  }

  // From a width of 1100 "编辑" selects the child in the workspace beside its editor; narrower windows
  // open the child's edit page.
  void wideWindowsEditChildrenInTheWorkspace_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("inWorkspace");
    QTest::newRow("1100") << 1100 << true;
    QTest::newRow("1099") << 1099 << false;
  }
  void wideWindowsEditChildrenInTheWorkspace() {
    QFETCH(int, width);
    QFETCH(bool, inWorkspace);
    PanelWorld world(width);
    ChildNodeSection* panel = world.show(QStringLiteral("函数"), false);
    QVERIFY(panel);
    QCOMPARE(panel->isWidePanel(), inWorkspace);
    const ServerNode child = world.node(QStringLiteral("单调"));
    QVERIFY(click(world.w->window, QStringLiteral("child-node-edit-") + child.id.text()));
    if (!inWorkspace) {
      QVERIFY(waitFor([&] {
        for (auto* p : world.w->window.findChildren<node_edit::NodeEditPage*>())
          if (p->isVisible() && p->body()->nodeId() == child.id) return true;
        return false;
      }));
      return;
    }
    const auto& selected = world.app.container->read(feature_holders::workspaceSelectedNodeProvider);
    QVERIFY(selected);
    QCOMPARE(selected->nodeId, child.id);
    QCOMPARE(selected->parentId, std::optional(world.node(QStringLiteral("函数")).id));
    QCOMPARE(world.app.container->read(feature_holders::workspaceRightPaneModeProvider),
             feature_holders::WorkspaceRightPaneMode::edit);
    panel->previewChild(child);
    QCOMPARE(world.app.container->read(feature_holders::workspaceRightPaneModeProvider),
             feature_holders::WorkspaceRightPaneMode::preview);
  }

  // A sheet's scope whose flows block is not merged: "Vorlen存在须修复项，无法保存：" and the first message.
  void blockedFlowsOfASheetScope() {
    StandInHost host;
    AuthorApp app{host.server, host.folder.path()};
    auto empty = node_sessions::PendingChildLinks::create();
    QVERIFY(workspace::validateFlowsForSave(*app.container, *empty, nullptr));
    SolutionFlow flow = flowFrom(QStringLiteral("A"), {}, SolutionFlowScopeKind::section);
    // A step that cites a clue it never introduced.
    flow.segments[0].derivationDelta = clueDelta(QStringLiteral("#x"));
    flow.propositionLedger = {flow_fixtures::clueFrom('x')};
    const flow::FlowSaveCheckResult expected = flow::checkFlowsForSave({}, {flow});
    QVERIFY(expected.blocks());
    auto scope = node_sessions::PendingChildLinks::create();
    scope->replaceFlowDrafts({flow});
    QVERIFY(!workspace::validateFlowsForSave(*app.container, *scope, nullptr));
    QCOMPARE(app.toasts->last(), text("Vorlen存在须修复项，无法保存：") + expected.blockingMessages.front());
    QCOMPARE(scope->flowsView(), std::vector<SolutionFlow>{flow});
  }

  // The flow form: "子节点结构已记入题谱" for the first added child of a parent, not the second; the first
  // removal announces once more. Children open in a sheet whatever the width.
  void flowFormAnnouncesOncePerParentAndKind() {
    PanelWorld world(1200);
    ChildNodeSection* panel = world.show(QStringLiteral("运动"), true);
    QVERIFY(panel);
    QVERIFY(!panel->isWidePanel());
    QVERIFY(waitForNamed<QWidget>(world.w->window, QStringLiteral("childNodeEmpty")));
    VORLEN_CHECK_VIEW(&world.w->window, QStringLiteral("child-node-panel-flow-empty-light"));
    auto adding = panel->addNewChild();
    QVERIFY(world.leaveEditPage());
    runTask(std::move(adding));
    QCOMPARE(world.toasts("子节点结构已记入题谱"), 1);
    auto again = panel->addNewChild();
    QVERIFY(world.leaveEditPage());
    runTask(std::move(again));
    QCOMPARE(world.toasts("子节点结构已记入题谱"), 1);
    QVERIFY(waitFor([&] { return panel->children().size() == 2; }));
    VORLEN_CHECK_VIEW(&world.w->window, QStringLiteral("child-node-panel-flow-light"));

    // The deletion goes through the branch flow's sheet.
    const ServerNode child = panel->children().front();
    auto deleting = panel->deleteChild(child);
    QVERIFY(click(world.w->window, QStringLiteral("removeNode")));
    runTask(std::move(deleting));
    QVERIFY(waitFor([&] { return panel->children().size() == 1; }));
    QCOMPARE(world.toasts("子节点结构已记入题谱"), 2);
  }

  // The dialog asks for the toolbar under the editor's scope and gives the token back when it closes and
  // when showing it fails; without an overlay host it takes none.
  void theDialogHoldsTheToolbarWhileOpen() {
    PanelWorld world;
    QVERIFY(world.w->page());
    node_fields::NodeEditorOverlayHostState host;
    int closed = 0;
    int opened = 0;
    node_fields::IntroduceChildDialogArgs args;
    args.controller = std::make_shared<RichTextController>();
    args.embedContext = node_sessions::makeNodeEditorOwner(
        workspace::workingCopyNodeContext(*world.app.container, world.node(QStringLiteral("函数"))));
    args.context = world.w->page();
    args.scope = views::AppFocusScope::sectionEditor;
    args.overlayHost = &host;
    args.editorScopeId = QStringLiteral("body-1");
    args.onOpened = [&] { ++opened; };
    args.onClosed = [&] { ++closed; };
    auto showing = node_fields::showIntroduceChildDialog(*world.app.container, args);
    QVERIFY(
        waitForNamed<QWidget>(world.w->window, QString::fromLatin1(node_fields::kIntroduceChildDialogName)));
    QVERIFY(host.richToolbarRequest().has_value());
    QCOMPARE(opened, 1);
    VORLEN_CHECK_VIEW(&world.w->window, QStringLiteral("introduce-child-dialog-light"));
    QVERIFY(click(world.w->window, QStringLiteral("introduceChildClose")));
    runTask(std::move(showing));
    QVERIFY(!host.richToolbarRequest().has_value());
    QCOMPARE(closed, 1);

    // Another editor that asked for the toolbar meanwhile keeps its request.
    auto again = node_fields::showIntroduceChildDialog(*world.app.container, args);
    QVERIFY(
        waitForNamed<QWidget>(world.w->window, QString::fromLatin1(node_fields::kIntroduceChildDialogName)));
    const std::optional<int> other =
        host.requestRichToolbar(views::AppFocusScope::contentEditor, QStringLiteral("q-2"));
    QVERIFY(click(world.w->window, QStringLiteral("introduceChildClose")));
    runTask(std::move(again));
    QVERIFY(host.richToolbarRequest().has_value());
    QCOMPARE(host.richToolbarRequest()->editorScopeId, QStringLiteral("q-2"));
    host.releaseRichToolbar(*other);
    QCOMPARE(closed, 2);

    // A panel that cannot be built: the failure reaches the caller after the clean-up.
    const node_fields::ChildNodeSectionFactory installed = node_fields::childNodeSectionFactory();
    node_fields::childNodeSectionFactory() = [](state::StateContainer&, node_fields::ChildNodeSectionInputs,
                                                QWidget*) -> QWidget* { throw std::runtime_error("broken"); };
    bool failed = false;
    try {
      runTask(node_fields::showIntroduceChildDialog(*world.app.container, args));
    } catch (const std::runtime_error&) {
      failed = true;
    }
    node_fields::childNodeSectionFactory() = installed;
    QVERIFY(failed);
    QVERIFY(!host.richToolbarRequest().has_value());
    QCOMPARE(closed, 3);

    // Without a host nothing is requested; the dialog still opens and closes.
    args.overlayHost = nullptr;
    auto plain = node_fields::showIntroduceChildDialog(*world.app.container, args);
    QVERIFY(click(world.w->window, QStringLiteral("introduceChildClose")));
    runTask(std::move(plain));
    QCOMPARE(closed, 4);
  }

  // Through the app: the guide body of "函数" introduces its child "最值" from the toolbar ("引入", then
  // "已引入" with "定位" and "再次引入"); the question "运动" adds a new question child from its content:
  // the structure is saved locally at once, the child's page opens, its save commits, and after the sync
  // the server holds the child under its parent.
  void childrenFromTheNodeEditors() {
    PanelWorld world(900, true);
    QVERIFY(world.w->page());
    world.w->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&world.w->window));
    const ServerNode guide = world.node(QStringLiteral("函数"));
    const ServerNode child = world.node(QStringLiteral("最值"));
    node_edit::NodeEditPage* page = world.openEditor(guide.id);
    QVERIFY(page);
    auto* body = page->findChild<node_fields::IntroBodyEditor*>();
    QVERIFY(body);
    body->editor()->setFocus();
    QVERIFY(waitFor([body] { return body->isToolbarShown(); }));
    QVERIFY(click(world.w->window, QStringLiteral("node-rich-toolbar-child-nodes-entry")));
    QVERIFY(
        waitForNamed<QWidget>(world.w->window, QString::fromLatin1(node_fields::kIntroduceChildDialogName)));
    // The toolbar stays with the body while the dialog is open.
    QVERIFY(page->overlayHost()->hostState().richToolbarRequest().has_value());
    QVERIFY(click(world.w->window, QStringLiteral("child-node-introduce-") + child.id.text()));
    QVERIFY(waitForNamed<workspace::RowBadge>(world.w->window,
                                              QStringLiteral("child-node-introduced-") + child.id.text()));
    QVERIFY(waitForNamed<QAbstractButton>(world.w->window,
                                          QStringLiteral("child-node-locate-") + child.id.text()));
    QVERIFY(waitForNamed<QAbstractButton>(world.w->window,
                                          QStringLiteral("child-node-introduce-again-") + child.id.text()));
    VORLEN_CHECK_VIEW(&world.w->window, QStringLiteral("introduce-child-dialog-dark"));
    QVERIFY(click(world.w->window, QStringLiteral("introduceChildClose")));
    QVERIFY(world.w->waitForOverlay(false));
    RichTextController* bodyController = page->body()->editors().bodyController.get();
    QVERIFY(childReferenceOffsets(bodyController->document()).contains(child.id.text()));
    QVERIFY(waitFor([page] {
      return page->body()->confirmDecision().press ==
             node_sessions::NodeEditorConfirmPressSemantics::commitSave;
    }));
    page->body()->confirmButton()->click();
    QVERIFY(world.w->waitForEditPageGone());
    QVERIFY(world.app.state().nodeById(guide.id)->introBody->contains(child.id.text()));

    // A new question child of "运动" from its content's toolbar.
    const Uuid parent = world.node(QStringLiteral("运动")).id;
    page = world.openEditor(parent);
    QVERIFY(page);
    auto* tabs = page->findChild<node_editor::QuestionTabsEditor*>();
    QVERIFY(tabs);
    QVERIFY(waitFor([tabs] { return tabs->selectedEditor() && tabs->selectedEditor()->contentEditor(); }));
    node_editor::ProblemEditorView* question = tabs->selectedEditor();
    question->contentEditor()->setFocus();
    QVERIFY(waitFor([question] { return question->richToolbar() && question->richToolbar()->isVisible(); }));
    QVERIFY(click(world.w->window, QStringLiteral("node-rich-toolbar-child-nodes-entry")));
    QVERIFY(click(world.w->window, QStringLiteral("child-node-add_button")));
    QVERIFY(click(world.w->window, QStringLiteral("childAddQuestion_button")));
    // Saved locally at once, before its page is left.
    QVERIFY(waitFor([&] { return world.app.state().index().childEdgesUnder(parent).size() == 1; }));
    const Uuid added = world.app.state().index().childEdgesUnder(parent).front().childId;
    QVERIFY(waitFor([&] { return world.app.state().savedLocally; }));
    node_edit::NodeEditPage* childPage = nullptr;
    QVERIFY(waitFor([&] {
      for (auto* p : world.w->window.findChildren<node_edit::NodeEditPage*>())
        if (p->isVisible() && p->body()->nodeId() == added && p->body()->confirmDecision().enabled)
          childPage = p;
      return childPage != nullptr;
    }));
    QCOMPARE(childPage->texts().title, text("编辑子节点"));
    RichTextController* title = childPage->body()->editors().titleController.get();
    title->replaceText(0, title->length() - 1, QStringLiteral("匀速直线"));
    QVERIFY(waitFor([childPage] {
      return childPage->body()->confirmDecision().press ==
             node_sessions::NodeEditorConfirmPressSemantics::commitSave;
    }));
    childPage->body()->confirmButton()->click();
    QVERIFY(waitFor(
        [&] { return world.app.state().nodeById(added)->title.contains(QStringLiteral("匀速直线")); }));
    QVERIFY(!world.app.state().document->pendingNodeIds.contains(added));
    // Back in the dialog, the content holds a block of the saved child.
    QVERIFY(waitForNamed<workspace::RowBadge>(world.w->window,
                                              QStringLiteral("child-node-introduced-") + added.text()));
    QVERIFY(click(world.w->window, QStringLiteral("introduceChildClose")));
    QVERIFY(childReferenceOffsets(question->contentController()->document()).contains(added.text()));

    runTask(world.app.service().sync(nullptr));
    const standin::StoredSpectrum& stored = world.host.stored(1);
    const ServerNode* theirs = nullptr;
    const ServerNode* theirParent = nullptr;
    for (const ServerNode& n : stored.nodes) {
      if (n.id == added) theirs = &n;
      if (n.id == parent) theirParent = &n;
    }
    QVERIFY(theirs && theirParent);
    QVERIFY(theirs->title.contains(QStringLiteral("匀速直线")));
    QVERIFY(std::find(theirParent->childrenIds.begin(), theirParent->childrenIds.end(), added) !=
            theirParent->childrenIds.end());
  }
};

namespace {

const char kHello[] = R"([{"insert":"hello\n"}])";
const char kAbc[] = R"([{"insert":"abc\n"}])";

void addReferenceRows() {
  QTest::addColumn<QString>("body");
  QTest::addColumn<QString>("id");
  QTest::addColumn<qint64>("offset");
  // A bare block with its record as text, at the offset after the text before it.
  QTest::newRow("bare text")
      << R"([{"insert":"ab"},{"insert":{"nodes":"{\"id\":\"n1\",\"title\":\"t\"}"}},{"insert":"\n"}])"
      << "n1" << qint64(2);
  QTest::newRow("bare map") << R"([{"insert":{"nodes":{"id":"n1"}}},{"insert":"\n"}])"
                            << "n1" << qint64(0);
  QTest::newRow("custom text")
      << R"([{"insert":"x"},{"insert":{"custom":"{\"nodes\":\"{\\\"id\\\":\\\"n1\\\"}\"}"}},{"insert":"\n"}])"
      << "n1" << qint64(1);
  QTest::newRow("custom map") << R"([{"insert":{"custom":{"nodes":{"id":"n1"}}}},{"insert":"\n"}])"
                              << "n1" << qint64(0);
  // Only the first block of an id counts.
  QTest::newRow("twice")
      << R"([{"insert":{"nodes":{"id":"n1"}}},{"insert":"abc"},{"insert":{"nodes":{"id":"n1"}}},{"insert":"\n"}])"
      << "n1" << qint64(0);
  // Not JSON under "custom", an empty id, another embed: nothing.
  QTest::newRow("custom not json") << R"([{"insert":{"custom":"{nodes: n1"}},{"insert":"\n"}])"
                                   << "n1" << qint64(-1);
  QTest::newRow("empty id") << R"([{"insert":{"nodes":{"id":""}}},{"insert":"\n"}])"
                            << "" << qint64(-1);
  QTest::newRow("math") << R"([{"insert":{"custom":"{\"math\":\"x\"}"}},{"insert":"\n"}])"
                        << "n1" << qint64(-1);
}

}  // namespace

QTEST_MAIN(TestChildNodePanel)
#include "test_child_node_panel.moc"
