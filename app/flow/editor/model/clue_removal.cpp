/*
 * Takes a clue out of a flow and gathers beforehand what is needed to restore it. Removal first
 * builds the ledger without the clue, then cleans each segment against it, and last strips the
 * embeds from the remaining clues' contents. Capturing reads the clue, its listings and its
 * locations from the flow it is given, so it has to run on the flow before removal. All functions
 * work on copies and leave their input untouched.
 */
#include "clue_removal.h"

#include <algorithm>

#include "flow/model/claim_texts.h"
#include "flow/model/clue_embed_edits.h"

namespace vorlen::flow_editor {

namespace {

// No result from the strip means the field stays as it is, an absent field included.
void stripField(std::optional<QString>& text, const flow::IdSet& clueIds) {
  if (std::optional<QString> stripped = flow::stripPropositionEmbeds(text, clueIds))
    text = std::move(stripped);
}

// Sorting has to come first, because std::unique drops only neighbouring duplicates: b, a, b
// becomes a, b, b and then a, b.
std::vector<Uuid> sortedUnique(std::vector<Uuid> ids) {
  std::sort(ids.begin(), ids.end(), [](const Uuid& a, const Uuid& b) { return a.text() < b.text(); });
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

}  // namespace

std::vector<SolutionMatchClaim> stripPropositionFromClaims(const std::vector<SolutionMatchClaim>& claims,
                                                           const flow::IdSet& clueIds) {
  return flow::stripPropositionEmbedsFromClaims(claims, clueIds);
}

SolutionSegment stripPropositionFromSegment(const SolutionSegment& segment, const flow::IdSet& clueIds,
                                            const std::vector<SolutionProposition>& remainingLedger) {
  SolutionSegment next = segment;
  stripField(next.derivationDelta, clueIds);
  stripField(next.outputDelta, clueIds);
  stripField(next.narrativeDelta, clueIds);
  stripField(next.currentConditionsDelta, clueIds);
  if (next.propositionIds) {
    const auto listed = [&](const Uuid& id) { return clueIds.contains(id); };
    // A listing that names none of the clues is left exactly as stored, without being sorted
    // again.
    if (std::any_of(next.propositionIds->begin(), next.propositionIds->end(), listed)) {
      std::vector<Uuid> rest;
      for (const Uuid& id : *next.propositionIds) {
        if (!listed(id)) rest.push_back(id);
      }
      rest = sortedUnique(std::move(rest));
      next.propositionIds = rest.empty() ? std::nullopt : std::optional(std::move(rest));
    }
  }
  // Embeds go first, so that the evidence texts are brought in line on claims already stripped.
  next.matchClaims = stripPropositionFromClaims(next.matchClaims, clueIds);
  if (std::optional<std::vector<SolutionMatchClaim>> claims =
          flow::withPropositionTextsInClaims(next.matchClaims, remainingLedger)) {
    // Replaces the conditions stripped above, but only when the claims changed. It must read the
    // claims before the next line moves them away.
    next.currentConditionsDelta = flow::firstStagePremiseDelta(*claims, remainingLedger);
    next.matchClaims = std::move(*claims);
  }
  return next;
}

SolutionFlow removePropositionFromFlow(const SolutionFlow& flow, const Uuid& clueId) {
  const std::vector<SolutionProposition> ledger =
      flow.propositionLedger.value_or(std::vector<SolutionProposition>());
  // Checked before any copying of segments, so an unknown clue changes nothing.
  if (!flow::findPropositionById(ledger, clueId)) return flow;
  const flow::IdSet ids{clueId.text()};
  std::vector<SolutionProposition> remaining;
  for (const SolutionProposition& clue : ledger) {
    if (clue.id != clueId) remaining.push_back(clue);
  }
  SolutionFlow next = flow;
  for (SolutionSegment& segment : next.segments)
    segment = stripPropositionFromSegment(segment, ids, remaining);
  for (SolutionProposition& clue : remaining) stripField(clue.contentDelta, ids);
  next.propositionLedger = remaining.empty() ? std::nullopt : std::optional(std::move(remaining));
  return next;
}

// The entry owns a copy of the clue and of its locations, so it stays valid once the flow is
// replaced.
std::optional<PropositionDeleteEntry> capturePropositionDelete(const SolutionFlow& flow, const Uuid& clueId) {
  if (!flow.propositionLedger) return std::nullopt;
  const SolutionProposition* clue = flow::findPropositionById(*flow.propositionLedger, clueId);
  if (!clue) return std::nullopt;
  PropositionDeleteEntry entry{.clueId = clueId, .clue = *clue};
  for (const SolutionSegment& segment : flow.segments) {
    const std::vector<Uuid> listed = segment.propositionIds.value_or(std::vector<Uuid>());
    if (std::find(listed.begin(), listed.end(), clueId) != listed.end())
      entry.listingSegmentIds.push_back(segment.id);
  }
  entry.matchClaimLocations = collectMatchClaimPropositionLocations(flow, clueId);
  entry.embedLocations = collectPropositionEmbedLocations(flow, clueId);
  return entry;
}

// Listings are dropped by their source kind, and the other references keep their relative order.
std::vector<flow::PropositionRef> nonLinkPropositionRefs(const SolutionFlow& flow, const Uuid& clueId) {
  std::vector<flow::PropositionRef> refs = flow::propositionRefsOf(flow, clueId.text());
  std::erase_if(refs, [](const flow::PropositionRef& ref) {
    return ref.source == flow::PropositionRefSourceType::linkMeta;
  });
  return refs;
}

bool hasNonLinkReferences(const SolutionFlow& flow, const Uuid& clueId) {
  return !nonLinkPropositionRefs(flow, clueId).empty();
}

}  // namespace vorlen::flow_editor
