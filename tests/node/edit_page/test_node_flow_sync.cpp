// A question's flow through the sync that gives its edited content a new version: the real node page,
// flow page, save and sync against the stand-in, and a new start over the same data folder.
#include <QtTest>

#include "flow/editor/views/scoped_flow_view.h"
#include "node/checks/node_checks.h"
#include "node_flow_world.h"

using namespace vorlen;
using namespace vorlen::test;
using namespace vorlen::test::node_flow;

namespace {

inline constexpr char kThirdStepId[] = "7a1b2c3d-0000-4000-8000-0000000000f2";

// The stem step, the stored step and a third step after it.
SolutionFlow threeStepFlow() {
  SolutionFlow flow = seededQuestionFlow();
  const Uuid third = Uuid::fromText(QString::fromLatin1(kThirdStepId));
  flow.segments.push_back(SolutionSegment{.id = third,
                                          .role = SolutionSegmentRole::main,
                                          .type = SolutionSegmentType::logical,
                                          .matchClaims = {},
                                          .derivationDelta = QStringLiteral(R"([{"insert":"列方程\n"}])")});
  flow.edges.push_back(SolutionSegmentEdge{
      .fromSegmentId = flow.segments[1].id, .toSegmentId = third, .edgeType = SolutionSegmentEdgeType::next});
  return flow;
}

std::optional<Uuid> contentIdOf(const ServerNode& node) {
  return node.problems.empty() ? std::nullopt : node.problems.front().contentId;
}

// The stand-in's stored question flows.
std::vector<SolutionFlow> storedQuestionFlows(FlowWorld& world) {
  std::vector<SolutionFlow> out;
  for (const SolutionFlow& flow : world.host.stored(1).flows)
    if (flow.scopeKind == SolutionFlowScopeKind::problem) out.push_back(flow);
  return out;
}

// Edits the question's content and its stored step, leaves the flow page, presses "确定", then
// Cmd+S and Cmd+Shift+S; true once the sync has gone through.
bool editAndSync(FlowWorld& world, const QString& contentText, const QString& stepText) {
  node_editor::ProblemEditorView* editor = world.openQuestion();
  if (!editor) return false;
  typeInto(editor->contentEditor(), contentText);
  SolutionFlowEditorPage* page = world.editFlow(editor);
  if (!page || page->fields().empty()) return false;
  typeInto(page->fields()[0], stepText);
  if (!world.leave(page, "flow-editor-back")) return false;
  if (!pressConfirmOnceChanged(world.w->editPage()) || !saveDespiteHints(*world.w)) return false;
  world.w->key(Qt::Key_S, Qt::ControlModifier);
  if (!waitFor([&] { return world.app.state().savedLocally; }, 10000)) return false;
  const qint64 version = world.host.server.spectra()[1].version;
  world.w->key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  return waitFor(
      [&] {
        return world.host.server.spectra()[1].version == version + 1 && world.app.state().syncedToCloud &&
               !world.app.state().isSyncing && world.toasts->texts.contains(QStringLiteral("同步成功/"));
      },
      15000);
}

// The node's own findings in the working copy: "未添加Vorlen" while its question has no flow.
bool reportsMissingFlow(FlowWorld& world) {
  const spectrum::EditMindmapState state = world.app.state();
  const ServerNode node = world.node(QStringLiteral("运动"));
  const node_checks::NodeCheckResult result =
      node_checks::collectNodeIssues({.node = node, .flows = &state.document->solutionFlows});
  for (const flow::SolutionFlowIssue& issue : result.issues())
    if (issue.message == QString::fromUtf8(node_checks::kMissingFlowText)) return true;
  return false;
}

// Closes the node's page without its back (which would ask about the flow page's write first).
void closeNodePage(FlowWorld& world) {
  if (NodeEditPage* page = world.w->editPage()) world.w->navigator->close(page);
  world.w->waitForEditPageGone();
}

// The steps' derivations as plain text in the flow the question's editor page opens with; the node page
// is left again.
QStringList stepTextsInTheEditor(FlowWorld& world) {
  node_editor::ProblemEditorView* editor = world.openQuestion();
  if (!editor) return {QStringLiteral("no editor")};
  SolutionFlowEditorPage* page = world.editFlow(editor);
  if (!page) return {QStringLiteral("no flow page")};
  QStringList texts;
  for (const SolutionSegment& segment : page->currentFlow().segments)
    texts << plainOf(segment.derivationDelta);
  if (!world.leave(page, "flow-editor-back")) return {QStringLiteral("flow page stayed")};
  closeNodePage(world);
  return texts;
}

}  // namespace

