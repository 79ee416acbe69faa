// The lecture body's media actions outside the page: picks that are not accepted leave nothing (with the
// toasts of their kind), and a Word document written through the body's import target replaces the body,
// registers its images as the node's body uploads with their entries and drops what it lost.
#include <QLabel>
#include <QtTest>

#include "await_task.h"
#include "embed_forms.h"
#include "media/pending_media.h"
#include "media/pending_media_cache_file.h"
#include "node/editor/body_media_actions.h"
#include "node_uploads.h"
#include "richtext/docx_import/docx_import_write.h"
#include "richtext/editors/todo/todo_item_dialog.h"
#include "richtext/plain_text.h"
#include "signed_in_world.h"

using namespace vorlen;
using media::MediaGateOutcome;
using richtext::editor::RichTextController;

namespace {

const Uuid kNode = Uuid::fromText(u"6d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e61");
const QString kOld = u"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"_qs;
const QString kKept = u"1f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f1"_qs;

QCoro::Task<MediaGateOutcome> outcomeNow(MediaGateOutcome outcome) {
  co_return outcome;
}

struct World {
  QTemporaryDir cache;
  test::SignedInWorld world;
  QWidget window;
  std::shared_ptr<std::vector<CosIndex>> indexes = std::make_shared<std::vector<CosIndex>>();

  World() {
    User me;
    me.id = test::kMe;
    world.makeContainer(me, {media::pendingMediaCacheFileProvider.overrideWithValue(
                                std::make_shared<media::PendingMediaCacheFile>(cache.path()))});
    window.resize(400, 300);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) qFatal("the window was not exposed");
  }
  ~World() { test::runTask(store().whenWritten()); }
  media::PendingMedia& store() { return world.container->notifier(media::pendingMediaProvider); }
  node_editor::BodyMediaTarget target() { return {world.container.get(), kNode, 1, indexes}; }
  QStringList toasts() {
    QStringList texts;
    for (auto* toast : window.findChildren<QLabel*>(QStringLiteral("AppErrorToast"))) texts << toast->text();
    return texts;
  }
};

}  // namespace

class BodyMediaActionsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The toolbar and to-do libraries need each other; naming the dialog here links it before the toolbar.
    auto* volatile dialog = &todo::openTodoEmbedDialog;
    QVERIFY(dialog);
  }

  void picksNotAcceptedLeaveNothing_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("toast");
    QTest::newRow("cancelled") << int(MediaGateOutcome::Kind::cancelled) << QString();
    QTest::newRow("no picker") << int(MediaGateOutcome::Kind::unsupported)
                               << u"当前运行环境不支持媒体选择"_qs;
    QTest::newRow("picker failed") << int(MediaGateOutcome::Kind::failed) << u"媒体选择出错"_qs;
  }
  void picksNotAcceptedLeaveNothing() {
    QFETCH(int, kind);
    QFETCH(QString, toast);
    World w;
    richtext::Delta text;
    text.insert(QStringLiteral("正文\n"));
    RichTextController controller(text);
    MediaGateOutcome outcome;
    outcome.kind = MediaGateOutcome::Kind(kind);
    outcome.error = QStringLiteral("磁盘不可读");
    const auto inserted = test::run(node_editor::insertBodyMediaFromPick(
        &w.window, w.target(), &controller, [outcome](bool) { return outcomeNow(outcome); }, false));
    QVERIFY(!inserted->get());
    QVERIFY(w.store().state().empty());
    QVERIFY(w.indexes->empty());
    QCOMPARE(richtext::deltaPlainTextWithPlaceholders(controller.document().toJsonText()),
             QStringLiteral("正文"));
    const QStringList shown = w.toasts();
    if (toast.isEmpty()) {
      QVERIFY(shown.isEmpty());
    } else {
      QVERIFY2(!shown.filter(toast).isEmpty(), qPrintable(shown.join('|')));
    }
  }

  // A picked image or video waits as the node's body upload; its entry names its kind as the readers
  // tell media apart, not the file's media type.
  void aPickedMediumGoesInWithAnEntryOfItsKind_data() {
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("recorded");
    QTest::newRow("image") << false << u"image/png"_qs << u"image"_qs;
    QTest::newRow("video") << true << u"video/quicktime"_qs << u"video"_qs;
  }
  void aPickedMediumGoesInWithAnEntryOfItsKind() {
    QFETCH(bool, video);
    QFETCH(QString, type);
    QFETCH(QString, recorded);
    World w;
    RichTextController controller(richtext::emptyDocument());
    MediaGateOutcome outcome;
    outcome.kind = MediaGateOutcome::Kind::accepted;
    outcome.media =
        media::AcceptedMedia{video ? media::PendingMediaKind::video : media::PendingMediaKind::image,
                             QByteArray("bytes"), type, u"片段"_qs, u"/home/a/片段"_qs};
    const auto inserted = test::run(node_editor::insertBodyMediaFromPick(
        &w.window, w.target(), &controller, [outcome](bool) { return outcomeNow(outcome); }, video));
    QVERIFY(inserted->get());
    QCOMPARE(w.store().state().size(), size_t(1));
    QCOMPARE(w.indexes->size(), size_t(1));
    QCOMPARE(w.indexes->front().stringUuidKey, w.store().state().begin()->first);
    QCOMPARE(w.indexes->front().contentType, recorded);
  }

  // The old pending image leaves with its entry unless the document brings it back; the import's image
  // becomes an upload of the node's body with an entry, and the caret ends at the end.
  void aWordDocumentReplacesTheBody() {
    World w;
    w.store().registerUpload(test::nodeUpload(kOld, kNode, DeltaType::introBody));
    w.store().registerUpload(test::nodeUpload(kKept, kNode, DeltaType::introBody));
    w.indexes->push_back(CosIndex{.stringUuidKey = kOld, .contentType = u"image/png"_qs});
    w.indexes->push_back(CosIndex{.stringUuidKey = kKept, .contentType = u"image/png"_qs});
    richtext::Delta before;
    before.insert(QStringLiteral("旧"));
    before.insertEmbed(richtext::pendingMediaEmbed(kOld, media::PendingMediaKind::image));
    before.insertEmbed(richtext::pendingMediaEmbed(kKept, media::PendingMediaKind::image));
    before.insert(QStringLiteral("\n"));
    auto controller = std::make_shared<RichTextController>(before);
    const docx_import::DocxImportTarget target =
        node_editor::bodyImportTarget(w.target(), controller, QStringLiteral("精讲内容"));
    QCOMPARE(target.media.deltaType, DeltaType::introBody);
    const Json kept = richtext::pendingMediaEmbed(kKept, media::PendingMediaKind::image);
    const Json ops =
        Json::array({Json{{"insert", "新的正文"}}, Json{{"insert", Json{{"image", test::kOnePixelPng}}}},
                     Json{{"insert", kept}}, Json{{"insert", "\n"}}});
    test::runTask(docx_import::syncPendingMediaWithDocument(controller, QString::fromUtf8(dumpJson(ops)),
                                                            target.media));

    QVERIFY(!w.store().entry(kOld));
    QVERIFY(w.store().entry(kKept));
    QCOMPARE(w.store().state().size(), size_t(2));
    media::PendingMediaUpload added;
    for (const auto& [key, upload] : w.store().state())
      if (key != kKept) added = upload;
    QCOMPARE(added.node, kNode);
    QCOMPARE(added.deltaType, DeltaType::introBody);
    QVERIFY(!added.problemContentId && !added.problemContentTempId);
    QVERIFY(added.hasBytes());
    QStringList keys;
    for (const CosIndex& index : *w.indexes) keys << index.stringUuidKey;
    QCOMPARE(keys, (QStringList{kKept, added.embedUuid}));
    QVERIFY(richtext::deltaPlainTextWithPlaceholders(controller->document().toJsonText())
                .startsWith(QStringLiteral("新的正文")));
    QCOMPARE(controller->selection().base, controller->length() - 1);
  }
};

QTEST_MAIN(BodyMediaActionsTest)
#include "test_body_media_actions.moc"
