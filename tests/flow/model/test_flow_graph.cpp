/*
 * Checks the functions that filter flow edges, lay segments out in steps and label them, on small
 * flows written as text: A>B is an edge, and a suffix such as /n or @k sets a property of a
 * segment. The helpers turn results back into similar text, so a row shows input and expectation
 * side by side. Dangling and duplicate edges are dropped before anything is counted, and labels
 * number the steps that remain once empty merge segments are gone. Further tests cover the stem
 * head, blank deltas, collapsing, new flows and scope titles.
 */
#include <QtTest>

#include "flow/model/flow_graph.h"
#include "flow/model/flow_steps.h"
#include "flow_fixtures.h"

using namespace vorlen;
using namespace vorlen::flow;
using namespace flow_fixtures;

namespace {

// "A|B C|D": steps separated by "|", the segments of a step in step order.
QString stepsText(const std::vector<FlowStep>& steps) {
  QStringList out;
  for (const FlowStep& step : steps) {
    QStringList names;
    for (const SolutionSegment* segment : step) names << QString(nameOf(segment->id));
    out << names.join(u' ');
  }
  return out.join(u'|');
}

// "A=第1步 B=补充叙述", in the segments' order.
QString labelsText(const SolutionFlow& flow) {
  QStringList out;
  for (const LabelledSegment& labelled : labelledSegments(flow)) {
    out << QString(nameOf(labelled.segment->id)) + u'=' + labelled.label;
  }
  return out.join(u' ');
}

// A segment without edges still appears, with the count 0. The order is the one in which the map
// yields its entries, so the expected texts fix that too.
QString degreesText(const IdMap<int>& degrees) {
  QStringList out;
  for (const auto& [id, count] : degrees) out << QString(nameOf(Uuid::fromText(id))) + QString::number(count);
  return out.join(u' ');
}

}  // namespace

// QtTest calls a slot ending in _data to fill the table for the slot named before the suffix,
// which then runs once per row. Columns are looked up by name at run time, so a renamed column
// must change in both slots.
class FlowGraphTest : public QObject {
  Q_OBJECT
 private slots:
  void keptEdgesAndDegrees() {
    // A dangling edge, a duplicate (its second type is lost) and a self-loop.
    const SolutionFlow flow = flowFrom("A B C", "A>>B A>Z A>B B>C C>C Y>A");
    // A>Z and Y>A go because Z and Y are no segments, and the second A>B goes because the pair is
    // taken. That leaves A with in-degree 0 and out-degree 1, and C with in-degree 2, as its
    // self-loop counts.
    const FlowGraphIndex index = FlowGraphIndex::build(flow.segments, flow.edges);
    QCOMPARE(edgesText(index.edges), QStringLiteral("A>>B B>C C>C"));
    QCOMPARE(degreesText(index.inDegree), QStringLiteral("A0 B1 C2"));
    QCOMPARE(degreesText(index.outDegree), QStringLiteral("A1 B1 C1"));
    QCOMPARE(edgesText(*index.incoming.find(idOf('C'))), QStringLiteral("B>C C>C"));
    QCOMPARE(edgesText(*index.outgoing.find(idOf('A'))), QStringLiteral("A>>B"));
    // An id that is no segment has no entry and gives null, so a lookup with an unchecked id must
    // be tested first.
    QVERIFY(index.outgoing.find(idOf('Z')) == nullptr);
    QCOMPARE(buildFlowGraphMaps(flow.segments, flow.edges).edges, index.edges);
  }

