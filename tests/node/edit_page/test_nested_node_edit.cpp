// Editing a referenced node from its preview on top of a node edit page: the nested editor opens the
// working copy's version, its confirm reaches the preview before the working copy and brings the checked
// flows; flows that fail their check, or a node the working copy lacks, keep the nested editor open; the
// button exists only below a node edit page for an editable owner, and the default host refuses all.
#include <QTest>

#include "../../flow/model/flow_fixtures.h"
#include "await_task.h"
#include "flow/model/flow_save_check.h"
#include "learning/node_preview_page.h"
#include "learning/preview/preview_content.h"
#include "node/edit_page/nested_node_edit.h"
#include "node/fields/node_editor_overlay_host.h"
#include "node/sessions/node_edit_sessions.h"
#include "richtext/delta_json.h"
#include "richtext/plain_text.h"
#include "spectrum/workspace/working_copy_edit_host.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::test;
using node_edit::EditNodeButton;
using node_edit::NodeEditPage;
using node_edit::NodeReferenceOwner;
using richtext::editor::RichTextController;
using namespace flow_fixtures;

namespace {

constexpr char kOwnerContent[] = "7a1b2c3d-0000-4000-8000-000000000001";
constexpr char kChildContent[] = "7a1b2c3d-0000-4000-8000-000000000002";

// "运动" with its child "追及", each with one stored question; "追及" has "相遇" below it.
Json nestedSeed() {
  Json seed = parseJson(R"({
    "users": [{"authUserId": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d", "scopeNames": ["author"]}],
    "spectra": [{"id": 1, "spectrumVersion": 3, "owner": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d",
                 "spectrumName": "测试题谱",
                 "tree": [{"title": "运动", "kind": "problem", "contents": ["7a1b2c3d-0000-4000-8000-000000000001"],
                           "children": [{"title": "追及", "kind": "problem",
                                         "contents": ["7a1b2c3d-0000-4000-8000-000000000002"],
                                         "children": [{"title": "相遇", "kind": "problem"}]}]}]}]})");
  Json contents = Json::array();
  for (const auto& [id, text] : {std::pair{kOwnerContent, "小车加速"}, std::pair{kChildContent, "甲追乙"}}) {
    Json content = Json::object();
    content["id"] = id;
    content["spectrumId"] = 1;
    content["content"] = QStringLiteral(R"([{"insert":"%1\n"}])").arg(QString::fromUtf8(text)).toStdString();
    content["answer"] = R"([{"insert":"3 m/s\n"}])";
    contents.push_back(content);
  }
  seed["problemContents"] = contents;
  return seed;
}

QString plainOf(const QString& deltaJson) {
  return richtext::deltaPlainTextWithPlaceholders(deltaJson).trimmed();
}

// A one-step flow of the question that passes the save check: its step hits the child.
SolutionFlow questionFlow(const QString& contentId, const Uuid& child) {
  SolutionFlow flow = flowFrom(QStringLiteral("A"));
  flow.scopeRefId = contentId;
  flow.segments[0].matchClaims = {
      SolutionMatchClaim{.targetSubtypeNodeId = child, .targetNodeToken = {}, .stages = {}}};
  flow.segments[0].derivationDelta = textDelta(QStringLiteral("相对速度"));
  return flow;
}

// The same flow with a clue that its step uses but does not introduce.
SolutionFlow strayClueFlow(const QString& contentId, const Uuid& child) {
  SolutionFlow flow = questionFlow(contentId, child);
  flow.segments[0].derivationDelta = clueDelta(QStringLiteral("#x"));
  flow.propositionLedger = {clueFrom('x')};
  return flow;
}

struct NestedWorld {
  StandInHost host{nestedSeed()};
  AuthorApp app{host.server, host.folder.path()};
  std::unique_ptr<WorkspaceWindow> w;
  NodeEditPage* ownerPage = nullptr;

  explicit NestedWorld(bool dark = false) { w = std::make_unique<WorkspaceWindow>(app, dark); }

  const ServerNode& node(const QString& title) { return *nodeTitled(app.state(), title); }
  // The edit page of "运动", as the node command opens it.
  bool openOwner() {
    if (!w->page() || !w->clickNode(node(QStringLiteral("运动")).id, Qt::LeftButton, true)) return false;
    ownerPage = w->editPage();
    return ownerPage != nullptr;
  }
  state::StateContainer& fields() { return ownerPage->overlayHost()->container(); }
  NodeReferenceOwner owner() {
    NodeReferenceOwner owner;
    owner.context = ownerPage->inputs().context;
    owner.scope = ownerPage->body()->scope();
    owner.node = node(QStringLiteral("运动"));
    owner.session = app.container->read(node_sessions::sessionForNodeProvider(owner.node->id)).session;
    return owner;
  }
  // The preview of the node opened from the owner's fields.
  learning::NodePreviewPage* preview(const ServerNode& shown) {
    run(node_edit::openReferencedNodePreview(fields(), ownerPage->body(), owner(), shown));
    return qobject_cast<learning::NodePreviewPage*>(w->navigator->currentWidget());
  }
  // The nested editor once it took its baseline.
  NodeEditPage* nestedPage() {
    NodeEditPage* page = nullptr;
    const bool opened = QTest::qWaitFor([&] { return (page = w->editPage(200)) && page != ownerPage; }, 5000);
    return opened ? page : nullptr;
  }
  QString previewTitle(const node_sessions::NodeEmbedContext& context) {
    const auto* value = app.container->peek(learning::previewContentProvider(context));
    const auto* content = value ? value->valueOrNull() : nullptr;
    return content ? plainOf(content->node.title) : QString();
  }
  const SolutionFlow* flowOf(const QString& contentId) {
    for (const SolutionFlow& flow : app.state().document->solutionFlows) {
      if (flow.scopeRefId.trimmed() == contentId) return &flow;
    }
    return nullptr;
  }
};

}  // namespace

class TestNestedNodeEdit : public QObject {
  Q_OBJECT

