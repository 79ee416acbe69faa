// What decides whether a spectrum may be sent and what it needs: the structure check, the sync plan,
// the changed nodes since the baseline, the node references of question contents and the flow layout.
#include <QtTest>

#include "spectrum/document/content_refs.h"
#include "spectrum/document/flow_topology.h"
#include "spectrum/document/mindmap_document.h"
#include "spectrum/document/node_clone.h"
#include "spectrum/document/sync_plan.h"
#include "spectrum/document/sync_validation.h"
#include "tree_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using vorlen::test::idOf;
using vorlen::test::parseTree;

namespace {

// Builds a rich-text delta with one node reference. The layers are JSON inside strings: the id
// object is dumped into nodes, and the object holding nodes is dumped into custom, so a reader has
// to parse two more times after the delta itself to reach the id. The id is written in upper case,
// while the tests compare it with idOf, so letter case must not matter.
QString nodeRefDelta(const Uuid& node) {
  Json nodes = Json::object();
  nodes["id"] = toStdString(node.text().toUpper());
  Json custom = Json::object();
  custom["nodes"] = std::string(dumpJson(nodes).constData());
  Json insert = Json::object();
  insert["custom"] = std::string(dumpJson(custom).constData());
  Json op = Json::object();
  op["insert"] = insert;
  Json ops = Json::array({op, Json::object({{"insert", "\n"}})});
  return QString::fromUtf8(dumpJson(ops));
}

Problem problemWith(const Uuid& contentId, const QString& content, const QString& answer) {
  return Problem{.content = ProblemContent{.id = contentId, .content = content, .answer = answer},
                 .contentId = contentId};
}

SolutionSegment segment(bool stemHead) {
  SolutionSegment s;
  s.type = SolutionSegmentType::logical;
  if (stemHead) s.stepKey = QStringLiteral("stem-analysis:1");
  return s;
}

}  // namespace

// The trees come from a short notation: in A(B) C, B is a child of A, while A and C are roots. A
// name written twice stands for one node, so A(C) B(C) shares C. idOf gives the id that belongs to
// a name, whether or not a tree contains it.
class TestSyncChecks : public QObject {
  Q_OBJECT

