// The parts of the node edit page that stand alone: page texts by kind, the lecture body as stored,
// the count of uploads in progress, error texts without secrets, the flush of a scope's flows, and the
// user-guide controller against the stand-in.
#include <QTest>

#include "../../client/await_task.h"
#include "frame/app_state/app_sources.h"
#include "node/edit_page/editor_fields.h"
#include "node/edit_page/node_edit_page.h"
#include "node/edit_page/node_save_flow.h"
#include "node/edit_page/pending_media_guard.h"
#include "richtext/delta_json.h"
#include "richtext/plain_text.h"
#include "signed_in_world.h"
#include "social/user_guide_controller.h"
#include "spectrum/document/document_seams.h"
#include "stand_in_guides.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

ServerNode lectureWithBody(std::optional<QString> body) {
  ServerNode node;
  node.id = Uuid::generate();
  node.kind = ServerNodeKind::section;
  node.introBody = std::move(body);
  return node;
}

SolutionFlow flowOf(SolutionFlowScopeKind kind, QString ref) {
  SolutionFlow flow;
  flow.id = Uuid::generate();
  flow.scopeKind = kind;
  flow.scopeRefId = std::move(ref);
  return flow;
}

template <class T>
T outcomeOf(QCoro::Task<T> task) {
  auto out = run(std::move(task));
  if constexpr (!std::is_void_v<T>) return out->get();
}

}  // namespace

