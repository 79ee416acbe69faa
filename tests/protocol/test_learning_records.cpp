// Learning sessions, learning progress and review, guest demo snapshots and guides.
#include <QtTest>

#include "record_table.h"
#include "records.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

const char* const kUser = "22222222-2222-4222-9222-222222222222";
const char* const kNode = "33333333-3333-4333-a333-333333333333";

void row(const char* name, const char* className, const QByteArray& input, const QByteArray& expected) {
  QTest::newRow(name) << QString::fromLatin1(className) << input << expected;
}

QByteArray withIds(QByteArray text) {
  return text.replace("$U", kUser).replace("$N", kNode);
}

QByteArray nodeView(const char* kindMember) {
  return QByteArray(R"({"nodeToken":"t",)") + kindMember +
         R"("title":"T","contentDelta":"[]","drillOptions":[],"problemTokens":[]})";
}

const QByteArray kWrittenProblemNode =
    R"({"__className__":"ViewerNodeView","nodeToken":"t","kind":"problem","title":"T","contentDelta":"[]",
        "drillOptions":[],"problemTokens":[]})";

}  // namespace

class LearningRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void session_data() {
    addRecordColumns();
    row("node kind absent", "ViewerNodeView", nodeView(""), kWrittenProblemNode);
    row("node kind null", "ViewerNodeView", nodeView(R"("kind":null,)"), kWrittenProblemNode);
    row("node kind unknown", "ViewerNodeView", nodeView(R"("kind":"chapter",)"), kWrittenProblemNode);
    row("node with drill options", "ViewerNodeView",
        R"({"nodeToken":"t","kind":"section","title":"T","contentDelta":"[]",
            "drillOptions":[{"label":"L","nodeToken":"c"}],"problemTokens":["p1","p2"]})",
        R"({"__className__":"ViewerNodeView","nodeToken":"t","kind":"section","title":"T","contentDelta":"[]",
            "drillOptions":[{"__className__":"ChildOption","label":"L","nodeToken":"c"}],
            "problemTokens":["p1","p2"]})");
    row("degrade level falls back to normal", "ViewerLearningResponse",
        QByteArray(R"({"currentNode":)") + nodeView("") + R"(,"credits":5,"degradeLevel":"suspended"})",
        QByteArray(R"({"__className__":"ViewerLearningResponse","currentNode":)") + kWrittenProblemNode +
            R"(,"credits":5,"degradeLevel":"normal"})");
    row("pending draft grade rejects unknown names", "ViewerLearningResponse",
        QByteArray(R"({"currentNode":)") + nodeView("") +
            R"(,"credits":5,"degradeLevel":"locked","pendingDraftUnderstandType":"perfect"})",
        R"(ArgumentError: Value "perfect" cannot be converted to "UnderstandType")");
    row("current node is required", "ViewerLearningResponse", R"({"credits":5,"degradeLevel":"normal"})",
        "TypeError");
    row("understand flags default to false", "UnderstandResponse",
        R"({"jumpType":"peer","creditsEarned":2,"totalCredits":9,"understandType":"good",
            "reviewStrengthPropagated":1})",
        R"({"__className__":"UnderstandResponse","jumpType":"peer","creditsEarned":2,"totalCredits":9,
            "reviewStrengthPropagated":1.0,"understandType":"good","stayForCleanRun":false,"resetStack":false})");
    row("understand jump rejects unknown names", "UnderstandResponse",
        R"({"jumpType":"sideways","creditsEarned":0,"totalCredits":0,"understandType":"easy"})",
        R"(ArgumentError: Value "sideways" cannot be converted to "UnderstandJumpType")");
    row("detailed answer flag is required", "ViewerProblemContent",
        R"({"problemToken":"p","contentDelta":"[]","finalAnswerDelta":"[]"})",
        "UnknownTypeError: No deserialization found for type ");
    row("draft accepted flag is required", "SaveNodeEvaluationDraftResponse",
        R"({"draftUpdatedAt":0,"draftVersion":1})", "UnknownTypeError: No deserialization found for type ");
    row("review walk has no default", "CompleteReviewResponse",
        R"({"nextReviewTime":"2026-05-01T00:00:00Z","propagatedNodesCount":0,"remainingCount":0,
            "jumpType":"backToParent","nextNodeToken":"n"})",
        R"({"__className__":"CompleteReviewResponse","nextReviewTime":"2026-05-01T00:00:00.000Z",
            "propagatedNodesCount":0,"remainingCount":0,"nextNodeToken":"n","jumpType":"backToParent",
            "stayForPracticeGate":false})");
    row("similar problems without quota", "SimilarProblemsResponse",
        R"({"problems":[{"problemToken":"p","difficulty":3}],"creditsConsumed":1,"remainingCredits":4})",
        R"({"__className__":"SimilarProblemsResponse","problems":[{"__className__":"ViewerProblemMeta",
            "problemToken":"p","difficulty":3}],"creditsConsumed":1,"remainingCredits":4})");
    row("traversal mode is case-sensitive", "TraversalMode", R"("DFS")",
        R"(ArgumentError: Value "DFS" cannot be converted to "TraversalMode")");
    row("advance to source", "NodeAdvanceJumpType", R"("backToSource")", R"("backToSource")");
  }
  void session() { checkRecordRow(); }

  void progress_data() {
    addRecordColumns();
    row("status without optional fields", "LearningStatus",
        withIds(R"({"authUserId":"$U","nodeId":"$N","learningSpectrumId":4,"dfsComprehended":true,
                 "bfsChallenged":false,"factor":1,"reviewStage":2})"),
        withIds(R"({"__className__":"LearningStatus","authUserId":"$U","nodeId":"$N","learningSpectrumId":4,
                 "dfsComprehended":true,"bfsChallenged":false,"factor":1.0,"reviewStage":2.0})"));
    row("status needs dfsComprehended", "LearningStatus",
        withIds(
            R"({"authUserId":"$U","nodeId":"$N","learningSpectrumId":4,"bfsChallenged":false,"factor":1})"),
        "UnknownTypeError");
    row("review item practice gate defaults", "ReviewStackItem",
        R"({"nodeToken":"t","title":"T","dueTime":0,"masteryLevel":2,"estimatedMinutes":3,"softReviewStrength":0.5})",
        R"({"__className__":"ReviewStackItem","nodeToken":"t","title":"T","dueTime":"1970-01-01T00:00:00.000Z",
            "masteryLevel":2,"estimatedMinutes":3,"softReviewStrength":0.5,"isPracticeGate":false})");
    row("review item needs soft strength", "ReviewStackItem",
        R"({"nodeToken":"t","title":"T","dueTime":0,"masteryLevel":2,"estimatedMinutes":3})", "TypeError");
    row("empty review stack", "ReviewStack",
        R"({"items":[],"totalCount":0,"completedCount":0,"estimatedTotalMinutes":0})",
        R"({"__className__":"ReviewStack","items":[],"totalCount":0,"completedCount":0,"estimatedTotalMinutes":0})");
    row("degrade level unknown name", "DegradeLevel", R"("shadowBanned")", R"("normal")");
    row("credit action rejects unknown names", "CreditTransaction",
        withIds(
            R"({"authUserId":"$U","spectrumId":1,"action":"bonus","amount":-3,"balanceAfter":7,"timestamp":0})"),
        R"(ArgumentError: Value "bonus" cannot be converted to "CreditAction")");
    row("first access is a number", "ProblemAccessTime", R"({"firstAccessTimestamp":"2026-01-01T00:00:00Z"})",
        "TypeError");
  }
  void progress() { checkRecordRow(); }

  void guestDemo_data() {
    addRecordColumns();
    row("tree node directory", "GuestDemoPublicTreeNode",
        R"({"nodeId":"a","kind":"directory","childNodeIds":["b"],"title":"T"})",
        R"({"__className__":"GuestDemoPublicTreeNode","nodeId":"a","kind":"directory","childNodeIds":["b"],
            "title":"T"})");
    row("tree node unknown kind is a question", "GuestDemoPublicTreeNode",
        R"({"nodeId":"a","kind":"chapter","childNodeIds":[],"title":"T"})",
        R"({"__className__":"GuestDemoPublicTreeNode","nodeId":"a","kind":"problem","childNodeIds":[],"title":"T"})");
    row("tree node needs kind", "GuestDemoPublicTreeNode", R"({"nodeId":"a","childNodeIds":[],"title":"T"})",
        "TypeError");
    row("problem entry needs problem", "GuestDemoProblemEntry", R"({"nodeId":"a"})", "TypeError");
    row("snapshot", "GuestDemoPublicSnapshot",
        R"({"fixtureKey":"linear-relation-demo","treeNodes":[],"rootNodeIds":["a"],"problems":[{"nodeId":"a",
            "problem":{"problemToken":"p","contentDelta":"[]","finalAnswerDelta":"[]","hasDetailedAnswer":0}}]})",
        R"({"__className__":"GuestDemoPublicSnapshot","fixtureKey":"linear-relation-demo","treeNodes":[],
            "rootNodeIds":["a"],"problems":[{"__className__":"GuestDemoProblemEntry","nodeId":"a",
            "problem":{"__className__":"ViewerProblemContent","problemToken":"p","contentDelta":"[]",
            "finalAnswerDelta":"[]","hasDetailedAnswer":false}}]})");
    row("guide state id is a uuid", "UserGuideState",
        withIds(R"({"id":7,"authUserId":"$U","guideKey":"g","completedAt":0})"), "TypeError");
    row("empty guide states", "UserGuideStatesResponse", R"({"states":{}})",
        R"({"__className__":"UserGuideStatesResponse","states":{}})");
    row("guide states keep their order", "UserGuideStatesResponse", R"({"states":{"z":true,"a":false}})",
        R"({"__className__":"UserGuideStatesResponse","states":{"z":true,"a":false}})");
  }
  void guestDemo() { checkRecordRow(); }

  // An enrolment's copy owns its statuses: changing the copy leaves the original as it was.
  void enrolmentCopyIsDeep() {
    const auto enrolment = Protocol::deserialize<LearningSpectrum>(parseJson(withIds(
        R"({"authUserId":"$U","spectrumId":1,"userMemoryFactor":1,"learningStatuses":[{"authUserId":"$U",
            "nodeId":"$N","learningSpectrumId":1,"dfsComprehended":false,"bfsChallenged":false,"factor":1,
            "p2CompletedChildIds":["c"]}]})")));
    LearningSpectrum copy = enrolment.copyWith();
    QCOMPARE(copy, enrolment);
    copy.learningStatuses->front().p2CompletedChildIds->push_back(QStringLiteral("d"));
    copy.learningStatuses->front().dfsComprehended = true;
    QCOMPARE(enrolment.learningStatuses->front().p2CompletedChildIds->size(), size_t(1));
    QVERIFY(!enrolment.learningStatuses->front().dfsComprehended);
  }
};

QTEST_GUILESS_MAIN(LearningRecordsTest)
#include "test_learning_records.moc"
