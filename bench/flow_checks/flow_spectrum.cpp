/*
 * Adds a generated flow to each question of a large spectrum that has a content id, then groups
 * the flows by the node that owns the question. A flow is built in passes that depend on their
 * order: the graph first, then claims and texts for the segments listed as logical, then clues
 * inserted into those texts, and last a few random irregularities. The content id ties the two
 * public functions together: it is stored as the flow's scope and looked up again when grouping.
 */
#include "flow_spectrum.h"

#include <QHash>
#include <random>

#include "../decode/large_spectrum.h"

namespace vorlen::bench {

namespace {

Json textOp(const char* text) {
  Json op = Json::object();
  op["insert"] = text;
  return op;
}

// The payload is a JSON string inside the operation. The legacy form wraps it once more: the
// proposition object is itself dumped to a string under "custom".
Json clueOp(const Uuid& clue, bool legacy) {
  Json payload = Json::object();
  payload["id"] = toStdString(clue.text());
  payload["plainText"] = "已知条件";
  payload["text"] = "已知条件";
  payload["contentDelta"] = nullptr;
  Json inner = Json::object();
  inner["proposition"] = payload.dump();
  Json op = Json::object();
  if (legacy) {
    Json custom = Json::object();
    custom["custom"] = inner.dump();
    op["insert"] = custom;
  } else {
    op["insert"] = inner;
  }
  return op;
}

// Works on a copy and adds the closing newline as an operation of its own, which later insertions
// rely on to find the end.
QString deltaOf(const Json& ops) {
  Json list = ops;
  list.push_back(textOp("\n"));
  return toQString(list.dump());
}

Json opsOf(const std::optional<QString>& text) {
  return Json::parse(toStdString(*text));
}

SolutionFlow flowFor(std::mt19937& rng, const ServerNode& node, const QString& scopeRefId, int clueCount) {
  // The argument must be above zero, since it is the divisor; the result runs from 0 to n - 1.
  const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  SolutionFlow flow{.scopeKind = SolutionFlowScopeKind::problem,
                    .scopeRefId = scopeRefId,
                    .segments = {},
                    .edges = {},
                    .refs = {}};
  // The returned reference holds only until the next add, which may move the segments. Callers
  // copy the id or finish with the segment first.
  const auto add = [&](SolutionSegmentRole role, std::optional<QString> stepKey) -> SolutionSegment& {
    flow.segments.push_back(SolutionSegment{.role = role, .matchClaims = {}, .stepKey = std::move(stepKey)});
    return flow.segments.back();
  };
  const auto link = [&](const Uuid& from, const Uuid& to) {
    flow.edges.push_back(
        {.fromSegmentId = from, .toSegmentId = to, .edgeType = SolutionSegmentEdgeType::next});
  };

  // The graph: the stem step, then single steps and pairs of branches that meet in a merge segment.
  std::vector<size_t> logical;
  Uuid last = add(SolutionSegmentRole::main, QStringLiteral("stem-analysis:") + Uuid::generate().text()).id;
  // Ten clues give 9 steps: 6 single segments and 3 pairs with their merges. With the stem and the
  // narrative that makes 17 segments.
  const int steps = 4 + clueCount / 2;
  for (int step = 0; step < steps; ++step) {
    if (step % 3 != 2) {
      // Indices are kept instead of references because the vector still grows. The size before the
      // add is the index of the segment about to be added.
      logical.push_back(flow.segments.size());
      const Uuid next = add(SolutionSegmentRole::branch, std::nullopt).id;
      link(last, next);
      last = next;
      continue;
    }
    const QString key = Uuid::generate().text();
    std::vector<Uuid> branches;
    for (int b = 0; b < 2; ++b) {
      logical.push_back(flow.segments.size());
      branches.push_back(add(SolutionSegmentRole::branch, key).id);
      link(last, branches.back());
    }
    SolutionSegment& merge = add(SolutionSegmentRole::merge, std::nullopt);
    // Every other merge carries nothing and leaves the views.
    if (step % 2 == 0) {
      // Here the merge already exists, hence the minus one. Steps 2 and 8 are listed, while step 5
      // stays without claim or text.
      logical.push_back(flow.segments.size() - 1);
    }
    for (const Uuid& branch : branches) link(branch, merge.id);
    last = merge.id;
  }
  SolutionSegment& narrative = add(SolutionSegmentRole::branch, std::nullopt);
  narrative.type = SolutionSegmentType::narrative;
  narrative.narrativeDelta = deltaOf(Json::array({textOp("综上所述，结论成立。")}));
  link(last, narrative.id);

  // Claims and texts of the logical segments.
  for (const size_t index : logical) {
    SolutionSegment& segment = flow.segments[index];
    // About one target in twenty is a fresh id that is no child of the node. A node without
    // children always gets such a target.
    const Uuid target = !node.childrenIds.empty() && pick(20) != 0
                            ? node.childrenIds[size_t(pick(int(node.childrenIds.size())))]
                            : Uuid::generate();
    segment.matchClaims.push_back(SolutionMatchClaim{
        .targetSubtypeNodeId = target,
        .targetNodeTitle = QStringLiteral("配方法"),
        .stages = {SolutionEvidenceStage{.relation = SolutionEvidenceRelation::all, .evidences = {}}}});
    segment.derivationDelta = deltaOf(Json::array({textOp("由均值不等式可得 ")}));
    segment.outputDelta = deltaOf(Json::array({textOp("最小值为 2")}));
  }

  // Clues: each introduced by one logical segment, embedded in its derivation and sometimes in its
  // conditions, a premise or another clue's content.
  std::vector<SolutionProposition> ledger;
  const bool stray = pick(10) == 0;
  // Both choices are made once per flow, so about one flow in ten has a legacy embed, and then
  // only for its first clue.
  const bool legacy = pick(10) == 0;
  for (int c = 0; c < clueCount; ++c) {
    // Clues go round the logical segments. With 40 clues there are 36 such segments, so clue 36
    // lands on the first one again.
    SolutionSegment& owner = flow.segments[logical[size_t(c) % logical.size()]];
    SolutionProposition clue{.text = QStringLiteral("二次项系数为正"), .linkedSegmentIds = {owner.id}};
    clue.originSegmentId = owner.id;
    if (!owner.propositionIds) owner.propositionIds.emplace();
    owner.propositionIds->push_back(clue.id);
    Json derivation = opsOf(owner.derivationDelta);
    // Inserting before the last operation keeps the newline at the end and the clues in ledger
    // order.
    derivation.insert(derivation.end() - 1, clueOp(clue.id, legacy && c == 0));
    owner.derivationDelta = toQString(derivation.dump());
    if (c % 3 == 0) {
      // This assignment replaces earlier conditions: clues 0 and 36 share an owner in a flow of
      // 40, and the text of clue 36 stays.
      owner.currentConditionsDelta = deltaOf(Json::array({textOp("已知 "), clueOp(clue.id, false)}));
    }
    if (c % 4 == 1) {
      SolutionEvidenceItem evidence{.premiseSource = SolutionEvidencePremiseSource::currentConditions,
                                    .premiseText = QStringLiteral("a>0"),
                                    .ruleOrActionText = QStringLiteral("配方"),
                                    .intermediateConclusionText = QStringLiteral("顶点式"),
                                    .premiseDelta = deltaOf(Json::array({clueOp(clue.id, false)})),
                                    .propositionId = clue.id};
      owner.matchClaims.front().stages.front().evidences.push_back(std::move(evidence));
    }
    if (c % 5 == 2 && !ledger.empty()) {
      // The clue itself is not in the ledger yet, so its content refers to the one before it: clue
      // 7 refers to clue 6, and no cycle arises.
      clue.contentDelta =
          deltaOf(Json::array({textOp("由 "), clueOp(ledger.back().id, false), textOp(" 推出")}));
    }
    ledger.push_back(std::move(clue));
  }
  if (stray && logical.size() > 1) {
    // A clue of the first segment used in the second one's derivation.
    SolutionSegment& other = flow.segments[logical[1]];
    Json derivation = opsOf(other.derivationDelta);
    derivation.insert(derivation.begin(), clueOp(ledger.front().id, false));
    other.derivationDelta = toQString(derivation.dump());
  }
  // Five of the twelve outcomes change the flow, each in one way; the other seven leave it as it
  // is.
  switch (pick(12)) {
    case 0:
      ledger.push_back(SolutionProposition{.text = QStringLiteral("未用线索"), .linkedSegmentIds = {}});
      break;
    case 1:
      ledger.push_back(SolutionProposition{
          .text = QStringLiteral("草稿线索"), .linkedSegmentIds = {}, .isUnplacedDraft = true});
      break;
    case 2:
      ledger.front().text.clear();
      break;
    case 3:
      // Has to come after all clue insertions, because opsOf reads the derivation without checking
      // that it is there.
      flow.segments[logical.back()].derivationDelta.reset();
      break;
    case 4:
      flow.edges.push_back(flow.edges.front());
      // The target is a fresh id that belongs to no segment, so the edge leads nowhere.
      flow.edges.push_back({.fromSegmentId = last, .toSegmentId = Uuid::generate()});
      break;
  }
  flow.propositionLedger = std::move(ledger);
  return flow;
}

}  // namespace

Spectrum makeFlowSpectrum(int nodeCount, int cluesPerFlow) {
  Spectrum spectrum = makeLargeSpectrum(nodeCount);
  // One generator serves all flows in node order, so an added draw in one flow changes those after
  // it. The clue count shifts the seed: 17 for 10 clues, 47 for 40.
  std::mt19937 rng(uint32_t(7 + cluesPerFlow));
  std::vector<SolutionFlow> flows;
  for (const ServerNode& node : spectrum.nodes) {
    for (const Problem& problem : node.problems) {
      // A question without a content id gets no flow, as there would be nothing to find its node
      // by.
      if (problem.contentId) flows.push_back(flowFor(rng, node, problem.contentId->text(), cluesPerFlow));
    }
  }
  spectrum.problemPaths = std::move(flows);
  return spectrum;
}

std::vector<NodeFlows> flowsByNode(const Spectrum& spectrum) {
  // Maps a question's content id to an index in the result, so each flow finds its node with one
  // lookup instead of a search through all nodes.
  QHash<QString, size_t> nodeOfScope;
  std::vector<NodeFlows> out;
  for (const ServerNode& node : spectrum.nodes) {
    if (node.problems.empty()) continue;
    for (const Problem& problem : node.problems) {
      // The entry is pushed only after this loop, so the current size is already its index. Nodes
      // without questions are skipped, so this is not the node's index in the spectrum.
      if (problem.contentId) nodeOfScope.insert(problem.contentId->text(), out.size());
    }
    // Stores the node's address, so the spectrum has to outlive the result and its nodes must not
    // move.
    out.push_back({&node, {}});
  }
  if (!spectrum.problemPaths) return out;
  for (const SolutionFlow& flow : *spectrum.problemPaths) {
    const auto owner = nodeOfScope.constFind(flow.scopeRefId);
    // A flow whose scope matches no question is left out.
    if (owner != nodeOfScope.constEnd()) out[*owner].flows.push_back(flow);
  }
  return out;
}

}  // namespace vorlen::bench
