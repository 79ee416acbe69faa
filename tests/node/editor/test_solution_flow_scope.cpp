// Which flow the flow editor opens for a question and where it came from, the state it starts from, and
// the place in the flow a locate event points at.
#include <QTest>

#include "node/editor/solution_flow_scope.h"
#include "richtext/delta_json.h"
#include "runtime/errors.h"

using namespace vorlen;
using node_editor::SolutionFlowDraftSourceKind;

namespace {

const QString kServerId = QStringLiteral("7a1b2c3d-0000-4000-8000-000000000001");
const QString kTempId = QStringLiteral("temp-q1");

SolutionFlow flowOf(const QString& ref, int segments,
                    SolutionFlowScopeKind kind = SolutionFlowScopeKind::problem, const QString& text = {}) {
  SolutionFlow flow;
  flow.scopeKind = kind;
  flow.scopeRefId = ref;
  for (int i = 0; i < segments; ++i) {
    SolutionSegment segment;
    segment.derivationDelta =
        richtext::plainTextToDeltaJson(text.isEmpty() ? QStringLiteral("步骤%1").arg(i) : text);
    flow.segments.push_back(segment);
  }
  return flow;
}

spectrum::ProblemIdMapping tempToServer() {
  spectrum::ProblemIdMapping mapping;
  mapping.insert(kTempId, Uuid::parse(kServerId).value());
  return mapping;
}

using Flows = std::vector<SolutionFlow>;
using OptionalFlows = std::optional<Flows>;

}  // namespace

Q_DECLARE_METATYPE(OptionalFlows)
Q_DECLARE_METATYPE(Flows)

class TestSolutionFlowScope : public QObject {
  Q_OBJECT
 private slots:
  void sourceOrder_data() {
    QTest::addColumn<OptionalFlows>("session");
    QTest::addColumn<Flows>("fallback");
    QTest::addColumn<OptionalFlows>("preview");
    QTest::addColumn<OptionalFlows>("global");
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("segments");
    const Flows none;
    QTest::newRow("a session draft beats the saved flow")
        << OptionalFlows(Flows{flowOf(kServerId, 1)}) << none << OptionalFlows()
        << OptionalFlows(Flows{flowOf(kServerId, 3)}) << false
        << int(SolutionFlowDraftSourceKind::sessionDrafts) << 1;
    QTest::newRow("the draft scope before a preview")
        << OptionalFlows() << Flows{flowOf(kServerId, 2)} << OptionalFlows(Flows{flowOf(kServerId, 4)})
        << OptionalFlows() << false << int(SolutionFlowDraftSourceKind::fallbackDrafts) << 2;
    QTest::newRow("a preview before the working copy")
        << OptionalFlows(Flows{}) << none << OptionalFlows(Flows{flowOf(kServerId, 4)})
        << OptionalFlows(Flows{flowOf(kServerId, 1)}) << false
        << int(SolutionFlowDraftSourceKind::previewFlowSource) << 4;
    QTest::newRow("the alias with more segments")
        << OptionalFlows() << Flows{flowOf(kServerId, 1), flowOf(kTempId, 2)} << OptionalFlows()
        << OptionalFlows() << true << int(SolutionFlowDraftSourceKind::fallbackDrafts) << 2;
    QTest::newRow("equal counts: the first alias")
        << OptionalFlows()
        << Flows{flowOf(kTempId, 2, SolutionFlowScopeKind::problem, QStringLiteral("临时")),
                 flowOf(kServerId, 2)}
        << OptionalFlows() << OptionalFlows() << true << int(SolutionFlowDraftSourceKind::fallbackDrafts)
        << 2;
    QTest::newRow("an alias needs the mapping")
        << OptionalFlows() << Flows{flowOf(kTempId, 2)} << OptionalFlows() << OptionalFlows() << false
        << int(SolutionFlowDraftSourceKind::none) << 0;
    QTest::newRow("a lecture flow is no question's")
        << OptionalFlows() << Flows{flowOf(kServerId, 2, SolutionFlowScopeKind::section)} << OptionalFlows()
        << OptionalFlows() << false << int(SolutionFlowDraftSourceKind::none) << 0;
  }
  void sourceOrder() {
    QFETCH(OptionalFlows, session);
    QFETCH(Flows, fallback);
    QFETCH(OptionalFlows, preview);
    QFETCH(OptionalFlows, global);
    QFETCH(bool, mapped);
    QFETCH(int, kind);
    QFETCH(int, segments);
    const auto mapping = mapped ? std::optional(tempToServer()) : std::nullopt;
    const auto source = node_editor::resolveSolutionFlowDraftSource(
        fallback, global, nullptr, preview, mapping, SolutionFlowScopeKind::problem, kServerId, session);
    QCOMPARE(int(source.kind), kind);
    QCOMPARE(source.flow.has_value(), kind != int(SolutionFlowDraftSourceKind::none));
    if (source.flow) QCOMPARE(int(source.flow->segments.size()), segments);
    if (QByteArray(QTest::currentDataTag()) == "equal counts: the first alias")
      QCOMPARE(source.flow->scopeRefId, kServerId);
  }

