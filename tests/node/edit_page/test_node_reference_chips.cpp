// Node references in a lecture or guide body, a question's content and a lecture's flow, on the node edit
// page and in the workspace's editor pane: the chip names the node as the working copy has it, a tap opens
// the node's preview whose "编辑节点" edits it nested below the editor, and the confirm reaches the
// preview, the working copy and the chip. A reference to a node the author no longer has opens nothing. The
// standalone question page's chips do the same where it may edit.
#include <QTest>

#include "await_task.h"
#include "flow/editor/views/solution_flow_editor_page.h"
#include "frame/errors/error_views.h"
#include "frame/views/page_navigator.h"
#include "node/editor/problem_editor_page.h"
#include "node/fields/child_references.h"
#include "node_edit_page_world.h"
#include "spectrum/workspace/working_copy_edit_host.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_edit_page;

namespace {

constexpr char kContentId[] = "7a1b2c3d-0000-4000-8000-000000000001";

// A guide "函数" over the question "最值" (with one stored question and the lecture "配方" below it) and
// the lecture "单调".
Json chipSeed() {
  Json seed = parseJson(R"({
    "users": [{"authUserId": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d", "scopeNames": ["author"]}],
    "spectra": [{"id": 1, "spectrumVersion": 3, "owner": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d",
                 "spectrumName": "测试题谱",
                 "tree": [{"title": "函数", "kind": "directory", "children": [
                            {"title": "最值", "kind": "problem", "contents": ["7a1b2c3d-0000-4000-8000-000000000001"],
                             "children": [{"title": "配方", "kind": "section"}]},
                            {"title": "单调", "kind": "section", "body": "开口向上时在对称轴左侧递减。"}]}]}]})");
  Json content = Json::object();
  content["id"] = kContentId;
  content["spectrumId"] = 1;
  content["content"] = R"([{"insert":"求最小值\n"}])";
  content["answer"] = R"([{"insert":"-1\n"}])";
  seed["problemContents"] = Json::array({content});
  return seed;
}

// The shown chips of a field, left to right.
QList<QWidget*> shownChips(QWidget* field) {
  // A rebuild's old chips go with the deferred deletes, which a test's own waits do not run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<QWidget*> shown;
  if (field)
    for (QWidget* chip : field->findChildren<QWidget*>(QStringLiteral("child-reference-embed")))
      if (chip->isVisible()) shown << chip;
  std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  return shown;
}

QStringList titlesOf(const QList<QWidget*>& chips) {
  QStringList titles;
  for (QWidget* chip : chips) titles << chip->accessibleName();
  return titles;
}

struct ChipWorld {
  StandInHost host{chipSeed()};
  AuthorApp app{host.server, host.folder.path()};
  std::unique_ptr<WorkspaceWindow> w;
  // The editor body that shows the references, and the lecture's flow page when they are in its field.
  QPointer<node_edit::NodeEditorBody> owner;
  QPointer<flow_editor::SolutionFlowEditorPage> flow;
  std::shared_ptr<Outcome<void>> flowRun;

  ChipWorld(bool inPane, bool dark) {
    // The pane shows the selected node's editor in a wide window; the page opens on a double click.
    w = std::make_unique<WorkspaceWindow>(app, dark, inPane ? 1400 : 1200);
  }
  const ServerNode& node(const QString& title) { return *nodeTitled(app.state(), title); }
  bool open(bool inPane, const QString& title) {
    if (!w->page()) return false;
    const Uuid id = node(title).id;
    if (!inPane) {
      if (!w->clickNode(id, Qt::LeftButton, true)) return false;
      node_edit::NodeEditPage* page = w->editPage();
      owner = page ? page->body() : nullptr;
    } else {
      if (!w->clickNode(id)) return false;
      workspace::PanelEntryView* entry = nullptr;
      if (!waitFor([&] { return (entry = w->paneEntry(200)) && entry->nodeId() == id; })) return false;
      owner = entry->body();
    }
    return owner != nullptr;
  }
  // The lecture's flow over its page, from the body.
  bool openFlow() {
    auto* body = owner ? owner->findChild<node_fields::IntroBodyEditor*>() : nullptr;
    if (!body) return false;
    flowRun = start(body->openSolutionFlowEditor());
    return waitFor([&] {
      return (flow = qobject_cast<flow_editor::SolutionFlowEditorPage*>(w->navigator->currentWidget()));
    });
  }
  // The field's controller: the body's, else the selected question's content once it is built.
  RichTextController* field() {
    if (flow) return flow->fields().empty() ? nullptr : flow->fields()[0]->controller();
    if (!owner) return nullptr;
    if (auto* tabs = owner->findChild<node_editor::QuestionTabsEditor*>()) {
      auto* editor = tabs->selectedEditor();
      return editor && editor->contentEditor() ? editor->contentEditor()->controller() : nullptr;
    }
    return owner->editors().bodyController.get();
  }
  QWidget* fieldView() {
    if (flow) return flow->fields().empty() ? nullptr : flow->fields()[0];
    if (auto* tabs = owner->findChild<node_editor::QuestionTabsEditor*>())
      return tabs->selectedEditor() ? tabs->selectedEditor()->contentEditor() : nullptr;
    auto* body = owner->findChild<node_fields::IntroBodyEditor*>();
    return body ? body->editor() : nullptr;
  }
  QList<QWidget*> chips() { return shownChips(fieldView()); }
  QStringList chipTitles() { return titlesOf(chips()); }
  // Renames the node in the open nested editor to "配方（改）" and confirms: the preview beneath shows the
  // new title, then the working copy has it; then back from the preview.
  bool confirmRename(learning::NodePreviewPage* preview, const Uuid& id) {
    const node_sessions::NodeEmbedContext previewContext = preview->context();
    if (!w->enterTitle(QStringLiteral("配方（改）")) ||
        !waitFor([&] { return w->navigator->currentWidget() == preview; }))
      return false;
    const ServerNode* edited = nodeTitled(app.state(), QStringLiteral("配方（改）"));
    return previewTitle(app, previewContext) == QStringLiteral("配方（改）") && edited && edited->id == id &&
           views::popPage(preview);
  }
  std::shared_ptr<node_sessions::PendingChildLinks> sessionScopeOf(const Uuid& id) {
    const auto* session = app.container->read(node_sessions::nodeEditSessionStackProvider).sessionFor(id);
    return session ? session->links : nullptr;
  }
};

// A reference as the introduce-child dialog writes it, with the title it had then.
bool insertReference(RichTextController* field, Uuid id, const QString& title) {
  ServerNode named;
  named.id = std::move(id);
  named.title = title;
  field->updateSelection(richtext::editor::TextSelection::collapsed(0));
  return node_fields::insertChildNodeReference(field, named);
}

}  // namespace

class TestNodeReferenceChips : public QObject {
  Q_OBJECT

