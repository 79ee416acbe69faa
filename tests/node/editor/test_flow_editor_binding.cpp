#include <QtTest>

#include "flow_fixtures.h"
#include "node/editor/flow_editor_binding.h"

using namespace vorlen;
using namespace vorlen::node_editor;
using namespace flow_fixtures;

namespace {

SolutionFlow flowOf(const QString& scopeRefId, const QString& segments, const QString& edges = {},
                    SolutionFlowScopeKind kind = SolutionFlowScopeKind::problem) {
  SolutionFlow flow = flowFrom(segments, edges, kind);
  flow.scopeRefId = scopeRefId;
  return flow;
}

QString degreesText(const flow::IdMap<int>& degrees) {
  QStringList parts;
  for (const auto& [id, count] : degrees)
    parts << QString(nameOf(Uuid::fromText(id))) + QString::number(count);
  return parts.join(u' ');
}

}  // namespace

class FlowEditorBindingTest : public QObject {
  Q_OBJECT
 private slots:
  // Each column says whether that list holds a flow of the scope (with a segment naming the list).
  void theFirstListWithTheScopeWins_data() {
    QTest::addColumn<QString>("lists");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("segment");
    QTest::newRow("session draft over the document")
        << "S..D" << int(SolutionFlowDraftSourceKind::sessionDrafts) << "S";
    QTest::newRow("scope draft") << ".F.D" << int(SolutionFlowDraftSourceKind::fallbackDrafts) << "F";
    QTest::newRow("resolver") << "..R." << int(SolutionFlowDraftSourceKind::previewFlowSource) << "R";
    QTest::newRow("document") << "...D" << int(SolutionFlowDraftSourceKind::globalFlows) << "D";
    QTest::newRow("nowhere") << "...." << int(SolutionFlowDraftSourceKind::none) << "";
  }
  void theFirstListWithTheScopeWins() {
    QFETCH(QString, lists);
    QFETCH(int, source);
    QFETCH(QString, segment);
    const auto listFor = [&](int at) {
      std::vector<SolutionFlow> flows{flowOf(QStringLiteral("other"), QStringLiteral("Z"))};
      if (lists.at(at) != u'.') flows.push_back(flowOf(QStringLiteral("q1"), QString(lists.at(at))));
      return flows;
    };
    FlowEditorContextInput input{.scopeKind = SolutionFlowScopeKind::problem,
                                 .scopeRefId = QStringLiteral(" q1 ")};
    input.sessionDrafts = listFor(0);
    input.scopeDrafts = listFor(1);
    input.resolverFlows = listFor(2);
    input.documentFlows = listFor(3);
    const FlowEditorContext context = resolveFlowEditorScope(input);
    QCOMPARE(int(context.source), source);
    if (segment.isEmpty()) {
      QVERIFY(!context.flow && !context.check && !context.stepLabels);
      QVERIFY(context.inDegree.empty() && context.outDegree.empty());
      QVERIFY(!context.hasSegments());
    } else {
      QCOMPARE(segmentsText(context.flow->segments), segment);
      QVERIFY(context.check && context.stepLabels);
    }
  }

  void theAliasWithMoreSegmentsWinsAndTheFirstOnATie_data() {
    QTest::addColumn<QString>("underTemp");
    QTest::addColumn<QString>("underServer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("more segments under the server id") << "A"
                                                       << "B C"
                                                       << "B C";
    QTest::newRow("a tie: the first alias") << "A"
                                            << "B"
                                            << "A";
  }
  void theAliasWithMoreSegmentsWinsAndTheFirstOnATie() {
    QFETCH(QString, underTemp);
    QFETCH(QString, underServer);
    QFETCH(QString, shown);
    const Uuid server = Uuid::fromText(u"5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e21"_qs);
    FlowEditorContextInput input{.scopeKind = SolutionFlowScopeKind::problem,
                                 .scopeRefId = QStringLiteral("tmp-1")};
    input.problemIdMapping.insert(QStringLiteral("tmp-1"), server);
    input.documentFlows =
        std::vector{flowOf(QStringLiteral("tmp-1"), underTemp), flowOf(server.text(), underServer)};
    QCOMPARE(segmentsText(resolveFlowEditorScope(input).flow->segments), shown);
  }

  void degreesCountRepeatedEdgesAndKnownEnds() {
    // A→B twice, and an edge to a segment the flow does not hold.
    const SolutionFlow flow =
        flowOf(QStringLiteral("q1"), QStringLiteral("A B C"), QStringLiteral("A>B A>B B>C C>Z"));
    const auto [in, out] = flowDegreeMaps(flow);
    QCOMPARE(degreesText(in), u"A0 B2 C1"_qs);
    QCOMPARE(degreesText(out), u"A2 B1 C1"_qs);
    FlowEditorContextInput input{.scopeKind = SolutionFlowScopeKind::problem,
                                 .scopeRefId = QStringLiteral("q1")};
    input.documentFlows = std::vector{flow};
    const FlowEditorContext context = resolveFlowEditorScope(input);
    QCOMPARE(degreesText(context.inDegree), u"A0 B2 C1"_qs);
    QCOMPARE(context.stepLabels->find(idOf(u'B'))->trimmed(), u"第2步"_qs);
  }

  void theShownFlowIsTheViewFormWithItsCheck() {
    // An empty merge between two steps goes; the check sees the children it is given.
    FlowEditorContextInput input{.scopeKind = SolutionFlowScopeKind::section,
                                 .scopeRefId = QStringLiteral("s1")};
    input.documentFlows = std::vector{flowOf(QStringLiteral("s1"), QStringLiteral("A M/m B"),
                                             QStringLiteral("A>M M>B"), SolutionFlowScopeKind::section)};
    input.childIds = flow::IdSet{};
    const FlowEditorContext context = resolveFlowEditorScope(input);
    QCOMPARE(segmentsText(context.flow->segments), u"A B"_qs);
    QCOMPARE(edgesText(context.flow->edges), u"A>B"_qs);
    QVERIFY(!context.check->report.warnings.empty());
    // A question's flow is not found under a section of the same id.
    input.scopeKind = SolutionFlowScopeKind::problem;
    QVERIFY(!resolveFlowEditorScope(input).flow);
  }

  void aResolverWithoutLiveSourceKeepsTheSessionOut() {
    node_sessions::NodeEmbedContext editable;
    QVERIFY(flowEditorUsesSessionDrafts(editable));
    node_sessions::NodeEmbedContext readOnly;
    readOnly.readOnly = true;
    QVERIFY(!flowEditorUsesSessionDrafts(readOnly));
    node_sessions::NodeEmbedContext resolved;
    resolved.solutionFlowResolver = std::make_shared<node_sessions::EmbedSolutionFlowResolver>();
    QVERIFY(!flowEditorUsesSessionDrafts(resolved));
  }
};

QTEST_MAIN(FlowEditorBindingTest)
#include "test_flow_editor_binding.moc"
