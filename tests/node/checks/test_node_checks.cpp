// The issues of one node: moderation findings on the node and its questions, dirty references, and by
// kind what a lecture, guide or question-type node must or must not hold, with its flows' warnings.
#include <QtTest>

#include "node/checks/node_checks.h"

using namespace vorlen;
using namespace vorlen::node_checks;
using flow::IssueSource;
using flow::SolutionFlowIssue;

namespace {

// Inside the raw string, \n stays a backslash and an n, so it is the JSON escape for the newline
// that ends the document: 节点 becomes [{"insert":"节点\n"}]. The text goes in unescaped, so pass no
// quotes or backslashes.
QString delta(const QString& text) {
  return QStringLiteral(R"([{"insert":"%1\n"}])").arg(text);
}

// The problem and its content share one fresh id, so flows, markers and refs can name the question
// by contentId, and two calls give two different questions.
Problem savedQuestion() {
  Problem p;
  ProblemContent content;
  content.id = Uuid::generate();
  p.contentId = content.id;
  p.content = content;
  return p;
}

// Leaves contentId unset, so a flow can reach this question only by its temporary id or through
// the id mapping.
Problem unsavedQuestion(const QString& tempId) {
  Problem p;
  ProblemContent content;
  content.tempId = tempId;
  p.content = content;
  return p;
}

// Sets neither an intro body nor children, so a test that needs them adds them itself; a bare
// directory node already raises kGuideIntroText.
ServerNode nodeOf(ServerNodeKind kind, std::vector<Problem> problems = {}) {
  ServerNode n;
  n.kind = kind;
  n.title = delta(QStringLiteral("节点"));
  n.problems = std::move(problems);
  return n;
}

// One complete logical segment whose claim targets `target`.
SolutionFlow flowOf(SolutionFlowScopeKind kind, const QString& scope, const Uuid& target) {
  SolutionFlow flow;
  flow.scopeKind = kind;
  flow.scopeRefId = scope;
  SolutionSegment segment;
  segment.type = SolutionSegmentType::logical;
  SolutionMatchClaim claim;
  claim.targetSubtypeNodeId = target;
  segment.matchClaims = {claim};
  // With a claim and a derivation in place the flow raises nothing by itself as long as the target
  // is a child of the node, so tests provoke one finding by changing just the target or the refs.
  segment.derivationDelta = delta(QStringLiteral("推导"));
  flow.segments = {segment};
  return flow;
}

// Only the flag is set; the ref carries no ids of its own, and the tests expect it to be reported
// all the same.
SolutionFlowNodeRef dirtyFlowRef() {
  SolutionFlowNodeRef ref;
  ref.dirty = true;
  return ref;
}

// The parent is the content id of the owning question, which is what ties the ref to a node. The
// other two ids are random and no test looks at them.
ProblemContentNodeRef contentRef(const Uuid& parent, bool dirty) {
  ProblemContentNodeRef ref;
  ref.id = Uuid::generate();
  ref.refParentId = parent;
  ref.refedNodeId = Uuid::generate();
  ref.dirty = dirty;
  return ref;
}

// Keeps the order of the issues, so comparing the list checks their number and sequence as well as
// their texts.
QStringList messagesOf(const NodeCheckResult& result) {
  QStringList out;
  for (const SolutionFlowIssue& issue : result.issues()) out << issue.message;
  return out;
}

// Compared with endsWith or contains, so whatever a flow's message puts before this sentence does
// not matter here.
const QString kNotChild = QStringLiteral("命中子题型必须是当前节点的直接子节点。");

}  // namespace