class TestNodeFlowSync : public QObject {
  Q_OBJECT
 private slots:
  // The content's new version takes its flow along: in the app at once, on the stand-in as the one flow of
  // that question, and after a restart; a second edit and sync keeps it one.
  void aFlowFollowsItsQuestionThroughTheSync() {
    FlowWorld world(seed(), false, {threeStepFlow()});
    QVERIFY(editAndSync(world, QStringLiteral("，求加速度"), QStringLiteral("受力分析")));
    const std::optional<Uuid> synced = contentIdOf(world.node(QStringLiteral("运动")));
    QVERIFY(synced);
    QVERIFY(synced->text() != QString::fromLatin1(kContentId));
    const QStringList expected{QString(), QStringLiteral("受力分析"), QStringLiteral("列方程")};

    QVERIFY(!reportsMissingFlow(world));
    QCOMPARE(stepTextsInTheEditor(world), expected);
    std::vector<SolutionFlow> stored = storedQuestionFlows(world);
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(stored[0].scopeRefId, synced->text());
    QCOMPARE(stored[0].segments.size(), size_t(3));

    world.restart();
    node_editor::ProblemEditorView* editor = world.openQuestion();
    QVERIFY(editor);
    auto* card = world.w->editPage()->findChild<flow_editor::ScopedSolutionFlowView*>();
    QVERIFY(card && card->inputs().flow);
    QCOMPARE(card->inputs().flow->segments.size(), size_t(3));
    closeNodePage(world);
    QCOMPARE(stepTextsInTheEditor(world), expected);

    QVERIFY(editAndSync(world, QStringLiteral("再求位移"), QStringLiteral("，再列式")));
    const std::optional<Uuid> again = contentIdOf(world.node(QStringLiteral("运动")));
    QVERIFY(again && *again != *synced);
    stored = storedQuestionFlows(world);
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(stored[0].scopeRefId, again->text());
    QCOMPARE(plainOf(stored[0].segments.at(1).derivationDelta), QStringLiteral("受力分析，再列式"));
  }

  // An answer that also maps a content the document does not hold onto the question's content moves
  // nothing: the question keeps its own flow, not a stale one the document kept under that old id, also
  // when the reload after the sync fails and the document stays as the sync made it.
  void aMappingOfAContentTheDocumentLacksMovesNoFlow() {
    const QString gone = QStringLiteral("7a1b2c3d-0000-4000-8000-0000000000aa");
    SolutionFlow stale = threeStepFlow();
    stale.id = Uuid::generate();
    stale.scopeRefId = gone;
    for (SolutionSegment& segment : stale.segments) segment.id = Uuid::generate();
    stale.segments.push_back(SolutionSegment{.id = Uuid::generate(),
                                             .role = SolutionSegmentRole::main,
                                             .type = SolutionSegmentType::narrative,
                                             .matchClaims = {}});
    stale.edges.clear();
    FlowWorld world(seed(), false, {seededQuestionFlow(), stale});
    QVERIFY(world.w->page());
    QVERIFY(richtext::findSolutionFlowForScope(world.app.state().document->solutionFlows,
                                               SolutionFlowScopeKind::problem, gone));
    world.host.documents().strayVersionMappings = {
        ProblemIdLink{.tempId = gone, .problemId = Uuid::fromText(QString::fromLatin1(kContentId))}};
    NodeEditPage* lecture = world.open(QStringLiteral("单调"));
    QVERIFY(lecture);
    QVERIFY(world.w->enterTitle(QStringLiteral("单调（改）")));
    // The reload after the sync fails: the document is what the sync made of the answer.
    world.host.documents().refusals[QStringLiteral("findEditSpectrumNodes")] = QStringLiteral("暂不可用");
    const qint64 version = world.host.server.spectra()[1].version;
    world.w->key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(waitFor(
        [&] { return world.host.server.spectra()[1].version == version + 1 && !world.app.state().isSyncing; },
        15000));
    const auto flows = world.app.state().document->solutionFlows;
    const SolutionFlow* own =
        richtext::findSolutionFlowForScope(flows, SolutionFlowScopeKind::problem, kContentId);
    QVERIFY(own);
    QCOMPARE(own->segments.size(), size_t(2));
    QCOMPARE(own->segments.at(1).id, Uuid::fromText(QString::fromLatin1(kStepId)));
  }
};

QTEST_MAIN(TestNodeFlowSync)
#include "test_node_flow_sync.moc"
