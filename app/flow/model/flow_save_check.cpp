/*
 * Runs each flow through repair, check, normalise and check again, and gathers what the author
 * must see. checkFlowsForSave calls checkFlowForSave for each flow and merges the results. Stray
 * references from either form block; warnings come from the normalised form alone. Nothing is
 * stored here: the caller gets the normalised flows together with the messages and has to act on
 * them.
 */
#include "flow_save_check.h"

#include <QSet>

#include "flow_normalisation.h"
#include "flow_validation.h"
#include "missing_clue_embeds.h"
#include "revision.h"
#include "text_scan_memo.h"

namespace vorlen::flow {

namespace {

// A list of texts, each once, in order of first appearance.
class TextsOnce {
 public:
  // Seeds the lookup from texts already in the list. The list is held by reference, so it must
  // outlive this object.
  explicit TextsOnce(std::vector<QString>& list) : list_(list), seen_(list.begin(), list.end()) {}
  void add(const QString& text) {
    if (seen_.contains(text)) return;
    seen_.insert(text);
    list_.push_back(text);
  }

 private:
  std::vector<QString>& list_;
  QSet<QString> seen_;
};

}  // namespace

SolutionFlowCheck SolutionFlowCheck::of(const SolutionFlow& flow,
                                        const std::optional<IdSet>& allowedTargetIds, bool acceptNodeToken) {
  return {.report = validateSolutionFlow(
              flow, {.acceptNodeToken = acceptNodeToken, .allowedTargetIds = allowedTargetIds}),
          .strayReferences = findStrayPropositionReferences(flow)};
}

std::vector<QString> SolutionFlowCheck::messages() const {
  // A present but empty list also wins, and then means that nothing blocks.
  if (precomputedMessages) return *precomputedMessages;
  std::vector<QString> out;
  out.reserve(strayReferences.size());
  for (const StrayPropositionReference& stray : strayReferences) out.push_back(stray.message);
  return out;
}

CheckedFlow checkFlowForSave(const SolutionFlow& handedIn, const FlowCheckContext& context) {
  // Cards of clues the ledger lacks show nothing and open nothing: they are never stored.
  const std::optional<SolutionFlow> repaired = withoutMissingClueEmbeds(handedIn);
  // Refers into repaired or handedIn without copying, so repaired has to live until the function
  // ends.
  const SolutionFlow& flow = repaired ? *repaired : handedIn;
  // Both checks and the normalisation read the same texts.
  const TextScanMemo memo;
  const SolutionFlowCheck asHandedIn = SolutionFlowCheck::of(flow, context.childNodeIds);
  std::optional<SolutionFlow> normalized = normalizeSolutionFlow(flow);
  SolutionFlow saved = normalized ? std::move(*normalized) : flow;
  SolutionFlowCheck asSaved = SolutionFlowCheck::of(saved, context.childNodeIds);
  std::vector<QString> messages;
  TextsOnce once(messages);
  // Messages A, B from the first form and B, C from the second give A, B, C.
  for (const QString& message : asHandedIn.messages()) once.add(message);
  for (const QString& message : asSaved.messages()) once.add(message);
  return {.flow = std::move(saved),
          .check = {.report = std::move(asSaved.report), .precomputedMessages = std::move(messages)}};
}

FlowSaveCheckResult checkFlowsForSave(const FlowCheckContext& context, const std::vector<SolutionFlow>& flows,
                                      const FlowLabelFor& labelFor) {
  FlowSaveCheckResult result;
  TextsOnce blocking(result.blockingMessages);
  TextsOnce warnings(result.warningMessages);
  for (const SolutionFlow& flow : flows) {
    CheckedFlow checked = checkFlowForSave(flow, context);
    const std::vector<QString> messages = checked.check.messages();
    if (!messages.empty()) {
      // The label function sees the flow as handed in, before normalisation.
      std::optional<QString> label = labelFor ? labelFor(flow) : std::nullopt;
      // A group keeps its flow's full messages, even texts an earlier flow already put in
      // blockingMessages.
      result.blockingGroups.push_back({.label = label ? *label : flow.scopeRefId, .messages = messages});
    }
    for (const QString& message : messages) blocking.add(message);
    for (const SolutionFlowIssue& warning : checked.check.report.warnings) warnings.add(warning.message);
    // Blocked flows are appended too, which keeps the indices equal to those of the flows given.
    result.normalizedFlows.push_back(std::move(checked.flow));
  }
  return result;
}

}  // namespace vorlen::flow
