// The node edit page in the workspace against the stand-in: editing a lecture node and saving it into
// the working copy, the local cache and the server; leaving with and without changes, with uploads
// running, from a new node; save failures; the first-enter help.
#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "../../richtext/media_embeds/media_embed_fixtures.h"
#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/feature_holders/editor_holders.h"
#include "frame/helpers/app_log.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/views/back_header.h"
#include "frame/views/error_message_view.h"
#include "media/pending_media.h"
#include "media/pending_media_cache_file.h"
#include "node/edit_page/node_edit_page.h"
#include "node/editor/body_media_actions.h"
#include "node/editor/problem_editor_view.h"
#include "node/editor/question_tabs_editor.h"
#include "node/fields/intro_body_editor.h"
#include "node/fields/node_editor_overlay_host.h"
#include "node/fields/node_title_field.h"
#include "node/sessions/history_bridge.h"
#include "node/sessions/pending_media_port.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"
#include "richtext/media_embeds/media_image_box.h"
#include "richtext/media_embeds/pending_upload_embed_view.h"
#include "richtext/plain_text.h"
#include "social/user_guide_controller.h"
#include "spectrum/workspace/workspace_sheet.h"
#include "stand_in_guides.h"
#include "stand_in_media.h"
#include "workspace_fixture.h"

using namespace vorlen;
using namespace vorlen::test;
using node_edit::NodeEditPage;
using node_sessions::NodeEditorConfirmPressSemantics;
using richtext::editor::RichTextController;

