// Node content commits with their flows: edited flows filed under the question's current key, the
// segment rule among drafts, the node's own flow winning over a longer stored one, media rewritten in
// flow texts, snapshot restores and flow drafts that change nothing.
#include <QtTest>

#include "spectrum/document/mindmap_history.h"
#include "spectrum/document/node_content_commit.h"
#include "tree_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using test::idOf;
using test::parseTree;
using test::stateOf;

namespace {

const Uuid kServerId = Uuid::fromText(QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001"));
const QString kTempId = QStringLiteral("temp-question-1");

SolutionFlow flowOf(SolutionFlowScopeKind kind, const QString& scope, int segments,
                    const QString& text = QString()) {
  SolutionFlow flow;
  flow.id = Uuid::generate();
  flow.scopeKind = kind;
  flow.scopeRefId = scope;
  for (int i = 0; i < segments; ++i) {
    SolutionSegment segment;
    segment.role = SolutionSegmentRole::main;
    segment.derivationDelta = text.isEmpty() ? QStringLiteral("[{\"insert\":\"step %1\\n\"}]").arg(i) : text;
    flow.segments.push_back(segment);
  }
  return flow;
}

SolutionFlow questionFlow(const QString& scope, int segments) {
  return flowOf(SolutionFlowScopeKind::problem, scope, segments);
}

// A question whose content got the server id while its flows may still be filed under the temp id.
Problem mappedQuestion() {
  Problem problem;
  problem.content =
      ProblemContent{.content = QStringLiteral("[]"), .answer = QStringLiteral("[]"), .tempId = kTempId};
  return problem;
}

ProblemIdMapping mapping() {
  ProblemIdMapping m;
  m.insert(kTempId, kServerId);
  return m;
}

MindmapDocument applied(const EditMindmapState& state, const MindmapDocumentPatch& patch) {
  MindmapHistory history({state.document});
  return *history.push(patch, {}).entry;
}

QList<int> segmentCounts(const std::vector<SolutionFlow>& flows, const QString& scope) {
  QList<int> counts;
  for (const SolutionFlow& flow : flows) {
    if (flow.scopeRefId == scope) counts << int(flow.segments.size());
  }
  return counts;
}

}  // namespace

class TestNodeContentCommit : public QObject {
  Q_OBJECT

 private slots:
  void questionKeys() {
    const std::optional<ProblemContentKeys> keys = resolveProblemContent(mappedQuestion(), mapping());
    QVERIFY(keys);
    QCOMPARE(keys->key, kServerId.text());
    QCOMPARE(keys->aliases, std::vector<QString>{kTempId});
    QCOMPARE(nonEmptyTexts(*keys), (std::vector<QString>{kServerId.text(), kTempId, kTempId}));
    // Without a mapping the temporary id is the key.
    QCOMPARE(resolveProblemContent(mappedQuestion(), {})->key, kTempId);
    QVERIFY(!resolveProblemContent(Problem{}, mapping()));
  }

  void editedFlowsMerge_data() {
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QStringList>("storedScopes");
    QTest::addColumn<QList<int>>("edited");
    QTest::addColumn<QStringList>("editedScopes");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QList<int>>("expected");
    const QString server = kServerId.text();
    QTest::newRow("a temp-id flow is refiled under the server id")
        << QList<int>{2} << QStringList{kTempId} << QList<int>{3} << QStringList{kTempId} << server
        << QList<int>{3};
    QTest::newRow("the old temp-id flow is gone") << QList<int>{2} << QStringList{kTempId} << QList<int>{3}
                                                  << QStringList{server} << kTempId << QList<int>{};
    QTest::newRow("more segments win among drafts")
        << QList<int>{} << QStringList{} << QList<int>{3, 5} << QStringList{server, kTempId} << server
        << QList<int>{5};
    QTest::newRow("the later draft wins a tie") << QList<int>{} << QStringList{} << QList<int>{4, 4}
                                                << QStringList{server, kTempId} << server << QList<int>{4};
    QTest::newRow("an edit that removes steps is kept")
        << QList<int>{6} << QStringList{server} << QList<int>{2} << QStringList{server} << server
        << QList<int>{2};
  }
  void editedFlowsMerge() {
    QFETCH(QList<int>, stored);
    QFETCH(QStringList, storedScopes);
    QFETCH(QList<int>, edited);
    QFETCH(QStringList, editedScopes);
    QFETCH(QString, scope);
    QFETCH(QList<int>, expected);
    std::vector<SolutionFlow> document;
    for (int i = 0; i < stored.size(); ++i) document.push_back(questionFlow(storedScopes[i], stored[i]));
    std::vector<SolutionFlow> edits;
    for (int i = 0; i < edited.size(); ++i) edits.push_back(questionFlow(editedScopes[i], edited[i]));
    if (edited.size() == 2 && edited[0] == edited[1])
      edits[1].segments[0].narrativeDelta = QStringLiteral("later");
    const std::vector<SolutionFlow> merged = mergeEditedFlows(document, edits, mapping(), {mappedQuestion()});
    QCOMPARE(segmentCounts(merged, scope), expected);
    if (QTest::currentDataTag() == QByteArray("the later draft wins a tie"))
      QCOMPARE(merged.back().segments[0].narrativeDelta, std::optional<QString>(QStringLiteral("later")));
  }

