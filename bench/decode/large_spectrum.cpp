/*
 * Builds a spectrum of a chosen size in memory, with rich texts, problems and solution flows, for
 * timing how such data is read and written. One random engine, seeded once per spectrum, is passed
 * by reference through the helpers, so each text continues the sequence where the previous one
 * stopped. Ids do not come from that engine. Nodes are made first and linked into a tree
 * afterwards, and the finished lists are moved into the result.
 */
#include "large_spectrum.h"

#include <random>

namespace vorlen::bench {
namespace {

// A rich-text document as stored: a Delta op list as JSON text, with a formula embed.
QString deltaText(std::mt19937& rng, int paragraphs) {
  // Starting from an explicit array makes zero paragraphs give the text "[]" rather than "null".
  Json ops = Json::array();
  for (int p = 0; p < paragraphs; ++p) {
    ops.push_back({{"insert", "已知函数 f(x) = x² + 2x + 1，求其在区间上的最小值，并说明理由。"}});
    ops.push_back({{"insert", {{"formula", "\\frac{a+b}{2} \\geq \\sqrt{ab}"}}}});
    ops.push_back({{"insert", " 由均值不等式可得"}, {"attributes", {{"bold", true}}}});
    // One draw per paragraph decides on an image, about one in three; a second draw, taken only
    // then, names it. Adding or dropping a draw shifts all later texts.
    if (rng() % 3 == 0)
      ops.push_back({{"insert", {{"image", "cos://media/img-" + std::to_string(rng()) + ".png"}}}});
    ops.push_back({{"insert", "\n"}});
  }
  return toQString(ops.dump());
}

// A two-step solution flow with a branch, a clue and a match claim; its head is the stem analysis, as
// the editors make it (a copy without one would not load from the cache).
SolutionFlow flowFor(std::mt19937& rng, const QString& problemId) {
  std::vector<SolutionSegment> segments;
  for (int s = 0; s < 2; ++s) {
    // Step 0 becomes the main segment with a "stem-analysis:" key, step 1 the branch with the key
    // "step-1".
    segments.push_back(
        SolutionSegment{.role = s == 1 ? SolutionSegmentRole::branch : SolutionSegmentRole::main,
                        .currentConditionsDelta = deltaText(rng, 1),
                        .matchClaims = {SolutionMatchClaim{
                            .targetNodeTitle = QStringLiteral("配方法"),
                            .stages = {SolutionEvidenceStage{
                                .relation = SolutionEvidenceRelation::all,
                                .evidences = {SolutionEvidenceItem{
                                    .premiseSource = SolutionEvidencePremiseSource::currentConditions,
                                    .premiseText = QStringLiteral("a>0"),
                                    .ruleOrActionText = QStringLiteral("配方"),
                                    .intermediateConclusionText = QStringLiteral("顶点式")}}}}}},
                        .derivationDelta = deltaText(rng, 1),
                        .stepKey = s == 0 ? QStringLiteral("stem-analysis:") + generateUuidValue().text()
                                          : QStringLiteral("step-%1").arg(s)});
  }
  // The edge and the ledger copy segment ids, so both must be built before the segments are moved
  // into the flow.
  std::vector<SolutionSegmentEdge> edges{
      {.fromSegmentId = segments[0].id,
       .toSegmentId = segments[1].id,
       .edgeType = SolutionSegmentEdgeType::branch},
  };
  std::vector<SolutionProposition> ledger{
      SolutionProposition{.text = QStringLiteral("二次项系数为正"), .linkedSegmentIds = {segments[0].id}}};
  return SolutionFlow{.scopeKind = SolutionFlowScopeKind::problem,
                      .scopeRefId = problemId,
                      .segments = std::move(segments),
                      .edges = std::move(edges),
                      .refs = {},
                      .propositionLedger = std::move(ledger)};
}

}  // namespace

// The count must not be negative, since the cast to size_t would make the reservation huge. Zero
// gives empty lists. Node i hangs under node (i - 1) / 4: nodes 1 to 4 under node 0, nodes 5 to 8
// under node 1.
Spectrum makeLargeSpectrum(int nodeCount) {
  // The fixed seed repeats the same draws for the same node count, so the image choices and names
  // stay equal between runs.
  std::mt19937 rng(42);
  std::vector<ServerNode> nodes;
  std::vector<SolutionFlow> flows;
  nodes.reserve(size_t(nodeCount));
  for (int i = 0; i < nodeCount; ++i) {
    ServerNode node{.childrenIds = {}, .title = QStringLiteral("第%1节 二次函数的最值").arg(i)};
    // Every fifth node is a section with an intro and no problem: 200 of 1,000.
    if (i % 5 == 0) {
      node.kind = ServerNodeKind::section;
      node.introBody = deltaText(rng, 3);
    } else {
      node.problems.push_back(Problem{.name = QStringLiteral("例题 %1").arg(i),
                                      .content = ProblemContent{.id = generateUuidValue(),
                                                                .content = deltaText(rng, 2),
                                                                .answer = deltaText(rng, 3)},
                                      .contentId = generateUuidValue()});
      // Only even problem nodes get a flow, so indices 2, 4, 6 and 8 of each ten: 400 flows for
      // 1,000 nodes. The flow is tied to the problem's contentId.
      if (i % 2 == 0) flows.push_back(flowFor(rng, node.problems.back().contentId->text()));
    }
    node.tags = std::vector<QString>{QStringLiteral("函数"), QStringLiteral("最值")};
    nodes.push_back(std::move(node));
  }
  // A tree: each node's children are the next few nodes.
  for (int i = 1; i < nodeCount; ++i) nodes[size_t((i - 1) / 4)].childrenIds.push_back(nodes[size_t(i)].id);
  // The root order stays empty; a caller that needs a root sets it from the first node, which
  // takes at least one node.
  return Spectrum{.id = 1,
                  .spectrumName = QStringLiteral("高一数学 函数专题"),
                  .description = QStringLiteral("大型题谱"),
                  .nodes = std::move(nodes),
                  .rootNodeOrder = {},
                  .spectrumVersion = 3,
                  .problemPaths = std::move(flows)};
}

}  // namespace vorlen::bench