  void retypedEdges_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("expected");
    QTest::newRow("chain") << "A B C"
                           << "A>>B B>+C"
                           << "A>B B>C";
    QTest::newRow("fork") << "A B C"
                          << "A>B A>C"
                          << "A>>B A>>C";
    // A>C both leaves a fork and enters a merge. C has two incoming edges, so the edge takes the
    // merge type, while A>B, whose target has one, takes the branch type.
    QTest::newRow("merge wins over branch") << "A B C"
                                            << "A>C A>B B>C"
                                            << "A>+C A>>B B>+C";
    // Counting comes after filtering. If A>>B and A>Z counted, A would have three outgoing edges
    // and A>B would turn into a branch.
    QTest::newRow("duplicates and dangling edges dropped") << "A B"
                                                           << "A>B A>>B A>Z"
                                                           << "A>B";
  }
  void retypedEdges() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    const SolutionFlow flow = flowFrom(segments, edges);
    QTEST(edgesText(retypeFlowEdges(flow.segments, flow.edges)), "expected");
  }

  void cycles_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<bool>("cycle");
    QTest::newRow("chain") << "A B C"
                           << "A>B B>C" << false;
    // D is reached along two paths, so meeting a segment twice is not enough to report a cycle.
    QTest::newRow("diamond") << "A B C D"
                             << "A>B A>C B>D C>D" << false;
    QTest::newRow("self-loop") << "A B"
                               << "A>B B>B" << true;
    QTest::newRow("behind the head") << "A B C"
                                     << "A>B B>C C>B" << true;
    QTest::newRow("edge to a missing segment") << "A B"
                                               << "A>B B>Z" << false;
  }
  void cycles() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    const SolutionFlow flow = flowFrom(segments, edges);
    QTEST(flowGraphHasCycle(FlowGraphIndex::build(flow.segments, flow.edges)), "cycle");
  }

  void steps_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("steps");
    QTest::newRow("all narrative") << "A/n B/n"
                                   << "A>B"
                                   << "";
    QTest::newRow("shared key, no edges") << "A@k B@k C"
                                          << ""
                                          << "A B|C";
    // The step stands where its first segment is stored, so C joins A ahead of B although B is
    // stored before C.
    QTest::newRow("blank key is no key") << "A@k B@ C@k"
                                         << ""
                                         << "A C|B";
    QTest::newRow("branches share a level") << "A B@k C@k D"
                                            << "A>B A>C B>D C>D"
                                            << "A|B C|D";
    // C is one edge from A directly but two by way of B. The longer count decides; with the
    // shorter one C would be on the same level as B.
    QTest::newRow("longest path wins") << "A B C D"
                                       << "A>B B>C A>C C>D"
                                       << "A|B|C|D";
    // The longest path round B and C would grow without end, so the level count has to stop on a
    // cycle and still place both segments once.
    QTest::newRow("cycle behind the only head") << "A B C"
                                                << "A>B B>C C>B"
                                                << "A|B|C";
    QTest::newRow("no head starts at the first") << "A B"
                                                 << "A>B B>A"
                                                 << "A|B";
    // Z is no segment, so Z>C does not count and C is a head like A. Both are on level 0 in stored
    // order and B follows on level 1, hence A, C, B.
    QTest::newRow("dangling and duplicate edges change nothing") << "A B C"
                                                                 << "A>B A>B B>Z Z>C"
                                                                 << "A|C|B";
    QTest::newRow("narrative in the chain keeps its level") << "A B/n C"
                                                            << "A>B B>C"
                                                            << "A|C";
    // C is the only head and D follows it. No head leads to A and B, so they come last although
    // they are stored before C.
    QTest::newRow("unreached cycle follows in stored order") << "D A B C"
                                                             << "A>B B>A C>D"
                                                             << "C|D|A|B";
  }
  void steps() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    // The steps hold pointers into the flow, which is a temporary here. It lives until the whole
    // expression ends, so the text has to be made within that expression.
    QTEST(stepsText(computeFlowSteps(flowFrom(segments, edges))), "steps");
  }

  void labels_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("labels");
    // The scope goes through the table as an int, and labels() casts it back to the enum.
    const int problem = int(SolutionFlowScopeKind::problem);
    const int section = int(SolutionFlowScopeKind::section);
    QTest::newRow("narrative") << "A/n B/n"
                               << "" << problem << "A=补充叙述 B=补充叙述";
    // Both branches share step 2, and the number in brackets is the place within the step. A step
    // with one segment gets no brackets.
    QTest::newRow("branches") << "A B@k C@k"
                              << "A>B A>C" << problem << "A=第1步 B=第2步 (分支1) C=第2步 (分支2)";
    QTest::newRow("same key without edges") << "A@k B@k"
                                            << "" << problem << "A=第1步 (分支1) B=第1步 (分支2)";
    QTest::newRow("stem step takes no number") << "A/s B C"
                                               << "A>B B>C" << problem << "A=题干线索整理 B=第1步 C=第2步";
    // C has no incoming edge either, so A is not the only head and loses the stem title. The steps
    // are then A, C, B, which makes B the third.
    QTest::newRow("second head: no stem step") << "A/s B C"
                                               << "A>B" << problem << "A=第1步 B=第3步 C=第2步";
    QTest::newRow("section flows have none") << "A/s B"
                                             << "A>B" << section << "A=第1步 B=第2步";
    QTest::newRow("narrative stem is no stem") << "A/s/n B"
                                               << "A>B" << problem << "A=补充叙述 B=第1步";
    // Numbers come from the collapsed flow, so C is step 2. B is still listed, under a fallback
    // label, since it has no step.
    QTest::newRow("removed merge is unnamed") << "A B/m C"
                                              << "A>B B>C" << problem << "A=第1步 B=未命名环节 C=第2步";
    QTest::newRow("kept merge is numbered") << "A B/M C"
                                            << "A>B B>C" << problem << "A=第1步 B=第2步 C=第3步";
  }
  void labels() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    QFETCH(int, scope);
    QTEST(labelsText(flowFrom(segments, edges, SolutionFlowScopeKind(scope))), "labels");
  }

  void stemHead() {
    const SolutionFlow flow = flowFrom("A/s B", "A>B A>B");
    // Addresses are compared because the result points into the flow itself, and is valid only as
    // long as the flow's segments stay in place.
    QCOMPARE(findStemHeadSegment(flow), &flow.segments[0]);
    QVERIFY(isStemAnalysisHead(flow, flow.segments[0]));
    QVERIFY(!isStemAnalysisHead(flow, flow.segments[1]));
    // No segments, or none without an incoming edge, gives null. Unlike the step layout, this does
    // not fall back to the first segment.
    QVERIFY(!findStemHeadSegment(flowFrom("")));
    QVERIFY(!findStemHeadSegment(flowFrom("A B", "A>B B>A")));
    // An edge from a missing segment does not count against its target.
    QCOMPARE(findStemHeadSegment(flowFrom("A B", "Z>A A>B"))->id, idOf('A'));
    // The stored key decides, untrimmed.
    SolutionFlow padded = flowFrom("A B", "A>B");
    // The leading blank stops the prefix from matching, even though segmentStepKey trims the keys
    // it returns.
    padded.segments[0].stepKey = QStringLiteral(" stem-analysis:x");
    QVERIFY(!isStemAnalysisHead(padded, padded.segments[0]));
    QVERIFY(isStemAnalysisKey(newStemAnalysisKey()));
    // The prefix "stem-analysis:" has 14 characters, and what follows it must parse as an id.
    QVERIFY(Uuid::parse(newStemAnalysisKey().mid(14)));
  }

  void stepKeys() {
    // A missing or blank key falls back to the segment's id, so blank keys do not group segments
    // together. Other keys are trimmed, so " k " and "k" mean the same step.
    SolutionSegment segment = segmentFrom(QStringLiteral("A"));
    QCOMPARE(segmentStepKey(segment), idOf('A').text());
    segment.stepKey = QStringLiteral("  ");
    QCOMPARE(segmentStepKey(segment), idOf('A').text());
    segment.stepKey = QStringLiteral(" k ");
    QCOMPARE(segmentStepKey(segment), QStringLiteral("k"));
  }

  void blankDelta_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "  \n" << true;
    QTest::newRow("empty list") << "[]" << true;
    QTest::newRow("only newlines") << R"([{"insert":"\n\n"},{"insert":" \n"}])" << true;
    QTest::newRow("ops object") << R"({"ops":[{"insert":"\n"}]})" << true;
    // Retain and delete insert nothing, so a delta made of them alone is blank.
    QTest::newRow("retain and delete") << R"([{"retain":3},{"delete":1}])" << true;
    QTest::newRow("text") << R"([{"insert":"a\n"}])" << false;
    QTest::newRow("embed") << R"([{"insert":{"image":"x"}}])" << false;
    // From here on the text does not have the shape of a delta. It counts as not blank, which
    // keeps a segment holding it from being taken for an empty merge and removed from the view.
    QTest::newRow("non-object item") << R"([1])" << false;
    QTest::newRow("not JSON") << "推导" << false;
    QTest::newRow("other object") << R"({"a":1})" << false;
    QTest::newRow("nested past the depth bound") << QString(600, u'[') + QString(600, u']') << false;
  }
  void blankDelta() {
    QFETCH(QString, text);
    QTEST(isBlankDeltaJson(text), "blank");
  }

  void emptyMergeSegments() {
    SolutionSegment merge = segmentFrom(QStringLiteral("A/m"));
    QVERIFY(isEmptyMergeSegment(merge));
    merge.narrativeDelta = QStringLiteral(R"({"ops":[{"insert":"\n"}]})");
    QVERIFY(isEmptyMergeSegment(merge));
    merge.propositionIds = std::vector<Uuid>{};
    QVERIFY(isEmptyMergeSegment(merge));
    // Each variant from here on copies the empty merge and changes one property, so a failure
    // points at that property.
    SolutionSegment undecodable = merge;
    undecodable.outputDelta = QStringLiteral("[{");
    QVERIFY(!isEmptyMergeSegment(undecodable));
    SolutionSegment listed = merge;
    listed.propositionIds = std::vector<Uuid>{idOf('Z')};
    QVERIFY(!isEmptyMergeSegment(listed));
    SolutionSegment claimed = merge;
    // A claim counts as content even without stages.
    claimed.matchClaims.push_back(SolutionMatchClaim{.stages = {}});
    QVERIFY(!isEmptyMergeSegment(claimed));
    SolutionSegment branch = merge;
    branch.role = SolutionSegmentRole::branch;
    QVERIFY(!isEmptyMergeSegment(branch));
  }

  void collapse_data() {
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("keptSegments");
    QTest::addColumn<QString>("keptEdges");
    QTest::newRow("one merge") << "A B/m C"
                               << "A>B B>+C"
                               << "A C"
                               << "A>C";
    QTest::newRow("chain of merges") << "A B/m C/m D"
                                     << "A>B B>C C>D"
                                     << "A D"
                                     << "A>D";
    // Each source is joined to each target, so two edges in and two out give 2 x 2 = 4 edges,
    // grouped by source.
    QTest::newRow("fan in and out") << "A B C/m D E"
                                    << "A>C B>C C>D C>E"
                                    << "A B D E"
                                    << "A>D A>E B>D B>E";
    // The path through B would give a second edge from A to C. The direct edge is taken first and
    // keeps its type, and the later one is dropped as a duplicate.
    QTest::newRow("own edges kept with their types first") << "A B/m C"
                                                           << "A>>C A>B B>C"
                                                           << "A C"
                                                           << "A>>C";
    // Joining the two ends around B would give A>A, which is left out.
    QTest::newRow("no self-loop through a merge") << "A B/m"
                                                  << "A>B B>A"
                                                  << "A"
                                                  << "";
    QTest::newRow("dangling edges dropped") << "A B/m C"
                                            << "A>B B>C C>Z Z>A"
                                            << "A C"
                                            << "A>C";
    // B and C lead to each other, so the walk has to remember the merges it has passed or it would
    // not end.
    QTest::newRow("loop of merges") << "A B/m C/m D"
                                    << "A>B B>C C>B C>D"
                                    << "A D"
                                    << "A>D";
  }
  void collapse() {
    QFETCH(QString, segments);
    QFETCH(QString, edges);
    const SolutionFlow flow = flowFrom(segments, edges);
    const std::optional<SolutionFlow> collapsed = collapseEmptyMergeSegments(flow);
    QVERIFY(collapsed);
    QTEST(segmentsText(collapsed->segments), "keptSegments");
    QTEST(edgesText(collapsed->edges), "keptEdges");
    QCOMPARE(collapsed->id, flow.id);
    QCOMPARE(collapsed->scopeRefId, flow.scopeRefId);
  }

  // An empty result means that there was nothing to remove, and the caller goes on with the flow
  // it has. B/M is a merge with content, so it stays.
  void collapseWithoutEmptyMergesChangesNothing() {
    QVERIFY(!collapseEmptyMergeSegments(flowFrom("A B/M C", "A>B B>C")));
    QVERIFY(!collapseEmptyMergeSegments(flowFrom("")));
  }

  void newFlows() {
    const SolutionFlow question = newSolutionFlow(SolutionFlowScopeKind::problem, QStringLiteral("p1"));
    QCOMPARE(question.scopeRefId, QStringLiteral("p1"));
    QCOMPARE(question.segments.size(), size_t(1));
    const SolutionSegment& stem = question.segments.front();
    QCOMPARE(stem.role, SolutionSegmentRole::main);
    QCOMPARE(stem.type, SolutionSegmentType::logical);
    QVERIFY(isStemAnalysisHead(question, stem));
    QVERIFY(question.edges.empty() && question.refs.empty() && !question.propositionLedger);
    // New flows have random ids, so read the labels themselves: a name of "=" would cut the text apart.
    QCOMPARE(labelledSegments(question).front().label, QStringLiteral("题干线索整理"));

    const SolutionFlow section = newSolutionFlow(SolutionFlowScopeKind::section, QStringLiteral("n1"));
    // The key of a section flow's first segment is a bare id without the stem prefix, so the
    // segment is numbered like any other step.
    QVERIFY(Uuid::parse(*section.segments.front().stepKey));
    QVERIFY(section.id != question.id);
    QCOMPARE(labelledSegments(section).front().label, QStringLiteral("第1步"));
  }

  void scopeTitles_data() {
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("scopeRefId");
    QTest::addColumn<QString>("nodeTitle");
    QTest::addColumn<QString>("title");
    const int problem = int(SolutionFlowScopeKind::problem);
    const int section = int(SolutionFlowScopeKind::section);
    QTest::newRow("section") << section << "x"
                             << "  函数  "
                             << "函数";
    QTest::newRow("section with a blank title") << section << "x"
                                                << "   "
                                                << "精讲环节";
    QTest::newRow("named question by content id") << problem << "00000000-0000-4000-8000-000000000001"
                                                  << ""
                                                  << "例题";
    // The stored id is trimmed before the match. This question's name is blank, so the title is
    // built from its position, counted from 1.
    QTest::newRow("second question by content's id, blank name")
        << problem << " 00000000-0000-4000-8000-000000000002 "
        << ""
        << "题目 2";
    QTest::newRow("by trimmed temporary id") << problem << "tmp-3"
                                             << ""
                                             << "第三题";
    // Without a match the stored text comes back as it is, blanks included.
    QTest::newRow("no match keeps the stored id") << problem << " other "
                                                  << ""
                                                  << " other ";
  }
  void scopeTitles() {
    QFETCH(int, scope);
    QFETCH(QString, scopeRefId);
    QFETCH(QString, nodeTitle);
    // The three questions each carry a different kind of id: a content id on the question, the id
    // of its content, and a temporary id with blanks around it.
    ServerNode node{.childrenIds = {}, .title = nodeTitle, .problems = {}};
    node.problems.push_back(Problem{.name = QStringLiteral(" 例题 "),
                                    .contentId = Uuid::fromText(u"00000000-0000-4000-8000-000000000001")});
    node.problems.push_back(
        Problem{.name = QStringLiteral("  "),
                .content = ProblemContent{.id = Uuid::fromText(u"00000000-0000-4000-8000-000000000002"),
                                          .content = {},
                                          .answer = {},
                                          .cosIndexes = {}}});
    node.problems.push_back(
        Problem{.name = QStringLiteral("第三题"),
                .content = ProblemContent{
                    .content = {}, .answer = {}, .cosIndexes = {}, .tempId = QStringLiteral(" tmp-3 ")}});
    const SolutionFlow flow{.scopeKind = SolutionFlowScopeKind(scope),
                            .scopeRefId = scopeRefId,
                            .segments = {},
                            .edges = {},
                            .refs = {}};
    QTEST(flowScopeTitle(flow, node), "title");
  }

  void rawProblemIds() {
    // A question without an id gives an empty result, and a temporary id made of blanks counts as
    // none.
    QVERIFY(!problemRawId(Problem{}));
    const Problem blankTemp{
        .content =
            ProblemContent{.content = {}, .answer = {}, .cosIndexes = {}, .tempId = QStringLiteral("  ")}};
    QVERIFY(!problemRawId(blankTemp));
  }
};
QTEST_GUILESS_MAIN(FlowGraphTest)
#include "test_flow_graph.moc"