 private slots:
  void aReferenceOpensItsNodeForANestedEdit_data() {
    QTest::addColumn<bool>("inPane");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("inFlow");
    QTest::addColumn<bool>("dark");
    QTest::newRow("lecture body on the page") << false << QStringLiteral("单调") << false << false;
    QTest::newRow("lecture body on the page, dark") << false << QStringLiteral("单调") << false << true;
    QTest::newRow("guide body on the page") << false << QStringLiteral("函数") << false << false;
    QTest::newRow("question content on the page") << false << QStringLiteral("最值") << false << false;
    QTest::newRow("lecture body in the pane") << true << QStringLiteral("单调") << false << false;
    QTest::newRow("lecture flow from the page") << false << QStringLiteral("单调") << true << false;
  }
  void aReferenceOpensItsNodeForANestedEdit() {
    QFETCH(bool, inPane);
    QFETCH(QString, owner);
    QFETCH(bool, inFlow);
    QFETCH(bool, dark);
    ChipWorld world(inPane, dark);
    QVERIFY(world.open(inPane, owner));
    if (inFlow) QVERIFY(world.openFlow());
    QVERIFY(waitFor([&] { return world.field() != nullptr; }));
    const ServerNode referenced = world.node(QStringLiteral("配方"));
    // The chips go in right to left: the gone node ends up first.
    QVERIFY(insertReference(world.field(), referenced.id, QStringLiteral("旧名")));
    QVERIFY(insertReference(world.field(), Uuid::generate(), QStringLiteral("已删")));
    QVERIFY(waitFor([&] { return world.chips().size() == 2; }));
    // The chip names the node as the working copy has it; a gone node keeps the name it was written with.
    QCOMPARE(world.chipTitles(), (QStringList{QStringLiteral("已删"), QStringLiteral("配方")}));
    if (!inPane && !inFlow && owner == QStringLiteral("单调"))
      screenshot(&world.w->window,
                 QStringLiteral("node-reference-chips-") + QString::fromLatin1(dark ? "dark" : "light"));
    QWidget* const before = world.w->navigator->currentWidget();

    QTest::mouseClick(world.chips()[0], Qt::LeftButton, {}, world.chips()[0]->rect().center());
    QVERIFY(waitFor([&] { return world.w->window.findChild<errors::ErrorToast*>() != nullptr; }));
    QCOMPARE(world.w->window.findChild<errors::ErrorToast*>()->text(),
             QStringLiteral("节点不存在或已被删除"));
    QCOMPARE(world.w->navigator->currentWidget(), before);

    learning::NodePreviewPage* preview = previewByTap(*world.w, world.chips()[1], referenced.id);
    QVERIFY(preview);
    node_edit::NodeEditPage* nested = nestedEditFrom(*world.w, preview);
    QVERIFY(nested && nested->body() != world.owner);
    // Chained to the editor's scope: the nested editor sees the owner's drafts.
    const auto ownerScope = world.sessionScopeOf(world.node(owner).id);
    QCOMPARE(nested->body()->scope()->parent, ownerScope ? ownerScope : world.owner->scope());
    QVERIFY(world.confirmRename(preview, referenced.id));
    // Back in the editor, the chip names the edited node.
    QVERIFY(waitFor([&] { return world.w->navigator->currentWidget() == before; }));
    QVERIFY(world.owner);
    QVERIFY(waitFor([&] {
      return world.chipTitles() == QStringList{QStringLiteral("已删"), QStringLiteral("配方（改）")};
    }));
  }