 private slots:
  void theNestedEditOpensTheNewestVersionAndWritesItBackPreviewFirst_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theNestedEditOpensTheNewestVersionAndWritesItBackPreviewFirst() {
    QFETCH(bool, dark);
    NestedWorld world(dark);
    QVERIFY(world.openOwner());
    const ServerNode stored = world.node(QStringLiteral("追及"));
    // An earlier edit that only the working copy holds.
    ServerNode newer = stored;
    newer.title = richtext::plainTextToDeltaJson(QStringLiteral("追及（草稿）"));
    world.app.mindmap().restoreNodeFromSnapshot(newer);

    learning::NodePreviewPage* preview = world.preview(stored);
    QVERIFY(preview);
    const node_sessions::NodeEmbedContext previewContext = preview->context();
    QVERIFY(!previewContext.readOnly);
    QTRY_COMPARE(world.previewTitle(previewContext), QStringLiteral("追及"));
    auto* button = preview->findChild<EditNodeButton*>();
    QVERIFY(button);
    QCOMPARE(button->toolTip(), QStringLiteral("编辑节点"));
    QTRY_VERIFY(
        preview->findChild<richtext::editor::RichTextEditor*>(QStringLiteral("problem-preview-content")));
    VORLEN_CHECK_VIEW(&world.w->window, dark ? QStringLiteral("nested-node-preview-dark")
                                             : QStringLiteral("nested-node-preview-light"));

    button->click();
    NodeEditPage* nested = world.nestedPage();
    QVERIFY(nested);
    QCOMPARE(plainOf(nested->inputs().context.node->title), QStringLiteral("追及（草稿）"));
    // The nested scope chains to the owner's, so the nested editor sees the owner's drafts.
    QCOMPARE(nested->body()->scope()->parent, world.owner().session->links);

    const Uuid grandchild = world.node(QStringLiteral("相遇")).id;
    const SolutionFlow flow = questionFlow(QString::fromUtf8(kChildContent), grandchild);
    const flow::FlowSaveCheckResult check = flow::checkFlowsForSave({flow::IdSet{grandchild.text()}}, {flow});
    QVERIFY2(!check.blocks() && !check.needsConfirmation(),
             qPrintable(QStringList(check.warningMessages.begin(), check.warningMessages.end()).join(u'|')));
    nested->body()->scope()->replaceFlowDrafts({flow});

    // What the preview shows when the working copy first holds the edit.
    std::optional<QString> previewAtApply;
    QObject listener;
    world.app.container->listen(
        spectrum::editMindmapProvider, &listener,
        [&](const auto&, const auto& next) {
          const spectrum::EditMindmapState* state = next.valueOrNull();
          const ServerNode* node = state ? state->nodeById(stored.id) : nullptr;
          if (!previewAtApply && node && plainOf(node->title) == QStringLiteral("追及（改）"))
            previewAtApply = world.previewTitle(previewContext);
        },
        false);
    QVERIFY(world.w->enterTitle(QStringLiteral("追及（改）")));
    QCOMPARE(world.w->navigator->currentWidget(), preview);
    QCOMPARE(previewAtApply, std::optional(QStringLiteral("追及（改）")));
    QCOMPARE(plainOf(world.node(QStringLiteral("追及（改）")).title), QStringLiteral("追及（改）"));
    QVERIFY(world.flowOf(QString::fromUtf8(kChildContent)));
    QVERIFY(world.app.mindmap().editedNodeIds.count(stored.id));
  }

