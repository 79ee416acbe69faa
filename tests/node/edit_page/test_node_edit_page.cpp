// The node edit page in the workspace against the stand-in: editing a lecture node and saving it into
// the working copy, the local cache and the server; leaving with and without changes, with uploads
// running, from a new node; save failures; the first-enter help.
#include "node_edit_page_world.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_edit_page;

class TestNodeEditPage : public QObject {
  Q_OBJECT
  void themes() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }

 private slots:
  void init() { social::UserGuideController::setRetryDelayMs(50); }

  // Title and body edited, "确定": in the working copy, the local cache and, after the sync, on the server.
  void aLectureEditReachesTheServer() {
    PageWorld world;
    NodeEditPage* page = world.open(QStringLiteral("单调"));
    QVERIFY(page);
    QCOMPARE(page->texts().title, QStringLiteral("编辑精讲"));
    QCOMPARE(plainOf(bodyOf(page)->document().toJsonText()), QStringLiteral("开口向上时在对称轴左侧递减。"));
    QVERIFY(page->findChild<node_fields::NodeTitleField*>() &&
            page->findChild<node_fields::IntroBodyEditor*>());
    richtext::editor::RichTextEditor* titleField = page->findChild<node_fields::NodeTitleField*>()->editor();
    richtext::editor::RichTextEditor* bodyField = page->findChild<node_fields::IntroBodyEditor*>()->editor();
    QCOMPARE(titleField->placeholderText(), QStringLiteral("请输入精讲标题"));
    world.w->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&world.w->window));
    // Enter never breaks the title.
    titleField->setFocus();
    titleField->moveCursor(QTextCursor::End);
    QTest::keyClicks(titleField, QStringLiteral(" II"));
    QTest::keyClick(titleField, Qt::Key_Return);
    // The first change keeps the title's focus through the frame; then the author moves on.
    QVERIFY(world.waitDirty(page));
    bodyField->setFocus();
    bodyField->moveCursor(QTextCursor::End);
    QTest::keyClicks(bodyField, QStringLiteral(" abc"));
    QVERIFY(world.waitDirty(page));
    // The body works under the page's overlay host: its toolbar is there while the author types.
    QVERIFY(page->overlayHost()->isAncestorOf(page->body()));
    QTRY_VERIFY_WITH_TIMEOUT(page->findChild<node_fields::IntroBodyEditor*>()->isToolbarShown(), 5000);
    QVERIFY(world.dirty(page));
    QCOMPARE(page->body()->confirmButton()->text(), QStringLiteral("确定"));
    VORLEN_CHECK_VIEW(&world.w->window, QStringLiteral("node-edit-page-edited-light"));
    const Uuid id = *page->body()->nodeId();
    world.press(page);
    QVERIFY(world.pageGone());

    const ServerNode* edited = world.app.state().nodeById(id);
    QCOMPARE(plainOf(edited->title), QStringLiteral("单调 II"));
    QCOMPARE(plainOf(edited->introBody), QStringLiteral("开口向上时在对称轴左侧递减。 abc"));
    QTRY_VERIFY_WITH_TIMEOUT(world.app.state().savedLocally, 5000);

    // A new start reads it from the local cache.
    world.w.reset();
    world.app.restart();
    QVERIFY(world.app.open(1));
    const ServerNode* cached = world.app.state().nodeById(id);
    QVERIFY(cached);
    QCOMPARE(plainOf(cached->introBody), QStringLiteral("开口向上时在对称轴左侧递减。 abc"));

    // The next sync sends it, and the server's node is the author's.
    runTask(world.app.service().sync(nullptr));
    QVERIFY(world.host.server.callCount("node", "sync") > 0);
    const ServerNode* mine = world.app.state().nodeById(id);
    const ServerNode* theirs = nullptr;
    for (const ServerNode& n : world.host.stored(1).nodes)
      if (n.id == id) theirs = &n;
    QVERIFY(theirs);
    QCOMPARE(theirs->title, mine->title);
    QCOMPARE(theirs->introBody, mine->introBody);
  }

  // Back on a clean node closes without a dialog; on a changed node it asks, and 取消 keeps the page;
  // Escape and a pop of the navigator are the same back.
  void backAsksOnlyForChanges_data() { themes(); }
  void backAsksOnlyForChanges() {
    QFETCH(bool, dark);
    PageWorld world(dark);
    NodeEditPage* page = world.open(QStringLiteral("单调"));
    QVERIFY(page);
    const auto pins = [&world] {
      const auto& registry =
          world.app.container->read(node_sessions::nodeEditSessionStackPinRegistryProvider);
      const auto it = registry.find(node_sessions::NodeEditSessionStackPinAnchor::nodeEditPageScaffold);
      return it == registry.end() ? 0 : it->second;
    };
    QCOMPARE(pins(), 1);
    QVERIFY(world.app.container->read(node_sessions::nodeEditSessionStackProvider)
                .sessionFor(*page->body()->nodeId()));
    page->findChild<views::HeaderBackButton*>()->click();
    QVERIFY(world.pageGone());
    QVERIFY(!world.w->overlay());
    QTRY_COMPARE_WITH_TIMEOUT(pins(), 0, 5000);

    page = world.open(QStringLiteral("单调"));
    QVERIFY(page);
    append(titleOf(page), QStringLiteral("性"));
    QVERIFY(world.waitDirty(page));
    QVERIFY(!world.w->navigator->maybePop());
    QVERIFY(world.w->waitForOverlay());
    QCOMPARE(world.w->overlay()->findChild<QLabel*>(QStringLiteral("message"))->text(),
             QStringLiteral("返回将丢失精讲节点的修改，是否确定？"));
    VORLEN_CHECK_VIEW(&world.w->window,
                      QStringLiteral("node-edit-page-leave-%1").arg(dark ? "dark" : "light"));
    world.w->overlay()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    QVERIFY(world.w->waitForOverlay(false));
    QVERIFY(waitFor([page] { return !page->backRunning(); }));
    QCOMPARE(world.w->navigator->currentWidget(), page);

    QTest::keyClick(page, Qt::Key_Escape);
    QVERIFY(world.w->waitForOverlay());
    world.w->overlay()->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
    QVERIFY(world.pageGone());
    // Nothing was saved.
    QCOMPARE(plainOf(world.node(QStringLiteral("单调")).title), QStringLiteral("单调"));
  }

  // A new node's page: leaving commits its draft into the working copy without a warning.
  void backOnANewNodeCommitsItsDraft() {
    PageWorld world;
    QVERIFY(world.w->page());
    QVERIFY(world.w->clickNode(world.node(QStringLiteral("最值")).id));
    world.w->key(Qt::Key_Tab);
    QVERIFY(world.w->pickKind(QStringLiteral("section")));
    NodeEditPage* page = world.w->editPage();
    QVERIFY(page);
    const Uuid id = *page->body()->nodeId();
    QVERIFY(world.app.state().document->pendingNodeIds.count(id));
    append(titleOf(page), QStringLiteral("新的精讲"));
    QVERIFY(world.waitDirty(page));
    page->findChild<views::HeaderBackButton*>()->click();
    QVERIFY(world.pageGone());
    QVERIFY(!world.w->overlay());
    QCOMPARE(plainOf(world.app.state().nodeById(id)->title), QStringLiteral("新的精讲"));
  }

  // Only uploads running or waiting to run count; "离开并取消上传" drops just those.
  void runningUploadsAskAgain_data() { themes(); }
  void runningUploadsAskAgain() {
    QFETCH(bool, dark);
    PageWorld world(dark);
    QVERIFY(world.w->page());
    world.addUpload(QStringLiteral("u-ready"), media::PendingMediaStatus::readyToUpload);
    world.addUpload(QStringLiteral("u-failed"), media::PendingMediaStatus::failed);
    NodeEditPage* page = world.open(QStringLiteral("单调"));
    QVERIFY(page);
    append(titleOf(page), QStringLiteral("性"));
    QVERIFY(world.waitDirty(page));
    QVERIFY(!world.w->navigator->maybePop());
    QVERIFY(world.w->waitForOverlay());
    world.w->overlay()->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
    QVERIFY(waitFor([&] {
      auto* o = world.w->overlay();
      return o && o->findChild<QPushButton*>(QStringLiteral("leaveAndDiscard"));
    }));
    QList<QPushButton*> buttons = world.w->overlay()->findChildren<QPushButton*>();
    QStringList labels;
    for (QPushButton* b : buttons) labels << b->text();
    QCOMPARE(labels, (QStringList{"继续编辑", "离开并取消上传", "离开并保留上传"}));
    VORLEN_CHECK_VIEW(&world.w->window,
                      QStringLiteral("node-edit-page-uploads-%1").arg(dark ? "dark" : "light"));
    world.w->overlay()->findChild<QPushButton*>(QStringLiteral("keepEditing"))->click();
    QVERIFY(world.w->waitForOverlay(false));
    QVERIFY(waitFor([page] { return !page->backRunning(); }));
    QCOMPARE(world.w->navigator->currentWidget(), page);

    QVERIFY(!world.w->navigator->maybePop());
    QVERIFY(world.w->waitForOverlay());
    world.w->overlay()->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
    QVERIFY(waitFor([&] {
      auto* o = world.w->overlay();
      return o && o->findChild<QPushButton*>(QStringLiteral("leaveAndDiscard"));
    }));
    world.w->overlay()->findChild<QPushButton*>(QStringLiteral("leaveAndDiscard"))->click();
    QVERIFY(world.pageGone());
    QVERIFY(!world.media().entry(QStringLiteral("u-ready")));
    QVERIFY(world.media().entry(QStringLiteral("u-failed")));
  }

  // A failing save is logged and shown without secrets, cut to two lines, and leaves the editor dirty;
  // what was typed while the save ran still counts as unsaved after a good save.
  void saveFailuresAndEditsDuringASave() {
    PageWorld world;
    QVERIFY(world.w->page());
    QStringList log;
    const AppLogSink previous = setAppLogSink([&log](const QString& line) { log << line; });
    int calls = 0;
    std::shared_ptr<frame::Completion> release = std::make_shared<frame::Completion>();
    node_edit::NodeSaveCallback onSave =
        [&calls, release](ServerNode,
                          std::shared_ptr<node_sessions::PendingChildLinks>) -> QCoro::Task<void> {
      if (++calls == 1) {
        throw std::runtime_error(
            "upload refused: Bearer abc.def.ghi at https://cos.example/x.png?q-sign-time=1;2&q-key=s\nline "
            "two\nline "
            "three");
      }
      frame::Completion waiting = *release;
      co_await waiting;
    };
    const ServerNode lecture = world.node(QStringLiteral("单调"));
    workspace::WorkspaceSheetOptions options;
    options.closeAfterConfirm = false;
    workspace::showWorkspaceSheet(*world.app.container, world.w->page(),
                                  workspace::workingCopyNodeContext(*world.app.container, lecture), onSave,
                                  options);
    NodeEditPage* page = world.w->editPage();
    QVERIFY(page);
    append(bodyOf(page), QStringLiteral("x"));
    QVERIFY(world.waitDirty(page));
    world.press(page);
    QTRY_VERIFY_WITH_TIMEOUT(world.app.toasts->last().startsWith(QStringLiteral("保存失败|")), 5000);
    const QString toast = world.app.toasts->last();
    QVERIFY(!toast.contains(QStringLiteral("abc.def")));
    QVERIFY(!toast.contains(QStringLiteral("q-sign-time")));
    QVERIFY(!toast.contains(QStringLiteral("line three")));
    QVERIFY(toast.endsWith(QStringLiteral("…")));
    QVERIFY(log.filter(QStringLiteral("NodeEditPage save failed: ")).size() == 1);
    QVERIFY(!log.join(u'\n').contains(QStringLiteral("abc.def")));
    QCOMPARE(world.w->navigator->currentWidget(), page);
    QVERIFY(world.dirty(page));
    QVERIFY(page->body()->confirmButton()->isEnabled());

    // The second save waits; meanwhile the author types on.
    world.press(page);
    QVERIFY(waitFor([&] { return calls == 2; }));
    QVERIFY(page->body()->saving());
    QVERIFY(!page->body()->confirmButton()->isEnabled());
    append(bodyOf(page), QStringLiteral("y"));
    release->complete();
    QVERIFY(waitFor([page] { return !page->body()->saving(); }));
    // Not closed by its confirm, and the letter typed during the save is still a change.
    QCOMPARE(world.w->navigator->currentWidget(), page);
    QVERIFY(world.dirty(page));
    setAppLogSink(previous);
  }

  // The lecture help opens once per node for an author who has not seen it, after the manifesto, and
  // the server learns that it was seen; a guide node never opens its help by itself.
  void theFirstVisitOpensTheHelp() {
    PageWorld world;
    QVERIFY(world.w->page());
    app_state::FirstUseManifestoFlag::instance().setVisible(true);
    NodeEditPage* page = world.open(QStringLiteral("单调"));
    QVERIFY(page);
    QTest::qWait(0);
    QCOMPARE(world.app.container->read(feature_holders::sectionEditorHelpAutoOpenProvider), 0);
    app_state::FirstUseManifestoFlag::instance().setVisible(false);
    QTRY_VERIFY_WITH_TIMEOUT(page->helpButton()->hint(), 5000);
    // The workspace pane's editor of the selected node asked as well: the bubble took the request once.
    QTRY_VERIFY_WITH_TIMEOUT(
        world.app.container->read(feature_holders::sectionEditorHelpAutoOpenProvider) < 0, 5000);
    const int seen = world.app.container->read(feature_holders::sectionEditorHelpAutoOpenProvider);
    QTRY_COMPARE_WITH_TIMEOUT(standin::guideDataOf(world.host.server).marks,
                              QStringList{QString::fromUtf8(social::kSectionEditorGuide)}, 5000);
    page->findChild<views::HeaderBackButton*>()->click();
    QVERIFY(world.pageGone());
    page = world.open(QStringLiteral("单调"));
    QVERIFY(page);
    QTest::qWait(50);
    QCOMPARE(world.app.container->read(feature_holders::sectionEditorHelpAutoOpenProvider), seen);
    page->findChild<views::HeaderBackButton*>()->click();
    QVERIFY(world.pageGone());

    page = world.open(QStringLiteral("函数"));
    QVERIFY(page);
    QCOMPARE(page->texts().title, QStringLiteral("编辑导学节点"));
    QCOMPARE(page->helpButton()->content().tooltip, QStringLiteral("查看说明"));
    QTest::qWait(50);
    QVERIFY(!page->helpButton()->hint());
    QCOMPARE(standin::guideDataOf(world.host.server).marks.size(), 1);
  }

  // A question type's title with a concrete equation is refused; letters only pass.
  void aQuestionTitleWithNumbersIsRefused() {
    PageWorld world;
    NodeEditPage* page = world.open(QStringLiteral("运动"));
    QVERIFY(page);
    RichTextController* title = titleOf(page);
    title->replaceText(0, title->length() - 1, QStringLiteral("2x+3=7"));
    QVERIFY(world.waitDirty(page));
    world.press(page);
    QTRY_VERIFY_WITH_TIMEOUT(
        world.app.toasts->last().startsWith(QStringLiteral("保存失败|题型标题写可复用的题型名")), 5000);
    QCOMPARE(world.w->navigator->currentWidget(), page);
    title->replaceText(0, title->length() - 1, QStringLiteral("ax+b=c"));
    world.press(page);
    QVERIFY(world.pageGone());
    QCOMPARE(plainOf(world.node(QStringLiteral("ax+b=c")).title), QStringLiteral("ax+b=c"));
  }

  // Leaving a new node whose commit fails says so and keeps the page.
  void aFailedCommitOfANewNodeKeepsThePage() {
    struct Refusing : node_sessions::SessionCommitter {
      using SessionCommitter::SessionCommitter;
      QCoro::Task<bool> commitSessionForNode(Uuid) override {
        throw std::runtime_error("disk full");
        co_return false;
      }
    };
    PageWorld world;
    world.w.reset();
    world.app.stop();
    world.app.start({node_sessions::sessionCommitterProvider.overrideWithValue(
        std::shared_ptr<node_sessions::SessionCommitter>(std::make_shared<Refusing>(nullptr)))});
    world.w = std::make_unique<WorkspaceWindow>(world.app);
    QVERIFY(world.w->page());
    QVERIFY(world.w->clickNode(world.node(QStringLiteral("最值")).id));
    world.w->key(Qt::Key_Tab);
    QVERIFY(world.w->pickKind(QStringLiteral("section")));
    NodeEditPage* page = world.w->editPage();
    QVERIFY(page);
    page->findChild<views::HeaderBackButton*>()->click();
    QTRY_COMPARE_WITH_TIMEOUT(world.app.toasts->last(), QStringLiteral("保存失败|disk full"), 5000);
    QVERIFY(waitFor([page] { return !page->backRunning(); }));
    QCOMPARE(world.w->navigator->currentWidget(), page);
  }

  // Each kind's page and the skeleton, light and dark.
  void thePagesLook() {
    for (const bool dark : {false, true}) {
      PageWorld world(dark);
      const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
      for (const auto& [title, name] :
           std::vector<std::pair<QString, QString>>{{QStringLiteral("运动"), QStringLiteral("question")},
                                                    {QStringLiteral("单调"), QStringLiteral("lecture")},
                                                    {QStringLiteral("函数"), QStringLiteral("guide")}}) {
        NodeEditPage* page = world.open(title);
        QVERIFY(page);
        VORLEN_CHECK_VIEW(&world.w->window, QStringLiteral("node-edit-page-%1-%2").arg(name, theme));
        page->findChild<views::HeaderBackButton*>()->click();
        QVERIFY(world.pageGone());
      }
      // A question's content still loading: the skeleton.
      auto held = std::make_shared<standin::DeferredAnswer>();
      world.host.server.onRaw(QStringLiteral("problem"), QStringLiteral("getOwnedProblemContents"),
                              [held](const standin::Call&) {
                                standin::Response r;
                                r.deferred = held;
                                return r;
                              });
      ServerNode question = world.node(QStringLiteral("运动"));
      Problem stored;
      stored.contentId = Uuid::generate();
      question.problems = {stored};
      workspace::hostOpenNodeEditor(*world.app.container, world.w->page(),
                                    workspace::workingCopyNodeContext(*world.app.container, question));
      QVERIFY(waitFor(
          [&] { return world.w->window.findChild<QWidget*>(QStringLiteral("node-editor-quill-skeleton")); }));
      VORLEN_CHECK_VIEW(&world.w->window, QStringLiteral("node-edit-page-skeleton-%1").arg(theme));
      held->resolve(standin::Response{.status = 500, .body = "{}"});
      // A failed load shows the error in place of the editor.
      QVERIFY(waitFor([&] { return world.w->window.findChild<views::ErrorMessageView*>(); }));
    }
  }

  // Without a node: an empty box while loading, "编辑题型", and back closes without a warning.
  void aContextWithoutANode() {
    PageWorld world;
    QVERIFY(world.w->page());
    node_sessions::NodeEmbedContext empty;
    empty.spectrumId = 1;
    workspace::hostOpenNodeEditor(*world.app.container, world.w->page(), empty);
    auto* page = qobject_cast<NodeEditPage*>(world.w->navigator->currentWidget());
    QVERIFY(page);
    QCOMPARE(page->texts().title, QStringLiteral("编辑题型"));
    QVERIFY(!page->helpButton());
    QVERIFY(page->findChild<QWidget*>(QStringLiteral("node-editor-empty")) || page->body()->hasFields());
    page->findChild<views::HeaderBackButton*>()->click();
    QVERIFY(world.pageGone());
    QVERIFY(!world.w->overlay());
  }
};

QTEST_MAIN(TestNodeEditPage)
#include "test_node_edit_page.moc"
