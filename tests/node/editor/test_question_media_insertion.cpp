// Picked images and videos going into the question editor through its toolbar: the range they replace,
// the pending upload and media record they leave, the embed and the toasts, the pick's failures, the
// rollback of a failed insertion, and against the stand-in an inserted image that a sync sends up once
// and that is then drawn from its signed address; the spectrum's basic information from the header.
#include <QtTest>

#include "../../richtext/media_embeds/media_embed_fixtures.h"
#include "dialogs.h"
#include "embed_forms.h"
#include "insertion_range.h"
#include "media/deferred_media_uploader.h"
#include "media/network_image_loader.h"
#include "media/pending_media.h"
#include "media/pending_media_cache_file.h"
#include "media/views/media_gate_dialogs.h"
#include "question_page_window.h"
#include "richtext/editors/formula/formula_inputs_installation.h"
#include "richtext/media_embeds/media_embeds_installation.h"
#include "richtext/media_embeds/media_image_box.h"
#include "stand_in_media.h"
#include "view_checks.h"

using namespace vorlen;
using media::MediaGateOutcome;
using media::PendingMediaKind;
using node_editor::GatedMediaPick;
using richtext::InsertionRange;
using richtext::editor::TextSelection;

namespace {

QCoro::Task<MediaGateOutcome> gatedNow(MediaGateOutcome outcome) {
  co_return outcome;
}

MediaGateOutcome accepted(PendingMediaKind kind, QByteArray bytes, QString type, QString name) {
  MediaGateOutcome outcome;
  outcome.kind = MediaGateOutcome::Kind::accepted;
  const QString path = "/home/a/" + name;
  outcome.media = media::AcceptedMedia{kind, std::move(bytes), std::move(type), std::move(name), path};
  return outcome;
}

QStringList toastTexts(QWidget& window) {
  QStringList texts;
  for (auto* toast : window.findChildren<QLabel*>(QStringLiteral("AppErrorToast"))) texts << toast->text();
  return texts;
}

struct Page {
  QTemporaryDir cache;
  std::unique_ptr<media::NetworkImageLoader> images;
  test::SignedInWorld world;
  std::unique_ptr<test::PageWindow> window;
  richtext::editor::RichTextController* controller = nullptr;

  QTemporaryDir pending;

  explicit Page(const Uuid& question = test::kRichQuestion) {
    // The pending media of each page live in a folder of its own.
    User me;
    me.id = test::kMe;
    me.authUserId = test::kMe;
    me.authorId = test::kMe;
    world.container.reset();
    world.makeContainer(me, {media::pendingMediaCacheFileProvider.overrideWithValue(
                                std::make_shared<media::PendingMediaCacheFile>(pending.path()))});
    images = std::make_unique<media::NetworkImageLoader>(cache.path());
    richtext::media_embeds::installMediaEmbeds(images.get());
    test::seed(world);
    window = std::make_unique<test::PageWindow>(world, question, false);
    if (window->waitForEditors()) controller = window->page->contentEditor()->controller();
  }
  ~Page() {
    window.reset();
    test::runTask(store().whenWritten());
    world.container.reset();
  }
  media::PendingMedia& store() { return world.container->notifier(media::pendingMediaProvider); }
  const node_sessions::ProblemEditorState& state() {
    return *world.container->peek(node_sessions::problemEditorProvider(*window->page->args()))->valueOrNull();
  }
  // Presses the toolbar's image or video button with the pick given; waits for the insertion's end.
  void press(bool video, GatedMediaPick pick) {
    int calls = 0;
    window->page->setMediaPick([&calls, pick](bool isVideo) {
      ++calls;
      return pick(isVideo);
    });
    auto* button = window->page->contentToolbar()->findChild<QAbstractButton*>(
        video ? "node-rich-toolbar-video" : "node-rich-toolbar-image");
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return calls > 0; }, 5000));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
};

}  // namespace

class QuestionMediaInsertionTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { formula::installFormulaAndSymbolInputs(); }

  void theRangeAnInsertionReplaces_data() {
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("base");
    QTest::addColumn<qint64>("extent");
    QTest::addColumn<InsertionRange>("range");
    QTest::newRow("caret") << qint64(10) << qint64(3) << qint64(3) << InsertionRange{3, 0};
    QTest::newRow("backwards selection") << qint64(10) << qint64(7) << qint64(2) << InsertionRange{2, 5};
    QTest::newRow("past the final line break")
        << qint64(10) << qint64(4) << qint64(12) << InsertionRange{4, 5};
    QTest::newRow("caret past the end") << qint64(10) << qint64(15) << qint64(15) << InsertionRange{9, 0};
    QTest::newRow("invalid selection") << qint64(10) << qint64(-1) << qint64(4) << InsertionRange{9, 0};
    QTest::newRow("empty document") << qint64(1) << qint64(0) << qint64(0) << InsertionRange{0, 0};
    QTest::newRow("no document") << qint64(0) << qint64(-1) << qint64(-1) << InsertionRange{0, 0};
  }
  void theRangeAnInsertionReplaces() {
    QFETCH(qint64, length);
    QFETCH(qint64, base);
    QFETCH(qint64, extent);
    QFETCH(InsertionRange, range);
    QCOMPARE(richtext::insertionRange(length, base, extent), range);
  }

  // A selection over text: the picture replaces it, the caret after it; the upload waits for a sync
  // under the question's id, its record has no address yet, and the toast says so.
  void aPickedImageReplacesTheSelectionAsAPendingUpload() {
    Page p;
    QVERIFY(p.controller);
    const qint64 before = p.controller->length();
    p.controller->updateSelection({2, 5});
    const QByteArray png = test::pngBytes({120, 80}, QColor(40, 120, 200));
    p.press(false,
            [&](bool) { return gatedNow(accepted(PendingMediaKind::image, png, "image/png", "斜面.png")); });
    QCOMPARE(p.store().state().size(), size_t(1));
    const media::PendingMediaUpload upload = p.store().state().begin()->second;
    QCOMPARE(upload.problemContentId, std::optional(test::kRichQuestion));
    QCOMPARE(upload.deltaType, DeltaType::problemContent);
    QCOMPARE(upload.status, media::PendingMediaStatus::awaitingSync);
    QCOMPARE(upload.contentType, "image/png");
    QCOMPARE(upload.fileName, "斜面.png");
    QCOMPARE(upload.bytes, std::optional(png));
    QCOMPARE(upload.localPath, std::optional<QString>("/home/a/斜面.png"));
    QVERIFY(Uuid::parse(upload.embedUuid));
    const auto& records = p.state().content.cosIndexes;
    const auto record = std::find_if(records.begin(), records.end(),
                                     [&](const CosIndex& r) { return r.stringUuidKey == upload.embedUuid; });
    QVERIFY(record != records.end());
    QVERIFY(!record->stringUrl);
    QCOMPARE(record->contentType, "image");
    QCOMPARE(p.controller->leafAt(2).leaf->embed(),
             richtext::pendingMediaEmbed(upload.embedUuid, PendingMediaKind::image));
    QCOMPARE(p.controller->selection(), TextSelection::collapsed(3));
    QCOMPARE(p.controller->length(), before - 3 + 1);
    QCOMPARE(toastTexts(p.window->window), QStringList{"图片已插入\n已插入图片，待同步后上传"});
  }

  void aVideoOfAnotherTypeGoesInAsMp4() {
    Page p;
    QVERIFY(p.controller);
    p.controller->updateSelection(TextSelection::collapsed(0));
    p.press(true, [](bool) {
      return gatedNow(
          accepted(PendingMediaKind::video, QByteArray(4096, 'v'), "application/octet-stream", "实验.mov"));
    });
    const media::PendingMediaUpload upload = p.store().state().begin()->second;
    QCOMPARE(upload.kind, PendingMediaKind::video);
    QCOMPARE(upload.contentType, "video/mp4");
    QCOMPARE(p.controller->leafAt(0).leaf->embed(),
             richtext::pendingMediaEmbed(upload.embedUuid, PendingMediaKind::video));
    QCOMPARE(toastTexts(p.window->window), QStringList{"视频已插入\n已插入视频，待同步后上传"});
  }

  void aPickThatGivesNoFileChangesNothing_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("toast");
    QTest::newRow("cancelled") << int(MediaGateOutcome::Kind::cancelled) << "";
    QTest::newRow("unsupported") << int(MediaGateOutcome::Kind::unsupported) << "当前运行环境不支持媒体选择";
    QTest::newRow("failed") << int(MediaGateOutcome::Kind::failed) << "媒体选择出错\nno access to /media";
  }
  void aPickThatGivesNoFileChangesNothing() {
    QFETCH(int, kind);
    QFETCH(QString, toast);
    Page p;
    QVERIFY(p.controller);
    const richtext::Delta before = p.controller->document();
    MediaGateOutcome outcome;
    outcome.kind = MediaGateOutcome::Kind(kind);
    if (outcome.kind == MediaGateOutcome::Kind::failed) outcome.error = "no access to /media";
    p.press(false, [outcome](bool) { return gatedNow(outcome); });
    QCOMPARE(p.controller->document(), before);
    QVERIFY(p.store().state().empty());
    QCOMPARE(toastTexts(p.window->window), toast.isEmpty() ? QStringList() : QStringList{toast});
  }

  // The editor stopped taking changes while the pick ran: the upload and its record go again, nothing is
  // left to be uploaded and charged without its embed; "未知错误" says why.
  void aFailedInsertionLeavesNoUploadBehind() {
    Page p;
    QVERIFY(p.controller);
    const size_t records = p.state().content.cosIndexes.size();
    p.press(false, [&](bool) {
      p.controller->setReadOnly(true);
      p.controller->dispose();
      return gatedNow(
          accepted(PendingMediaKind::image, test::pngBytes({20, 20}, Qt::red), "image/png", "a.png"));
    });
    QVERIFY(p.store().state().empty());
    QCOMPARE(p.state().content.cosIndexes.size(), records);
    QCOMPARE(toastTexts(p.window->window), QStringList{"未知错误\n媒体无法插入当前内容"});
  }

  // Through the real gate: a free image needs no dialog; after a sync the uploader sends it once, and the
  // editor then draws it from the address it signs for it: as an image, its record being an image's (the
  // question holds no other picture that could stand in for it).
  void anInsertedImageGoesUpAfterASyncAndLoadsFromItsAddress() {
    Page p(test::kPhysicsQuestion);
    QVERIFY(p.controller);
    p.world.social().balanceOf(test::kMe).balance = 100000;
    const QByteArray png = test::pngBytes({200, 120}, QColor(200, 80, 40));
    auto dialogs = std::make_shared<media::AppMediaGateDialogs>();
    QPointer<QWidget> page(p.window->page);
    p.press(false, [&, dialogs, page](bool isVideo) {
      media::MediaPicker picker = [png](bool) -> QCoro::Task<media::PickedMediaResult> {
        co_return media::PickedMediaResult::picked({png, "坡.png", "image/png", "/home/a/坡.png"});
      };
      return media::gateMediaFileSize(isVideo, picker, *dialogs, [page]() -> QWidget* { return page; });
    });
    QVERIFY(QTest::qWaitFor([&] { return p.store().state().size() == 1; }, 5000));
    const QString key = p.store().state().begin()->first;
    // Nothing goes up before the sync.
    test::runTask(p.world.container->read(media::deferredMediaUploaderProvider)->flushPending());
    QVERIFY(standin::objectStoreOf(p.world.server).confirmations.empty());
    p.store().applySyncResult({}, {}, {});
    test::runTask(p.world.container->read(media::deferredMediaUploaderProvider)->flushPending());
    test::runTask(p.world.container->read(media::deferredMediaUploaderProvider)->flushPending());
    const auto& confirmations = standin::objectStoreOf(p.world.server).confirmations;
    QCOMPARE(confirmations.size(), size_t(1));
    QVERIFY(confirmations[0].success);
    QVERIFY(!p.store().entry(key));
    for (const CosIndex& r : p.state().content.cosIndexes)
      if (r.stringUuidKey == key) QCOMPARE(r.contentType, QStringLiteral("image"));
    // The finished upload changed the question's pending uploads: the open question renews the address
    // of its new medium by itself and draws from it.
    const auto addressOf = [&]() -> QString {
      for (const CosIndex& r : p.state().content.cosIndexes)
        if (r.stringUuidKey == key) return r.stringUrl.value_or(QString());
      return {};
    };
    QTRY_VERIFY_WITH_TIMEOUT(addressOf().contains(key), 5000);
    auto* editorView = p.window->page->contentEditor();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (auto* box : editorView->viewport()->findChildren<richtext::media_embeds::MediaImageBox*>())
            if (box->isVisible() && box->shown() == richtext::media_embeds::MediaImageBox::Shown::image)
              return true;
          return false;
        }(),
        10000);
    for (auto* label : editorView->viewport()->findChildren<QLabel*>())
      QVERIFY(label->text() != QStringLiteral("视频地址不可用"));
  }

  // The header opens the basic information: the cover editor, the name and description of the author's
  // list, closed again with nothing saved.
  void theHeaderOpensTheBasicInformation_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theHeaderOpensTheBasicInformation() {
    QFETCH(bool, dark);
    Page p;
    QVERIFY(p.controller);
    if (dark) {
      p.window->themed->setTheme(
          theme::themeFor({.mode = theme::AppThemeModeOption::dark}, theme::Brightness::light));
    }
    p.window->window.resize(900, 900);
    auto* info = p.window->page->findChild<QAbstractButton*>("question-editor-spectrum-info");
    QVERIFY(info);
    QCOMPARE(info->text(), "题谱基本信息");
    QTest::mouseClick(info, Qt::LeftButton);
    QWidget* dialog = nullptr;
    QTRY_VERIFY((dialog = test::openDialogNamed("spectrum-basic-info-dialog")));
    // The editor shows once the dialog state has read the author's list.
    QTRY_VERIFY(dialog->findChild<QWidget*>("spectrum-header-image-editor"));
    QVERIFY(dialog->findChild<QWidget*>("spectrum_basic_info_description_toolbar"));
    QTRY_VERIFY(dialog->findChild<QWidget*>("spectrum-header-image-pick"));
    const test::ViewReport report = test::checkAndSaveView(
        &p.window->window, QString("spectrum-basic-info-%1").arg(dark ? "dark" : "light"));
    QVERIFY2(report.ok(), qPrintable(report.text()));
    QTest::mouseClick(test::buttonInOpenDialog("spectrum-basic-info-close"), Qt::LeftButton);
    QVERIFY(test::dialogsSettled());
  }
};

QTEST_MAIN(QuestionMediaInsertionTest)
#include "test_question_media_insertion.moc"
