// Where an issue points in the working document: resolution by question, flow scope and node, the
// clamped question, a marker's location, and the moderation issue rows built from the markers.
#include <QTest>

#include "library/moderation_issue_rows.h"
#include "spectrum/document/issue_locate_target.h"
#include "tree_fixture.h"

using namespace vorlen;
using namespace vorlen::spectrum;
using library::ModerationIssueLocateConfidence;
using test::idOf;

namespace {

// kC1 and kC3 belong to B's first and third questions. kGone is on no node and no question, and
// serves for both kinds of missing target.
const Uuid kC1 = Uuid::fromText(u"5d0c6a1e-0000-4c5d-9e8f-000000000001");
const Uuid kC3 = Uuid::fromText(u"5d0c6a1e-0000-4c5d-9e8f-000000000003");
const Uuid kGone = Uuid::fromText(u"5d0c6a1e-0000-4c5d-9e8f-0000000000ff");

// A(B C) s:L; B holds three questions: by contentId, by a temporary id only, by its content's id.
EditMindmapState fixture() {
  test::Tree tree = test::parseTree(QStringLiteral("A(B C) s:L"));
  ServerNode& b = tree.node(QStringLiteral("B"));
  Problem first;
  first.contentId = kC1;
  Problem temporary;
  temporary.content = ProblemContent{};
  // Stored with spaces around it on purpose: the target asks for "temp-9", so the match works only
  // if the stored id is trimmed too.
  temporary.content->tempId = QStringLiteral(" temp-9 ");
  Problem third;
  third.content = ProblemContent{};
  // Only the content's own id is set here and contentId stays empty, so this question is found
  // only if the lookup also tries that second id.
  third.content->id = kC3;
  b.problems = {first, temporary, third};
  // A rich-text title holding nothing but spaces and a line break. It is not an empty string, yet
  // the node must count as untitled.
  tree.node(QStringLiteral("C")).title = QStringLiteral("[{\"insert\":\"  \\n\"}]");
  EditMindmapState state = test::stateOf(tree);
  auto spectrum = std::make_shared<Spectrum>();
  spectrum->id = 12;
  state.spectrum = spectrum;
  return state;
}

// One row's target and its expected result. An unset problemIndex means the node itself is meant,
// which differs from 0, its first question.
struct Case {
  values::ModerationIssueLocateTarget target;
  QString node;  // empty: nothing found
  std::optional<int> problemIndex;
};

}  // namespace

// Lets Case be a test column. The macro specialises a Qt template, so it must stand at global
// scope, outside the unnamed namespace and after the complete type.
Q_DECLARE_METATYPE(Case)

class TestIssueLocateTarget : public QObject {
  Q_OBJECT
 private slots:
  // The rows fix the order: content id, then flow scope, then node id, with each part that finds
  // nothing passing on to the next. With node A and kC3 together the answer is B, question 2; with
  // node A and kGone it falls back to A with no question.
  void resolvesInThePartsOrder_data() {
    QTest::addColumn<Case>("c");
    using T = values::ModerationIssueLocateTarget;
    const auto problem = SolutionFlowScopeKind::problem;
    const auto section = SolutionFlowScopeKind::section;
    QTest::newRow("content id") << Case{T{.spectrumId = 12, .problemContentId = kC1}, "B", 0};
    QTest::newRow("content's own id") << Case{T{.spectrumId = 12, .problemContentId = kC3}, "B", 2};
    QTest::newRow("content wins over node")
        << Case{T{.spectrumId = 12, .nodeId = idOf("A"), .problemContentId = kC3}, "B", 2};
    QTest::newRow("content gone, node kept")
        << Case{T{.spectrumId = 12, .nodeId = idOf("A"), .problemContentId = kGone}, "A", std::nullopt};
    QTest::newRow("problem scope by temporary id")
        << Case{T{.spectrumId = 12, .scopeKind = problem, .scopeRefId = QStringLiteral("temp-9")}, "B", 1};
    QTest::newRow("problem scope trimmed")
        << Case{T{.spectrumId = 12, .scopeKind = problem, .scopeRefId = u" "_qs + kC1.text()}, "B", 0};
    QTest::newRow("section scope") << Case{
        T{.spectrumId = 12, .scopeKind = section, .scopeRefId = idOf("L").text()}, "L", std::nullopt};
    // "x" is no node's id, so the scope finds nothing and the node id decides.
    QTest::newRow("scope unknown, node kept")
        << Case{T{.spectrumId = 12, .nodeId = idOf("C"), .scopeKind = section, .scopeRefId = u"x"_qs}, "C",
                std::nullopt};
    QTest::newRow("node gone") << Case{T{.spectrumId = 12, .nodeId = kGone}, QString(), std::nullopt};
    QTest::newRow("nothing") << Case{T{.spectrumId = 12}, QString(), std::nullopt};
  }
  void resolvesInThePartsOrder() {
    QFETCH(Case, c);
    const EditMindmapState state = fixture();
    const auto resolved = resolveLocateTarget(state, c.target);
    // An empty name means the row expects no result; the early return keeps the checks below from
    // reading an empty optional.
    if (c.node.isEmpty()) {
      QVERIFY(!resolved);
      return;
    }
    QVERIFY(resolved);
    QCOMPARE(resolved->node->id, idOf(c.node));
    // The node as the working document holds it, not a copy.
    QCOMPARE(resolved->node, state.nodeById(idOf(c.node)));
    QCOMPARE(resolved->problemIndex, c.problemIndex);
  }