namespace {

// The seed with one stored question in "运动".
Json questionSeed() {
  Json seed = parseJson(R"({
    "users": [{"authUserId": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d", "scopeNames": ["author"]}],
    "spectra": [{"id": 1, "spectrumVersion": 3, "owner": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d",
                 "spectrumName": "测试题谱",
                 "tree": [{"title": "运动", "kind": "problem", "contents": ["7a1b2c3d-0000-4000-8000-000000000001"]}]}]})");
  Json content = Json::object();
  content["id"] = "7a1b2c3d-0000-4000-8000-000000000001";
  content["spectrumId"] = 1;
  content["content"] = R"([{"insert":"小车加速\n"}])";
  content["answer"] = R"([{"insert":"3 m/s\n"}])";
  seed["problemContents"] = Json::array({content});
  return seed;
}

Json pageSeed() {
  return parseJson(R"({
    "users": [{"authUserId": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d", "scopeNames": ["author"]}],
    "spectra": [{"id": 1, "spectrumVersion": 3, "owner": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d",
                 "spectrumName": "测试题谱",
                 "tree": [{"title": "函数", "kind": "directory", "children": [
                            {"title": "最值", "kind": "problem", "children": [{"title": "配方", "kind": "section"}]},
                            {"title": "单调", "kind": "section", "body": "开口向上时在对称轴左侧递减。"}]},
                          {"title": "运动", "kind": "problem"}]}]})");
}

QString plainOf(const std::optional<QString>& deltaJson) {
  return deltaJson ? richtext::deltaPlainTextWithPlaceholders(*deltaJson).trimmed() : QString();
}

RichTextController* titleOf(NodeEditPage* page) {
  return page->body()->editors().titleController.get();
}
RichTextController* bodyOf(NodeEditPage* page) {
  return page->body()->editors().bodyController.get();
}
void append(RichTextController* controller, const QString& text) {
  controller->replaceText(controller->length() - 1, 0, text);
}

bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

struct PageWorld {
  StandInHost host{pageSeed()};
  AuthorApp app{host.server, host.folder.path()};
  std::unique_ptr<WorkspaceWindow> w;
  explicit PageWorld(bool dark = false) { w = std::make_unique<WorkspaceWindow>(app, dark); }

  const ServerNode& node(const QString& title) { return *nodeTitled(app.state(), title); }
  // Opens the node's page as the node command does.
  NodeEditPage* open(const QString& title) {
    if (!w->page()) return nullptr;
    if (!w->clickNode(node(title).id, Qt::LeftButton, true)) return nullptr;
    return w->editPage();
  }
  bool dirty(NodeEditPage* page) {
    return app.container->read(node_sessions::nodeEditorSessionDirtyProvider(*page->body()->nodeId())).dirty;
  }
  void press(NodeEditPage* page) {
    QVERIFY(waitFor(
        [page] { return page->body()->confirmButton() && page->body()->confirmButton()->isEnabled(); }));
    page->body()->confirmButton()->click();
  }
  // Waits until the edit changed the confirm decision to a save.
  bool waitDirty(NodeEditPage* page) {
    return waitFor([page] {
      return page->body()->confirmDecision().press == NodeEditorConfirmPressSemantics::commitSave;
    });
  }
  bool pageGone() { return w->waitForEditPageGone(); }
  media::PendingMedia& media() { return app.container->notifier(media::pendingMediaProvider); }
  void addUpload(const QString& key, media::PendingMediaStatus status) {
    media::PendingMediaUpload upload;
    upload.embedUuid = key;
    upload.node = node(QStringLiteral("单调")).id;
    upload.spectrumId = 1;
    upload.deltaType = DeltaType::introBody;
    upload.status = status;
    media().registerUpload(upload);
  }
};

QCoro::Task<media::MediaGateOutcome> pickedNow(media::MediaGateOutcome outcome) {
  co_return outcome;
}

media::MediaGateOutcome picked(media::PendingMediaKind kind, QByteArray bytes, QString type, QString name) {
  media::MediaGateOutcome outcome;
  outcome.kind = media::MediaGateOutcome::Kind::accepted;
  outcome.media = media::AcceptedMedia{kind, std::move(bytes), std::move(type), name, "/home/a/" + name};
  return outcome;
}

// The page world with the pending media of a real run: a cache folder of its own, the store behind the
// working copy, and the picks the test hands out in place of the file dialog.
struct MediaPageWorld {
  StandInHost host;
  QTemporaryDir pendingFolder;
  AuthorApp app{host.server, host.folder.path()};
  std::shared_ptr<std::vector<media::MediaGateOutcome>> picks =
      std::make_shared<std::vector<media::MediaGateOutcome>>();
  std::unique_ptr<WorkspaceWindow> w;

  explicit MediaPageWorld(Json seed = pageSeed()) : host(std::move(seed)) { restart(); }
  void restart() {
    w.reset();
    app.stop();
    const auto queue = picks;
    node_editor::GatedMediaPickFactory pick = [queue](QPointer<QWidget>, state::StateContainer&) {
      return [queue](bool) {
        media::MediaGateOutcome next;
        if (!queue->empty()) {
          next = queue->front();
          queue->erase(queue->begin());
        }
        return pickedNow(next);
      };
    };
    app.start({node_editor::gatedMediaPickProvider.overrideWithValue(pick),
               media::pendingMediaCacheFileProvider.overrideWithValue(
                   std::make_shared<media::PendingMediaCacheFile>(pendingFolder.path())),
               node_sessions::pendingMediaStoreOverride()});
    w = std::make_unique<WorkspaceWindow>(app);
  }
  NodeEditPage* open(const QString& title) {
    if (!w->page()) return nullptr;
    const ServerNode* node = nodeTitled(app.state(), title);
    if (!node || !w->clickNode(node->id, Qt::LeftButton, true)) return nullptr;
    return w->editPage();
  }
  media::PendingMedia& media() { return app.container->notifier(media::pendingMediaProvider); }
  // Presses the body toolbar's image or video button.
  bool press(node_fields::IntroBodyEditor* body, const char* button) {
    body->editor()->setFocus();
    if (!waitFor([body] { return body->isToolbarShown(); })) return false;
    auto* found = body->inlineToolbar()->findChild<QAbstractButton*>(QString::fromLatin1(button));
    if (!found) return false;
    found->click();
    return true;
  }
};

}  // namespace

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

  // An image over the caret and a video over a backwards selection: pending uploads of the body with
  // entries without address and embeds the caret follows; "确定", a restart shows both from the local
  // files, and a sync sends each once, after which the body draws the image from its signed address.
  void mediaInTheLectureBodyWaitForTheSync() {
    MediaPageWorld world;
    NodeEditPage* page = world.open(QStringLiteral("单调"));
    QVERIFY(page);
    auto* body = page->findChild<node_fields::IntroBodyEditor*>();
    RichTextController* controller = bodyOf(page);
    const Uuid node = *page->body()->nodeId();
    controller->updateSelection(richtext::editor::TextSelection::collapsed(4));
    world.picks->push_back(picked(media::PendingMediaKind::image,
                                  test::pngBytes({64, 40}, QColor(40, 120, 200)), "image/png", "斜面.png"));
    QVERIFY(world.press(body, "node-rich-toolbar-image"));
    QVERIFY(waitFor([&] { return world.media().state().size() == 1; }));
    QCOMPARE(controller->selection().base, 5);
    controller->updateSelection({9, 7});
    world.picks->push_back(picked(media::PendingMediaKind::video, QByteArray(4096, 'v'),
                                  "application/octet-stream", "实验.mov"));
    QVERIFY(world.press(body, "node-rich-toolbar-video"));
    QVERIFY(waitFor([&] { return world.media().state().size() == 2; }));
    QCOMPARE(controller->selection().base, 8);
    QCOMPARE(controller->selection().extent, 8);

    QStringList keys;
    for (const auto& [key, upload] : world.media().state()) {
      keys << key;
      QCOMPARE(upload.node, node);
      QCOMPARE(upload.deltaType, DeltaType::introBody);
      QCOMPARE(upload.status, media::PendingMediaStatus::awaitingSync);
      QVERIFY(!upload.problemContentId && !upload.problemContentTempId);
    }
    QCOMPARE(world.media().entry(keys[1])->contentType, QStringLiteral("video/mp4"));
    const auto& indexes = *page->body()->editors().mediaIndexes;
    QCOMPARE(indexes.size(), size_t(2));
    for (const CosIndex& index : indexes) {
      QVERIFY(keys.contains(index.stringUuidKey));
      QVERIFY(!index.stringUrl);
    }
    // The video replaced the two characters from the selection's lower end.
    QCOMPARE(plainOf(controller->document().toJsonText()),
             QStringLiteral("开口向上[embed]时在[embed]轴左侧递减。"));
    QTRY_COMPARE_WITH_TIMEOUT(body->findChildren<richtext::media_embeds::PendingUploadEmbedView*>().size(),
                              qsizetype(2), 5000);
    QVERIFY(waitFor(
        [page] { return page->body()->confirmButton() && page->body()->confirmButton()->isEnabled(); }));
    page->body()->confirmButton()->click();
    QVERIFY(world.w->waitForEditPageGone());
    const ServerNode* edited = world.app.state().nodeById(node);
    QCOMPARE(edited->introBodyCosIndexes.value_or(std::vector<CosIndex>{}).size(), size_t(2));
    QVERIFY(edited->introBody->contains(keys[0]) && edited->introBody->contains(keys[1]));
    QTRY_VERIFY_WITH_TIMEOUT(world.app.state().savedLocally, 5000);
    runTask(world.media().whenWritten());

    // A new start: the uploads come back with the spectrum and the body draws them from the local files.
    world.restart();
    page = world.open(QStringLiteral("单调"));
    QVERIFY(page);
    QVERIFY(waitFor([&] { return world.media().state().size() == 2; }));
    body = page->findChild<node_fields::IntroBodyEditor*>();
    QTRY_COMPARE_WITH_TIMEOUT(body->findChildren<richtext::media_embeds::PendingUploadEmbedView*>().size(),
                              qsizetype(2), 5000);
    QCOMPARE(world.host.server.callCount("cos", "putSectionContentSignedUrl"), 0);

    // The sync sends each once; the finished uploads get their read addresses in the open body.
    runTask(world.app.service().sync(nullptr));
    QVERIFY(waitFor([&] { return world.media().state().empty(); }, 15000));
    standin::ObjectStore& store = standin::objectStoreOf(world.host.server);
    for (const QString& key : keys) QVERIFY(store.objects.contains(standin::ObjectStore::objectId(1, key)));
    QCOMPARE(world.host.server.callCount("cos", "putSectionContentSignedUrl"), 2);
    QCOMPARE(world.host.server.callCount("cos", "confirmSectionUpload"), 2);
    QVERIFY(waitFor([&] {
      const auto& now = *page->body()->editors().mediaIndexes;
      return std::all_of(now.begin(), now.end(), [](const CosIndex& index) {
        return index.stringUrl && index.stringUrl->contains(QStringLiteral("q-sign-time"));
      });
    }));
    QTRY_VERIFY_WITH_TIMEOUT(body->findChildren<richtext::media_embeds::PendingUploadEmbedView*>().isEmpty(),
                             5000);
    QTRY_VERIFY_WITH_TIMEOUT(!body->findChildren<richtext::media_embeds::MediaImageBox*>().isEmpty(), 5000);
  }

  // An image over a backwards selection of a question's content: a pending upload of that question,
  // its entry without address and the embed the caret follows; "确定", a restart draws it from the local
  // file, and a sync sends it once.
  void mediaInAQuestionContentWaitForTheSync() {
    MediaPageWorld world(questionSeed());
    const auto editorOf = [](NodeEditPage* page) -> node_editor::ProblemEditorView* {
      if (!page) return nullptr;
      auto* tabs = page->findChild<node_editor::QuestionTabsEditor*>();
      auto* editor = tabs ? tabs->selectedEditor() : nullptr;
      return editor && editor->contentEditor() ? editor : nullptr;
    };
    NodeEditPage* page = world.open(QStringLiteral("运动"));
    QVERIFY(page && waitFor([&] { return editorOf(page) != nullptr; }));
    node_editor::ProblemEditorView* editor = editorOf(page);
    RichTextController* controller = editor->contentEditor()->controller();
    QCOMPARE(editor->contentEditor()->toPlainText().trimmed(), QStringLiteral("小车加速"));
    editor->contentEditor()->setFocus();
    QVERIFY(waitFor([editor] { return editor->richToolbar() != nullptr; }));
    controller->updateSelection({3, 1});
    world.picks->push_back(picked(media::PendingMediaKind::image,
                                  test::pngBytes({64, 40}, QColor(40, 120, 200)), "image/png", "小车.png"));
    auto* image =
        editor->richToolbar()->findChild<QAbstractButton*>(QStringLiteral("node-rich-toolbar-image"));
    QVERIFY(image);
    image->click();
    QVERIFY(waitFor([&] { return world.media().state().size() == 1; }));
    const media::PendingMediaUpload upload = world.media().state().begin()->second;
    QCOMPARE(upload.status, media::PendingMediaStatus::awaitingSync);
    QCOMPARE(upload.problemContentId, Uuid::parse(u"7a1b2c3d-0000-4000-8000-000000000001"));
    QCOMPARE(controller->selection().base, 2);
    QCOMPARE(controller->selection().extent, 2);
    QCOMPARE(plainOf(controller->document().toJsonText()), QStringLiteral("小[embed]速"));
    QTRY_COMPARE_WITH_TIMEOUT(
        editor->contentEditor()->findChildren<richtext::media_embeds::PendingUploadEmbedView*>().size(),
        qsizetype(1), 5000);
    QVERIFY(waitFor([page] {
      return page->body()->confirmDecision().press == NodeEditorConfirmPressSemantics::commitSave &&
             page->body()->confirmButton()->isEnabled();
    }));
    page->body()->confirmButton()->click();
    QVERIFY(world.w->waitForEditPageGone());
    const ServerNode* saved = nodeTitled(world.app.state(), QStringLiteral("运动"));
    QVERIFY(saved && saved->problems.size() == 1 && saved->problems[0].content);
    QVERIFY2(saved->problems[0].content->content.contains(upload.embedUuid),
             qPrintable(saved->problems[0].content->content + " " + upload.embedUuid));
    QTRY_VERIFY_WITH_TIMEOUT(world.app.state().savedLocally, 5000);
    runTask(world.media().whenWritten());

    world.restart();
    page = world.open(QStringLiteral("运动"));
    QVERIFY(page && waitFor([&] { return editorOf(page) != nullptr; }));
    QVERIFY(waitFor([&] { return world.media().state().size() == 1; }));
    const auto pendingShown = [&] {
      auto* now = editorOf(page);
      return now ? now->contentEditor()
                       ->findChildren<richtext::media_embeds::PendingUploadEmbedView*>()
                       .size()
                 : qsizetype(-1);
    };
    QTRY_COMPARE_WITH_TIMEOUT(pendingShown(), qsizetype(1), 5000);
    QCOMPARE(world.host.server.callCount("cos", "putSpectrumContentSignedUrl"), 0);

    runTask(world.app.service().sync(nullptr));
    QVERIFY(waitFor([&] { return world.media().state().empty(); }, 15000));
    QVERIFY(standin::objectStoreOf(world.host.server)
                .objects.contains(standin::ObjectStore::objectId(1, upload.embedUuid)));
    QCOMPARE(world.host.server.callCount("cos", "putSpectrumContentSignedUrl"), 1);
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