 private slots:
  void structureIssues_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QStringList>("rootOrder");  // "-": the tree's own roots
    QTest::addColumn<QStringList>("codes");
    // C has two parents here. Sharing a node is allowed; what the later rows reject is a path back
    // to an ancestor or the same child twice under one parent.
    QTest::newRow("a sound tree with a shared node") << "A(C) B(C)" << QStringList{"-"} << QStringList{};
    QTest::newRow("live nodes without a root order") << "A" << QStringList{} << QStringList{"emptyRootOrder"};
    // Z gets an id from its name but has no node in the tree, so the root order points at nothing.
    QTest::newRow("an unknown root") << "A" << QStringList{"A", "Z"} << QStringList{"missingRootNode"};
    QTest::newRow("a node that is its own grandchild")
        << "A(B(A))" << QStringList{"-"} << QStringList{"nodeCycle"};
    QTest::newRow("a child listed twice")
        << "A(B B)" << QStringList{"-"} << QStringList{"duplicateChildEdge"};
  }
  void structureIssues() {
    QFETCH(QString, tree);
    QFETCH(QStringList, rootOrder);
    QFETCH(QStringList, codes);
    const test::Tree t = parseTree(tree);
    IdList roots = t.roots;
    if (rootOrder != QStringList{"-"}) {
      roots.clear();
      for (const QString& name : rootOrder) roots.push_back(idOf(name));
    }
    QStringList got;
    for (const auto& issue : validateSpectrumStructure(t.nodes, {}, {}, {}, {}, roots, {})) {
      got << issue.code;
      QCOMPARE(issue.severity, QStringLiteral("hard"));
      QCOMPARE(issue.source, std::optional<QString>(QStringLiteral("client")));
    }
    // Compared as a list, so an issue reported twice or an extra one after the expected code fails
    // the row too.
    QCOMPARE(got, codes);
  }

  void aMissingChildNamesItsParent() {
    test::Tree t = parseTree("A");
    // A generated id matches no node in the tree. The issue names A, the node whose child list has
    // to be repaired, and not the absent child.
    t.node("A").childrenIds.push_back(Uuid::generate());
    const auto issues = validateSpectrumStructure(t.nodes, {}, {}, {}, {}, t.roots, {});
    QCOMPARE(issues.size(), size_t(1));
    QCOMPARE(issues[0].code, QStringLiteral("missingNode"));
    QCOMPARE(issues[0].nodeId, std::optional<Uuid>(idOf("A")));
    QCOMPARE(issues[0].message, QStringLiteral("题谱结构引用了不存在的节点，请修复后重试。"));
  }

  // A flow with a card of a clue its ledger lacks is named, by its id, before anything is sent.
  void aCardOfAMissingClueIsNamedBeforeTheSync() {
    const test::Tree t = parseTree("A");
    const Uuid kept = Uuid::generate();
    const Uuid gone = Uuid::generate();
    const auto card = [](const Uuid& id) {
      Json data = Json::object();
      data["id"] = toStdString(id.text());
      Json insert = Json::object();
      insert["proposition"] = std::string(dumpJson(data).constData());
      return Json::object({{"insert", insert}});
    };
    SolutionFlow flow;
    flow.scopeKind = SolutionFlowScopeKind::section;
    flow.scopeRefId = idOf("A").text();
    flow.id = Uuid::generate();
    SolutionSegment step = segment(false);
    step.id = Uuid::generate();
    // The step and the ledger both name kept, so its card has a target. gone is added to neither,
    // and its card in the second delta is what breaks the flow.
    step.propositionIds = std::vector<Uuid>{kept};
    step.derivationDelta =
        QString::fromUtf8(dumpJson(Json::array({card(kept), Json::object({{"insert", "\n"}})})));
    flow.segments = {step};
    flow.propositionLedger = std::vector<SolutionProposition>{
        SolutionProposition{.id = kept, .text = QStringLiteral("线索"), .linkedSegmentIds = {step.id}}};
    // The same flow passes with the valid card alone, so the issue found after the edit comes from
    // the added card and not from the rest of the flow.
    QVERIFY(validateSpectrumStructure(t.nodes, {}, {}, {}, {}, t.roots, {flow}).empty());
    flow.segments[0].derivationDelta =
        QString::fromUtf8(dumpJson(Json::array({card(kept), card(gone), Json::object({{"insert", "\n"}})})));
    const auto issues = validateSpectrumStructure(t.nodes, {}, {}, {}, {}, t.roots, {flow});
    QCOMPARE(issues.size(), size_t(1));
    QCOMPARE(issues[0].code, QStringLiteral("missingClueEmbed"));
    QCOMPARE(issues[0].flowId, flow.id);
    QCOMPARE(issues[0].message,
             QStringLiteral("Vorlen里有线索卡片指向已删除的线索，请打开该Vorlen保存后重试。"));
  }

  void onlyStagedNodesNeedNoRootOrder() {
    const test::Tree t = parseTree("A B");
    // A is passed in the second argument and B in the fifth, so no node is left that needs a root.
    // The same empty root order with a live node gives emptyRootOrder in structureIssues.
    QVERIFY(validateSpectrumStructure(t.nodes, {idOf("A")}, {}, {}, {idOf("B")}, {}, {}).empty());
  }

  void syncPlan_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<bool>("drafts");
    QTest::addColumn<bool>("savedLocally");
    QTest::addColumn<bool>("synced");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("board");
    QTest::addColumn<bool>("needsLocal");
    QTest::addColumn<bool>("needsRemote");
    QTest::addColumn<int>("visual");
    QTest::newRow("all synced") << false << false << true << true << false << false << false << false
                                << int(NodeSyncVisualState::synced);
    QTest::newRow("saved, not synced") << false << false << true << false << false << false << false << true
                                       << int(NodeSyncVisualState::savedNotSynced);
    QTest::newRow("unsaved change") << true << false << false << false << false << false << true << true
                                    << int(NodeSyncVisualState::savedNotSynced);
    // A pending structure draft or an open editor's draft needs both steps even though
    // savedLocally and synced are set, and it takes the draft look. A plain unsaved change also
    // needs both steps but looks like savedNotSynced.
    QTest::newRow("a pending structure draft") << false << false << true << true << true << false << true
                                               << true << int(NodeSyncVisualState::unsavedDraft);
    QTest::newRow("an open editor's draft") << false << true << true << true << false << false << true << true
                                            << int(NodeSyncVisualState::unsavedDraft);
    QTest::newRow("a changed staging library needs a save only")
        << false << false << true << true << false << true << true << false
        << int(NodeSyncVisualState::synced);
  }
  void syncPlan() {
    QFETCH(bool, unsaved);
    QFETCH(bool, drafts);
    QFETCH(bool, savedLocally);
    QFETCH(bool, synced);
    QFETCH(bool, pending);
    QFETCH(bool, board);
    QFETCH(bool, needsLocal);
    QFETCH(bool, needsRemote);
    QFETCH(int, visual);
    const NodeList nodes = shareNodes(parseTree("A").nodes);
    // Mind the order: board stands before synced in this call but after it in the columns. Both
    // are bool, so the compiler accepts a swap.
    const NodeSyncStatus status = computeNodeSyncPlan({}, unsaved, drafts, savedLocally, nodes, board, synced,
                                                      pending ? IdSet{idOf("A")} : IdSet{});
    QCOMPARE(status.needsLocalSave, needsLocal);
    QCOMPARE(status.needsRemoteSync, needsRemote);
    QCOMPARE(int(status.visualState), visual);
  }

  void aQuestionWithoutContentIdNeedsASync() {
    test::Tree t = parseTree("A g:G");
    // needUpdate is false, so the missing contentId alone makes the question unsynced. In G,
    // written with the g prefix, a question without one does not count.
    t.node("A").problems.push_back(Problem{.needUpdate = false});
    t.node("G").problems.push_back(Problem{});
    QVERIFY(hasUnsyncedProblem(t.node("A")));
    QVERIFY(!hasUnsyncedProblem(t.node("G")));
    QVERIFY(
        computeNodeSyncPlan({}, false, false, true, shareNodes(t.nodes), false, true, {}).needsRemoteSync);
  }

  void changedNodesSinceTheBaseline() {
    const test::Tree base = parseTree("A(B) C");
    test::Tree now = parseTree("A(B) C");
    now.node("B").title = QStringLiteral("B2");
    now.node("B").tags = std::vector<QString>{"y", "x"};
    IdSet changed = changedNodeIdsSince(shareNodes(base.nodes), base.roots, shareNodes(now.nodes), now.roots);
    // The parent A is not in the result: a change inside B does not spread upwards.
    QCOMPARE(changed, (IdSet{idOf("B")}));
    // Tags in another order are no change.
    test::Tree tagged = base;
    tagged.node("C").tags = std::vector<QString>{"x", "y"};
    test::Tree reordered = base;
    reordered.node("C").tags = std::vector<QString>{"y", "x"};
    QVERIFY(changedNodeIdsSince(shareNodes(tagged.nodes), tagged.roots, shareNodes(reordered.nodes),
                                reordered.roots)
                .empty());
    // A new root order marks every root of both orders.
    changed = changedNodeIdsSince(shareNodes(base.nodes), base.roots, shareNodes(base.nodes),
                                  {idOf("C"), idOf("A")});
    QCOMPARE(changed, (IdSet{idOf("A"), idOf("C")}));
  }

  void nodeReferencesOfQuestions() {
    test::Tree t = parseTree("A B C");
    const Uuid content = Uuid::generate();
    const QString plain = QStringLiteral("[{\"insert\":\"题目\\n\"}]");
    // The reference sits in the answer while the content is plain text, so the answer has to be
    // searched as well. The reference hangs on the question's content id, not on the node's id.
    t.node("A").problems.push_back(problemWith(content, plain, nodeRefDelta(idOf("B"))));
    const auto refs = extractProblemContentNodeRefs(t.node("A"));
    QCOMPARE(refs.size(), size_t(1));
    QCOMPARE(refs[0].refParentId, content);
    QCOMPARE(refs[0].refedNodeId, idOf("B"));
    // Refreshing replaces the node's own references, stale ones included, and keeps the others'.
    const ProblemContentNodeRef stale{
        .id = Uuid::generate(), .refParentId = content, .refedNodeId = idOf("C")};
    const ProblemContentNodeRef other{
        .id = Uuid::generate(), .refParentId = Uuid::generate(), .refedNodeId = idOf("C")};
    // Whose reference it is follows from refParentId: content belongs to a question of A, so stale
    // goes, while other has an unrelated parent. Kept ones come first and the newly found
    // reference to B last, giving two.
    const auto refreshed = refreshProblemContentNodeRefs({stale, other}, t.node("A"));
    QCOMPARE(refreshed.size(), size_t(2));
    QCOMPARE(refreshed[0], other);
    QCOMPARE(refreshed[1].refedNodeId, idOf("B"));
    QVERIFY(!nodeIdOfNodesEmbed(Json::object({{"insert", Json::object({{"custom", "not json"}})}})));
  }

  void referencesOfQuestionsKnownByTheirTemporaryId() {
    test::Tree t = parseTree("A B");
    const QString temp = Uuid::generate().text().toUpper();
    const QString plain = QStringLiteral("[{\"insert\":\"x\\n\"}]");
    Problem fresh{.content =
                      ProblemContent{.content = plain, .answer = nodeRefDelta(idOf("B")), .tempId = temp}};
    // This question does refer to B, but its temporary id is no UUID and it has no content id, so
    // there is nothing to hang the reference on and it is left out. Of the two questions, one
    // reference remains.
    Problem unnamed{
        .content = ProblemContent{.content = nodeRefDelta(idOf("B")), .answer = plain, .tempId = "draft-1"}};
    t.node("A").problems = {fresh, unnamed};
    const auto refs = extractProblemContentNodeRefs(t.node("A"));
    QCOMPARE(refs.size(), size_t(1));
    QCOMPARE(refs[0].refParentId, Uuid::fromText(temp));
  }

  void cloneGivesFreshIdsAndMapsEveryOldIdentity() {
    test::Tree t = parseTree("A(B)");
    const Uuid stored = Uuid::generate();
    const Uuid documentContent = Uuid::generate();
    ServerNode& a = t.node("A");
    a.tags = std::vector<QString>{"x"};
    a.problems = {problemWith(stored, "[]", "[]"), problemWith(Uuid::generate(), "[]", "[]")};
    // The map is later asked for old-temp without the spaces, so temporary ids have to be trimmed
    // before they become keys.
    a.problems[0].content->tempId = QStringLiteral(" old-temp ");
    // The document's list has another content id at the same place as the first question, so this
    // question's ids, whether embedded or from the document, have to lead to one new temporary id.
    std::vector<Problem> inDocument{problemWith(documentContent, "[]", "[]")};
    const NodeClone clone = cloneNodeForPasteBoard(a, inDocument);
    QVERIFY(clone.node.id != a.id);
    // The children are kept by id and not cloned, so the copy refers to the same child nodes.
    QCOMPARE(clone.node.childrenIds, a.childrenIds);
    QCOMPARE(clone.node.title, a.title);
    QVERIFY(clone.node.tags && clone.node.tags->empty());
    QCOMPARE(clone.node.problems.size(), size_t(2));
    const Problem& first = clone.node.problems[0];
    QVERIFY(!first.contentId);
    QVERIFY(!first.content->id);
    // The old id moves here while contentId and the content's own id are cleared. With needUpdate
    // set, the copy counts as a new question that still knows its source.
    QCOMPARE(first.previousContentId, std::optional<Uuid>(stored));
    QVERIFY(first.needUpdate);
    const QString t0 = *first.content->tempId;
    QVERIFY(t0 != *clone.node.problems[1].content->tempId);
    for (const QString& old : {stored.text(), QStringLiteral("old-temp"), documentContent.text()}) {
      QCOMPARE(clone.contentIdMap.at(old), t0);
    }
    // Four old ids in all: stored, old-temp and documentContent for the first question, and the
    // second question's own content id.
    QCOMPARE(clone.contentIdMap.size(), size_t(4));
  }

  void cloneOfAQuestionWithoutContentFails() {
    test::Tree t = parseTree("A");
    const Uuid missing = Uuid::generate();
    t.node("A").problems = {Problem{.contentId = missing}};
    try {
      cloneNodeForPasteBoard(t.node("A"), {});
      QFAIL("cloned a question without content");
    } catch (const ProblemContentHydrationException& e) {
      QCOMPARE(e.kind(), ProblemContentHydrationKind::contentMissingInClone);
      QCOMPARE(e.text(), QStringLiteral("ProblemContentHydrationException(ProblemContentHydrationKind."
                                        "contentMissingInClone): problem has no embedded content in "
                                        "_cloneNode (contentId=%1)")
                             .arg(missing.text()));
    }
    QVERIFY_THROWS_EXCEPTION(ProblemContentHydrationException, requireHydratedProblems(t.node("A").problems));
  }

  void flowLayoutProblems_data() {
    QTest::addColumn<int>("scope");  // SolutionFlowScopeKind
    QTest::addColumn<int>("segments");
    QTest::addColumn<bool>("chained");
    QTest::addColumn<bool>("stemHead");
    QTest::addColumn<QString>("problem");  // prefix, or empty
    QTest::newRow("a question flow with a stem head")
        << int(SolutionFlowScopeKind::problem) << 2 << true << true << "";
    // Without edges each of the three segments is a head, and only the first carries the stem key,
    // so the flow as a whole is refused.
    QTest::newRow("a question flow with three heads")
        << int(SolutionFlowScopeKind::problem) << 3 << false << true << "problem-flow-missing-stem-head:";
    QTest::newRow("a head that is no stem analysis")
        << int(SolutionFlowScopeKind::problem) << 2 << true << false << "problem-flow-missing-stem-head:";
    QTest::newRow("a lecture flow without edges")
        << int(SolutionFlowScopeKind::section) << 3 << false << false << "legacy-topology-no-edges:";
  }
  void flowLayoutProblems() {
    QFETCH(int, scope);
    QFETCH(int, segments);
    QFETCH(bool, chained);
    QFETCH(bool, stemHead);
    QFETCH(QString, problem);
    SolutionFlow flow;
    flow.scopeKind = SolutionFlowScopeKind(scope);
    for (int i = 0; i < segments; ++i) flow.segments.push_back(segment(i == 0 && stemHead));
    // Links each segment to the next, so n segments get n - 1 edges and segment 0 stays the single
    // head. For two segments that is one edge, 0 to 1.
    if (chained) {
      for (int i = 1; i < segments; ++i) {
        flow.edges.push_back(SolutionSegmentEdge{.fromSegmentId = flow.segments[size_t(i - 1)].id,
                                                 .toSegmentId = flow.segments[size_t(i)].id});
      }
    }
    EditSpectrum e{.spectrum = Spectrum{.problemPaths = std::vector<SolutionFlow>{flow}}};
    const std::optional<QString> found = diagnoseEditTopology(e);
    if (problem.isEmpty()) {
      QVERIFY(!found);
    } else {
      QCOMPARE(found.value_or(QString()), problem + flow.id.text());
    }
  }

  void shadowedFlowsAreRepairedWithTheirAttachments() {
    const SolutionFlow a, b;
    // problemPaths is present but empty, and presence counts: it hides the two flows in
    // solutionFlows. The repair moves them over and clears the old field.
    const Spectrum shadowed{.problemPaths = std::vector<SolutionFlow>{},
                            .solutionFlows = std::vector<SolutionFlow>{a, b}};
    WorkingCopy copy{.editSpectrum = EditSpectrum{.spectrum = shadowed},
                     .remoteBaseline = EditSpectrum{.spectrum = shadowed},
                     .pendingNodeIds = {idOf("A")}};
    QCOMPARE(diagnoseEditTopology(copy.editSpectrum),
             std::optional<QString>("problem-paths-empty-shadowing-solution-flows"));
    const std::optional<WorkingCopy> repaired = repairProblemPathShadowing(copy);
    QVERIFY(repaired);
    QCOMPARE(repaired->editSpectrum.spectrum->problemPaths->size(), size_t(2));
    QVERIFY(!repaired->editSpectrum.spectrum->solutionFlows);
    // The baseline is repaired along with the edit copy; otherwise the two would differ in their
    // layout though no flow had been edited.
    QCOMPARE(repaired->remoteBaseline->spectrum->problemPaths->size(), size_t(2));
    QCOMPARE(repaired->pendingNodeIds, copy.pendingNodeIds);
    // A repaired copy has nothing left to repair, so a second call returns nothing instead of
    // another copy.
    QVERIFY(!repairProblemPathShadowing(*repaired));
  }

  void questionFlowsAreReconciled() {
    test::Tree t = parseTree("A");
    const Uuid content = Uuid::generate();
    t.node("A").problems.push_back(Problem{
        .content = ProblemContent{.id = content, .tempId = QStringLiteral("t-1")}, .contentId = content});
    SolutionFlow small, large, byTemp;
    small.scopeRefId = content.text();
    small.segments.resize(2);
    large.scopeRefId = content.text();
    large.segments.resize(5);
    // Both flows name the same question, so one must go: the flow with 5 segments stays and the
    // one with 2 is dropped.
    const auto kept = reconcileProblemFlows({small, large}, t.nodes);
    QCOMPARE(kept.size(), size_t(1));
    QCOMPARE(kept[0].id, large.id);
    byTemp.scopeRefId = QStringLiteral("t-1");
    byTemp.segments.resize(1);
    // The flow still names the question by its temporary id; the question has a content id by now,
    // so scopeRefId is rewritten to it.
    const auto repointed = reconcileProblemFlows({byTemp}, t.nodes);
    QCOMPARE(repointed[0].scopeRefId, content.text());
  }

  void serverMappingsReachTheQuestions() {
    test::Tree t = parseTree("A");
    const Uuid old = Uuid::generate(), mapped = Uuid::generate(), versioned = Uuid::generate();
    t.node("A").problems.push_back(
        Problem{.content = ProblemContent{.tempId = QStringLiteral(" t-1 ")}, .needUpdate = true});
    t.node("A").problems.push_back(
        Problem{.content = ProblemContent{.id = old}, .contentId = old, .needUpdate = true});
    std::vector<ServerNode> nodes = t.nodes;
    // A link with a blank temporary id is dropped, which leaves one entry of the two.
    const ProblemIdMapping mapping =
        problemIdMappingOf({ProblemIdLink{QStringLiteral(" t-1 "), mapped},
                            ProblemIdLink{QStringLiteral("  "), Uuid::generate()}});
    QCOMPARE(mapping.size(), size_t(1));
    // Both calls change nodes in place and reach different questions: the first finds its question
    // by temporary id, the second by content id, so old becomes versioned.
    applyProblemMapping(nodes, mapping);
    applyVersionMapping(nodes, {{old, versioned}});
    const Problem& first = nodes[0].problems[0];
    QCOMPARE(first.contentId, std::optional<Uuid>(mapped));
    QVERIFY(!first.content->tempId);
    QVERIFY(!first.needUpdate);
    const Problem& second = nodes[0].problems[1];
    QCOMPARE(second.contentId, std::optional<Uuid>(versioned));
    QCOMPARE(second.previousContentId, std::optional<Uuid>(old));
  }
};

QTEST_MAIN(TestSyncChecks)
#include "test_sync_checks.moc"