// Slots ending in _data fill the table for the slot of the same name, which then runs once per
// row; the other slots run once.
class TestNodeChecks : public QObject {
  Q_OBJECT
 private slots:
  // Markers on the node and on its questions count, a "tags" marker never does, nor one elsewhere.
  void moderationMarkers() {
    const Problem question = savedQuestion();
    ServerNode node = nodeOf(ServerNodeKind::directory);
    // Without an intro the guide would also raise kGuideIntroText; with it, the only issue from
    // the node's kind is the one about its questions.
    node.introBody = delta(QStringLiteral("引导语"));
    // A question of a guide node is reported too; its content id still names the node's question.
    node.problems = {question};
    ViolationMarker onTitle;
    onTitle.nodeId = node.id;
    onTitle.field = QStringLiteral("title");
    onTitle.label = QStringLiteral("广告");
    onTitle.quote = QStringLiteral("加我");
    // A copy that differs from onTitle in the field alone, so its absence from the result can only
    // be due to "tags".
    ViolationMarker onTags = onTitle;
    onTags.field = QStringLiteral("tags");
    // Has neither a node id nor a label: it belongs to the node through the question's content id
    // alone, and its message falls back to the general text.
    ViolationMarker onQuestion;
    onQuestion.problemContentId = question.contentId;
    onQuestion.field = QStringLiteral("content");
    ViolationMarker elsewhere = onTitle;
    elsewhere.nodeId = Uuid::generate();
    const std::vector<ViolationMarker> markers{onTitle, onTags, onQuestion, elsewhere};

    const NodeCheckResult result = collectNodeIssues({.node = node, .markers = &markers});
    // Two of the four markers remain, in the order of the list, and the issue of the node's kind
    // follows them.
    QCOMPARE(messagesOf(result),
             (QStringList{QStringLiteral("广告；命中：加我"), QStringLiteral("内容存在违规"),
                          QString::fromUtf8(kGuideProblemsText)}));
    const auto& issues = result.issues();
    QCOMPARE(issues[0].source, IssueSource::serverModeration);
    QCOMPARE(issues[0].severity, flow::IssueSeverity::warning);
    QCOMPARE(issues[0].locator.nodeId, std::optional(node.id));
    QCOMPARE(issues[0].locator.fieldPath, QStringLiteral("title"));
    // A marker without a node id is placed on the node.
    QCOMPARE(issues[1].locator.nodeId, std::optional(node.id));
    QCOMPARE(issues[1].locator.problemContentId, question.contentId);
    QCOMPARE(issues[1].locator.fieldPath, QStringLiteral("content"));
    // Issues of the node itself point into no flow.
    for (const auto& issue : issues) QCOMPARE(issue.locator.scopeKind, std::nullopt);
  }

  void dirtyContentRefs_data() {
    // Each number is an index into the three questions made below: 0 and 1 are on the node, 2 is
    // not. One dirty ref is made per entry.
    QTest::addColumn<QList<int>>("dirtyOwners");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<int>("namedQuestion");  // -1: none
    QTest::newRow("clean") << QList<int>{} << false << -1;
    // Both refs name the same question, so the single issue can still point at it.
    QTest::newRow("one question, twice") << QList<int>{1, 1} << true << 1;
    // With two different owners there is no one question to name, and the locator's content id
    // stays empty.
    QTest::newRow("two questions") << QList<int>{0, 1} << true << -1;
    QTest::newRow("another node's question") << QList<int>{2} << false << -1;
  }
  void dirtyContentRefs() {
    QFETCH(QList<int>, dirtyOwners);
    QFETCH(bool, reported);
    QFETCH(int, namedQuestion);
    const std::vector<Problem> questions{savedQuestion(), savedQuestion(), savedQuestion()};
    ServerNode node = nodeOf(ServerNodeKind::problem, {questions[0], questions[1]});
    // A ref that is not dirty is present in every row, so the "clean" row shows that the flag
    // decides, not whether the list is empty.
    std::vector<ProblemContentNodeRef> refs{contentRef(*questions[0].contentId, false)};
    for (int owner : dirtyOwners) refs.push_back(contentRef(*questions[owner].contentId, true));

    const NodeCheckResult result = collectNodeIssues({.node = node, .contentNodeRefs = &refs});
    // Searched by message because the two questions have no flows, so the result holds
    // kMissingFlowText issues as well.
    const auto found = std::find_if(result.issues().begin(), result.issues().end(), [](const auto& issue) {
      return issue.message == QString::fromUtf8(kDirtyContentRefText);
    });
    QCOMPARE(found != result.issues().end(), reported);
    // In the rows that expect no issue, found is the end iterator and must not be dereferenced
    // below.
    if (!reported) return;
    QCOMPARE(found->source, IssueSource::dirtyRef);
    QCOMPARE(found->locator.fieldPath, QStringLiteral("problemContentNodeRef"));
    QCOMPARE(found->locator.scopeKind, std::nullopt);
    // The test for a negative index comes first, since -1 must not reach the vector.
    QCOMPARE(found->locator.problemContentId,
             namedQuestion < 0 ? std::nullopt : questions[namedQuestion].contentId);
    // Before the kind's issues.
    QCOMPARE(found, result.issues().begin());
  }