  void flowsThatFailTheirCheckKeepTheNestedEditorOpen() {
    NestedWorld world;
    QVERIFY(world.openOwner());
    const ServerNode child = world.node(QStringLiteral("追及"));
    learning::NodePreviewPage* preview = world.preview(child);
    QVERIFY(preview);
    QTRY_COMPARE(world.previewTitle(preview->context()), QStringLiteral("追及"));

    const auto scope = node_sessions::PendingChildLinks::create({}, world.owner().scope);
    scope->replaceFlowDrafts(
        {strayClueFlow(QString::fromUtf8(kChildContent), world.node(QStringLiteral("相遇")).id)});
    ServerNode edited = child;
    edited.title = richtext::plainTextToDeltaJson(QStringLiteral("追及改"));
    const auto documentBefore = world.app.state().document;
    const auto save = node_edit::nestedNodeSaveCallback(
        &world.fields(), std::make_shared<workspace::WorkingCopyNodeEditHost>(), preview->context());
    auto outcome = run(save(edited, scope));
    QVERIFY(outcome->done);
    const auto* failure = failureAs<state::StateError>(*outcome);
    QVERIFY(failure);
    QVERIFY(failure->message().startsWith(QStringLiteral("Vorlen存在须修复项，无法保存：")));
    // Nothing changed and the drafts are still there for the author to fix.
    QVERIFY(world.app.state().document == documentBefore);
    QCOMPARE(world.previewTitle(preview->context()), QStringLiteral("追及"));
    QCOMPARE(scope->pendingSolutionFlowDrafts.size(), size_t(1));
  }