  // B has three questions, so 7 becomes 2 and -1 becomes 0. A was given none and still yields 0,
  // so the result is not proof that a question exists there. An unset index stays unset and is not
  // turned into 0.
  void clampsTheQuestion() {
    const EditMindmapState state = fixture();
    const ServerNode& b = *state.nodeById(idOf("B"));
    QCOMPARE(clampedProblemIndex(b, 7), std::optional(2));
    QCOMPARE(clampedProblemIndex(b, -1), std::optional(0));
    QCOMPARE(clampedProblemIndex(*state.nodeById(idOf("A")), 3), std::optional(0));
    QCOMPARE(clampedProblemIndex(b, std::nullopt), std::nullopt);
  }

  void locatesMarkers() {
    const EditMindmapState state = fixture();
    ViolationMarker byNode{.nodeId = idOf("B"), .problemContentId = kC3, .field = u"content"_qs};
    // With a node id present the content id only picks the question inside that node: kC3 is B's
    // third, hence index 2.
    MarkerLocation at = locateViolationMarker(state, byNode);
    QCOMPARE(at.nodeId, std::optional(idOf("B")));
    QCOMPARE(at.nodeName, std::optional(u"B"_qs));
    QCOMPARE(at.problemIndex, std::optional(2));
    // A node gone keeps its id but has no name or question.
    at = locateViolationMarker(state, ViolationMarker{.nodeId = kGone, .problemContentId = kC1});
    // kC1 does exist, on B, but the marker names another node. The lookup does not move on to B,
    // unlike resolveLocateTarget, which tries the content first.
    QCOMPARE(at.nodeId, std::optional(kGone));
    QVERIFY(!at.nodeName && !at.problemIndex);
    // By the content alone; an untitled node is named as such.
    at = locateViolationMarker(state, ViolationMarker{.problemContentId = kC1});
    QCOMPARE(at.nodeId, std::optional(idOf("B")));
    QCOMPARE(at.problemIndex, std::optional(0));
    QCOMPARE(nodeDisplayName(*state.nodeById(idOf("C"))), u"未命名节点"_qs);
    // With neither a node nor a content id the field name alone locates nothing, so all three
    // parts stay empty.
    at = locateViolationMarker(state, ViolationMarker{.field = u"description"_qs});
    QVERIFY(!at.nodeId && !at.nodeName && !at.problemIndex);
  }