  // The working copy's children count, not only the stored ones; the flow's claim is checked against
  // the same children and its dirty refs are reported on the lecture's scope.
  void lectureNode() {
    ServerNode lecture = nodeOf(ServerNodeKind::section);
    const Uuid child = Uuid::generate();
    // The scope id has a space on each side and must match the lecture regardless; the last part
    // of this test expects the locator to carry the id without them.
    SolutionFlow flow =
        flowOf(SolutionFlowScopeKind::section, QStringLiteral(" %1 ").arg(lecture.id.text()), child);
    const std::vector<SolutionFlow> flows{flow};

    // No childIds are given, so the stored list counts. It is empty: the lecture breaks no rule
    // about children, but the claim's target is not among them, which leaves exactly one issue.
    const NodeCheckResult stored = collectNodeIssues({.node = lecture, .flows = &flows});
    QCOMPARE(stored.issues().size(), size_t(1));
    QVERIFY(stored.issues()[0].message.endsWith(kNotChild));
    QCOMPARE(stored.issues()[0].locator.nodeId, std::optional(lecture.id));

    flow::IdSet effective{child.text()};
    // The same child now makes the claim valid and is itself what a lecture must not have, so one
    // message replaces the other.
    const NodeCheckResult live = collectNodeIssues({.node = lecture, .childIds = effective, .flows = &flows});
    QCOMPARE(messagesOf(live), QStringList{QString::fromUtf8(kLectureChildrenText)});
    QCOMPARE(live.issues()[0].locator.fieldPath, QStringLiteral("childrenIds"));
    QCOMPARE(live.issues()[0].locator.scopeKind, std::nullopt);

    // The vector above holds a copy of the flow, so this change does not reach it and a second
    // vector is needed.
    flow.refs = {dirtyFlowRef()};
    const std::vector<SolutionFlow> dirty{flow};
    const NodeCheckResult withRef =
        collectNodeIssues({.node = lecture, .childIds = effective, .flows = &dirty});
    QCOMPARE(messagesOf(withRef),
             (QStringList{QString::fromUtf8(kLectureChildrenText), QString::fromUtf8(kDirtyFlowRefText)}));
    const auto& locator = withRef.issues()[1].locator;
    QCOMPARE(locator.scopeKind, std::optional(SolutionFlowScopeKind::section));
    QCOMPARE(locator.scopeRefId, lecture.id.text());
    QCOMPARE(locator.fieldPath, QStringLiteral("refs"));
  }

  void guideIntro_data() {
    QTest::addColumn<std::optional<QString>>("body");
    QTest::addColumn<bool>("asked");
    QTest::newRow("absent") << std::optional<QString>() << true;
    // A document with nothing but its closing newline counts as no intro.
    QTest::newRow("empty document") << std::optional(QStringLiteral(R"([{"insert":"\n"}])")) << true;
    QTest::newRow("blank text") << std::optional(delta(QStringLiteral("   "))) << true;
    // An embed counts as content even though the document has no text besides the newline.
    QTest::newRow("only an image") << std::optional(
                                          QStringLiteral(R"([{"insert":{"image":"a.png"}},{"insert":"\n"}])"))
                                   << false;
    QTest::newRow("text") << std::optional(delta(QStringLiteral("先看这里"))) << false;
  }
  void guideIntro() {
    QFETCH(std::optional<QString>, body);
    QFETCH(bool, asked);
    ServerNode guide = nodeOf(ServerNodeKind::directory);
    guide.introBody = body;
    const NodeCheckResult result = collectNodeIssues({.node = guide});
    // Compares the whole list, so a filled intro must leave the guide without any issue at all.
    QCOMPARE(messagesOf(result), asked ? QStringList{QString::fromUtf8(kGuideIntroText)} : QStringList{});
    if (asked) QCOMPARE(result.issues()[0].locator.fieldPath, QStringLiteral("introBody"));
  }