  void sectionFlows() {
    const Uuid own = idOf("A");
    const Uuid other = idOf("B");
    const std::vector<SolutionFlow> document{flowOf(SolutionFlowScopeKind::section, own.text(), 5),
                                             flowOf(SolutionFlowScopeKind::section, other.text(), 5)};
    // The node's own flow with fewer steps replaces the stored one and keeps its id.
    std::vector<SolutionFlow> merged =
        mergeEditedFlows(document, {flowOf(SolutionFlowScopeKind::section, own.text(), 2)}, {}, {}, own);
    QCOMPARE(segmentCounts(merged, own.text()), QList<int>{2});
    QCOMPARE(merged[0].id, document[0].id);
    // Another node's section flow merges by the segment rule.
    merged =
        mergeEditedFlows(document, {flowOf(SolutionFlowScopeKind::section, other.text(), 2)}, {}, {}, own);
    QCOMPARE(segmentCounts(merged, other.text()), QList<int>{5});
  }

  void commitRebindsMediaAndKeepsTheTree() {
    test::Tree t = parseTree("A(B)");
    const EditMindmapState state = stateOf(t);
    const QString elsewhere = QStringLiteral("cos://") + idOf("Z").text() + QStringLiteral("/pic-1");
    const QString text = QStringLiteral("[{\"insert\":{\"image\":\"%1\"}}]").arg(elsewhere);
    ServerNode edited = t.node("A");
    edited.childrenIds.clear();
    edited.introBodyCosIndexes = std::vector<CosIndex>{
        CosIndex{.stringUuidKey = QStringLiteral("pic-1"), .contentType = QStringLiteral("image")}};
    SolutionFlow ownFlow = flowOf(SolutionFlowScopeKind::section, edited.id.text(), 1, text);
    SolutionFlow otherFlow = flowOf(SolutionFlowScopeKind::section, idOf("B").text(), 1, text);
    const MindmapDocumentPatch patch = commitNodeContentPatch(state, edited, false, {ownFlow, otherFlow});
    const MindmapDocument next = applied(state, patch);
    QCOMPARE(next.nodeById(idOf("A"))->childrenIds, IdList{idOf("B")});
    QCOMPARE(next.solutionFlows.size(), size_t(2));
    QVERIFY(next.solutionFlows[0].segments[0].derivationDelta->contains(edited.id.text() +
                                                                        QStringLiteral("/pic-1")));
    // A flow of another scope is merged without rewriting.
    QCOMPARE(next.solutionFlows[1].segments[0].derivationDelta, std::optional<QString>(text));
    // No flows: the document's flows stay.
    QVERIFY(!commitNodeContentPatch(state, edited, false).solutionFlows);
  }

  // Whichever side brings more steps, a stored flow keeps its id: in a node's commit, a nested edit's
  // flow drafts and a staging copy's replaced node.
  void aStoredFlowKeepsItsId_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("incoming");
    for (const char* path : {"node commit", "nested edit", "staging copy"}) {
      QTest::addRow("%s, the incoming flow longer", path) << QString::fromLatin1(path) << 2 << 5;
      QTest::addRow("%s, the stored flow longer", path) << QString::fromLatin1(path) << 5 << 2;
    }
  }
  void aStoredFlowKeepsItsId() {
    QFETCH(QString, path);
    QFETCH(int, stored);
    QFETCH(int, incoming);
    test::Tree t = parseTree("A(B)");
    MindmapDocument doc = *stateOf(t).document;
    // The flow of B's scope, reached from A's editor: it merges by the segment rule.
    const QString scope = idOf("B").text();
    doc.solutionFlows = {flowOf(SolutionFlowScopeKind::section, scope, stored)};
    const Uuid storedId = doc.solutionFlows[0].id;
    const EditMindmapState state = test::withDocument(stateOf(t), doc);
    const SolutionFlow draft = flowOf(SolutionFlowScopeKind::section, scope, incoming);
    std::optional<std::vector<SolutionFlow>> merged;
    if (path == u"node commit") {
      merged = commitNodeContentPatch(state, t.node("A"), false, {draft}).solutionFlows;
    } else if (path == u"nested edit") {
      // A draft that changes nothing records nothing: the stored flow stays as it is.
      const auto patch = applyFlowDraftsPatch(state, {draft}, idOf("A"));
      merged = patch ? patch->solutionFlows : doc.solutionFlows;
    } else {
      merged = replaceNodePatch(state, t.node("A"), std::vector<SolutionFlow>{draft}).solutionFlows;
    }
    QVERIFY(merged);
    QCOMPARE(segmentCounts(*merged, scope), QList<int>{std::max(stored, incoming)});
    QCOMPARE(merged->front().id, storedId);
  }

