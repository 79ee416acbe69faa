// The views of images, media records and pending uploads inside an editor: their sizes, placeholders and
// failures, what a tap offers (read-only views: copy and zoom), the zoom page, the video without address,
// and the pending upload without its store entry or its bytes.
#include <QBuffer>
#include <QVBoxLayout>
#include <QtTest>

#include "../editors/views/themed_window.h"
#include "embed_forms.h"
#include "frame/state/state.h"
#include "frame/state/state_scope.h"
#include "media/pending_media.h"
#include "media/views/app_video_placeholder.h"
#include "media/views/pending_media_status_badge.h"
#include "media_embed_fixtures.h"
#include "richtext/builders/keyed_embed_builders.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/views/resolved_embed_image.h"
#include "richtext/media_embeds/media_image_box.h"
#include "richtext/media_embeds/pending_upload_embed_view.h"
#include "view_checks.h"

using namespace vorlen;
using richtext::Delta;
using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;
using richtext::media_embeds::MediaImageBox;
using richtext::media_embeds::PendingUploadEmbedView;

namespace {

QString dataImage(QSize size) {
  return QStringLiteral("data:image/png;base64,") +
         QString::fromLatin1(test::pngBytes(size, QColor(30, 144, 90)).toBase64());
}

// An editor over a document in a themed window on a page stack, inside a state scope.
struct Editor {
  state::StateContainer container;
  test::ThemedWindow window;
  RichTextController controller;
  RichTextEditor* editor;

  Editor(const Delta& document, richtext::editor::EmbedBuilders builders, bool readOnly = false,
         bool dark = false)
      : window(dark, {720, 520}), controller(document) {
    controller.setReadOnly(readOnly);
    auto* scope = new state::StateScope(&container, window.page);
    auto* layout = new QVBoxLayout(window.page);
    layout->addWidget(scope);
    auto* inner = new QVBoxLayout(scope);
    editor = new RichTextEditor(&controller, {std::move(builders), std::nullopt, {}});
    inner->addWidget(editor);
    QCoreApplication::processEvents();
  }
  template <class T>
  std::vector<T*> shown() const {
    std::vector<T*> out;
    for (auto* v : editor->viewport()->findChildren<T*>())
      if (v->isVisible()) out.push_back(v);
    // In document order: boxes of a line share their bottom edge.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) {
      return std::pair(a->geometry().bottom(), a->x()) < std::pair(b->geometry().bottom(), b->x());
    });
    return out;
  }
  QWidget* find(const QString& key) const { return window.scope.findChild<QWidget*>(key); }
};

richtext::editor::EmbedBuilders imageBuilders() {
  return {richtext::builders::imageEmbedBuilder([](const QString&) { return std::nullopt; })};
}

void tap(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

media::PendingMediaUpload pendingImage(const QString& uuid, std::optional<QByteArray> bytes) {
  media::PendingMediaUpload upload;
  upload.embedUuid = uuid;
  upload.spectrumId = 1;
  upload.kind = media::PendingMediaKind::image;
  upload.fileName = QStringLiteral("图.png");
  upload.bytes = std::move(bytes);
  return upload;
}

const QString kUuid = QStringLiteral("0a0a0a0a-2222-4000-8000-00000000000a");

}  // namespace