  // Each question needs a flow; found through the id mapping, a temporary id with a draft counts.
  void questionFlows() {
    const Uuid child = Uuid::generate();
    Problem saved = savedQuestion();
    Problem remapped = unsavedQuestion(QStringLiteral("temp-1"));
    const Uuid serverId = Uuid::generate();
    Problem draftOnly = unsavedQuestion(QStringLiteral("temp-2"));
    Problem bare;  // no ids at all
    Problem noFlow = savedQuestion();
    ServerNode node = nodeOf(ServerNodeKind::problem, {saved, remapped, draftOnly, bare, noFlow});
    // Stored children are enough here, as the checks below pass no childIds. The saved and the
    // draft flow both claim this child.
    node.childrenIds = {child};

    SolutionFlow savedFlow = flowOf(SolutionFlowScopeKind::problem, saved.contentId->text(), child);
    savedFlow.refs = {dirtyFlowRef()};
    // The flow is filed under the server id while the question knows only "temp-1", so the mapping
    // has to join them. Its random target proves the flow was found: otherwise the question would
    // report a missing flow instead of a wrong claim.
    SolutionFlow remappedFlow = flowOf(SolutionFlowScopeKind::problem, serverId.text(), Uuid::generate());
    SolutionFlow draftFlow = flowOf(SolutionFlowScopeKind::problem, QStringLiteral("temp-2"), child);
    const std::vector<SolutionFlow> flows{savedFlow, remappedFlow, draftFlow};
    spectrum::ProblemIdMapping mapping;
    mapping.insert(QStringLiteral("temp-1"), serverId);

    const NodeCheckResult result = collectNodeIssues({.node = node, .idMapping = &mapping, .flows = &flows});
    const auto& issues = result.issues();
    // In question order: saved gives its dirty ref, remapped its wrong claim, draftOnly nothing,
    // bare and noFlow a missing flow each, so 1 + 1 + 0 + 1 + 1 = 4.
    QCOMPARE(issues.size(), size_t(4));
    QCOMPARE(issues[0].message, QString::fromUtf8(kDirtyFlowRefText));
    QCOMPARE(issues[0].locator.problemContentId, saved.contentId);
    QCOMPARE(issues[0].locator.scopeRefId, saved.contentId->text());
    // The remapped question's claim names no child of the node.
    QVERIFY(issues[1].message.endsWith(kNotChild));
    QCOMPARE(issues[1].locator.nodeId, std::optional(node.id));
    QCOMPARE(issues[2].message, QString::fromUtf8(kMissingFlowText));
    // The question has no id of any kind, so the issue can name the scope's kind but no scope id.
    QCOMPARE(issues[2].locator.scopeRefId, QString());
    QCOMPARE(issues[2].locator.problemContentId, std::nullopt);
    QCOMPARE(issues[2].locator.fieldPath, QStringLiteral("solutionFlow"));
    QCOMPARE(issues[2].locator.scopeKind, std::optional(SolutionFlowScopeKind::problem));
    QCOMPARE(issues[3].message, QString::fromUtf8(kMissingFlowText));
    QCOMPARE(issues[3].locator.problemContentId, noFlow.contentId);
    QCOMPARE(issues[3].locator.scopeRefId, noFlow.contentId->text());

    // Without flows, refs or markers every question is simply missing its flow.
    const NodeCheckResult bareResult = collectNodeIssues({.node = node});
    QCOMPARE(messagesOf(bareResult), QStringList(5, QString::fromUtf8(kMissingFlowText)));
  }

