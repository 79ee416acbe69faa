/*
 * Finds the clue embeds whose id has no ledger entry and takes them out of a copy of the flow. The
 * rewriter runs the finder first and copies the flow only when something was found.
 */
#include "missing_clue_embeds.h"

#include "clue_embed_edits.h"
#include "clue_references.h"

namespace vorlen::flow {

namespace {

void strip(std::optional<QString>& text, const IdSet& ids) {
  // An empty answer means the text needs no change; assigning it would wipe the text.
  if (std::optional<QString> stripped = stripPropositionEmbeds(text, ids)) text = std::move(stripped);
}

}  // namespace

IdSet missingClueEmbedIds(const SolutionFlow& flow) {
  IdSet ledger;
  // An absent ledger counts as an empty one, so every embed is then missing. The ids are trimmed
  // and lower-cased to match ref.propId, which is compared as it comes.
  for (const SolutionProposition& clue : flow.propositionLedger.value_or(std::vector<SolutionProposition>()))
    ledger.insert(clue.id.text().trimmed().toLower());
  IdSet missing;
  for (const PropositionRef& ref : collectPropositionRefs(flow)) {
    // References of other sources are left out even when their clue is absent.
    const bool embed = ref.source == PropositionRefSourceType::segmentEmbedRef ||
                       ref.source == PropositionRefSourceType::premiseEmbedRef ||
                       ref.source == PropositionRefSourceType::ledgerEmbedRef;
    if (embed && !ledger.contains(ref.propId)) missing.insert(ref.propId);
  }
  return missing;
}

std::optional<SolutionFlow> withoutMissingClueEmbeds(const SolutionFlow& flow) {
  const IdSet missing = missingClueEmbedIds(flow);
  if (missing.empty()) return std::nullopt;
  SolutionFlow repaired = flow;
  for (SolutionSegment& segment : repaired.segments) {
    strip(segment.derivationDelta, missing);
    strip(segment.outputDelta, missing);
    strip(segment.narrativeDelta, missing);
    strip(segment.currentConditionsDelta, missing);
    segment.matchClaims = stripPropositionEmbedsFromClaims(segment.matchClaims, missing);
  }
  if (repaired.propositionLedger) {
    for (SolutionProposition& clue : *repaired.propositionLedger) strip(clue.contentDelta, missing);
  }
  return repaired;
}

}  // namespace vorlen::flow