  void buildsModerationRows() {
    EditMindmapState state = fixture();
    state.violationMarkers = {
        ViolationMarker{.nodeId = idOf("B"),
                        .problemContentId = kC3,
                        .field = u"content"_qs,
                        .label = u"广告"_qs,
                        .subLabel = u"引流"_qs,
                        .fieldLabel = u"题干"_qs,
                        .keywords = std::vector<QString>{u"微信"_qs, u" "_qs, u"加群"_qs},
                        .quote = u"加微信"_qs},
        ViolationMarker{.field = u"tags"_qs, .label = u"标签"_qs},
        ViolationMarker{
            .field = u"themeImage"_qs, .mediaType = u"image/png"_qs, .assetKey = u"cos://t.png"_qs},
        ViolationMarker{.field = u"description"_qs, .confidence = u"nodeOnly"_qs},
    };
    const std::vector<library::ModerationIssueRow> rows = library::buildModerationIssueRows(state);
    // Four markers go in and three rows come out: the one for "tags" gets none. From there on row
    // and marker positions differ, so rows[1] is the cover's marker and rows[2] the description's.
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(rows[0].title, u"节点：B"_qs);
    // The index is zero-based and the text counts from one, so index 2 reads "题目 3".
    QCOMPARE(rows[0].detail, u"题目 3 · 题干"_qs);
    // The blank keyword is dropped before joining; otherwise there would be an empty entry between
    // the two words.
    QCOMPARE(rows[0].summary, u"广告 - 引流；命中：微信、加群"_qs);
    QCOMPARE(rows[0].confidence, ModerationIssueLocateConfidence::field);
    QVERIFY(rows[0].target);
    QCOMPARE(rows[0].target->spectrumId, 12);
    QCOMPARE(rows[0].target->nodeId, std::optional(idOf("B")));
    QCOMPARE(rows[0].target->problemContentId, std::optional(kC3));
    QCOMPARE(rows[0].target->fieldPath, std::optional(u"content"_qs));
    QCOMPARE(rows[0].target->locator->quote, u"加微信"_qs);

    QCOMPARE(rows[1].title, u"题谱级审核问题"_qs);
    QCOMPARE(rows[1].detail, u"题谱封面"_qs);
    // Without a label the general wording is used, followed by the image's key. The description's
    // marker has neither label nor key, and gets the sentence asking the author to check.
    QCOMPARE(rows[1].summary, u"内容存在违规；图片：cos://t.png"_qs);
    QCOMPARE(rows[1].confidence, ModerationIssueLocateConfidence::globalOnly);

    QCOMPARE(rows[2].detail, u"题谱描述"_qs);
    QCOMPARE(rows[2].summary, u"内容存在违规，请检查后重新发布。"_qs);
    // The marker's own word is kept although no node was located; without a word the cover's row
    // above fell to globalOnly.
    QCOMPARE(rows[2].confidence, ModerationIssueLocateConfidence::nodeOnly);

    // Without a spectrum id no row can be located.
    state.spectrum = std::make_shared<Spectrum>();
    // The row is still built and can be shown; only its target is missing.
    QVERIFY(!library::buildModerationIssueRows(state)[0].target);
  }

  // A known word decides alone, after trimming: " exact " gives field even with no location, and
  // "unknown" gives globalOnly even with one. For any other word, such as "high", the location
  // decides: field when a node was found, globalOnly when not.
  void confidenceFollowsTheMarkersWord_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("located");
    QTest::addColumn<int>("confidence");
    using C = ModerationIssueLocateConfidence;
    QTest::newRow("exact") << u" exact "_qs << false << int(C::field);
    QTest::newRow("field") << u"field"_qs << false << int(C::field);
    QTest::newRow("unknown") << u"unknown"_qs << true << int(C::globalOnly);
    QTest::newRow("other, located") << u"high"_qs << true << int(C::field);
    QTest::newRow("other, nowhere") << u"high"_qs << false << int(C::globalOnly);
  }
  void confidenceFollowsTheMarkersWord() {
    QFETCH(QString, word);
    QFETCH(bool, located);
    QFETCH(int, confidence);
    ViolationMarker marker{.field = u"title"_qs, .confidence = word};
    MarkerLocation at;
    // The location is filled in by hand, so the rule is tested apart from the lookup in a
    // document.
    if (located) at.nodeId = idOf("A");
    QCOMPARE(int(library::buildModerationIssueRow(marker, at, 1).confidence), confidence);
  }
};

// Runs without a GUI application, so tests added here must not create widgets.
QTEST_GUILESS_MAIN(TestIssueLocateTarget)
#include "test_issue_locate_target.moc"