class MediaEmbedViewsTest : public QObject {
  Q_OBJECT
 private slots:
  // What a stored image shows by its source: the image, the failure box, or the skeleton of a key that
  // nobody can resolve (which offers nothing).
  void storedImagesShowByTheirSource() {
    Editor e(Delta()
                 .insertEmbed(Json{{"image", dataImage({120, 60}).toStdString()}})
                 .insertEmbed(Json{{"image", "bm90IGFuIGltYWdl"}})
                 .insertEmbed(Json{{"image", "cos://node/0b0b0b0b-2222-4000-8000-00000000000b"}},
                              Json{{"style", "width: 90; height: 30;"}})
                 .insert(QStringLiteral("\n")),
             imageBuilders());
    QTRY_COMPARE(e.shown<MediaImageBox>().size(), size_t(3));
    std::vector<MediaImageBox*> boxes;
    QTRY_VERIFY((boxes = e.shown<MediaImageBox>(), boxes[0]->shown() == MediaImageBox::Shown::image &&
                                                       boxes[1]->shown() == MediaImageBox::Shown::failed));
    QTRY_COMPARE(boxes[0]->size(), QSize(120, 60));
    QCOMPARE(boxes[1]->failureText(), QStringLiteral("图片加载失败"));
    QCOMPARE(boxes[2]->shown(), MediaImageBox::Shown::skeleton);
    QCOMPARE(boxes[2]->size(), QSize(90, 30));
    QCOMPARE(boxes[2]->toolTip(), QString());
    tap(boxes[2]);
    QCoreApplication::processEvents();
    QVERIFY(!e.window.overlay());
  }

  // A unit in the stored image's style does not parse; a media record's image takes it.
  void recordImagesTakePixelUnits() {
    const QString key = QStringLiteral("0c0c0c0c-2222-4000-8000-00000000000c");
    const richtext::MediaRecord record{key, dataImage({40, 40}), QStringLiteral("image")};
    Json recordEmbed = Json::object();
    recordEmbed[key.toStdString()] = "{}";
    Editor e(
        Delta()
            .insertEmbed(Json{{"image", dataImage({40, 40}).toStdString()}}, Json{{"style", "width: 100px;"}})
            .insertEmbed(recordEmbed, Json{{"style", "width: 100px;"}})
            .insert(QStringLiteral("\n")),
        {imageBuilders()[0], richtext::builders::mediaRecordEmbedBuilder(record, 1, {})});
    QTRY_COMPARE(e.shown<MediaImageBox>().size(), size_t(2));
    // The record's address is a data address, which the network loader refuses: it shows its failure.
    QTRY_COMPARE(e.shown<MediaImageBox>()[0]->size(), QSize(40, 40));
    QTRY_COMPARE(e.shown<MediaImageBox>()[1]->width(), 100);
  }

  // Only http(s) addresses are played: a local file or path named by the content is never opened.
  void aVideoRecordWithoutAddressSaysSo_data() {
    QTest::addColumn<std::optional<QString>>("address");
    QTest::newRow("none") << std::optional<QString>();
    QTest::newRow("a file address") << std::optional<QString>("file:///etc/passwd");
    QTest::newRow("a local path") << std::optional<QString>("/home/a/实验.mp4");
  }
  void aVideoRecordWithoutAddressSaysSo() {
    QFETCH(std::optional<QString>, address);
    const QString key = QStringLiteral("0d0d0d0d-2222-4000-8000-00000000000d");
    Json embed = Json::object();
    embed[key.toStdString()] = "{}";
    Editor e(Delta().insertEmbed(embed).insert(QStringLiteral("\n")),
             {richtext::builders::mediaRecordEmbedBuilder({key, address, QStringLiteral("video")}, 1, {})});
    QTRY_COMPARE(e.shown<media::AppVideoPlaceholder>().size(), size_t(1));
    QCOMPARE(e.shown<media::AppVideoPlaceholder>()[0]->shownText(), QStringLiteral("视频地址不可用"));
    // A "video" embed naming a local file is not played either.
    Editor direct(Delta().insertEmbed(Json{{"video", "file:///home/a/x.mp4"}}).insert(QStringLiteral("\n")),
                  {richtext::builders::videoEmbedBuilder([](const QString& source) { return source; })});
    QTRY_COMPARE(direct.shown<media::AppVideoPlaceholder>().size(), size_t(1));
  }