  void deltaTextsThatAreNotOperations_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("object without ops") << QStringLiteral("{\"insert\":\"x\"}");
    QTest::newRow("not JSON") << QStringLiteral("plain words");
    QTest::newRow("blank") << QStringLiteral("  ");
    QTest::newRow("empty list") << QStringLiteral("[]");
    QTest::newRow("nothing to change") << QStringLiteral("[{\"insert\":\"a\\n\"}]");
  }
  void deltaTextsThatAreNotOperations() {
    QFETCH(QString, text);
    const std::vector<CosIndex> index{
        CosIndex{.stringUuidKey = QStringLiteral("k"), .contentType = QStringLiteral("image")}};
    QCOMPARE(normalizeDeltaMedia(text, index, idOf("A").text()), text);
  }

  void wrappedDeltaStaysWrapped() {
    const QString text =
        QStringLiteral("{\"ops\":[{\"insert\":{\"image\":\"cos://%1/k\"}}]}").arg(idOf("Z").text());
    const std::vector<CosIndex> index{
        CosIndex{.stringUuidKey = QStringLiteral("k"), .contentType = QStringLiteral("image")}};
    const QString out = normalizeDeltaMedia(text, index, idOf("A").text());
    QVERIFY(out.startsWith(QStringLiteral("{\"ops\":[")));
    QVERIFY(out.contains(idOf("A").text() + QStringLiteral("/k")));
  }

  void flowDraftsThatChangeNothingRecordNothing() {
    test::Tree t = parseTree("A");
    MindmapDocument doc = *stateOf(t).document;
    const SolutionFlow a = questionFlow(QStringLiteral("q1"), 2);
    const SolutionFlow b = flowOf(SolutionFlowScopeKind::section, idOf("A").text(), 3);
    doc.solutionFlows = {a, b};
    const EditMindmapState state = test::withDocument(stateOf(t), doc);
    QVERIFY(!applyFlowDraftsPatch(state, {b, a}, idOf("A")));
    QVERIFY(!applyFlowDraftsPatch(state, {questionFlow(QStringLiteral("  "), 4)}, idOf("A")));
    const auto patch = applyFlowDraftsPatch(state, {questionFlow(QStringLiteral("q1"), 4)}, idOf("A"));
    QVERIFY(patch);
    QVERIFY(patch->changedNodeIds->count(idOf("A")));
    QCOMPARE(segmentCounts(*patch->solutionFlows, QStringLiteral("q1")), QList<int>{4});
  }

  void snapshotRestoreDropsContentsNoNodeUses() {
    test::Tree t = parseTree("A(B)");
    const Uuid kept = Uuid::generate();
    const Uuid dropped = Uuid::generate();
    t.node("A").problems = {Problem{.contentId = kept}, Problem{.contentId = dropped}};
    MindmapDocument doc = *stateOf(t).document;
    doc.pendingNodeIds = {idOf("A")};
    const EditMindmapState state = test::withDocument(stateOf(t), doc);
    ServerNode snapshot = t.node("A");
    snapshot.problems = {Problem{.contentId = kept}};
    snapshot.childrenIds.clear();
    const MindmapDocumentPatch patch = restoreNodeFromSnapshotPatch(state, snapshot);
    QCOMPARE(*patch.removedProblemContentIds, IdList{dropped});
    // A pending node stays pending and the current step is overwritten.
    QVERIFY(patch.replaceCurrent);
    QVERIFY(patch.pendingNodeIds->count(idOf("A")));
    QCOMPARE(applied(state, patch).nodeById(idOf("A"))->childrenIds, IdList{idOf("B")});
  }
};

QTEST_GUILESS_MAIN(TestNodeContentCommit)
#include "test_node_content_commit.moc"
