// The save checks over every flow of a large spectrum against one pass that parses every rich-text field
// of the same flows once. The ratio stays flat from 10 to 40 clues per flow when nothing rescans the
// whole flow per clue.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "flow/model/flow_save_check.h"
#include "flow/model/flow_steps.h"
#include "flow_spectrum.h"
#include "json_util.h"

using namespace vorlen;
using namespace vorlen::flow;

namespace {

// Absent or undecodable text counts as 0. The size is returned so that the caller can add it up
// and the decoding has a result that is used.
size_t parseField(const std::optional<QString>& text) {
  if (!text) return 0;
  const std::optional<Json> decoded = richtext::decodeJson(*text);
  return decoded ? decoded->size() : 0;
}

// Stages nest to any depth, so the premises of child stages are reached by recursion.
size_t parseStages(const std::vector<SolutionEvidenceStage>& stages) {
  size_t n = 0;
  for (const SolutionEvidenceStage& stage : stages) {
    for (const SolutionEvidenceItem& evidence : stage.evidences) n += parseField(evidence.premiseDelta);
    if (stage.childStages) n += parseStages(*stage.childStages);
  }
  return n;
}

// Every Delta field of the flows, decoded once.
size_t parseEveryField(const std::vector<bench::NodeFlows>& nodes) {
  size_t n = 0;
  for (const bench::NodeFlows& node : nodes) {
    for (const SolutionFlow& flow : node.flows) {
      for (const SolutionSegment& segment : flow.segments) {
        // The baseline has to cover the same rich-text fields for both clue counts; leaving one
        // out would make the ratio rise without any change in the checks.
        n += parseField(segment.currentConditionsDelta) + parseField(segment.derivationDelta) +
             parseField(segment.outputDelta) + parseField(segment.narrativeDelta);
        for (const SolutionMatchClaim& claim : segment.matchClaims) n += parseStages(claim.stages);
      }
      if (!flow.propositionLedger) continue;
      for (const SolutionProposition& clue : *flow.propositionLedger) n += parseField(clue.contentDelta);
    }
  }
  return n;
}

size_t checkEveryNode(const std::vector<bench::NodeFlows>& nodes) {
  size_t n = 0;
  for (const bench::NodeFlows& node : nodes) {
    // The set is built inside the timed work, once per node, and lets the check tell whether a
    // claim's target is a child of that node.
    IdSet children;
    for (const Uuid& child : node.node->childrenIds) children.insert(child);
    const FlowCheckContext context{.childNodeIds = std::move(children)};
    const FlowSaveCheckResult result = checkFlowsForSave(context, node.flows, [&](const SolutionFlow& flow) {
      return std::optional(flowScopeTitle(flow, *node.node));
    });
    // Only the number of messages is kept, as a result that the timing loop can consume.
    n += result.blockingMessages.size() + result.warningMessages.size();
  }
  return n;
}

template <typename F>
double fastestMillis(int runs, F&& work) {
  // The minimum is the run least disturbed by other load; an average would carry that noise into
  // the ratio.
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
  }
  return best;
}

}  // namespace

int main() {
  double first = 0;
  // The smaller count has to come first, because its ratio is the base for the growth.
  for (const int clues : {10, 40}) {
    const Spectrum spectrum = bench::makeFlowSpectrum(5000, clues);
    const std::vector<bench::NodeFlows> nodes = bench::flowsByNode(spectrum);
    size_t sink = 0;
    // Both passes read the same nodes, so the speed of the machine largely cancels out in check /
    // parse.
    const double parse = fastestMillis(3, [&] { sink += parseEveryField(nodes); });
    const double check = fastestMillis(3, [&] { sink += checkEveryNode(nodes); });
    const double ratio = check / parse;
    std::printf(
        "clues_per_flow=%d flows=%zu parse_ms=%.1f check_ms=%.1f check_per_parse=%.2f (under 12) (%zu)\n",
        clues, spectrum.problemPaths->size(), parse, check, ratio, sink % 10);
    // Zero means that no ratio has been stored yet, which holds only in the first round.
    if (first == 0) {
      first = ratio;
    } else {
      // Ratios of 6 at 10 clues and 7.5 at 40 would print a growth of 1.25.
      std::printf("growth_40_over_10=%.2f (at most 2)\n", ratio / first);
    }
  }
  // The ratios do not affect the exit status; the limits are there for whoever reads the output.
  return 0;
}