  void aNodeTheHostCannotFindIsEditedAsPreviewedButNotSavedIntoTheWorkingCopy() {
    NestedWorld world;
    QVERIFY(world.openOwner());
    ServerNode gone = world.node(QStringLiteral("追及"));
    gone.id = Uuid::generate();
    gone.title = richtext::plainTextToDeltaJson(QStringLiteral("已删除的节点"));
    learning::NodePreviewPage* preview = world.preview(gone);
    QVERIFY(preview);
    preview->findChild<EditNodeButton*>()->click();
    NodeEditPage* nested = world.nestedPage();
    QVERIFY(nested);
    QCOMPARE(nested->inputs().context.node->id, gone.id);
    QCOMPARE(plainOf(nested->inputs().context.node->title), QStringLiteral("已删除的节点"));

    const auto documentBefore = world.app.state().document;
    RichTextController* title = nested->body()->editors().titleController.get();
    title->replaceText(0, title->length() - 1, QStringLiteral("已删除的节点改"));
    QVERIFY(QTest::qWaitFor([&] {
      return nested->body()->confirmButton() && nested->body()->confirmButton()->isEnabled() &&
             nested->body()->confirmDecision().press ==
                 node_sessions::NodeEditorConfirmPressSemantics::commitSave;
    }));
    nested->body()->confirmButton()->click();
    QTRY_VERIFY(world.app.toasts->last().startsWith(QStringLiteral("保存失败|该节点可能已被删除")));
    QCOMPARE(world.w->navigator->currentWidget(), nested);
    QVERIFY(world.app.state().document == documentBefore);
  }

  void theButtonExistsOnlyBelowANodeEditPageForAnEditableOwner() {
    NestedWorld world;
    QVERIFY(world.openOwner());
    const ServerNode child = world.node(QStringLiteral("追及"));
    struct Case {
      const char* name;
      state::StateContainer* container;
      bool readOnlyOwner;
      bool shown;
    };
    const Case cases[] = {
        {"the page's fields, editable owner", &world.fields(), false, true},
        {"the page's fields, read-only owner", &world.fields(), true, false},
        {"outside any node edit page", world.app.container.get(), false, false},
    };
    for (const Case& c : cases) {
      node_edit::EditNodeButtonInputs inputs;
      inputs.owner = world.owner();
      inputs.owner.context.readOnly = c.readOnlyOwner;
      inputs.previewContext = inputs.owner.context;
      inputs.nodeId = child.id;
      inputs.node = child;
      std::unique_ptr<EditNodeButton> button(node_edit::createEditNodeButton(*c.container, inputs));
      QVERIFY2(bool(button) == c.shown, c.name);
    }
    // A preview opened from outside a node edit page has no edit button.
    run(node_edit::openReferencedNodePreview(*world.app.container, world.ownerPage->body(), world.owner(),
                                             child));
    auto* preview = qobject_cast<learning::NodePreviewPage*>(world.w->navigator->currentWidget());
    QVERIFY(preview);
    QVERIFY(!preview->findChild<EditNodeButton*>());
  }

  void theDefaultHostRefusesEveryOperation() {
    state::StateContainer container;
    node_edit::NodeEditHost& host = *container.read(node_edit::nodeEditHostProvider);
    QVERIFY(!host.editsWorkingCopy());
    ServerNode node;
    node.id = Uuid::generate();
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"resolve", [&] { host.resolve(container, {}, node.id, nullptr, nullptr, std::nullopt); }},
        {"reload preview", [&] { host.reloadPreview(container, {}, node); }},
        {"apply node", [&] { host.applyNode(container, node); }},
        {"apply child links", [&] { host.applyChildLinks(container, node.id, {{node}}); }},
        {"record flows", [&] { host.recordFlows(container, {flowFrom(QStringLiteral("A"))}, node.id); }},
        {"open editor", [&] { run(host.openNodeEditor(container, {}, nullptr, {}, {}))->get(); }},
    };
    for (const auto& [name, operation] : operations) {
      bool refused = false;
      try {
        operation();
      } catch (const state::StateError& e) {
        refused = e.message() == QStringLiteral("当前页面无法编辑节点");
      }
      QVERIFY2(refused, name);
    }
    QCOMPARE(host.refusalToApply(container, node), std::optional(QStringLiteral("当前页面无法编辑节点")));
  }
};

QTEST_MAIN(TestNestedNodeEdit)
#include "test_nested_node_edit.moc"
