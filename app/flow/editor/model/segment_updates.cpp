/*
 * Folds one edited segment into a copy of the flow and derives the clue links to change from the
 * embeds before and after. References become id lists that keep repeats, multiset differences of
 * those lists give what came and went, and each differing id is handled once. Links are brought up
 * to date before usages are counted, since the count decides which clues are reported as orphaned.
 */
#include "segment_updates.h"

#include <QHash>
#include <QSet>

#include "clue_edits.h"
#include "flow/model/clue_embeds.h"
#include "flow/model/clue_references.h"
#include "json_util.h"

namespace vorlen::flow_editor {

using flow::PropositionRefSourceType;

namespace {

// Keeps the first occurrence of each id, in order: [b, a, b] gives [b, a].
std::vector<QString> distinct(const std::vector<QString>& ids) {
  std::vector<QString> out;
  QSet<QString> seen;
  for (const QString& id : ids) {
    if (!seen.contains(id)) {
      seen.insert(id);
      out.push_back(id);
    }
  }
  return out;
}

// The result points into the ledger of the given flow, so it must not be used after that flow is
// assigned. A flow without a ledger gives null, like an unknown id.
const SolutionProposition* ledgerClueOf(const SolutionFlow& flow, const QString& idText) {
  if (!flow.propositionLedger) return nullptr;
  for (const SolutionProposition& clue : *flow.propositionLedger) {
    if (clue.id.text() == idText) return &clue;
  }
  return nullptr;
}

// Appends to out depth first: a stage's own evidences, then its child stages, before the next
// sibling stage.
void premiseIds(const std::vector<SolutionEvidenceStage>& stages, std::vector<QString>& out) {
  for (const SolutionEvidenceStage& stage : stages) {
    for (const SolutionEvidenceItem& evidence : stage.evidences) {
      for (QString& id : flow::deltaJsonOpsToIdList(evidence.premiseDelta)) out.push_back(std::move(id));
    }
    if (stage.childStages) premiseIds(*stage.childStages, out);
  }
}

}  // namespace

QString matchClaimsJsonText(const SolutionSegment& segment) {
  Json claims = Json::array();
  for (const SolutionMatchClaim& claim : segment.matchClaims) claims.push_back(claim.toJson());
  return richtext::compactJsonText(claims);
}

// The null test comes first because the comparisons after it dereference old. A missing listing
// equals an empty one, but order counts: [a, b] against [b, a] is a change.
bool segmentTextChanged(const SolutionSegment* old, const SolutionSegment& updated) {
  return !old || old->derivationDelta != updated.derivationDelta || old->outputDelta != updated.outputDelta ||
         old->narrativeDelta != updated.narrativeDelta || old->todoCount != updated.todoCount ||
         old->propositionIds.value_or(std::vector<Uuid>()) !=
             updated.propositionIds.value_or(std::vector<Uuid>());
}

bool isClaimsOnlyChange(const SolutionSegment* old, const SolutionSegment& updated) {
  return old && matchClaimsJsonText(*old) != matchClaimsJsonText(updated) &&
         !segmentTextChanged(old, updated);
}

// Repeats must stay in, because the callers compare how often an id occurs. References from
// sources other than these two are skipped.
std::vector<QString> segmentEmbeddedPropositionIds(const SolutionSegment& segment) {
  std::vector<flow::PropositionRef> refs;
  flow::collectSegmentPropositionRefs(segment, refs);
  std::vector<QString> ids;
  for (const flow::PropositionRef& ref : refs) {
    if (ref.source == PropositionRefSourceType::segmentEmbedRef ||
        ref.source == PropositionRefSourceType::premiseEmbedRef)
      ids.push_back(ref.propId);
  }
  return ids;
}

// With a = [x, x, y] and b = [x], the first x uses up the only one available and the result is [x,
// y].
std::vector<QString> multisetDifference(const std::vector<QString>& a, const std::vector<QString>& b) {
  QHash<QString, int> available;
  for (const QString& id : b) ++available[id];
  std::vector<QString> out;
  for (const QString& id : a) {
    int& count = available[id];
    if (count > 0) {
      --count;
    } else {
      out.push_back(id);
    }
  }
  return out;
}

// Order and surplus in b do not matter: [x] against [x, x] lacks nothing, while [x, x] against [x]
// does.
bool idsMissingFrom(const std::vector<QString>& a, const std::vector<QString>& b) {
  return !multisetDifference(a, b).empty();
}

std::vector<QString> embeddedPropositionIdsOfClaims(const std::vector<SolutionMatchClaim>& claims) {
  std::vector<QString> ids;
  for (const SolutionMatchClaim& claim : claims) premiseIds(claim.stages, ids);
  return ids;
}

FlowRewriteResult rewriteFlowForSegmentUpdate(const SolutionFlow& flow, const SolutionSegment* old,
                                              const SolutionSegment& updated) {
  FlowRewriteResult result{.flow = flow, .orphanedClueIds = {}};
  bool replaced = false;
  // The replacement comes first, so that the linking, unlinking and counting below already see the
  // updated segment.
  for (SolutionSegment& segment : result.flow.segments) {
    if (segment.id == updated.id) {
      segment = updated;
      replaced = true;
    }
  }
  // Without an old segment there are no earlier embeds to compare with, so the replacement stands
  // alone.
  if (!old || !replaced) return result;

  const std::vector<QString> oldIds = segmentEmbeddedPropositionIds(*old);
  const std::vector<QString> newIds = segmentEmbeddedPropositionIds(updated);
  for (const QString& added : distinct(multisetDifference(newIds, oldIds))) {
    if (const SolutionProposition* clue = ledgerClueOf(result.flow, added))
      result.flow = linkPropositionToSegment(result.flow, clue->id, updated.id);
  }
  const QSet<QString> stillEmbedded(newIds.begin(), newIds.end());
  for (const QString& removed : distinct(multisetDifference(oldIds, newIds))) {
    const SolutionProposition* clue = ledgerClueOf(result.flow, removed);
    // A clue the ledger does not hold has nothing to unlink, keep or delete.
    if (!clue) continue;
    // Copied because the assignment below replaces the ledger that clue points into.
    const Uuid clueId = clue->id;
    if (!stillEmbedded.contains(removed))
      result.flow = unlinkPropositionFromSegment(result.flow, clueId, updated.id);
    // Counted over the whole flow after the unlinking, so an embed or condition in another segment
    // keeps the clue off the list.
    const flow::PropositionUsageCounts usages = flow::countPropositionUsages(result.flow, removed);
    if (usages.embedRefs == 0 && usages.conditionRefs == 0) result.orphanedClueIds.push_back(clueId);
  }
  return result;
}

// The queued segment is the base, and the two fields are judged separately and taken whole. With
// conditions [x, y] now and [x] queued, y is missing and the current conditions stay; with [x] now
// and [x, y] queued, the queued ones win.
SolutionSegment mergeQueuedSegmentUpdate(const SolutionSegment& current, const SolutionSegment& queued) {
  SolutionSegment merged = queued;
  if (idsMissingFrom(flow::deltaJsonOpsToIdList(current.currentConditionsDelta),
                     flow::deltaJsonOpsToIdList(queued.currentConditionsDelta)))
    merged.currentConditionsDelta = current.currentConditionsDelta;
  if (idsMissingFrom(embeddedPropositionIdsOfClaims(current.matchClaims),
                     embeddedPropositionIdsOfClaims(queued.matchClaims)))
    merged.matchClaims = current.matchClaims;
  return merged;
}

}  // namespace vorlen::flow_editor