  // A node whose only question has no flow of its own opens the flow kept under the node's id.
  void aFlowKeptUnderTheNode() {
    ServerNode node;
    Problem question;
    question.contentId = Uuid::parse(kServerId);
    node.problems = {question};
    const Flows flows{flowOf(node.id.text(), 3)};
    const auto found =
        node_editor::resolveSolutionFlowDraftSource(flows, std::nullopt, &node, std::nullopt, std::nullopt,
                                                    SolutionFlowScopeKind::problem, kServerId, std::nullopt);
    QCOMPARE(found.kind, SolutionFlowDraftSourceKind::fallbackDrafts);
    QCOMPARE(found.flow->scopeRefId, node.id.text());
    const auto without =
        node_editor::resolveSolutionFlowDraftSource(flows, std::nullopt, nullptr, std::nullopt, std::nullopt,
                                                    SolutionFlowScopeKind::problem, kServerId, std::nullopt);
    QCOMPARE(without.kind, SolutionFlowDraftSourceKind::none);
  }

  // With a draft in the scope the state holds a copy of it; without, the request's flow.
  void theFlowState() {
    node_editor::SolutionFlowScopeRequest request;
    request.scopeRefId = kServerId;
    request.globalFlows = Flows{flowOf(kServerId, 3)};
    Flows scope{flowOf(QStringLiteral(" ") + kServerId, 1)};
    auto state = node_editor::makeFlowState({}, {QStringLiteral("e1")}, request, scope);
    QVERIFY(state.hasDraft);
    QCOMPARE(int(state.flow->segments.size()), 1);
    state.flow->segments.clear();
    QCOMPARE(int(scope[0].segments.size()), 1);
    const auto fresh = node_editor::makeFlowState({}, {}, request, {});
    QVERIFY(!fresh.hasDraft);
    QCOMPARE(int(fresh.flow->segments.size()), 3);
  }

  void theLocateTarget() {
    SolutionFlow flow = flowOf(kServerId, 3);
    flow.segments[1].derivationDelta =
        richtext::plainTextToDeltaJson(QStringLiteral("由牛顿第二定律得加速度"));
    flow.segments[2].narrativeDelta = richtext::plainTextToDeltaJson(QStringLiteral("加速度的方向"));
    flow.segments[0].outputDelta = QStringLiteral("not a delta");
    const auto quote = [](const QString& field, const QString& text) {
      return values::ModerationHitLocator::of(field, text, {});
    };
    using Focus = values::SolutionFlowLocateFocus;

    // The quote found in the section the path names.
    auto found = node_editor::makeLocateRequest(
        {}, flow, quote(QStringLiteral("solutionFlow.derivation"), "加速度"), std::nullopt, std::nullopt);
    QCOMPARE(found.target->segmentId, std::optional(flow.segments[1].id));
    QCOMPARE(found.target->fieldPath, QStringLiteral("solutionFlow.derivation"));
    QVERIFY(found.locator);
    // Without a section every text field, narrative first: the unreadable output is skipped.
    auto anywhere = node_editor::makeLocateRequest({}, flow, quote(QStringLiteral("solutionFlow"), "方向"),
                                                   std::nullopt, std::nullopt);
    QCOMPARE(anywhere.target->segmentId, std::optional(flow.segments[2].id));
    // A target with a segment is not searched again.
    const Focus given{flow.segments[0].id, std::nullopt, QStringLiteral("solutionFlow.derivation")};
    auto kept = node_editor::makeLocateRequest({}, flow, quote(QStringLiteral("derivation"), "加速度"), given,
                                               std::nullopt);
    QCOMPARE(kept.target->segmentId, std::optional(flow.segments[0].id));
    // Not found: the field path alone; "media" is the question's media.
    auto media = node_editor::makeLocateRequest({}, flow, quote(QStringLiteral("media"), "没有的话"),
                                                std::nullopt, std::nullopt);
    QVERIFY(!media.target->segmentId);
    QCOMPARE(media.target->fieldPath, QStringLiteral("problem.media"));
    // No evidence and a blank path: no target, and the locator goes too.
    auto nothing = node_editor::makeLocateRequest(
        {}, flow, values::ModerationHitLocator::of(QStringLiteral(" "), {}, {}), std::nullopt, std::nullopt);
    QVERIFY(!nothing.target);
    QVERIFY(!nothing.locator);
    QVERIFY(nothing.flow);
  }

  // A flow whose scope kind the protocol does not know is refused as a whole.
  void anUnknownScopeKindFailsTheRead() {
    const Json json =
        parseJson(R"({"scopeKind": "chapter", "scopeRefId": "x", "segments": [], "edges": [], "refs": []})");
    try {
      SolutionFlow::fromJson(json);
      QFAIL("read");
    } catch (const ArgumentError& error) {
      QCOMPARE(error.message(),
               QStringLiteral("Value \"chapter\" cannot be converted to \"SolutionFlowScopeKind\""));
    }
  }
};

QTEST_MAIN(TestSolutionFlowScope)
#include "test_solution_flow_scope.moc"