  // Checking many nodes of one list through its index by scope finds the flows a scan finds: the first
  // of a repeated scope, ids trimmed, over a question's aliases the later one only with more segments.
  void scopeIndexAgreesWithScan() {
    const Uuid child = Uuid::generate();
    ServerNode lecture = nodeOf(ServerNodeKind::section);
    lecture.childrenIds = {child};
    SolutionFlow firstLecture =
        flowOf(SolutionFlowScopeKind::section, QStringLiteral(" %1").arg(lecture.id.text()), child);
    // Only the first of the two lecture flows is dirty, so choosing the later one would lose the
    // message checked below.
    firstLecture.refs = {dirtyFlowRef()};
    const SolutionFlow laterLecture = flowOf(SolutionFlowScopeKind::section, lecture.id.text(), child);

    Problem remapped = unsavedQuestion(QStringLiteral("temp-1"));
    const Uuid serverId = Uuid::generate();
    ServerNode question = nodeOf(ServerNodeKind::problem, {remapped});
    question.childrenIds = {child};
    const SolutionFlow tempFlow = flowOf(SolutionFlowScopeKind::problem, QStringLiteral("temp-1"), child);
    SolutionFlow longer = flowOf(SolutionFlowScopeKind::problem, serverId.text(), child);
    // Two segments against the one of tempFlow, so this later flow wins between the question's two
    // aliases. The copied segment gets an id of its own on the next line.
    longer.segments.push_back(longer.segments.front());
    longer.segments.back().id = Uuid::generate();
    longer.refs = {dirtyFlowRef()};
    // Shares its scope with the longer flow but comes after it. Its random target would show up as
    // kNotChild if it were chosen.
    const SolutionFlow repeated = flowOf(SolutionFlowScopeKind::problem, serverId.text(), Uuid::generate());
    const std::vector<SolutionFlow> flows{firstLecture, laterLecture, tempFlow, longer, repeated};
    spectrum::ProblemIdMapping mapping;
    mapping.insert(QStringLiteral("temp-1"), serverId);
    // Built from the same vector the scan reads, so both ways of looking up cover the same flows.
    const richtext::SolutionFlowScopes scopes(flows);

    for (const ServerNode* node : {&lecture, &question}) {
      const NodeCheckInputs scan{.node = *node, .idMapping = &mapping, .flows = &flows};
      // Copied from the scan's inputs so that the index is the only difference between the two
      // runs.
      NodeCheckInputs indexed = scan;
      indexed.flowScopes = &scopes;
      const NodeCheckResult expected = collectNodeIssues(scan), got = collectNodeIssues(indexed);
      // Only the first lecture flow and the longer question flow carry the dirty reference.
      QVERIFY(messagesOf(expected).contains(QString::fromUtf8(kDirtyFlowRefText)));
      QVERIFY(!messagesOf(expected).join(u' ').contains(kNotChild));
      // The two checks before this one pin down the scan's own result; without them, two equally
      // wrong results would pass as agreement.
      QCOMPARE(messagesOf(got), messagesOf(expected));
      QCOMPARE(got.issues()[0].locator.scopeRefId, expected.issues()[0].locator.scopeRefId);
    }
  }

  void prefixes() {
    const ServerNode one = nodeOf(ServerNodeKind::problem, {savedQuestion()});
    // A single question needs no number to tell it apart, so the map stays empty.
    QVERIFY(ProblemIssuePrefixes::forNode(one).byContentId.isEmpty());

    const std::vector<Problem> three{savedQuestion(), unsavedQuestion(QStringLiteral("temp-x")),
                                     savedQuestion()};
    const ProblemIssuePrefixes prefixes =
        ProblemIssuePrefixes::forNode(nodeOf(ServerNodeKind::problem, three));
    // Three questions, but the unsaved one has no content id to serve as a key.
    QCOMPARE(prefixes.byContentId.size(), 2);
    QCOMPARE(prefixes.of(three[0].contentId), QStringLiteral("题目 1："));
    // The question without a content id is skipped but counted.
    QCOMPARE(prefixes.of(three[2].contentId), QStringLiteral("题目 3："));
    // Callers can prepend the prefix without asking first whether the issue names a question.
    QCOMPARE(prefixes.of(std::nullopt), QString());
  }

  void textForms() {
    QCOMPARE(flow::textForm(flow::IssueSeverity::hint), QStringLiteral("IssueSeverity.hint"));
    QCOMPARE(flow::textForm(IssueSource::serverModeration), QStringLiteral("IssueSource.serverModeration"));
  }
};

QTEST_MAIN(TestNodeChecks)
#include "test_node_checks.moc"
