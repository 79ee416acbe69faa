// Word import into the question's content against the stand-in: the request as sent, the preview dialog
// per status, the import of a seeded document with two images and a table image, and every way the
// import can stop; the preview light and dark.
#include <QFileDialog>
#include <QLabel>
#include <QtTest>

#include "await_task.h"
#include "dialogs.h"
#include "embed_conversion.h"
#include "embed_forms.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/modal_overlay.h"
#include "json_util.h"
#include "media/pending_media.h"
#include "question_page_window.h"
#include "richtext/docx_import/docx_import_flow.h"
#include "richtext/media_embeds/media_embeds_installation.h"
#include "screenshots.h"
#include "stand_in_doc_import.h"
#include "view_checks.h"

using namespace vorlen;
using node_editor::ProblemEditorPage;
using test::PageWindow;
using test::SignedInWorld;

namespace {

const QString kFixtures = QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/doc_import/");
const QString kOldPending = u"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"_qs;

Json docImportSeed() {
  QFile file(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed_doc_import.json"));
  if (!file.open(QIODevice::ReadOnly)) qFatal("the import seed is missing");
  return parseJson(file.readAll());
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("a fixture is missing");
  return file.readAll();
}

DocImportPreviewResponse answer(DocImportPreviewStatus status,
                                std::optional<QString> deltaJson = std::nullopt) {
  DocImportPreviewResponse r;
  r.status = status;
  r.dryRun = true;
  r.deltaJson = std::move(deltaJson);
  return r;
}

struct Shown {
  // Each run keeps its pending media in a cache folder of its own.
  QTemporaryDir cache;
  SignedInWorld world;
  QTemporaryDir files;
  std::unique_ptr<PageWindow> window;
  richtext::editor::RichTextEditor* content = nullptr;

  explicit Shown(bool dark = false) {
    User me;
    me.id = test::kMe;
    me.authUserId = test::kMe;
    me.authorId = test::kMe;
    world.makeContainer(me, {media::pendingMediaCacheFileProvider.overrideWithValue(
                                std::make_shared<media::PendingMediaCacheFile>(cache.path()))});
    test::seed(world);
    world.server.seed(docImportSeed());
    auto& fixtures = data().fixtures;
    fixtures[u"oracle.docx"_qs] = answer(DocImportPreviewStatus::oracleUnavailable);
    fixtures[u"no-delta.docx"_qs] = answer(DocImportPreviewStatus::success);
    fixtures[u"bad-shape.docx"_qs] = answer(DocImportPreviewStatus::needsReview, u"{\"insert\":1}"_qs);
    window = std::make_unique<PageWindow>(world, test::kRichQuestion, dark);
    if (window->waitForEditors()) content = window->page->contentEditor();
  }

  standin::DocImportData& data() { return standin::docImportDataOf(world.server); }
  // The content toolbar's Word import.
  QAbstractButton* importButton() const {
    auto* toolbar = window->page->contentToolbar();
    return toolbar ? toolbar->findChild<QAbstractButton*>(u"node-rich-toolbar-docx"_qs) : nullptr;
  }

  // A copy of a fixture under another name (the stand-in answers by name).
  QString fileNamed(const QString& name, const QString& fixture = u"sample-question.docx"_qs) {
    const QString path = files.filePath(name);
    QFile::remove(path);
    QFile::copy(kFixtures + fixture, path);
    return path;
  }

  QFileDialog* fileDialog() const {
    QFileDialog* dialog = nullptr;
    (void)QTest::qWaitFor([&] {
      dialog = window->window.findChild<QFileDialog*>(u"docx-file-dialog"_qs);
      return dialog && dialog->isVisible();
    });
    return dialog;
  }

  // Presses the import button and picks the file (none cancels the pick).
  bool importFile(const std::optional<QString>& path) {
    endedSpy = std::make_unique<QSignalSpy>(window->page, &ProblemEditorPage::docxImportFinished);
    importButton()->click();
    QFileDialog* dialog = fileDialog();
    if (!dialog) return false;
    if (!path) {
      dialog->reject();
      return true;
    }
    return test::pickFileInDialog(dialog, *path);
  }

  views::KitDialog* dialog(const char* key) const {
    views::KitDialog* found = nullptr;
    (void)QTest::qWaitFor([&] {
      found = window->window.findChild<views::KitDialog*>(QString::fromLatin1(key));
      return found && found->isVisible() && !views::ModalOverlay::of(found)->isClosed();
    });
    return found;
  }
  static QString titleOf(views::KitDialog* dialog) { return dialog->findChild<QLabel*>(u"title"_qs)->text(); }
  static QStringList buttonsOf(views::KitDialog* dialog) {
    QStringList labels;
    for (auto* button : dialog->findChildren<views::KitButton*>()) labels << button->text();
    return labels;
  }
  static void press(views::KitDialog* dialog, const QString& label) {
    for (auto* button : dialog->findChildren<views::KitButton*>()) {
      if (button->text() == label) return button->click();
    }
    QFAIL("no such button");
  }
  // The run's answer: whether the field was written.
  std::optional<bool> finished() {
    if (!endedSpy) return std::nullopt;
    if (endedSpy->isEmpty() && !endedSpy->wait(10000)) return std::nullopt;
    return endedSpy->takeFirst().at(0).toBool();
  }

  const node_sessions::ProblemEditorState& state() const {
    return *world.container->peek(node_sessions::problemEditorProvider(*window->page->args()))->valueOrNull();
  }
  media::PendingMediaMap pending() const { return *world.container->peek(media::pendingMediaProvider); }

  std::unique_ptr<QSignalSpy> endedSpy;
};

}  // namespace

class QuestionDocxImportTest : public QObject {
  Q_OBJECT
 private slots:
  // The import is the content toolbar's; while a run goes a second press starts nothing.
  void theToolbarImportsOneRunAtATime() {
    Shown s;
    QVERIFY(s.content);
    QAbstractButton* button = s.importButton();
    QVERIFY(button);
    QCOMPARE(button->toolTip(), u"导入 Word（docx）"_qs);
    QVERIFY(s.importFile(s.fileNamed(u"oracle.docx"_qs)));
    views::KitDialog* preview = s.dialog("docx-import-preview-dialog");
    QVERIFY(preview);
    QVERIFY(s.window->page->isImportingDocx());
    QVERIFY(!button->isEnabled());
    auto* spinner = s.window->window.findChild<QWidget*>(u"docx-import-spinner"_qs);
    QVERIFY(spinner && spinner->isVisible());
    s.window->page->importDocx();
    QTest::qWait(0);
    for (QFileDialog* dialog : s.window->window.findChildren<QFileDialog*>()) QVERIFY(!dialog->isVisible());
    Shown::press(preview, u"取消"_qs);
    QCOMPARE(s.finished(), std::optional<bool>(false));
    QVERIFY(button->isEnabled());
    QVERIFY(!spinner->isVisible());
    QCOMPARE(s.data().requests.size(), size_t(1));
  }

