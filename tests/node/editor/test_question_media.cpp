// Images and pending media in the question editor against the stand-in: a seeded image loads through the
// signed address the editor asks for, a tap offers its options, resizing, removing and undo change the
// document, "保存图片" writes the image where the save dialog is told, pending uploads show their
// preview, card and badge; the looks light and dark.
#include <QDateTime>
#include <QSlider>
#include <QUrlQuery>
#include <QtTest>

#include "../../richtext/editor/fake_clipboard.h"
#include "../../richtext/media_embeds/media_embed_fixtures.h"
#include "dialogs.h"
#include "embed_forms.h"
#include "file_dialogs.h"
#include "frame/views/kit_button.h"
#include "frame/views/modal_overlay.h"
#include "media/network_image_loader.h"
#include "media/pending_media.h"
#include "media/pending_media_cache_file.h"
#include "media/views/pending_media_status_badge.h"
#include "question_page_window.h"
#include "richtext/editors/views/image_size_dialog.h"
#include "richtext/media_embeds/media_embeds_installation.h"
#include "richtext/media_embeds/media_image_box.h"
#include "richtext/media_embeds/pending_upload_embed_view.h"
#include "screenshots.h"
#include "stand_in_media.h"
#include "view_checks.h"

using namespace vorlen;
using node_editor::ProblemEditorPage;
using richtext::editor::RichTextEditor;
using richtext::media_embeds::MediaImageBox;
using richtext::media_embeds::PendingUploadEmbedView;
using test::PageWindow;
using test::SignedInWorld;

