// Solution flows edited from the node edit page against the stand-in: a question's flow opened from its
// section, written into the draft scope after the debounce, saved with the node and synced; discarding
// back to the entry state; the media of a flow session; leaving the page without its leave action;
// locate events into a question's and a lecture's flow.
#include "flow/editor/views/scoped_flow_view.h"
#include "flow/editor/views/step_workspace.h"
#include "node_flow_world.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_flow;

class TestNodeFlowEditing : public QObject {
  Q_OBJECT
 private slots:
  // Typing reaches the draft scope 400 ms after the last change, the section rebuilds under its new key,
  // back writes at once, "确定" saves node and flow, and the sync brings the flow to the server.
  void aQuestionFlowIsSavedWithTheNode() {
    FlowWorld world;
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    QCOMPARE(editor->flowSection()->property("flowSectionKey").toString(), QStringLiteral("flow-draft-0"));
    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page);
    // The stored step: its derivation; its empty output waits behind "添加最终得出".
    QCOMPARE(page->fields().size(), size_t(1));
    const ServerNode node = world.node(QStringLiteral("运动"));
    typeInto(page->fields()[0], QStringLiteral("受力分析"));
    QTest::qWait(150);
    typeInto(page->fields()[0], QStringLiteral("，列方程"));
    auto& bridge = world.app.container->notifier(node_sessions::solutionFlowDraftBridgeProvider);
    const QString key = node_sessions::solutionFlowDraftKey(node.id, SolutionFlowScopeKind::problem,
                                                            QString::fromLatin1(kContentId));
    QVERIFY(bridge.hasPending(key));
    QVERIFY(!world.draftOf(node, SolutionFlowScopeKind::problem, kContentId));
    QVERIFY(
        waitFor([&] { return world.draftOf(node, SolutionFlowScopeKind::problem, kContentId) != nullptr; }));
    const SolutionFlow* draft = world.draftOf(node, SolutionFlowScopeKind::problem, kContentId);
    QCOMPARE(plainOf(draft->segments.at(1).derivationDelta), QStringLiteral("受力分析，列方程"));
    QVERIFY(waitFor([&] { return editor->flowSectionRevision() == 1; }));
    QCOMPARE(editor->flowSection()->property("flowSectionKey").toString(), QStringLiteral("flow-draft-1"));

    typeInto(page->fields()[0], QStringLiteral("。"));
    auto& mindmap = world.app.container->notifier(spectrum::editMindmapProvider);
    mindmap.editedNodeIds.clear();
    QVERIFY(world.leave(page, "flow-editor-back"));
    QVERIFY(!bridge.hasPending(key));
    // The node is marked once the launch has its result, after the page is gone.
    QVERIFY(waitFor([&] { return mindmap.editedNodeIds.contains(node.id); }));
    QCOMPARE(
        plainOf(
            world.draftOf(node, SolutionFlowScopeKind::problem, kContentId)->segments.at(1).derivationDelta),
        QStringLiteral("受力分析，列方程。"));

    NodeEditPage* nodePage = world.w->editPage();
    QVERIFY(pressConfirmOnceChanged(nodePage));
    QVERIFY(saveDespiteHints(*world.w));
    const auto flows =
        world.app.container->notifier(spectrum::editMindmapProvider).current()->document->solutionFlows;
    const SolutionFlow* saved =
        richtext::findSolutionFlowForScope(flows, SolutionFlowScopeKind::problem, kContentId);
    QVERIFY(saved);
    QCOMPARE(plainOf(saved->segments.at(1).derivationDelta), QStringLiteral("受力分析，列方程。"));
    QTRY_VERIFY_WITH_TIMEOUT(world.app.state().savedLocally, 5000);