  // The standalone question page over the workspace: its content's chips name the nodes as the working
  // copy has them and open the node's preview. Only where the page may edit and its scope holds the
  // working-copy host does the preview offer "编辑节点"; the nested edit then reaches the preview, the
  // working copy and the page's chip.
  void theQuestionPageOpensItsReferences_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("withHost");
    QTest::newRow("editable, with the working-copy host") << false << true;
    QTest::newRow("read-only, with the working-copy host") << true << true;
    QTest::newRow("editable, without a host") << false << false;
  }
  void theQuestionPageOpensItsReferences() {
    QFETCH(bool, readOnly);
    QFETCH(bool, withHost);
    ChipWorld world(false, false);
    QVERIFY(world.w->page());
    node_sessions::NodeEmbedContext context =
        node_editor::problemEditorContext(1, *Uuid::parse(QString::fromLatin1(kContentId)));
    context.readOnly = readOnly;
    // A reader's page loads nothing: its question comes with the content.
    if (readOnly) {
      ProblemContent held;
      held.id = context.node->problems[0].contentId;
      held.content = QStringLiteral(R"([{"insert":"求最小值\n"}])");
      context.node->problems[0].content = held;
    }
    // As a node editor page's fields get it: the host in the scope the page is built on.
    QWidget* shown = nullptr;
    QPointer<node_editor::ProblemEditorPage> page;
    if (withHost) {
      auto* scope = new node_fields::NodeEditorOverlayHost(*world.app.container, false, nullptr,
                                                           {workspace::workingCopyNodeEditHostOverride()});
      page = new node_editor::ProblemEditorPage(scope->container(), context,
                                                node_edit::openReferencedNodePreview);
      scope->setContent(page);
      shown = scope;
    } else {
      page = new node_editor::ProblemEditorPage(*world.app.container, context,
                                                node_edit::openReferencedNodePreview);
      shown = page;
    }
    QVERIFY(views::pushOverlayPage(world.w->navigator->currentWidget(), shown));
    QVERIFY(waitFor([&] { return page && page->contentEditor() && page->contentEditor()->isVisible(); }));
    RichTextController* content = page->contentEditor()->controller();
    const ServerNode referenced = world.node(QStringLiteral("配方"));
    QVERIFY(insertReference(content, referenced.id, QStringLiteral("旧名")));
    const auto chips = [&] { return shownChips(page->contentEditor()); };
    QVERIFY(waitFor([&] { return titlesOf(chips()) == QStringList{QStringLiteral("配方")}; }));

    if (readOnly || !withHost) {
      // What the node fields do there: the node's read-only preview, nothing to edit it with.
      QTest::mouseClick(chips()[0], Qt::LeftButton, {}, chips()[0]->rect().center());
      learning::NodePreviewPage* preview = nullptr;
      QVERIFY(waitFor([&] {
        return (preview = qobject_cast<learning::NodePreviewPage*>(world.w->navigator->currentWidget()));
      }));
      QCOMPARE(preview->context().node->id, referenced.id);
      QVERIFY(preview->findChildren<node_edit::EditNodeButton*>().isEmpty());
      return;
    }
    learning::NodePreviewPage* preview = previewByTap(*world.w, chips()[0], referenced.id);
    QVERIFY(preview);
    QVERIFY(nestedEditFrom(*world.w, preview));
    QVERIFY(world.confirmRename(preview, referenced.id));
    QVERIFY(waitFor([&] { return world.w->navigator->currentWidget() == shown; }));
    QVERIFY(waitFor([&] { return titlesOf(chips()) == QStringList{QStringLiteral("配方（改）")}; }));
  }
};

QTEST_MAIN(TestNodeReferenceChips)
#include "test_node_reference_chips.moc"