  void theRequestIsADryRunOfTheBytes() {
    Shown s;
    QVERIFY(s.content);
    QVERIFY(s.importFile(s.fileNamed(u"oracle.docx"_qs)));
    views::KitDialog* preview = s.dialog("docx-import-preview-dialog");
    QVERIFY(preview);
    QCOMPARE(s.data().requests.size(), size_t(1));
    const DocImportPreviewRequest& request = s.data().requests.front();
    QCOMPARE(request.dryRun, true);
    QCOMPARE(request.runOracleCompare, false);
    QCOMPARE(request.docxBytesBase64,
             QString::fromLatin1(fileBytes(kFixtures + "sample-question.docx").toBase64()));
    QCOMPARE(request.fileName, std::optional<QString>(u"oracle.docx"_qs));
    QCOMPARE(request.fixtureCaseName, std::nullopt);
    QCOMPARE(request.cosObjectKey, std::nullopt);
    const Json sent = parseJson(s.world.server.calls().back().rawBody).at("request");
    QVERIFY(!sent.contains("fixtureCaseName") || sent.at("fixtureCaseName").is_null());
    QVERIFY(!sent.contains("cosObjectKey") || sent.at("cosObjectKey").is_null());
    Shown::press(preview, u"取消"_qs);
    QCOMPARE(s.finished(), std::optional<bool>(false));
    // An empty name is sent as "import.docx".
    QCOMPARE(docx_import::previewRequestFor("PK", {}).fileName, std::optional<QString>(u"import.docx"_qs));
  }