  // Read-only views offer copy and zoom; zoom shows the image on a page of its own.
  void readOnlyOptionsAreCopyAndZoom() {
    for (const bool dark : {false, true}) {
      Editor e(Delta()
                   .insertEmbed(Json{{"image", dataImage({320, 200}).toStdString()}})
                   .insert(QStringLiteral("\n")),
               imageBuilders(), true, dark);
      QTRY_COMPARE(e.shown<MediaImageBox>().size(), size_t(1));
      tap(e.shown<MediaImageBox>()[0]);
      QTRY_VERIFY(e.find("media-options-dialog"));
      QVERIFY(e.find("media-option-copy"));
      QVERIFY(e.find("media-option-zoom"));
      for (const char* hidden : {"media-option-resize", "media-option-remove", "media-option-save"})
        QVERIFY2(!e.find(QString::fromLatin1(hidden)), hidden);
      tap(e.find("media-option-zoom"));
      richtext::editors::ResolvedEmbedImage* page = nullptr;
      QTRY_VERIFY(
          (page = qobject_cast<richtext::editors::ResolvedEmbedImage*>(e.window.navigator->currentWidget())));
      QTRY_COMPARE(page->state(), richtext::editors::ResolvedEmbedImage::State::loaded);
      VORLEN_CHECK_VIEW(&e.window.scope, QStringLiteral("media-zoom-page-") + (dark ? "dark" : "light"));
    }
  }

  // Without its store entry a pending upload shows the builder's upload and no badge; a width alone gives
  // a box of that width at the image's own height; an image without bytes is a card that still opens
  // the image options.
  void pendingUploadsWithoutEntryOrBytes() {
    const QString cardUuid = QStringLiteral("0e0e0e0e-2222-4000-8000-00000000000e");
    Editor e(Delta()
                 .insertEmbed(richtext::pendingMediaEmbed(kUuid, media::PendingMediaKind::image),
                              Json{{"style", "width: 100;"}})
                 .insertEmbed(richtext::pendingMediaEmbed(cardUuid, media::PendingMediaKind::image))
                 .insert(QStringLiteral("\n")),
             {richtext::builders::pendingUploadEmbedBuilder(
                  pendingImage(kUuid, test::pngBytes({50, 30}, Qt::red)), {}),
              richtext::builders::pendingUploadEmbedBuilder(pendingImage(cardUuid, std::nullopt), {})});
    QTRY_COMPARE(e.shown<PendingUploadEmbedView>().size(), size_t(2));
    auto views = e.shown<PendingUploadEmbedView>();
    QTRY_COMPARE(views[0]->size(), QSize(100, 30));
    QVERIFY(!views[0]->inStore());
    QVERIFY(!views[0]->badge()->isVisible());
    QCOMPARE(views[1]->shown(), PendingUploadEmbedView::Shown::card);

    // The store's entry, once there, brings the badge.
    e.container.notifier(media::pendingMediaProvider)
        .registerUpload(pendingImage(kUuid, test::pngBytes({50, 30}, Qt::red)));
    QTRY_VERIFY(views[0]->badge()->isVisible());

    tap(views[1]);
    QTRY_VERIFY(e.find("media-options-dialog"));
    QVERIFY(e.find("media-option-resize"));
  }

  // Undecodable bytes show the failure in the image's place; the embed stays.
  void undecodablePendingBytesShowTheFailure() {
    Editor e(
        Delta()
            .insertEmbed(richtext::pendingMediaEmbed(kUuid, media::PendingMediaKind::image))
            .insert(QStringLiteral("\n")),
        {richtext::builders::pendingUploadEmbedBuilder(pendingImage(kUuid, QByteArray("not an image")), {})});
    QTRY_COMPARE(e.shown<PendingUploadEmbedView>().size(), size_t(1));
    QTRY_COMPARE(e.shown<PendingUploadEmbedView>()[0]->shown(), PendingUploadEmbedView::Shown::failed);
    QVERIFY(e.shown<PendingUploadEmbedView>()[0]->failureText().startsWith(QStringLiteral("图片加载失败: ")));
    QCOMPARE(e.controller.length(), 2);
  }
};

QTEST_MAIN(MediaEmbedViewsTest)
#include "test_media_embed_views.moc"
