// Media on the node edit page against the stand-in: images and videos in a lecture body and a question's
// content wait as pending uploads across a restart and go up with the sync, then show from their signed
// addresses; a Word document replaces a question's content with its images; a Word import into a body or
// a question's content runs one at a time and shows its progress.
#include <QRandomGenerator>

#include "file_dialogs.h"
#include "frame/errors/error_views.h"
#include "node_edit_page_world.h"
#include "stand_in_social.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_edit_page;

namespace {

QStringList shownToasts() {
  QStringList texts;
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* toast : top->findChildren<errors::ErrorToast*>()) texts << toast->text();
  return texts;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class TestNodeEditMedia : public QObject {
  Q_OBJECT
 private slots:
  // The body's "插入图片" with the real file dialog, given files that are no pictures: each is refused at
  // the pick with a message naming it and nothing waits to be uploaded; a picture after them goes in.
  void theImagePickerRefusesWhatIsNoPicture() {
    QTemporaryDir files;
    const QByteArray png = test::pngBytes({64, 40}, QColor(40, 120, 200));
    const QList<std::pair<QString, QByteArray>> refused{
        {QStringLiteral("讲义.png"), "第一章 函数\n"},
        {QStringLiteral("空.png"), QByteArray()},
        {QStringLiteral("半张.png"), png.left(png.size() / 2)}};
    for (const auto& [name, bytes] : refused) QVERIFY(writeFile(files.filePath(name), bytes));
    QVERIFY(writeFile(files.filePath(QStringLiteral("斜面.png")), png));
    MediaPageWorld world(pageSeed(), /*withRealPicker=*/true);
    NodeEditPage* page = world.open(QStringLiteral("单调"));
    QVERIFY(page);
    auto* body = page->findChild<node_fields::IntroBodyEditor*>();
    const auto pick = [&](const QString& name) {
      QVERIFY(world.press(body, "node-rich-toolbar-image"));
      QFileDialog* dialog = test::waitForFileDialog(QStringLiteral("media-file-dialog"));
      QVERIFY(dialog);
      QVERIFY(test::pickFileInDialog(dialog, files.filePath(name)));
    };
    for (const auto& [name, bytes] : refused) {
      pick(name);
      QTRY_VERIFY2_WITH_TIMEOUT(
          shownToasts().contains(QStringLiteral("媒体选择出错\n无法识别的图片文件：") + name),
          qPrintable(shownToasts().join(u'|')), 5000);
      QVERIFY(world.media().state().empty());
      QVERIFY(page->body()->editors().mediaIndexes->empty());
    }
    pick(QStringLiteral("斜面.png"));
    QVERIFY(waitFor([&] { return world.media().state().size() == 1; }));
    QCOMPARE(world.media().state().begin()->second.bytes.value_or(QByteArray()), png);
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
  // file, and a sync sends it once, after which the open content draws it from its signed address.
  void mediaInAQuestionContentWaitForTheSync() {
    MediaPageWorld world(questionSeed());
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
    QVERIFY(waitFor([&] {
      auto* now = editorOf(page);
      const auto* value =
          now ? world.app.container->peek(node_sessions::problemEditorProvider(now->args())) : nullptr;
      const auto* state = value ? value->valueOrNull() : nullptr;
      if (!state) return false;
      for (const CosIndex& index : state->content.cosIndexes)
        if (index.stringUuidKey == upload.embedUuid)
          return index.stringUrl && index.stringUrl->contains(QStringLiteral("q-sign-time"));
      return false;
    }));
    QTRY_COMPARE_WITH_TIMEOUT(pendingShown(), qsizetype(0), 5000);
    QVERIFY(waitFor([&] {
      const auto boxes =
          editorOf(page)->contentEditor()->findChildren<richtext::media_embeds::MediaImageBox*>();
      return boxes.size() == 1 && boxes[0]->shown() == richtext::media_embeds::MediaImageBox::Shown::image;
    }));
  }

  // A Word document over a question's content that holds an inserted image: the document's text and
  // image replace the content, the caret ends at the end, the earlier upload leaves with its record and
  // the document's image becomes an upload of the question with its record.
  void aWordDocumentReplacesAQuestionsContent() {
    MediaPageWorld world(questionSeed());
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("小车.docx"));
    {
      // The end record of an empty archive: the stand-in answers the name's preview.
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    }
    const QByteArray png = test::pngBytes({48, 30}, QColor(200, 80, 40));
    DocImportPreviewResponse preview;
    preview.status = DocImportPreviewStatus::success;
    preview.dryRun = true;
    preview.deltaJson = QString::fromUtf8(dumpJson(Json::array(
        {Json{{"insert", "斜面上的小车"}},
         Json{{"insert", Json{{"image", "data:image/png;base64," + png.toBase64().toStdString()}}}},
         Json{{"insert", "\n"}}})));
    standin::docImportDataOf(world.host.server).fixtures[QStringLiteral("小车.docx")] = preview;

    NodeEditPage* page = world.open(QStringLiteral("运动"));
    QVERIFY(page && waitFor([&] { return editorOf(page) != nullptr; }));
    node_editor::ProblemEditorView* editor = editorOf(page);
    RichTextController* controller = editor->contentEditor()->controller();
    editor->contentEditor()->setFocus();
    QVERIFY(waitFor([editor] { return editor->richToolbar() != nullptr; }));
    world.picks->push_back(picked(media::PendingMediaKind::image,
                                  test::pngBytes({64, 40}, QColor(40, 120, 200)), "image/png", "旧图.png"));
    editor->richToolbar()->findChild<QAbstractButton*>(QStringLiteral("node-rich-toolbar-image"))->click();
    QVERIFY(waitFor([&] { return world.media().state().size() == 1; }));
    const QString earlier = world.media().state().begin()->first;

    auto* importButton =
        editor->richToolbar()->findChild<QAbstractButton*>(QStringLiteral("node-rich-toolbar-docx"));
    QVERIFY(importButton);
    importButton->click();
    auto* picker = shownWidget<QFileDialog>(QStringLiteral("docx-file-dialog"));
    QVERIFY(picker);
    QVERIFY(pickFileInDialog(picker, path));
    auto* confirm = shownWidget<views::KitDialog>(QStringLiteral("docx-import-preview-dialog"));
    QVERIFY(confirm);
    for (auto* button : confirm->findChildren<views::KitButton*>())
      if (button->text() == QStringLiteral("确认写入")) button->click();

    QVERIFY(waitFor([&] { return world.media().state().size() == 1 && !world.media().entry(earlier); }));
    const media::PendingMediaUpload added = world.media().state().begin()->second;
    QCOMPARE(added.deltaType, DeltaType::problemContent);
    QCOMPARE(added.problemContentId, Uuid::parse(u"7a1b2c3d-0000-4000-8000-000000000001"));
    QCOMPARE(added.status, media::PendingMediaStatus::awaitingSync);
    QCOMPARE(added.bytes, png);
    const auto* value =
        world.app.container->peek(node_sessions::problemEditorProvider(editorOf(page)->args()));
    QStringList records;
    for (const CosIndex& index : value->valueOrNull()->content.cosIndexes) records << index.stringUuidKey;
    QCOMPARE(records, QStringList{added.embedUuid});
    QCOMPARE(plainOf(controller->document().toJsonText()), QStringLiteral("斜面上的小车[embed]"));
    QCOMPARE(controller->selection(), richtext::editor::TextSelection::collapsed(controller->length() - 1));
    QTRY_COMPARE_WITH_TIMEOUT(
        editor->contentEditor()->findChildren<richtext::media_embeds::PendingUploadEmbedView*>().size(),
        qsizetype(1), 5000);
    QVERIFY(waitFor([page] {
      return page->body()->confirmDecision().press == NodeEditorConfirmPressSemantics::commitSave;
    }));
  }

  // While a Word import runs (here: its preview dialog is up) the field's label shows a spinner and
  // another import into it does nothing; once the dialog is cancelled both are gone and a new import runs.
  void aWordImportRunsOnceAtATimeWithItsProgress_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("question");
    QTest::newRow("lecture body") << QStringLiteral("单调") << false;
    QTest::newRow("question content") << QStringLiteral("运动") << true;
  }
  void aWordImportRunsOnceAtATimeWithItsProgress() {
    QFETCH(QString, node);
    QFETCH(bool, question);
    MediaPageWorld world(question ? questionSeed() : pageSeed());
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("对照.docx"));
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    }
    DocImportPreviewResponse unavailable;
    unavailable.status = DocImportPreviewStatus::oracleUnavailable;
    unavailable.dryRun = true;
    auto& imports = standin::docImportDataOf(world.host.server);
    imports.fixtures[QStringLiteral("对照.docx")] = unavailable;

    NodeEditPage* page = world.open(node);
    QVERIFY(page);
    QWidget* field = nullptr;
    std::function<void()> importAgain;
    if (question) {
      QVERIFY(waitFor([&] { return editorOf(page) != nullptr; }));
      node_editor::ProblemEditorView* editor = editorOf(page);
      editor->contentEditor()->setFocus();
      QVERIFY(waitFor([editor] { return editor->richToolbar() != nullptr; }));
      editor->richToolbar()->findChild<QAbstractButton*>(QStringLiteral("node-rich-toolbar-docx"))->click();
      field = editor;
      importAgain = editor->inputs().onImportDocx;
    } else {
      auto* body = page->findChild<node_fields::IntroBodyEditor*>();
      QVERIFY(world.press(body, "node-rich-toolbar-docx"));
      field = body;
      importAgain = body->inputs().onImportDocx;
    }
    QVERIFY(importAgain);
    QPointer<QWidget> held(field);
    const auto spinning = [held] {
      if (held)
        for (QWidget* spinner : held->findChildren<QWidget*>(QStringLiteral("docx-import-spinner")))
          if (spinner->isVisible()) return true;
      return false;
    };
    auto* picker = shownWidget<QFileDialog>(QStringLiteral("docx-file-dialog"));
    QVERIFY(picker);
    QVERIFY(spinning());
    QVERIFY(pickFileInDialog(picker, path));
    auto* preview = shownWidget<views::KitDialog>(QStringLiteral("docx-import-preview-dialog"));
    QVERIFY(preview);
    QVERIFY(spinning());
    screenshot(&world.w->window, QStringLiteral("node-docx-import-running-") + QTest::currentDataTag());

    // The toolbar's action again, as a second press on either toolbar runs it: no picker, no request.
    importAgain();
    QCoreApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets())
      for (QFileDialog* dialog : top->findChildren<QFileDialog*>()) QVERIFY(!dialog->isVisible());
    for (auto* button : preview->findChildren<views::KitButton*>())
      if (button->text() == QStringLiteral("取消")) button->click();
    QVERIFY(waitFor([&] { return !spinning(); }));
    QCOMPARE(imports.requests.size(), size_t(1));

    // The run is over: the next import picks again.
    importAgain();
    picker = shownWidget<QFileDialog>(QStringLiteral("docx-file-dialog"));
    QVERIFY(picker && spinning());
    picker->reject();
    QVERIFY(waitFor([&] { return !spinning(); }));
    QCOMPARE(imports.requests.size(), size_t(1));
  }

  // The pending-upload list cut short: with its data file in place the picture comes back from it and
  // goes up with the sync; with the data file gone too the author hears which file could not be read,
  // and the sync leaves the node unsynced instead of reporting success. Told once.
  void aDamagedPendingListLosesNoPicture_data() {
    QTest::addColumn<bool>("dataFileKept");
    QTest::newRow("data file kept") << true;
    QTest::newRow("data file gone") << false;
  }
  void aDamagedPendingListLosesNoPicture() {
    QFETCH(bool, dataFileKept);
    MediaPageWorld world;
    NodeEditPage* page = world.open(QStringLiteral("单调"));
    QVERIFY(page);
    const Uuid node = *page->body()->nodeId();
    auto* body = page->findChild<node_fields::IntroBodyEditor*>();
    bodyOf(page)->updateSelection(richtext::editor::TextSelection::collapsed(4));
    const QByteArray png = test::pngBytes({64, 40}, QColor(40, 120, 200));
    world.picks->push_back(picked(media::PendingMediaKind::image, png, "image/png", "斜面.png"));
    QVERIFY(world.press(body, "node-rich-toolbar-image"));
    QVERIFY(waitFor([&] { return world.media().state().size() == 1; }));
    const QString key = world.media().state().begin()->first;
    QVERIFY(waitFor([page] {
      return page->body()->confirmDecision().press == NodeEditorConfirmPressSemantics::commitSave;
    }));
    page->body()->confirmButton()->click();
    QVERIFY(world.w->waitForEditPageGone());
    QTRY_VERIFY_WITH_TIMEOUT(world.app.state().savedLocally, 5000);
    runTask(world.media().whenWritten());

    // Cut short in the middle of its one entry, after its file name.
    const QDir folder(world.pendingFolder.path());
    QFile list(folder.filePath(QStringLiteral("spectrum_1.json")));
    QVERIFY(list.open(QIODevice::ReadWrite));
    const QByteArray text = list.readAll();
    const qsizetype cut = text.indexOf("\"bytesFileName\"");
    QVERIFY(cut > 0);
    QVERIFY(list.resize(cut));
    list.close();
    if (!dataFileKept) QVERIFY(QFile::remove(folder.filePath(key + QStringLiteral(".bin"))));

    world.app.toasts->shown.clear();
    world.restart();
    QVERIFY(world.w->page());
    const auto told = [&world] {
      return world.app.toasts->shown.filter(QStringLiteral("待上传媒体记录已损坏"));
    };
    QTRY_COMPARE_WITH_TIMEOUT(told().size(), qsizetype(1), 5000);
    standin::ObjectStore& store = standin::objectStoreOf(world.host.server);
    if (dataFileKept) {
      // Its node is on the server: the picture goes up from the data file at once.
      QCOMPARE(told().front(), QStringLiteral("待上传媒体记录已损坏，已从本地数据恢复 1 个文件"));
      QVERIFY(waitFor([&] { return store.objects.contains(standin::ObjectStore::objectId(1, key)); }, 15000));
      QCOMPARE(store.objects.value(standin::ObjectStore::objectId(1, key)).body, png);
    } else {
      QCOMPARE(told().front(),
               QStringLiteral("待上传媒体记录已损坏，以下文件无法读取，请删除后重新插入：斜面.png"));
      const std::optional<media::PendingMediaUpload> entry = world.media().entry(key);
      QVERIFY(entry);
      QCOMPARE(entry->node, node);
      QCOMPARE(entry->deltaType, DeltaType::introBody);
      QCOMPARE(entry->status, media::PendingMediaStatus::failed);
      QVERIFY(!entry->hasBytes());
    }
    runTask(world.media().whenWritten());

    // The next start finds a sound list, or none: nothing more to tell.
    world.app.toasts->shown.clear();
    world.restart();
    QVERIFY(world.w->page());
    QCoreApplication::processEvents();
    QVERIFY(told().isEmpty());

    runTask(world.app.service().sync(nullptr));
    if (dataFileKept) {
      QVERIFY(waitFor([&] { return world.media().state().empty(); }, 15000));
      QVERIFY(world.app.toasts->shown.contains(QStringLiteral("同步成功")));
      const std::vector<ServerNode> stored = world.host.stored(1).nodes;
      const auto synced =
          std::find_if(stored.begin(), stored.end(), [&](const ServerNode& n) { return n.id == node; });
      QVERIFY(synced != stored.end() && synced->introBody && synced->introBody->contains(key));
    } else {
      QVERIFY(!world.app.toasts->shown.contains(QStringLiteral("同步成功")));
      QCOMPARE(
          world.app.toasts->last(),
          QStringLiteral("节点「单调」中的媒体「斜面.png」本地文件已丢失，无法上传，请删除后重新插入再同步"));
      QCOMPARE(world.host.server.callCount("node", "sync"), 0);
      QVERIFY(!world.app.state().syncedToCloud);
      QVERIFY(world.app.state().nodeById(node)->introBody->contains(key));
    }
  }

  // An upload the server refuses for want of balance: the sync sends the file once, the entry waits,
  // ready, for the next try, and the document stays open.
  void aRefusedUploadIsSentOnce() {
    MediaPageWorld world;
    NodeEditPage* page = world.open(QStringLiteral("单调"));
    QVERIFY(page);
    auto* body = page->findChild<node_fields::IntroBodyEditor*>();
    bodyOf(page)->updateSelection(richtext::editor::TextSelection::collapsed(4));
    // Over a megabyte, so that it costs a point.
    QImage noise(720, 720, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
      for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, QRandomGenerator::global()->generate());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(noise.save(&buffer, "PNG"));
    QVERIFY(png.size() > (1 << 20));
    world.picks->push_back(picked(media::PendingMediaKind::image, png, "image/png", "照片.png"));
    QVERIFY(world.press(body, "node-rich-toolbar-image"));
    QVERIFY(waitFor([&] { return world.media().state().size() == 1; }));
    QVERIFY(waitFor(
        [page] { return page->body()->confirmButton() && page->body()->confirmButton()->isEnabled(); }));
    page->body()->confirmButton()->click();
    QVERIFY(world.w->waitForEditPageGone());

    standin::socialDataOf(world.host.server).balances.clear();
    runTask(world.app.service().sync(nullptr));
    const auto waitsReady = [&] {
      const auto& entries = world.media().state();
      return entries.size() == 1 &&
             entries.begin()->second.status == media::PendingMediaStatus::readyToUpload;
    };
    QVERIFY(waitFor(waitsReady, 15000));
    standin::ObjectStore& store = standin::objectStoreOf(world.host.server);
    const auto puts = std::count_if(store.requests.begin(), store.requests.end(),
                                    [](const standin::ObjectStore::Request& r) { return r.method == "PUT"; });
    QCOMPARE(puts, 1);
    QCOMPARE(world.host.server.callCount("cos", "putSectionContentSignedUrl"), 1);
    QCOMPARE(store.confirmations.size(), size_t(1));
    QVERIFY(!store.confirmations.front().success);
    // The refusal reaches the author once, and the document stays open.
    QCOMPARE(world.app.toasts->shown.filter(QStringLiteral("余额不足")).size(), qsizetype(1));
    QVERIFY(!world.app.loadError());
  }
};

QTEST_MAIN(TestNodeEditMedia)
#include "test_node_edit_media.moc"