namespace {

// The page opens this question and each pending upload built here names it. The seed file has to
// hold a question under the same id with two images, or `ready` stays false.
const Uuid kMediaQuestion = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e34");
// Both seeded embeds point at this one key, which is why a single GET and a single media record
// are expected for two views.
const QString kImageKey = QStringLiteral("9e8d7c6b-5a4f-4e3d-8c2b-1a0f9e8d7c6b");

// A missing seed aborts the whole run through qFatal: without it no page here could become ready,
// and each test would wait out its timeouts first.
Json mediaSeed() {
  QFile file(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed_media.json"));
  if (!file.open(QIODevice::ReadOnly)) qFatal("the media seed is missing");
  return parseJson(file.readAll());
}

// The visible image views from top to bottom, so index 0 is the upper image; findChildren gives no
// screen order. The pointers hold until the editor rebuilds its views, so callers ask again after
// anything that can redraw instead of keeping the list.
std::vector<MediaImageBox*> imagesOf(RichTextEditor* editor) {
  std::vector<MediaImageBox*> out;
  for (auto* b : editor->viewport()->findChildren<MediaImageBox*>())
    if (b->isVisible()) out.push_back(b);
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
  return out;
}

// Like imagesOf, but in reading order, since pending views can stand side by side on one line.
std::vector<PendingUploadEmbedView*> pendingViewsOf(RichTextEditor* editor) {
  std::vector<PendingUploadEmbedView*> out;
  for (auto* v : editor->viewport()->findChildren<PendingUploadEmbedView*>())
    if (v->isVisible()) out.push_back(v);
  // y weighs 10000 times x, so the row decides first: a view at (300, 100) gives 1000300 and comes
  // before one at (0, 200) with 2000000. This holds while x stays under 10000.
  std::sort(out.begin(), out.end(),
            [](auto* a, auto* b) { return a->x() + a->y() * 10000 < b->x() + b->y() * 10000; });
  return out;
}

// The stored style of the embed at the offset, or an empty string when it carries none. An embed
// without a size therefore compares equal to QString().
QString styleOfEmbedAt(richtext::editor::RichTextController* controller, qint64 offset) {
  const Json attributes = controller->leafAt(offset).leaf->attributes();
  if (!attributes.is_object() || !attributes.contains("style")) return {};
  return toQString(attributes.at("style").get<std::string>());
}

// Walks the operations and adds up their lengths to get document offsets. With five characters of
// text followed by two images, the offsets are 5 and 6, an embed taking one place.
std::vector<qint64> imageOffsets(const richtext::Delta& document) {
  std::vector<qint64> out;
  qint64 at = 0;
  for (const auto& op : document.ops()) {
    if (op.isEmbedInsert() && op.embed().contains("image")) out.push_back(at);
    at += op.length();
  }
  return out;
}

// The widget is dereferenced at once, so a null one crashes the run instead of failing a check.
// Wait for it with QTRY_VERIFY(s.find(...)) before tapping it.
void tap(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Builds an upload record of the question without registering it; the caller hands it to the
// store.
media::PendingMediaUpload pendingOf(const QString& embedUuid, media::PendingMediaKind kind, QByteArray bytes,
                                    const QString& fileName, media::PendingMediaStatus status) {
  media::PendingMediaUpload upload;
  upload.embedUuid = embedUuid;
  upload.spectrumId = test::kSpectrum;
  upload.problemContentId = kMediaQuestion;
  upload.kind = kind;
  upload.contentType =
      kind == media::PendingMediaKind::image ? QStringLiteral("image/png") : QStringLiteral("video/mp4");
  upload.fileName = fileName;
  // Empty bytes leave the field unset instead of storing an empty array, which is how a test gets
  // an upload that has nothing to preview.
  if (!bytes.isEmpty()) upload.bytes = bytes;
  upload.status = status;
  if (status == media::PendingMediaStatus::failed) upload.error = QStringLiteral("上传确认失败");
  return upload;
}

// One signed-in world with the question open. Members are destroyed in reverse order, so the
// window goes first, then the world, then the image loader, and the folders last. Keep that order:
// the embed installation holds a bare pointer to the loader.
struct Shown {
  QTemporaryDir cache;
  // Each page keeps its pending media in a folder of its own: none comes back into the next one (and is
  // sent from there).
  QTemporaryDir pending;
  std::unique_ptr<media::NetworkImageLoader> images;
  SignedInWorld world;
  std::unique_ptr<PageWindow> window;
  RichTextEditor* content = nullptr;
  // The editors are up with both seeded images drawn.
  bool ready = false;
  // Opens the page in a fixed order: loader and embeds, container, server settings, seeds, window.
  // A check failing in here could only return from the constructor, so the result is left in
  // `ready`, and each test verifies that before it touches `content`.
  explicit Shown(bool dark = false, QSize size = {760, 720},
                 std::function<void(standin::Server&)> prepare = {}) {
    images = std::make_unique<media::NetworkImageLoader>(cache.path());
    richtext::media_embeds::installMediaEmbeds(images.get());
    User me;
    me.id = test::kMe;
    me.authUserId = test::kMe;
    me.authorId = test::kMe;
    // The override is given while the container is made, before the page or a test can read the
    // pending media from it.
    world.makeContainer(me, {media::pendingMediaCacheFileProvider.overrideWithValue(
                                std::make_shared<media::PendingMediaCacheFile>(pending.path()))});
    // Runs before the seeds and the page, so that a setting such as a short address lifetime
    // already applies to the first address handed out.
    if (prepare) prepare(world.server);
    test::seed(world);
    world.server.seed(mediaSeed());
    window = std::make_unique<PageWindow>(world, kMediaQuestion, dark);
    window->window.resize(size);
    // When the editors do not come up in time, `content` stays null, and the check below stops at
    // it without calling the wait.
    if (window->waitForEditors()) content = window->page->contentEditor();
    // The page, its media addresses and both images: several answers of the stand-in in turn.
    ready = content && QTest::qWaitFor(
                           [this] {
                             // Collected anew at each poll, since views may be replaced while the
                             // answers come in.
                             const auto shown = imagesOf(content);
                             return shown.size() == 2 && std::all_of(shown.begin(), shown.end(), [](auto* b) {
                                      return b->shown() == MediaImageBox::Shown::image;
                                    });
                           },
                           10000);
  }
  // This body runs before any member is destroyed, so the global fetch function is emptied while
  // the loader still exists.
  ~Shown() { richtext::editors::setNetworkImageFetch({}); }
  // Null when there is no such widget. Hidden children are found too, so waiting for `!find(...)`
  // waits until a dialog is really gone, not merely hidden.
  QWidget* find(const QString& key) const { return window->window.findChild<QWidget*>(key); }
  // Empty when no snack bar is up, which lets a test check that nothing was said.
  QString message() const {
    const auto* bar = views::SnackBar::current(window->page);
    return bar ? bar->text() : QString();
  }
};

}  // namespace

// Each slot builds its own Shown, and with it a fresh server, document and undo history, so the
// tests can run singly or in any order.
class QuestionMediaTest : public QObject {
  Q_OBJECT
 private slots:
  void theSeededImageLoadsThroughItsSignedAddress() {
    Shown s;
    QVERIFY(s.ready);
    const auto images = imagesOf(s.content);
    QCOMPARE(images.size(), size_t(2));
    for (auto* image : images) QCOMPARE(image->shown(), MediaImageBox::Shown::image);
    QCOMPARE(images[0]->image().size(), QSize(240, 150));
    // The first at the image's own size, the second at the size stored with it (the views shown now: a
    // renewed address rebuilds them).
    const auto sizesShown = [&] {
      const auto now = imagesOf(s.content);
      return now.size() == 2 && now[0]->size() == QSize(240, 150) && now[1]->size() == QSize(120, 75);
    };
    QTRY_VERIFY(sizesShown());
    QCOMPARE(imagesOf(s.content)[0]->toolTip(), QStringLiteral("点击图片查看更多操作"));
    // One signed GET of the object, shared by both views.
    const auto& store = standin::objectStoreOf(s.world.server);
    // Other requests to the store are passed over; a second GET of this key would mean that each
    // view had fetched for itself.
    int gets = 0;
    for (const auto& r : store.requests)
      if (r.method == "GET" && r.path.endsWith(kImageKey)) ++gets;
    QCOMPARE(gets, 1);
  }

  // Addresses that live two seconds: the open question renews them, and its images load past the end of
  // the first ones.
  void imagesKeepLoadingPastTheirFirstAddresses() {
    // The interval is shared by all pages. It has to be short while Shown opens the page, and it
    // is set back right after that, ahead of the first QVERIFY: a failed check leaves the slot and
    // would pass the short interval on to the next tests.
    ProblemEditorPage::setMediaRefreshInterval(std::chrono::milliseconds(300));
    auto shortLived = [](standin::Server& server) {
      standin::objectStoreOf(server).addressLifetimeSeconds = 2;
    };
    Shown s(false, {760, 720}, shortLived);
    ProblemEditorPage::setMediaRefreshInterval(std::chrono::minutes(1));
    QVERIFY(s.ready);
    // Reads the address of the first media record from the page's current state, or an empty
    // string when there is none. The state is dereferenced unchecked, so call this once the page
    // is ready.
    const auto addressNow = [&] {
      const auto* value =
          s.world.container->peek(node_sessions::problemEditorProvider(*s.window->page->args()));
      return value->valueOrNull()->content.cosIndexes[0].stringUrl.value_or(QString());
    };
    const QString first = addressNow();
    // The parameter holds start and end joined by a semicolon: from "1000;1002" the part after it
    // gives 1002. A missing parameter turns into 0, which the check below catches.
    const qint64 firstEnd = QUrlQuery(QUrl(first).query())
                                .queryItemValue(QStringLiteral("q-sign-time"))
                                .section(u';', 1)
                                .toLongLong();
    QVERIFY(firstEnd > 0);
    // Three things must hold together: the first address has run out, the address is another one,
    // and the new one was signed later. With a first end of 1002 and a lifetime of two seconds,
    // its start has to be 1001 or more.
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentSecsSinceEpoch() > firstEnd && addressNow() != first &&
                                 QUrlQuery(QUrl(addressNow()).query())
                                         .queryItemValue(QStringLiteral("q-sign-time"))
                                         .section(u';', 0, 0)
                                         .toLongLong() > firstEnd - 2,
                             10000);
    // The views draw from the renewed address; the store answered it.
    QTRY_VERIFY_WITH_TIMEOUT(
        !imagesOf(s.content).empty() && imagesOf(s.content)[0]->shown() == MediaImageBox::Shown::image, 5000);
    // The last request is the one to look at: had an expired address been used after the renewal,
    // its refusal would stand here. The list is not empty, since `ready` needed loaded images.
    const auto& store = standin::objectStoreOf(s.world.server);
    QCOMPARE(store.requests.back().status, 200);
  }

  void resizingAppliesTheSizeAndUndoTakesItBack() {
    Shown s;
    QVERIFY(s.ready);
    auto* controller = s.content->controller();
    // Stays valid through the whole test, as resizing changes the embed's attributes and not the
    // length of the document.
    const qint64 first = imageOffsets(controller->document())[0];
    tap(imagesOf(s.content)[0]);
    QTRY_VERIFY(s.find("media-option-resize"));
    tap(s.find("media-option-resize"));
    richtext::editors::ImageSizeDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = s.window->window.findChild<richtext::editors::ImageSizeDialog*>()));
    // No stored size: the window's width and half its height, within the window.
    QCOMPARE(dialog->currentWidth(), 760.0);
    // Shown's default window is 760 by 720, so half the height is 360.
    QCOMPARE(dialog->currentHeight(), 360.0);
    // Moving the slider already writes to the document: the style is read on the next line, before
    // the dialog is confirmed. The height keeps its 360.
    dialog->widthSlider()->setValue(dialog->widthSlider()->maximum() / 4);
    const QString applied = styleOfEmbedAt(controller, first);
    QVERIFY2(
        applied.startsWith(QStringLiteral("width: ")) && applied.endsWith(QStringLiteral("; height: 360;")),
        qPrintable(applied));
    // The view follows the document later, hence the retry, and its width is whole pixels, hence
    // the rounding.
    QTRY_COMPARE(imagesOf(s.content)[0]->width(), qRound(dialog->currentWidth()));
    tap(dialog->confirmButton());
    QTRY_VERIFY(!s.window->window.findChild<richtext::editors::ImageSizeDialog*>());
    // One undo must be enough to get back to an embed with no style, so the slider's change and
    // the confirmation may not leave separate steps in the history.
    QVERIFY(controller->undo());
    QCOMPARE(styleOfEmbedAt(controller, first), QString());
    QTRY_COMPARE(imagesOf(s.content)[0]->size(), QSize(240, 150));
  }

  // Two copies of one medium: the first removal keeps its record, the last drops it; undo brings the
  // embed back. The first is chosen after its view was drawn anew behind the options, as renewed
  // addresses do.
  void removingAfterConfirmationDropsTheLastCopysRecord() {
    Shown s;
    QVERIFY(s.ready);
    auto* controller = s.content->controller();
    const auto removeFirstImage = [&](bool drawnAnew) {
      // The QPointer turns null when the view is deleted, which is how the redraw below is known
      // to have happened.
      QPointer<MediaImageBox> tapped = imagesOf(s.content)[0];
      tap(tapped);
      QTRY_VERIFY(s.find("media-option-remove"));
      if (drawnAnew) {
        // Setting the same builders again rebuilds the views while the options stay open. The
        // removal then has to find its embed without the view that was tapped.
        s.content->setBuilders(s.content->builders());
        QTRY_VERIFY(!tapped);
      }
      tap(s.find("media-option-remove"));
      QTRY_VERIFY(s.find("media-delete-confirm"));
      tap(s.find("media-delete-confirm"));
      QTRY_VERIFY(!s.find("media-delete-dialog"));
    };
    // The keys of the media records in the page's state, in their order. One key here with two
    // embeds in the text is the normal state, as records belong to the medium and not to the copy.
    const auto recordKeys = [&] {
      const auto* value =
          s.world.container->peek(node_sessions::problemEditorProvider(*s.window->page->args()));
      QStringList keys;
      for (const CosIndex& index : value->valueOrNull()->content.cosIndexes) keys << index.stringUuidKey;
      return keys;
    };
    removeFirstImage(true);
    QCOMPARE(imageOffsets(controller->document()).size(), size_t(1));
    QCOMPARE(s.message(), QStringLiteral("已移除图片"));
    QCOMPARE(recordKeys(), QStringList{kImageKey});
    QTRY_COMPARE(imagesOf(s.content).size(), size_t(1));
    removeFirstImage(false);
    QVERIFY(imageOffsets(controller->document()).empty());
    QVERIFY(recordKeys().isEmpty());
    // Undo brings the embed back with its record, so it loads again.
    QVERIFY(controller->undo());
    QCOMPARE(imageOffsets(controller->document()).size(), size_t(1));
    QCOMPARE(recordKeys(), QStringList{kImageKey});
    QTRY_COMPARE(imagesOf(s.content).size(), size_t(1));
    QTRY_COMPARE(imagesOf(s.content)[0]->shown(), MediaImageBox::Shown::image);
  }

  void cancellingTheConfirmationKeepsTheImage() {
    Shown s;
    QVERIFY(s.ready);
    // The whole document is kept for comparison, so a change to text or attributes would show as
    // well as a lost embed.
    const richtext::Delta before = s.content->controller()->document();
    tap(imagesOf(s.content)[1]);
    QTRY_VERIFY(s.find("media-option-remove"));
    tap(s.find("media-option-remove"));
    QTRY_VERIFY(s.find("media-delete-cancel"));
    tap(s.find("media-delete-cancel"));
    QTRY_VERIFY(!s.find("media-delete-dialog"));
    QCOMPARE(s.content->controller()->document(), before);
  }

  // "保存图片" asks where, through the save dialog: "取消" writes nothing and says nothing; a path typed
  // with Return receives the image's bytes as they were stored.
  void savingAnImageWritesItWhereChosen() {
    Shown s;
    QVERIFY(s.ready);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("保存的图片.png"));
    // Cancelling comes first: after a save the message would be up and the file would exist, and
    // the checks for neither would fail.
    for (const bool accept : {false, true}) {
      tap(imagesOf(s.content)[0]);
      QTRY_VERIFY(s.find("media-option-save"));
      tap(s.find("media-option-save"));
      QFileDialog* dialog = test::waitForFileDialog(QStringLiteral("image-save-dialog"));
      QVERIFY(dialog);
      if (accept) {
        QVERIFY(test::typeFileNameAndReturn(dialog, path));
        QTRY_COMPARE_WITH_TIMEOUT(s.message(), QStringLiteral("已保存图片"), 5000);
      } else {
        QVERIFY(test::clickFileDialogCancel(dialog));
        QTRY_VERIFY(!test::shownFileDialog(QStringLiteral("image-save-dialog")));
        // That nothing was written or said means something only after the dialog has closed and
        // its result has been dealt with; checked earlier, it would hold trivially.
        QVERIFY(test::dialogsSettled());
        QCOMPARE(s.message(), QString());
        QVERIFY(!QFile::exists(path));
      }
    }
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    const auto& objects = standin::objectStoreOf(s.world.server).objects;
    QVERIFY(std::any_of(objects.begin(), objects.end(),
                        [&](const auto& object) { return object.body == bytes; }));
  }

  // "保存图片" starts in the pictures folder, or in the home folder where there is none, with the image's
  // bare name: a plain "保存" writes the image there.
  void savingAnImageStartsInAFolderThatExists_data() {
    QTest::addColumn<bool>("pictures");
    QTest::newRow("a pictures folder") << true;
    QTest::newRow("no pictures folder") << false;
  }
  void savingAnImageStartsInAFolderThatExists() {
    QFETCH(bool, pictures);
    QTemporaryDir home;
    // Declared before Shown, so the changed home folder outlasts the page.
    test::HomeFolder asHome(home.path());
    const QString start = pictures ? home.filePath(QStringLiteral("Pictures")) : home.path();
    // The folder is made in one row only; in the other the dialog has to fall back to the home
    // folder itself.
    if (pictures) QVERIFY(QDir().mkpath(start));
    Shown s;
    QVERIFY(s.ready);
    tap(imagesOf(s.content)[0]);
    QTRY_VERIFY(s.find("media-option-save"));
    tap(s.find("media-option-save"));
    QFileDialog* dialog = test::waitForFileDialog(QStringLiteral("image-save-dialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->directory().absolutePath(), start);
    const QString name = test::fileNameField(dialog)->text();
    // A slash in the name would lead out of the start folder, and the path checked at the end
    // would no longer be the one meant.
    QVERIFY2(!name.isEmpty() && !name.contains(u'/'), qPrintable(name));
    QPushButton* save = test::fileDialogButton(dialog, QDialogButtonBox::AcceptRole);
    QVERIFY(save && save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(s.message(), QStringLiteral("已保存图片"), 5000);
    QVERIFY(QFile::exists(start + u'/' + name));
  }

  // Pending uploads of the question show their preview or card, with the badge while the store holds
  // them; a pending video offers its file name.
  void pendingUploadsShowPreviewCardAndBadge() {
    Shown s;
    QVERIFY(s.ready);
    test::FakeClipboard clipboard;
    auto* controller = s.content->controller();
    auto& store = s.world.container->notifier(media::pendingMediaProvider);
    const QString picture = QStringLiteral("0a0a0a0a-1111-4000-8000-00000000000a");
    const QString film = QStringLiteral("0b0b0b0b-1111-4000-8000-00000000000b");
    // Both uploads are registered before their embeds go in, so a view finds its entry in the
    // store when it is first drawn.
    store.registerUpload(pendingOf(picture, media::PendingMediaKind::image,
                                   test::pngBytes({160, 90}, QColor(40, 120, 200)),
                                   QStringLiteral("斜面.png"), media::PendingMediaStatus::uploading));
    store.registerUpload(pendingOf(film, media::PendingMediaKind::video, {},
                                   QStringLiteral("实验录像_第一段.mp4"), media::PendingMediaStatus::failed));
    // The place just before the document's final line break. With a length of 20 the picture goes
    // in at 19 and, taking one place, moves the break to 20, where the film goes in.
    const qint64 end = controller->length() - 1;
    QVERIFY(controller->replaceEmbed(end, 0,
                                     richtext::pendingMediaEmbed(picture, media::PendingMediaKind::image)));
    QVERIFY(controller->replaceEmbed(end + 1, 0,
                                     richtext::pendingMediaEmbed(film, media::PendingMediaKind::video)));
    QTRY_COMPARE(pendingViewsOf(s.content).size(), size_t(2));
    auto views = pendingViewsOf(s.content);
    QTRY_COMPARE(views[0]->size(), QSize(160, 90));
    QCOMPARE(views[0]->shown(), PendingUploadEmbedView::Shown::image);
    QCOMPARE(views[1]->shown(), PendingUploadEmbedView::Shown::card);
    QVERIFY(views[0]->badge()->isVisible());
    QCOMPARE(views[1]->badge()->status(), media::PendingMediaStatus::failed);
    // The badge sits 6 pixels from the top and right edges. QRect's right edge is the last pixel
    // inside, hence the extra 1: for a width of 160 that is x = 153.
    QCOMPARE(views[0]->badge()->geometry().topRight(), QPoint(views[0]->width() - 1 - 6, 6));

    tap(views[1]);
    QTRY_VERIFY(s.find("media-option-copy-name"));
    tap(s.find("media-option-copy-name"));
    QTRY_COMPARE(clipboard.text.value_or(QString()), QStringLiteral("实验录像_第一段.mp4"));
    QTRY_COMPARE(s.message(), QStringLiteral("已复制文件名"));

    // Removing the pending image deletes the embed, then the upload.
    tap(pendingViewsOf(s.content)[0]);
    QTRY_VERIFY(s.find("media-option-remove"));
    tap(s.find("media-option-remove"));
    QTRY_VERIFY(s.find("media-delete-confirm"));
    tap(s.find("media-delete-confirm"));
    QTRY_VERIFY(!store.entry(picture));
    QCOMPARE(s.message(), QStringLiteral("已移除待同步媒体"));
    for (const auto& op : controller->document().ops()) {
      if (!op.isEmbedInsert()) continue;
      // An embed that is not a pending one, such as the seeded images, gives an empty result and
      // passes. The film's embed may stay; the picture's may not.
      const auto pending = richtext::PendingMediaEmbed::fromInsert(op.embed());
      QVERIFY(!pending || pending->embedUuid != picture);
    }
    // Undo gives the upload back to the store.
    QVERIFY(controller->undo());
    // Had undo restored the embed alone, it would point at an upload the store no longer knows.
    QVERIFY(store.entry(picture));
  }

  void looksInLightAndDark() {
    for (const bool dark : {false, true}) {
      const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
      Shown s(dark, {760, 900});
      QVERIFY(s.ready);
      auto* controller = s.content->controller();
      auto& store = s.world.container->notifier(media::pendingMediaProvider);
      const QString picture = QStringLiteral("0c0c0c0c-1111-4000-8000-00000000000c");
      // An image with no bytes, so that the picture taken also covers a pending image that has no
      // preview to draw.
      const QString noBytes = QStringLiteral("0d0d0d0d-1111-4000-8000-00000000000d");
      const QString film = QStringLiteral("0e0e0e0e-1111-4000-8000-00000000000e");
      store.registerUpload(pendingOf(picture, media::PendingMediaKind::image,
                                     test::pngBytes({160, 90}, QColor(220, 120, 60)),
                                     QStringLiteral("受力分析.png"), media::PendingMediaStatus::uploading));
      store.registerUpload(pendingOf(noBytes, media::PendingMediaKind::image, {},
                                     QStringLiteral("本地文件.jpg"),
                                     media::PendingMediaStatus::awaitingSync));
      store.registerUpload(pendingOf(film, media::PendingMediaKind::video, {},
                                     QStringLiteral("实验录像_第一段.mp4"),
                                     media::PendingMediaStatus::failed));
      // The length is read again for each insertion, so each embed lands behind the previous one:
      // picture, then the one without bytes, then the film. The indexes 0 and 2 used below rely on
      // that order.
      for (const auto& [uuid, kind] : {std::pair{picture, media::PendingMediaKind::image},
                                       std::pair{noBytes, media::PendingMediaKind::image},
                                       std::pair{film, media::PendingMediaKind::video}})
        QVERIFY(
            controller->replaceEmbed(controller->length() - 1, 0, richtext::pendingMediaEmbed(uuid, kind)));
      QTRY_COMPARE(pendingViewsOf(s.content).size(), size_t(3));
      // Waits for the layout to reach the preview's own size, so the view is not captured half
      // laid out.
      QTRY_COMPARE(pendingViewsOf(s.content)[0]->size(), QSize(160, 90));
      VORLEN_CHECK_VIEW(&s.window->window, QStringLiteral("question-media-") + mode);

      tap(imagesOf(s.content)[0]);
      QTRY_VERIFY(s.find("media-options-dialog"));
      VORLEN_CHECK_VIEW(&s.window->window, QStringLiteral("media-options-") + mode);
      tap(s.find("media-option-remove"));
      QTRY_VERIFY(s.find("media-delete-dialog"));
      VORLEN_CHECK_VIEW(&s.window->window, QStringLiteral("media-delete-confirm-") + mode);
      tap(s.find("media-delete-cancel"));
      QTRY_VERIFY(!s.find("media-delete-dialog"));

      tap(imagesOf(s.content)[0]);
      QTRY_VERIFY(s.find("media-option-resize"));
      tap(s.find("media-option-resize"));
      QTRY_VERIFY(s.find("image-size-dialog"));
      VORLEN_CHECK_VIEW(&s.window->window, QStringLiteral("media-size-dialog-") + mode);
      tap(s.find("image-size-confirm"));
      QTRY_VERIFY(!s.find("image-size-dialog"));

      // Index 2 is the film, whose tap opens the video menu. The menu is still open when this turn
      // ends and goes with the window.
      tap(pendingViewsOf(s.content)[2]);
      QTRY_VERIFY(s.find("media-video-menu"));
      VORLEN_CHECK_VIEW(&s.window->window, QStringLiteral("media-video-menu-") + mode);
    }
  }
};

// Q_OBJECT stands in a .cpp file here, so the .moc file has to be included after the class for the
// test to link.
QTEST_MAIN(QuestionMediaTest)
#include "test_question_media.moc"