    // A new start finds the flow as saved, before any sync.
    world.restart();
    QVERIFY(world.w->page());
    const auto restarted = [&]() -> const SolutionFlow* {
      const auto current = world.app.container->notifier(spectrum::editMindmapProvider).current();
      return current ? richtext::findSolutionFlowForScope(current->document->solutionFlows,
                                                          SolutionFlowScopeKind::problem, kContentId)
                     : nullptr;
    };
    QVERIFY(waitFor([&] { return restarted() != nullptr; }));
    QCOMPARE(plainOf(restarted()->segments.at(1).derivationDelta), QStringLiteral("受力分析，列方程。"));

    runTask(world.app.service().sync(nullptr));
    QVERIFY(waitFor(
        [&] {
          const SolutionFlow* stored = world.storedQuestionFlow();
          return stored &&
                 plainOf(stored->segments.at(1).derivationDelta) == QStringLiteral("受力分析，列方程。");
        },
        15000));
  }

  // A child picked as the step's target shows on its card, and back, the node's save and the sync take
  // it to the stand-in's stored flow.
  void aPickedChildTargetIsSavedAndSynced() {
    FlowWorld world(seedWithChildren(), false);
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page);
    const ServerNode child = world.node(QStringLiteral("匀加速"));
    QAbstractButton* pick = nullptr;
    QVERIFY(waitFor([&] {
      pick = page->findChild<QAbstractButton*>(QStringLiteral("match-claims-pick"));
      return pick && pick->isVisible();
    }));
    pick->click();
    QWidget* row = nullptr;
    QVERIFY(waitFor([&] {
      row = world.w->window.findChild<QWidget*>(QStringLiteral("child-node-picker-row-") + child.id.text());
      return row && row->isVisible();
    }));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    QVERIFY(waitFor([&] {
      auto* title = page->findChild<QLabel*>(QStringLiteral("match-claims-target-title"));
      return title && title->text() == QStringLiteral("匀加速");
    }));
    const Uuid step = Uuid::fromText(QString::fromLatin1(kStepId));
    QCOMPARE(page->model()->segmentById(step)->matchClaims.at(0).targetSubtypeNodeId,
             std::optional(child.id));

    QVERIFY(world.leave(page, "flow-editor-back"));
    QVERIFY(pressConfirmOnceChanged(world.w->editPage()));
    QVERIFY(saveDespiteHints(*world.w));
    runTask(world.app.service().sync(nullptr));
    const auto serverTarget = [&]() -> std::optional<Uuid> {
      if (const SolutionFlow* f = world.storedQuestionFlow())
        for (const SolutionSegment& segment : f->segments)
          if (segment.id == step && !segment.matchClaims.empty())
            return segment.matchClaims[0].targetSubtypeNodeId;
      return std::nullopt;
    };
    QVERIFY(waitFor([&] { return serverTarget().has_value(); }, 15000));
    QCOMPARE(serverTarget(), std::optional(child.id));
  }

  // The issues button holds a step's target to the question node's children as the working copy has them:
  // a sibling or an unknown node is a finding, a child is not, and a node that becomes a child while the
  // page is open stops being one without any edit of the flow.
  void aStepTargetOutsideTheNodesChildrenIsAFinding() {
    FlowWorld world(seedWithChildren(), false);
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page);
    const ServerNode question = world.node(QStringLiteral("运动"));
    const Uuid step = Uuid::fromText(QString::fromLatin1(kStepId));
    const auto target = [&](const Uuid& id) {
      SolutionFlow flow = page->currentFlow();
      for (SolutionSegment& segment : flow.segments)
        if (segment.id == step) segment.matchClaims = {SolutionMatchClaim{.targetSubtypeNodeId = id}};
      page->model()->setFlow(flow);
    };
    const auto flagged = [&] {
      flow_editor::SolutionFlowIssuesButton* button = page->issuesButton();
      if (!button) return false;
      for (const flow::SolutionFlowIssue& issue : button->inputs().warnings)
        if (issue.message.contains(QStringLiteral("命中子题型必须是当前节点的直接子节点"))) return true;
      return false;
    };
    const auto settles = [&](bool expected) { return waitFor([&] { return flagged() == expected; }); };

    target(world.node(QStringLiteral("单调")).id);
    QVERIFY(settles(true));
    target(world.node(QStringLiteral("匀加速")).id);
    QVERIFY(settles(false));
    const Uuid later = Uuid::generate();
    target(later);
    QVERIFY(settles(true));

    ServerNode child;
    child.id = later;
    child.kind = ServerNodeKind::problem;
    child.title = QStringLiteral(R"([{"insert":"新子题\n"}])");
    world.app.container->notifier(spectrum::editMindmapProvider).insertChildNode(0, child, question.id);
    QVERIFY(settles(false));
  }

  // A node reference in a flow field opens the node's preview; its "编辑节点" edits the node below the
  // question's editor, chained to the flow's draft scope, and its confirm reaches the preview and the
  // working copy. A reference to a node the author no longer has opens nothing.
  void aNodeReferenceInAFlowFieldOpensItsPreviewForANestedEdit() {
    FlowWorld world;
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page);
    const ServerNode question = world.node(QStringLiteral("运动"));
    const ServerNode referenced = world.node(QStringLiteral("单调"));
    const auto flowScope = world.scopeOf(question);
    QVERIFY(flowScope);
    auto* field = page->fields()[0];
    const auto reference = [](const QString& id) {
      Json embed = Json::object();
      embed["nodes"] = parseJson(QStringLiteral(R"({"id":"%1","title":"单调"})").arg(id).toStdString());
      return embed;
    };
    QVERIFY(field->controller()->replaceEmbed(0, 0, reference(referenced.id.text().toUpper())));
    QVERIFY(field->controller()->replaceEmbed(0, 0, reference(Uuid::generate().text())));
    const auto chips = [&] {
      QList<QWidget*> shown;
      for (QWidget* chip : field->findChildren<QWidget*>(QStringLiteral("child-reference-embed")))
        if (chip->isVisible()) shown << chip;
      std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
      return shown;
    };
    QVERIFY(waitFor([&] { return chips().size() == 2; }));

    QTest::mouseClick(chips()[0], Qt::LeftButton, {}, chips()[0]->rect().center());
    QVERIFY(waitFor([&] { return world.w->window.findChild<errors::ErrorToast*>() != nullptr; }));
    QCOMPARE(world.w->window.findChild<errors::ErrorToast*>()->text(),
             QStringLiteral("节点不存在或已被删除"));
    QCOMPARE(world.w->navigator->currentWidget(), page);

    learning::NodePreviewPage* preview = node_edit_page::previewByTap(*world.w, chips()[1], referenced.id);
    QVERIFY(preview);
    const node_sessions::NodeEmbedContext previewContext = preview->context();
    NodeEditPage* nested = node_edit_page::nestedEditFrom(*world.w, preview);
    QVERIFY(nested);
    QCOMPARE(nested->body()->scope()->parent, flowScope);
    QVERIFY(world.w->enterTitle(QStringLiteral("单调（改）")));
    QVERIFY(waitFor([&] { return world.w->navigator->currentWidget() == preview; }));
    QCOMPARE(node_edit_page::previewTitle(world.app, previewContext), QStringLiteral("单调（改）"));
    const ServerNode* edited = nodeTitled(world.app.state(), QStringLiteral("单调（改）"));
    QVERIFY(edited && edited->id == referenced.id);
    // The flow page beneath still edits into the same scope.
    QVERIFY(world.flowPage());
    QCOMPARE(world.scopeOf(question), flowScope);
  }

  // A question known by no id cannot open a flow; an editor gone when the page returns takes nothing
  // from it: no media handed over at the close, the node not marked edited.
  void badLaunchesAndReturns() {
    FlowWorld world;
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    const ServerNode node = world.node(QStringLiteral("运动"));
    const Problem stored = editor->inputs().problem;
    Problem anonymous;
    anonymous.content = ProblemContent{};
    editor->setProblem(anonymous, 0);
    runTask(editor->openProblemSolutionFlowEditor());
    QVERIFY(!world.flowPage());
    QCOMPARE(world.toasts->texts, QStringList{QStringLiteral("无法插入/当前题目缺少必要标识，请保存后重试")});
    editor->setProblem(stored, 0);

    auto& mindmap = world.app.container->notifier(spectrum::editMindmapProvider);
    mindmap.editedNodeIds.clear();
    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page);
    typeInto(page->fields()[0], QStringLiteral("走了"));
    delete editor;
    QVERIFY(world.leave(page, "flow-editor-back"));
    QVERIFY(!mindmap.editedNodeIds.contains(node.id));
  }

  // Discarding puts the entry draft back (with a draft at entry) or removes the scope's flow (without),
  // and closing the page other than by its own leave changes nothing.
  void discardAndPopLeaveTheEntryState() {
    FlowWorld world;
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    const ServerNode node = world.node(QStringLiteral("运动"));
    SolutionFlowEditorPage* page = world.editFlow(editor);
    typeInto(page->fields()[0], QStringLiteral("草稿"));
    QVERIFY(
        waitFor([&] { return world.draftOf(node, SolutionFlowScopeKind::problem, kContentId) != nullptr; }));
    QVERIFY(world.leave(page, "flow-editor-discard"));
    QVERIFY(!world.draftOf(node, SolutionFlowScopeKind::problem, kContentId));

    page = world.editFlow(editor);
    typeInto(page->fields()[0], QStringLiteral("入口"));
    QVERIFY(world.leave(page, "flow-editor-back"));
    page = world.editFlow(editor);
    QCOMPARE(page->fields()[0]->toPlainText().trimmed(), QStringLiteral("入口"));
    typeInto(page->fields()[0], QStringLiteral("之后"));
    QVERIFY(waitFor([&] {
      const auto* draft = world.draftOf(node, SolutionFlowScopeKind::problem, kContentId);
      return draft && plainOf(draft->segments.at(1).derivationDelta) == QStringLiteral("入口之后");
    }));
    QVERIFY(world.leave(page, "flow-editor-discard"));
    QCOMPARE(
        plainOf(
            world.draftOf(node, SolutionFlowScopeKind::problem, kContentId)->segments.at(1).derivationDelta),
        QStringLiteral("入口"));

    page = world.editFlow(editor);
    typeInto(page->fields()[0], QStringLiteral("不留"));
    QPointer<SolutionFlowEditorPage> held(page);
    views::PageNavigator::of(page)->close(page);
    QVERIFY(waitFor([&] { return held.isNull(); }));
    QVERIFY(world.w->editPage());
    // The change typed before the close is never written.
    QTest::qWait(node_sessions::kFlowDraftDebounceMs + 100);
    QCOMPARE(
        plainOf(
            world.draftOf(node, SolutionFlowScopeKind::problem, kContentId)->segments.at(1).derivationDelta),
        QStringLiteral("入口"));
  }

  // After "放弃修改并离开" the question's flow card shows the entry state at once: the stored flow when the
  // visit began without a draft, the entry draft otherwise.
  void aDiscardShowsTheEntryStateAtOnce_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("no draft at entry") << QString();
    QTest::newRow("a draft at entry") << QStringLiteral("入口");
  }
  void aDiscardShowsTheEntryStateAtOnce() {
    QFETCH(QString, entry);
    FlowWorld world;
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    const auto shown = [&]() -> std::optional<QString> {
      auto* card = qobject_cast<flow_editor::ScopedSolutionFlowView*>(editor->flowSection());
      if (!card || !card->inputs().flow || card->inputs().flow->segments.size() < 2) return std::nullopt;
      return plainOf(card->inputs().flow->segments.at(1).derivationDelta);
    };
    SolutionFlowEditorPage* page = nullptr;
    if (!entry.isEmpty()) {
      page = world.editFlow(editor);
      typeInto(page->fields()[0], entry);
      QVERIFY(world.leave(page, "flow-editor-back"));
    }
    page = world.editFlow(editor);
    typeInto(page->fields()[0], QStringLiteral("草稿"));
    QVERIFY(waitFor([&] { return shown() == entry + QStringLiteral("草稿"); }));
    QVERIFY(world.leave(page, "flow-editor-discard"));
    QCOMPARE(shown(), std::optional(entry));
  }

  // An image picked into a flow field stays with the session until a write hands it over; discarding
  // takes it and its record back out, while an upload pending before the launch stays.
  void mediaOfAFlowSession() {
    FlowWorld world;
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    const ServerNode node = world.node(QStringLiteral("运动"));
    media::PendingMediaUpload before;
    before.embedUuid = QStringLiteral("0f0f0f0f-0000-4000-8000-00000000beef");
    before.node = node.id;
    before.spectrumId = 1;
    before.deltaType = DeltaType::problemContent;
    before.problemContentId = Uuid::parse(QString::fromLatin1(kContentId));
    before.status = media::PendingMediaStatus::awaitingSync;
    world.media().registerUpload(before);

    SolutionFlowEditorPage* page = world.editFlow(editor);
    page->fields()[0]->setFocus();
    QVERIFY(waitFor([&] { return page->toolbar() != nullptr; }));
    world.picks->push_back(pickedImage());
    page->toolbar()->findChild<QAbstractButton*>(QStringLiteral("node-rich-toolbar-image"))->click();
    QVERIFY(waitFor([&] {
      return plainOf(page->fields()[0]->controller()->document().toJsonText()).contains("[embed]");
    }));
    // Tracked only: nothing in the store beyond the earlier upload until a write.
    QCOMPARE(world.media().state().size(), size_t(1));
    QVERIFY(waitFor([&] { return world.media().state().size() == 2; }));
    QString inserted;
    for (const auto& [uuid, upload] : world.media().state())
      if (uuid != before.embedUuid) inserted = uuid;
    QVERIFY(world.recordsOf(editor).contains(inserted));
    // Its record names an image, as the readers tell media apart.
    QCOMPARE(world.recordTypeOf(editor, inserted), QStringLiteral("image"));

    QVERIFY(world.leave(page, "flow-editor-discard"));
    QCOMPARE(world.media().state().size(), size_t(1));
    QVERIFY(world.media().state().contains(before.embedUuid));
    QVERIFY(!world.recordsOf(editor).contains(inserted));

    // Saved: the referenced image is handed over.
    page = world.editFlow(editor);
    page->fields()[0]->setFocus();
    QVERIFY(waitFor([&] { return page->toolbar() != nullptr; }));
    world.picks->push_back(pickedImage());
    page->toolbar()->findChild<QAbstractButton*>(QStringLiteral("node-rich-toolbar-image"))->click();
    QVERIFY(waitFor([&] {
      return plainOf(page->fields()[0]->controller()->document().toJsonText()).contains("[embed]");
    }));
    QVERIFY(world.leave(page, "flow-editor-back"));
    QCOMPARE(world.media().state().size(), size_t(2));
  }

  // A locate event into the question's flow opens the flow editor at the segment it names, once per
  // serial; a lecture body's flow event opens the lecture's own flow.
  void aQuestionLocateEventOpensItsFlowAtTheSegment() {
    FlowWorld world;
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    SolutionFlowEditorPage* page = world.editFlow(editor);
    const Uuid segment = page->currentFlow().segments.at(1).id;
    typeInto(page->fields()[0], QStringLiteral("受力分析"));
    QVERIFY(world.leave(page, "flow-editor-back"));

    node_fields::IssueLocateEvent event;
    event.serial = node_fields::newIssueLocateSerial();
    event.flowFocus =
        values::SolutionFlowLocateFocus{segment, std::nullopt, QStringLiteral("solutionFlow.derivation")};
    event.locator = values::ModerationHitLocator::of(QStringLiteral("solutionFlow.derivation"),
                                                     QStringLiteral("分析"), {});
    editor->setLocateEvent(event);
    QVERIFY(waitFor([&] { return world.flowPage() != nullptr; }));
    QCOMPARE(world.flowPage()->locatedSegment(), std::optional<Uuid>(segment));
    // The quoted passage is selected in the segment's field once the page is shown.
    const auto selected = [&] {
      const auto selection = world.flowPage()->fieldOf(segment)->controller()->selection();
      return std::pair(selection.base, selection.extent);
    };
    QVERIFY(waitFor([&] { return selected() == std::pair(qint64(2), qint64(4)); }));
    QCOMPARE(world.flowPage()->workspace()->focusFieldName(), std::optional(QStringLiteral("derivation")));
    QVERIFY(world.leave(world.flowPage(), "flow-editor-back"));
    // The same serial is taken once.
    editor->setLocateEvent(event);
    QTest::qWait(100);
    QVERIFY(!world.flowPage());
  }

  void aLectureFlowEventOpensTheLecturesFlow() {
    FlowWorld world;
    NodeEditPage* lecture = world.open(QStringLiteral("单调"));
    QVERIFY(lecture);
    auto* body = lecture->findChild<node_fields::IntroBodyEditor*>();
    QVERIFY(body);
    node_fields::IssueLocateEvent flowEvent;
    flowEvent.serial = node_fields::newIssueLocateSerial();
    flowEvent.flowFocus = values::SolutionFlowLocateFocus{};
    body->setLocateEvent(flowEvent);
    QVERIFY(waitFor([&] { return world.flowPage() != nullptr; }));
    const SolutionFlow flow = world.flowPage()->currentFlow();
    QCOMPARE(flow.scopeKind, SolutionFlowScopeKind::section);
    QCOMPARE(flow.scopeRefId, world.node(QStringLiteral("单调")).id.text());
    typeInto(world.flowPage()->fields()[0], QStringLiteral("先看开口"));
    QVERIFY(world.leave(world.flowPage(), "flow-editor-back"));
    QVERIFY(world.draftOf(world.node(QStringLiteral("单调")), SolutionFlowScopeKind::section,
                          world.node(QStringLiteral("单调")).id.text()));
    QCOMPARE(body->lastLocatedSerial(), std::optional<qint64>(flowEvent.serial));
  }

  // A flow draft whose write failed stops only the save of the editor it was written for: another
  // node's "确定" saves, its own node's shows "保存失败", and its flow page says so until a write succeeds.
  void aFailedFlowWriteStopsOnlyItsOwnEditor() {
    FlowWorld world;
    QVERIFY(world.w->page());
    auto& bridge = world.app.container->notifier(node_sessions::solutionFlowDraftBridgeProvider);
    const ServerNode question = world.node(QStringLiteral("运动"));
    const QString key = node_sessions::solutionFlowDraftKey(question.id, SolutionFlowScopeKind::problem,
                                                            QString::fromLatin1(kContentId));
    const auto failWrite = [&](std::shared_ptr<node_sessions::PendingChildLinks> scope) {
      auto context = std::make_shared<node_sessions::SolutionFlowHostContext>();
      context->scope = std::move(scope);
      context->problemContentId = Uuid::parse(QString::fromLatin1(kContentId));
      context->currentUploadRecords = []() -> std::vector<CosIndex> {
        throw std::runtime_error("媒体记录无法读取");
      };
      SolutionFlow flow;
      flow.scopeRefId = QString::fromLatin1(kContentId);
      frame::Completion done = bridge.enqueuePersist(key, context, flow);
      return waitFor([&] { return done.isDone(); });
    };

    // Written for an editor of "运动" that is not open here: "单调" still saves.
    QVERIFY(failWrite(node_sessions::PendingChildLinks::create()));
    NodeEditPage* lecture = world.open(QStringLiteral("单调"));
    QVERIFY(lecture);
    auto* body = lecture->body()->editors().bodyController.get();
    body->replaceText(body->length() - 1, 0, QStringLiteral("再看对称轴"));
    QVERIFY(pressConfirmOnceChanged(lecture));
    QVERIFY(world.w->waitForEditPageGone());
    QVERIFY(plainOf(world.node(QStringLiteral("单调")).introBody).contains(QStringLiteral("再看对称轴")));
    QVERIFY(world.toasts->texts.filter(QStringLiteral("保存失败")).isEmpty());

    // Written for the open editor of "运动": its flow page says so, and its "确定" stops.
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    QVERIFY(failWrite(world.scopeOf(question)));
    SolutionFlowEditorPage* page = world.editFlow(editor);
    QVERIFY(page);
    auto* notice = page->findChild<QLabel*>(QStringLiteral("flow-draft-write-failed"));
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("流程草稿写入失败：媒体记录无法读取。请重新保存或放弃修改。"));
    VORLEN_CHECK_VIEW(&world.w->window, QStringLiteral("flow-editor-write-failed"));
    // Closed without its leave: nothing written.
    QPointer<SolutionFlowEditorPage> held(page);
    views::PageNavigator::of(page)->close(page);
    QVERIFY(waitFor([&] { return held.isNull(); }));
    NodeEditPage* nodePage = world.w->editPage();
    QVERIFY(nodePage);
    auto* title = nodePage->body()->editors().titleController.get();
    title->replaceText(title->length() - 1, 0, QStringLiteral("题型"));
    QVERIFY(pressConfirmOnceChanged(nodePage));
    QVERIFY(waitFor([&] { return !world.toasts->texts.filter(QStringLiteral("保存失败")).isEmpty(); }));
    QVERIFY(world.toasts->texts.last().contains(QStringLiteral("媒体记录无法读取")));
    QCOMPARE(world.w->editPage(), nodePage);

    // Written again from its page, the flow saves and so does the node.
    page = world.editFlow(editor);
    QVERIFY(page && page->findChild<QLabel*>(QStringLiteral("flow-draft-write-failed"))->isVisible());
    typeInto(page->fields()[0], QStringLiteral("受力分析"));
    QVERIFY(world.leave(page, "flow-editor-back"));
    QVERIFY(waitFor([&] { return nodePage->body()->confirmButton()->isEnabled(); }));
    nodePage->body()->confirmButton()->click();
    QVERIFY(saveDespiteHints(*world.w));
    QVERIFY(richtext::deltaPlainTextWithPlaceholders(world.node(QStringLiteral("运动")).title)
                .contains(QStringLiteral("题型")));
  }

  // The flow editor page with a written step, its field's toolbar and an inserted image, light and dark.
  void theFlowEditorLooks() {
    for (const bool dark : {false, true}) {
      FlowWorld world(dark);
      node_editor::ProblemEditorView* editor = world.openQuestion();
      QVERIFY(editor);
      SolutionFlowEditorPage* page = world.editFlow(editor);
      QVERIFY(page);
      typeInto(page->fields()[0], QStringLiteral("由牛顿第二定律 F = ma 得小车的加速度"));
      page->fields()[0]->setFocus();
      QVERIFY(waitFor([&] { return page->toolbar() != nullptr; }));
      world.picks->push_back(pickedImage());
      page->toolbar()->findChild<QAbstractButton*>(QStringLiteral("node-rich-toolbar-image"))->click();
      QVERIFY(waitFor([&] {
        return plainOf(page->fields()[0]->controller()->document().toJsonText()).contains("[embed]");
      }));
      QTest::qWait(50);
      VORLEN_CHECK_VIEW(
          &world.w->window,
          QStringLiteral("flow-editor-page-%1").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
      QVERIFY(world.leave(page, "flow-editor-back"));
    }
  }
};

QTEST_MAIN(TestNodeFlowEditing)
#include "test_node_flow_editing.moc"