  void thePreviewDialogByStatus_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("success") << "sample-question.docx"
                             << "sample-question.docx"
                             << "导入预览成功" << QStringList{"取消", "确认写入"};
    QTest::newRow("needsReview") << "sample-review.docx"
                                 << "sample-review.docx"
                                 << "导入需复核" << QStringList{"取消", "仍要写入"};
    QTest::newRow("blockingFailure") << "sample-unknown.docx"
                                     << "sample-unknown.docx"
                                     << "导入失败" << QStringList{"取消"};
    QTest::newRow("oracleUnavailable") << "oracle.docx"
                                       << "sample-question.docx"
                                       << "导入对照不可用" << QStringList{"取消"};
    QTest::newRow("unsupportedFormat") << "not-a-docx.docx"
                                       << "not-a-docx.docx"
                                       << "不支持的文件格式" << QStringList{"取消"};
  }
  void thePreviewDialogByStatus() {
    QFETCH(QString, name);
    QFETCH(QString, fixture);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    Shown s;
    QVERIFY(s.content);
    const Json before = s.content->controller()->document().toJson();
    QVERIFY(s.importFile(s.fileNamed(name, fixture)));
    views::KitDialog* preview = s.dialog("docx-import-preview-dialog");
    QVERIFY(preview);
    QCOMPARE(Shown::titleOf(preview), title);
    QCOMPARE(Shown::buttonsOf(preview), buttons);
    Shown::press(preview, u"取消"_qs);
    QCOMPARE(s.finished(), std::optional<bool>(false));
    QCOMPARE(s.content->controller()->document().toJson(), before);
  }

  // Two images at the top level and one in a table: three pending uploads with their records replace the
  // field's content and its earlier pending upload.
  void aConfirmedImportReplacesTheContentAndItsPendingMedia() {
    Shown s;
    QVERIFY(s.content);
    auto* controller = s.content->controller();
    media::PendingMediaUpload earlier;
    earlier.embedUuid = kOldPending;
    earlier.spectrumId = test::kSpectrum;
    earlier.problemContentId = s.state().content.id;
    earlier.contentType = u"image/png"_qs;
    earlier.fileName = u"earlier.png"_qs;
    earlier.bytes = QByteArray("png");
    s.world.container->notifier(media::pendingMediaProvider).registerUpload(earlier);
    auto& editor = s.world.container->notifier(node_sessions::problemEditorProvider(*s.window->page->args()));
    editor.addUploadRecord(CosIndex{.stringUuidKey = kOldPending, .contentType = u"image/png"_qs});
    QVERIFY(controller->replaceEmbed(
        0, 0, richtext::pendingMediaEmbed(kOldPending, media::PendingMediaKind::image)));

    QVERIFY(s.importFile(s.fileNamed(u"sample-question.docx"_qs)));
    views::KitDialog* preview = s.dialog("docx-import-preview-dialog");
    QVERIFY(preview);
    Shown::press(preview, u"确认写入"_qs);
    QCOMPARE(s.finished(), std::optional<bool>(true));

    const media::PendingMediaMap pending = s.pending();
    QVERIFY(!pending.contains(kOldPending));
    QCOMPARE(pending.size(), 3);
    QStringList names;
    std::vector<QString> ids;
    for (const auto& [key, upload] : pending) {
      names << upload.fileName;
      ids.push_back(key);
      QCOMPARE(upload.status, media::PendingMediaStatus::awaitingSync);
      QCOMPARE(upload.deltaType, DeltaType::problemContent);
      QCOMPARE(upload.problemContentId, s.state().content.id);
      QCOMPARE(upload.spectrumId, test::kSpectrum);
      QVERIFY(upload.hasBytes());
    }
    QCOMPARE(names, (QStringList{"docx-import-1.png", "docx-import-2.png", "docx-import-3.png"}));
    QStringList recordKeys;
    for (const CosIndex& record : s.state().content.cosIndexes) recordKeys << record.stringUuidKey;
    QVERIFY(!recordKeys.contains(kOldPending));
    for (const QString& id : ids) QVERIFY(recordKeys.contains(id));

    // The document: the imported text, the two pending embeds, the table's image run, the caret at the end.
    const richtext::Delta document = controller->document();
    QVERIFY(document.ops().front().text().startsWith(u"小球从光滑斜面顶端"_qs));
    std::vector<QString> embedded;
    QString tableText;
    for (const auto& op : document.ops()) {
      if (!op.isEmbedInsert()) continue;
      if (const auto pendingEmbed = richtext::PendingMediaEmbed::fromInsert(op.embed()))
        embedded.push_back(pendingEmbed->embedUuid);
      if (op.embed().contains("table"))
        tableText = QString::fromStdString(op.embed().at("table").get<std::string>());
    }
    QCOMPARE(embedded, (std::vector<QString>{ids[0], ids[1]}));
    QVERIFY(tableText.contains(ids[2]));
    QVERIFY(!tableText.contains(u"data:"_qs));
    QCOMPARE(controller->selection(), richtext::editor::TextSelection::collapsed(controller->length() - 1));
    test::screenshot(&s.window->window, u"question-docx-imported"_qs);
  }