class TestNodeEditParts : public QObject {
  Q_OBJECT
 private slots:
  void pageTexts_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("child");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("warning");
    QTest::newRow("lecture") << int(ServerNodeKind::section) << false << "编辑精讲"
                             << "返回将丢失精讲节点的修改，是否确定？";
    QTest::newRow("lecture as a child") << int(ServerNodeKind::section) << true << "编辑精讲"
                                        << "返回将丢失精讲节点的修改，是否确定？";
    QTest::newRow("guide as a child") << int(ServerNodeKind::directory) << true << "编辑导学节点"
                                      << "返回将丢失导学节点的修改，是否确定？";
    QTest::newRow("question as a child") << int(ServerNodeKind::problem) << true << "编辑子节点"
                                         << "返回将丢失子节点的修改，是否确定？";
    QTest::newRow("question") << int(ServerNodeKind::problem) << false << "编辑题型"
                              << "返回将丢失题型节点的修改，是否确定？";
    QTest::newRow("no node") << -1 << false << "编辑题型"
                             << "返回将丢失题型节点的修改，是否确定？";
  }
  void pageTexts() {
    QFETCH(int, kind);
    QFETCH(bool, child);
    const auto texts =
        node_edit::nodeEditPageTexts(kind < 0 ? std::nullopt : std::optional(ServerNodeKind(kind)), child);
    QTEST(texts.title, "title");
    QTEST(texts.leaveWarning, "warning");
  }

  void lectureBodies_data() {
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << std::optional<QString>() << "";
    QTest::newRow("a Delta list") << std::optional<QString>(R"([{"insert":"顶点\n"}])") << "顶点";
    QTest::newRow("a Delta map") << std::optional<QString>(R"({"ops":[{"insert":"对称轴\n"}]})") << "对称轴";
    QTest::newRow("an empty list") << std::optional<QString>("[]") << "";
    // Not Delta JSON: kept as its text, so that a save does not empty it.
    QTest::newRow("plain text") << std::optional<QString>("开口向上") << "开口向上";
    QTest::newRow("a number") << std::optional<QString>("42") << "42";
  }
  void lectureBodies() {
    QFETCH(std::optional<QString>, stored);
    const richtext::Delta document = node_edit::decodeIntroBody(lectureWithBody(stored));
    QTEST(richtext::deltaPlainTextWithPlaceholders(document.toJsonText()).trimmed(), "shown");
  }

  void uploadsInProgress() {
    media::PendingMediaMap entries;
    const auto add = [&entries](const QString& key, media::PendingMediaStatus status) {
      media::PendingMediaUpload upload;
      upload.embedUuid = key;
      upload.status = status;
      entries.insert(key, upload);
    };
    add("a", media::PendingMediaStatus::failed);
    add("b", media::PendingMediaStatus::awaitingSync);
    add("c", media::PendingMediaStatus::waitingForProblemId);
    QCOMPARE(node_edit::countActivePendingMedia(entries), 0);
    add("d", media::PendingMediaStatus::readyToUpload);
    add("e", media::PendingMediaStatus::uploading);
    QCOMPARE(node_edit::activePendingMediaKeys(entries), (QStringList{"d", "e"}));
  }

  void errorTextsCarryNoSecrets() {
    const QString text = node_edit::scrubbedErrorText(
        "401 for Authorization: Bearer eyJ.abc-def_1 at "
        "https://b.cos.example/k/1.png?q-sign-time=1;2&q-signature=ff "
        "and http://127.0.0.1:8/x");
    QVERIFY(!text.contains("eyJ"));
    QVERIFY(!text.contains("q-signature"));
    QVERIFY(text.contains("https://b.cos.example/k/1.png"));
    QVERIFY(text.contains("http://127.0.0.1:8/x"));
    QCOMPARE(node_edit::cutToLines("one\ntwo", 2), QStringLiteral("one\ntwo"));
    QCOMPARE(node_edit::cutToLines("one\ntwo\nthree", 2), QStringLiteral("one\ntwo…"));
  }

  // The flush keeps the lecture's own flow and the flows of the node's questions, re-keyed through the
  // id map; a flow of a question that left the node goes.
  void theFlushKeepsTheLectureFlow() {
    SignedInWorld world;
    const Uuid node = Uuid::generate();
    const Uuid stored = Uuid::generate();
    const QString temp = Uuid::generate().text();
    const Uuid mapped = Uuid::generate();
    spectrum::ProblemIdMapping mapping;
    mapping.insert(temp, mapped);
    world.container->notifier(spectrum::problemIdMappingProvider).set(mapping);
    node_sessions::NodeContentState content;
    content.node.id = node;
    content.node.kind = ServerNodeKind::problem;
    Problem kept;
    kept.contentId = stored;
    Problem renamed;
    renamed.contentId = mapped;
    content.problems = {kept, renamed};
    auto scope = node_sessions::PendingChildLinks::create();
    scope->replaceFlowDrafts({flowOf(SolutionFlowScopeKind::section, node.text()),
                              flowOf(SolutionFlowScopeKind::problem, stored.text()),
                              flowOf(SolutionFlowScopeKind::problem, temp),
                              flowOf(SolutionFlowScopeKind::problem, Uuid::generate().text())});
    outcomeOf(node_edit::flushEditorFlowDrafts(
        world.container.get(), node_sessions::makeNodeEditorOwner({.node = content.node}), scope, content));
    QStringList refs;
    for (const SolutionFlow& f : scope->pendingSolutionFlowDrafts) refs << f.scopeRefId;
    QCOMPARE(refs, (QStringList{node.text(), stored.text(), mapped.text()}));
  }

  // Known keys are asked once and cached; a completion is sent; a failed read counts as completed, so
  // no guide shows; unknown keys and a signed-out run never ask.
  void theGuideController() {
    SignedInWorld world;
    standin::Server& server = world.server;
    auto& guides = world.container->notifier(social::userGuideControllerProvider);
    const QString section = QString::fromUtf8(social::kSectionEditorGuide);
    QVERIFY(outcomeOf(guides.isGuideCompleted(QStringLiteral("author.guide.unknown"))));
    QVERIFY(!outcomeOf(guides.isGuideCompleted(QStringLiteral(" ") + section)));
    QVERIFY(!outcomeOf(guides.isGuideCompleted(section)));
    QCOMPARE(server.callCount("userGuide", "queryGuideStates"), 1);
    guides.markGuideCompleted(section);
    QVERIFY(outcomeOf(guides.isGuideCompleted(section)));
    QTRY_COMPARE_WITH_TIMEOUT(standin::guideDataOf(server).marks, QStringList{section}, 5000);

    standin::guideDataOf(server).failing << QStringLiteral("queryGuideStates");
    QVERIFY(outcomeOf(guides.isGuideCompleted(QString::fromUtf8(social::kProblemEditorGuide))));
  }
};

QTEST_MAIN(TestNodeEditParts)
#include "test_node_edit_parts.moc"
