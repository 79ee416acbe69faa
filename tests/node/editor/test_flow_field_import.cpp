// The Word import target of a flow field: the document replaces the field, its images join the flow
// session's tracked uploads (never the pending-media store) with the ids of the field's question, or of
// the lecture body, and the tracked uploads the field lost leave the session.
#include <QtTest>

#include "await_task.h"
#include "embed_forms.h"
#include "media/pending_media.h"
#include "media/pending_media_cache_file.h"
#include "node/editor/solution_flow_launch.h"
#include "node/sessions/pending_media_tracker.h"
#include "node_uploads.h"
#include "richtext/docx_import/docx_import_write.h"
#include "richtext/plain_text.h"
#include "signed_in_world.h"

using namespace vorlen;
using richtext::editor::RichTextController;

namespace {

const Uuid kNode = Uuid::fromText(u"6d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e61");
const Uuid kContent = Uuid::fromText(u"7a1b2c3d-0000-4000-8000-000000000001");
const QString kTemp = u"9a1b2c3d-0000-4000-8000-0000000000aa"_qs;
const QString kOld = u"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"_qs;
const QString kKept = u"1f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f1"_qs;

}  // namespace

class FlowFieldImportTest : public QObject {
  Q_OBJECT

 private slots:
  void theImportStaysWithTheSession_data() {
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("synced");
    QTest::addColumn<int>("deltaType");
    QTest::newRow("a synced question's flow") << true << true << int(DeltaType::problemContent);
    QTest::newRow("an unsynced question's flow") << true << false << int(DeltaType::problemContent);
    QTest::newRow("a lecture's flow") << false << false << int(DeltaType::introBody);
  }
  void theImportStaysWithTheSession() {
    QFETCH(bool, question);
    QFETCH(bool, synced);
    QFETCH(int, deltaType);
    QTemporaryDir cache;
    test::SignedInWorld world;
    User me;
    me.id = test::kMe;
    world.makeContainer(me, {media::pendingMediaCacheFileProvider.overrideWithValue(
                                std::make_shared<media::PendingMediaCacheFile>(cache.path()))});
    auto session = std::make_shared<node_sessions::PendingMediaTracker>();
    session->track(test::nodeUpload(kOld, kNode), CosIndex{.stringUuidKey = kOld});
    session->track(test::nodeUpload(kKept, kNode), CosIndex{.stringUuidKey = kKept});

    node_editor::SolutionFlowLaunchInputs in;
    in.container = world.container.get();
    in.nodeId = kNode;
    in.spectrumId = 1;
    if (question) {
      ProblemContent content;
      content.tempId = kTemp;
      if (synced) content.id = kContent;
      in.content = content;
      in.mediaField = media::MediaDeltaTarget::content;
    } else {
      in.mediaField = media::MediaDeltaTarget::introBody;
    }
    richtext::Delta before;
    before.insert(QStringLiteral("旧"));
    before.insertEmbed(richtext::pendingMediaEmbed(kOld, media::PendingMediaKind::image));
    before.insertEmbed(richtext::pendingMediaEmbed(kKept, media::PendingMediaKind::image));
    before.insert(QStringLiteral("\n"));
    auto controller = std::make_shared<RichTextController>(before);
    int written = 0;
    const docx_import::DocxImportTarget target = node_editor::flowFieldImportTarget(
        in, session, [&written] { ++written; }, controller);
    QCOMPARE(target.fieldLabel, u"环节正文"_qs);

    const Json kept = richtext::pendingMediaEmbed(kKept, media::PendingMediaKind::image);
    const Json ops =
        Json::array({Json{{"insert", "新的推导"}}, Json{{"insert", Json{{"image", test::kOnePixelPng}}}},
                     Json{{"insert", kept}}, Json{{"insert", "\n"}}});
    test::runTask(docx_import::syncPendingMediaWithDocument(controller, QString::fromUtf8(dumpJson(ops)),
                                                            target.media));
    target.onImported();

    QCOMPARE(written, 1);
    QVERIFY(world.container->notifier(media::pendingMediaProvider).state().empty());
    QStringList uploads;
    QStringList records;
    for (const auto& upload : session->uploads()) uploads << upload.embedUuid;
    for (const auto& record : session->records()) records << record.stringUuidKey;
    QCOMPARE(uploads.size(), 2);
    QCOMPARE(uploads.first(), kKept);
    QCOMPARE(records, uploads);
    const media::PendingMediaUpload& added = session->uploads().back();
    QCOMPARE(int(added.deltaType), deltaType);
    QCOMPARE(added.node, kNode);
    QVERIFY(added.hasBytes());
    QCOMPARE(added.problemContentId, question && synced ? std::optional<Uuid>(kContent) : std::nullopt);
    // A synced content is known by its server id alone.
    QCOMPARE(added.problemContentTempId, question && !synced ? std::optional<QString>(kTemp) : std::nullopt);
    QVERIFY(richtext::deltaPlainTextWithPlaceholders(controller->document().toJsonText())
                .startsWith(QStringLiteral("新的推导")));
    QCOMPARE(controller->selection(), richtext::editor::TextSelection::collapsed(controller->length() - 1));
  }
};

QTEST_MAIN(FlowFieldImportTest)
#include "test_flow_field_import.moc"