  void ways_the_import_stops_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("an empty file") << "empty.docx"
                                   << "无法读取 docx 文件内容";
    QTest::newRow("success without Delta") << "no-delta.docx"
                                           << "预览成功但缺少可写入的 Delta，请重试或联系支持。";
    QTest::newRow("a server failure") << "failing.docx"
                                      << "导入预览失败：ServerException(message: 转换服务不可用";
    QTest::newRow("an answer of another type") << "garbled.docx"
                                               << "导入预览失败：";
  }
  void ways_the_import_stops() {
    QFETCH(QString, file);
    QFETCH(QString, message);
    Shown s;
    QVERIFY(s.content);
    const Json before = s.content->controller()->document().toJson();
    QString path = s.fileNamed(file);
    if (file == u"empty.docx") {
      QFile empty(path);
      QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    if (file == u"failing.docx") s.data().failure = u"转换服务不可用"_qs;
    if (file == u"garbled.docx") {
      s.world.server.onRaw(u"docImport"_qs, u"previewImport"_qs,
                           [](const standin::Call&) { return standin::Response{.body = "[1, 2]"}; });
    }
    QVERIFY(s.importFile(path));
    views::KitDialog* blocked = s.dialog("docx-import-blocked-dialog");
    QVERIFY(blocked);
    QCOMPARE(Shown::titleOf(blocked), u"无法导入"_qs);
    QCOMPARE(Shown::buttonsOf(blocked), QStringList{u"知道了"_qs});
    const QString shown = blocked->findChild<QLabel*>(u"message"_qs)->text();
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    Shown::press(blocked, u"知道了"_qs);
    QCOMPARE(s.finished(), std::optional<bool>(false));
    QCOMPARE(s.content->controller()->document().toJson(), before);
    QVERIFY(s.pending().empty());
  }

  void aFailedWriteNamesTheField() {
    Shown s;
    QVERIFY(s.content);
    const Json before = s.content->controller()->document().toJson();
    QVERIFY(s.importFile(s.fileNamed(u"bad-shape.docx"_qs)));
    views::KitDialog* preview = s.dialog("docx-import-preview-dialog");
    QVERIFY(preview);
    Shown::press(preview, u"仍要写入"_qs);
    views::KitDialog* blocked = s.dialog("docx-import-blocked-dialog");
    QVERIFY(blocked);
    QCOMPARE(blocked->findChild<QLabel*>(u"message"_qs)->text(),
             u"写入题目内容失败：不支持的 deltaJson 形态"_qs);
    Shown::press(blocked, u"知道了"_qs);
    QCOMPARE(s.finished(), std::optional<bool>(false));
    QCOMPARE(s.content->controller()->document().toJson(), before);
  }

  void aCancelledPickShowsNothing() {
    Shown s;
    QVERIFY(s.content);
    QVERIFY(s.importFile(std::nullopt));
    QCOMPARE(s.finished(), std::optional<bool>(false));
    QVERIFY(!s.window->window.findChild<views::KitDialog*>());
    QVERIFY(s.data().requests.empty());
    QVERIFY(s.importButton()->isEnabled());
  }

  // The screen goes while the server converts: no dialog, no write, no crash.
  void aScreenGoneMeanwhileEndsSilently() {
    Shown s;
    QVERIFY(s.content);
    s.data().holdAnswers = true;
    auto flow =
        std::make_shared<docx_import::DocxImportFlow>(docx_import::DocxImportService(*s.world.client));
    auto* screen = new QWidget(&s.window->window);
    screen->show();
    docx_import::DocxImportTarget target;
    target.controller = s.state().contentController;
    const auto outcome = test::start(flow->run(screen, target));
    QFileDialog* dialog = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (dialog = screen->findChild<QFileDialog*>()) != nullptr; }));
    QVERIFY(test::pickFileInDialog(dialog, s.fileNamed(u"sample-question.docx"_qs)));
    QVERIFY(QTest::qWaitFor([&] { return s.data().heldCount() == 1; }));
    delete screen;
    s.data().releaseHeld();
    QVERIFY(test::waitDone(*outcome));
    QCOMPARE(outcome->get(), false);
    QVERIFY(!s.window->window.findChild<views::KitDialog*>());
  }

  // The preview answer may pass the client's own answer limit.
  void thePreviewMayBeLargerThanOtherAnswers() {
    SignedInWorld world;
    ApiClientLimits limits;
    limits.maxBodyBytes = 4096;
    ApiClient small(world.server.url(), limits);
    small.setAuthKeyProvider(&world.session);
    std::string text(20000, 'x');
    auto& fixtures = standin::docImportDataOf(world.server).fixtures;
    fixtures[u"big.docx"_qs] =
        answer(DocImportPreviewStatus::success,
               QString::fromStdString(Json::array({Json{{"insert", text + "\n"}}}).dump()));
    // The import's own call, and the method as tools call it.
    docx_import::DocxImportService service(small);
    const auto preview = test::run(service.previewBytes("PK\x03\x04", u"big.docx"_qs));
    QVERIFY(preview->done);
    QVERIFY(preview->get().deltaJson->size() > qsizetype(text.size()));
    const auto direct = test::run(small.endpoints().docImport.previewImport(
        docx_import::previewRequestFor("PK\x03\x04", u"big.docx"_qs)));
    QVERIFY(direct->done);
    QCOMPARE(direct->get().deltaJson, preview->get().deltaJson);
    const auto echo = test::run(small.callEndpointJson(u"health"_qs, u"echo"_qs, Json{{"text", text}}));
    QVERIFY(test::failureAs<ServerAnswerError>(*echo));
  }

  void thePreviewLightAndDark_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("dark");
    for (bool dark : {false, true}) {
      const QString look = dark ? u"dark"_qs : u"light"_qs;
      QTest::newRow(qPrintable("success " + look)) << "sample-question.docx" << dark;
      QTest::newRow(qPrintable("needsReview " + look)) << "sample-review.docx" << dark;
      QTest::newRow(qPrintable("blockingFailure " + look)) << "sample-unknown.docx" << dark;
    }
  }
  void thePreviewLightAndDark() {
    QFETCH(QString, file);
    QFETCH(bool, dark);
    Shown s(dark);
    QVERIFY(s.content);
    QVERIFY(s.importFile(s.fileNamed(file, file)));
    views::KitDialog* preview = s.dialog("docx-import-preview-dialog");
    QVERIFY(preview);
    QTest::qWait(0);
    VORLEN_CHECK_VIEW(&s.window->window, u"question-docx-import-"_qs + file.section(u'.', 0, 0) +
                                             (dark ? u"-dark"_qs : u"-light"_qs));
    Shown::press(preview, u"取消"_qs);
    QCOMPARE(s.finished(), std::optional<bool>(false));
  }
};

QTEST_MAIN(QuestionDocxImportTest)
#include "test_question_docx_import.moc"
