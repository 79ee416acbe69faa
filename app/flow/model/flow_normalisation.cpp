#include "flow_normalisation.h"

#include <QHash>
#include <algorithm>

#include "clue_embed_edits.h"
#include "clue_references.h"
#include "flow_graph.h"
#include "flow_steps.h"
#include "revision.h"

namespace vorlen::flow {

namespace {

// The migrated text of a present, non-blank field; nothing when it stands.
std::optional<QString> migratedField(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  return migrateLegacyEmbedsInDeltaJson(*text);
}

std::optional<std::vector<SolutionEvidenceStage>> migratedStages(
    const std::vector<SolutionEvidenceStage>& stages);

std::optional<SolutionEvidenceStage> migratedStage(const SolutionEvidenceStage& stage) {
  std::optional<std::vector<SolutionEvidenceItem>> evidences;
  for (size_t i = 0; i < stage.evidences.size(); ++i) {
    std::optional<QString> premise = migratedField(stage.evidences[i].premiseDelta);
    if (!premise) continue;
    if (!evidences) evidences = stage.evidences;
    (*evidences)[i].premiseDelta = std::move(premise);
  }
  std::optional<std::vector<SolutionEvidenceStage>> children =
      stage.childStages ? migratedStages(*stage.childStages) : std::nullopt;
  if (!evidences && !children) return std::nullopt;
  return SolutionEvidenceStage{
      .relation = stage.relation,
      .evidences = evidences ? std::move(*evidences) : stage.evidences,
      .childStages = children ? std::optional(std::move(*children)) : stage.childStages};
}

std::optional<std::vector<SolutionEvidenceStage>> migratedStages(
    const std::vector<SolutionEvidenceStage>& stages) {
  std::optional<std::vector<SolutionEvidenceStage>> out;
  for (size_t i = 0; i < stages.size(); ++i) {
    std::optional<SolutionEvidenceStage> stage = migratedStage(stages[i]);
    if (!stage) continue;
    if (!out) out = stages;
    (*out)[i] = std::move(*stage);
  }
  return out;
}

std::optional<SolutionSegment> migratedSegment(const SolutionSegment& segment) {
  std::optional<QString> derivation = migratedField(segment.derivationDelta);
  std::optional<QString> output = migratedField(segment.outputDelta);
  std::optional<QString> narrative = migratedField(segment.narrativeDelta);
  std::optional<QString> conditions = migratedField(segment.currentConditionsDelta);
  std::optional<std::vector<SolutionMatchClaim>> claims;
  for (size_t i = 0; i < segment.matchClaims.size(); ++i) {
    std::optional<std::vector<SolutionEvidenceStage>> stages = migratedStages(segment.matchClaims[i].stages);
    if (!stages) continue;
    if (!claims) claims = segment.matchClaims;
    (*claims)[i].stages = std::move(*stages);
  }
  if (!derivation && !output && !narrative && !conditions && !claims) return std::nullopt;
  SolutionSegment migrated = segment;
  if (derivation) migrated.derivationDelta = std::move(derivation);
  if (output) migrated.outputDelta = std::move(output);
  if (narrative) migrated.narrativeDelta = std::move(narrative);
  if (conditions) migrated.currentConditionsDelta = std::move(conditions);
  if (claims) migrated.matchClaims = std::move(*claims);
  return migrated;
}

// Replacements for some parts of a flow; an empty member keeps that part as it is.
struct FlowParts {
  std::optional<std::vector<SolutionSegment>> segments;
  std::optional<std::vector<SolutionSegmentEdge>> edges;
  std::optional<std::vector<SolutionProposition>> ledger;
};

SolutionFlow withParts(const SolutionFlow& flow, FlowParts parts) {
  return SolutionFlow{.id = flow.id,
                      .scopeKind = flow.scopeKind,
                      .scopeRefId = flow.scopeRefId,
                      .segments = parts.segments ? std::move(*parts.segments) : flow.segments,
                      .edges = parts.edges ? std::move(*parts.edges) : flow.edges,
                      .refs = flow.refs,
                      .propositionLedger = parts.ledger ? std::move(parts.ledger) : flow.propositionLedger};
}

bool containsId(const std::vector<Uuid>& ids, const Uuid& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::vector<Uuid> sortedById(std::vector<Uuid> ids) {
  std::stable_sort(ids.begin(), ids.end(), [](const Uuid& a, const Uuid& b) { return a.text() < b.text(); });
  return ids;
}

std::optional<Json> asJsonObject(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  return value;
}

std::optional<SolutionFlow> migrateLegacyPropositionEmbeds(const SolutionFlow& flow) {
  std::optional<std::vector<SolutionSegment>> segments;
  for (size_t i = 0; i < flow.segments.size(); ++i) {
    std::optional<SolutionSegment> segment = migratedSegment(flow.segments[i]);
    if (!segment) continue;
    if (!segments) segments = flow.segments;
    (*segments)[i] = std::move(*segment);
  }
  std::optional<std::vector<SolutionProposition>> ledger;
  if (flow.propositionLedger) {
    for (size_t i = 0; i < flow.propositionLedger->size(); ++i) {
      std::optional<QString> content = migratedField((*flow.propositionLedger)[i].contentDelta);
      if (!content) continue;
      if (!ledger) ledger = *flow.propositionLedger;
      (*ledger)[i].contentDelta = std::move(content);
    }
  }
  if (!segments && !ledger) return std::nullopt;
  return withParts(flow, {.segments = std::move(segments), .ledger = std::move(ledger)});
}

std::optional<SolutionFlow> restrictSegmentPropositionIds(const SolutionFlow& flow, const IdSet& clueIds) {
  std::optional<std::vector<SolutionSegment>> segments;
  for (size_t i = 0; i < flow.segments.size(); ++i) {
    const std::optional<std::vector<Uuid>>& listed = flow.segments[i].propositionIds;
    if (!listed || listed->empty()) continue;
    std::vector<Uuid> kept;
    for (const Uuid& id : *listed) {
      if (clueIds.contains(id)) kept.push_back(id);
    }
    if (kept.size() == listed->size()) continue;
    if (!segments) segments = flow.segments;
    (*segments)[i].propositionIds = kept.empty() ? std::nullopt : std::optional(sortedById(std::move(kept)));
  }
  if (!segments) return std::nullopt;
  return withParts(flow, {.segments = std::move(segments)});
}

std::optional<SolutionFlow> pruneOrphanPropositions(const SolutionFlow& flow) {
  if (!flow.propositionLedger || flow.propositionLedger->empty())
    return restrictSegmentPropositionIds(flow, {});
  const std::vector<SolutionProposition>& ledger = *flow.propositionLedger;
  const PropositionRefIndex refs(flow);
  // A reference from the content of a clue that goes goes with it, so the pruning repeats until it keeps
  // what it kept before: a flow pruned once is not pruned further by a second normalisation.
  std::vector<bool> keep(ledger.size(), true);
  for (bool changed = true; changed;) {
    IdSet remaining;
    for (size_t i = 0; i < ledger.size(); ++i) {
      if (keep[i]) remaining.insert(ledger[i].id);
    }
    changed = false;
    for (size_t i = 0; i < ledger.size(); ++i) {
      if (!keep[i] || ledger[i].isUnplacedDraft.value_or(false)) continue;
      const std::vector<PropositionRef> used = refs.refsOf(ledger[i].id.text());
      const bool referenced = std::any_of(used.begin(), used.end(), [&](const PropositionRef& ref) {
        return ref.source != PropositionRefSourceType::ledgerEmbedRef ||
               (ref.hostPropId && remaining.contains(*ref.hostPropId));
      });
      if (!referenced) {
        keep[i] = false;
        changed = true;
      }
    }
  }
  std::vector<SolutionProposition> kept;
  IdSet keptIds;
  for (size_t i = 0; i < ledger.size(); ++i) {
    if (!keep[i]) continue;
    kept.push_back(ledger[i]);
    keptIds.insert(ledger[i].id);
  }
  if (kept.size() == ledger.size()) return restrictSegmentPropositionIds(flow, keptIds);
  const SolutionFlow pruned = withParts(flow, {.ledger = std::move(kept)});
  std::optional<SolutionFlow> restricted = restrictSegmentPropositionIds(pruned, keptIds);
  return restricted ? std::move(restricted) : std::optional(pruned);
}

std::optional<SolutionFlow> normalizePropositionLedger(const SolutionFlow& flow) {
  const std::optional<SolutionFlow> prunedFlow = pruneOrphanPropositions(flow);
  const SolutionFlow& g = revisedOr(prunedFlow, flow);
  if (!g.propositionLedger || g.propositionLedger->empty()) return prunedFlow;

  IdSet segmentIds;
  QHash<QString, size_t> segmentAt;
  for (size_t i = 0; i < g.segments.size(); ++i) {
    segmentIds.insert(g.segments[i].id);
    if (!segmentAt.contains(g.segments[i].id.text())) segmentAt.insert(g.segments[i].id.text(), i);
  }
  IdSet ledgerIds;
  QHash<QString, size_t> clueAt;
  for (size_t i = 0; i < g.propositionLedger->size(); ++i) {
    const Uuid& id = (*g.propositionLedger)[i].id;
    ledgerIds.insert(id);
    if (!clueAt.contains(id.text())) clueAt.insert(id.text(), i);
  }

  // Working lists; a segment's list stays absent unless something is added to it.
  std::vector<std::optional<std::vector<Uuid>>> listed;
  listed.reserve(g.segments.size());
  for (const SolutionSegment& segment : g.segments) listed.push_back(segment.propositionIds);
  std::vector<std::vector<Uuid>> linked;
  linked.reserve(g.propositionLedger->size());
  for (const SolutionProposition& clue : *g.propositionLedger) {
    std::vector<Uuid> existing;
    for (const Uuid& id : clue.linkedSegmentIds) {
      if (segmentIds.contains(id)) existing.push_back(id);
    }
    linked.push_back(existing.size() == clue.linkedSegmentIds.size() ? clue.linkedSegmentIds
                                                                     : sortedById(std::move(existing)));
  }
  const auto listOnSegment = [&](size_t segment, const Uuid& clue) {
    std::optional<std::vector<Uuid>>& ids = listed[segment];
    if (!ids) ids.emplace();
    if (!containsId(*ids, clue)) ids->push_back(clue);
  };
  const auto linkOnClue = [&](size_t clue, const Uuid& segment) {
    if (!containsId(linked[clue], segment)) linked[clue].push_back(segment);
  };

  for (size_t s = 0; s < g.segments.size(); ++s) {
    if (!g.segments[s].propositionIds) continue;
    for (const Uuid& clueId : *g.segments[s].propositionIds) {
      if (const auto clue = clueAt.constFind(clueId.text()); clue != clueAt.constEnd()) {
        linkOnClue(*clue, g.segments[s].id);
      }
    }
  }
  for (size_t c = 0; c < linked.size(); ++c) {
    for (const Uuid& segmentId : std::vector<Uuid>(linked[c])) {
      if (const auto segment = segmentAt.constFind(segmentId.text()); segment != segmentAt.constEnd()) {
        listOnSegment(*segment, (*g.propositionLedger)[c].id);
      }
    }
  }
  const PropositionRefIndex refs(g);
  for (const PropositionRef& ref : refs.refs()) {
    if (ref.source == PropositionRefSourceType::linkMeta ||
        ref.source == PropositionRefSourceType::ledgerEmbedRef || !ref.segId) {
      continue;
    }
    const auto segment = segmentAt.constFind(ref.segId->text());
    const auto clue = clueAt.constFind(ref.propId);
    if (segment == segmentAt.constEnd() || clue == clueAt.constEnd()) continue;
    listOnSegment(*segment, (*g.propositionLedger)[*clue].id);
    linkOnClue(*clue, g.segments[*segment].id);
  }

  // Sorted, then restricted to clues of the ledger; only what differs is replaced.
  std::optional<std::vector<SolutionSegment>> segments;
  for (size_t s = 0; s < g.segments.size(); ++s) {
    std::optional<std::vector<Uuid>> ids = std::move(listed[s]);
    if (ids && !ids->empty()) {
      *ids = sortedById(std::move(*ids));
      std::vector<Uuid> kept;
      for (const Uuid& id : *ids) {
        if (ledgerIds.contains(id)) kept.push_back(id);
      }
      if (kept.size() != ids->size()) ids = kept.empty() ? std::nullopt : std::optional(std::move(kept));
    }
    if (ids == g.segments[s].propositionIds) continue;
    if (!segments) segments = g.segments;
    (*segments)[s].propositionIds = std::move(ids);
  }
  const std::vector<SolutionSegment>& finalSegments = segments ? *segments : g.segments;

  // Placement after the links are in: linked to a segment, listed by one, or used in a segment's field.
  IdSet listedClues;
  for (const SolutionSegment& segment : finalSegments) {
    if (!segment.propositionIds) continue;
    for (const Uuid& id : *segment.propositionIds) listedClues.insert(id);
  }
  std::optional<std::vector<SolutionProposition>> ledger;
  for (size_t c = 0; c < linked.size(); ++c) {
    const SolutionProposition& clue = (*g.propositionLedger)[c];
    std::vector<Uuid> links = sortedById(std::move(linked[c]));
    std::optional<bool> draft = clue.isUnplacedDraft;
    if (draft.value_or(false)) {
      const bool placed =
          std::any_of(links.begin(), links.end(), [&](const Uuid& id) { return segmentIds.contains(id); }) ||
          listedClues.contains(clue.id) || refs.isPlaced(clue);
      if (placed) draft = false;
    }
    if (links == clue.linkedSegmentIds && draft == clue.isUnplacedDraft) continue;
    if (!ledger) ledger = *g.propositionLedger;
    (*ledger)[c].linkedSegmentIds = std::move(links);
    (*ledger)[c].isUnplacedDraft = draft;
  }
  if (!segments && !ledger) return prunedFlow;
  return withParts(g, {.segments = std::move(segments), .ledger = std::move(ledger)});
}

std::optional<SolutionFlow> normalizeSolutionFlow(const SolutionFlow& flow, bool syncLinks) {
  const std::optional<SolutionFlow> migrated = migrateLegacyPropositionEmbeds(flow);
  const SolutionFlow& afterMigration = revisedOr(migrated, flow);
  std::optional<SolutionFlow> ledgered =
      syncLinks ? normalizePropositionLedger(afterMigration) : pruneOrphanPropositions(afterMigration);
  if (!ledgered && migrated) ledgered = migrated;
  const SolutionFlow& tidied = revisedOr(ledgered, flow);
  if (tidied.segments.empty()) return newSolutionFlow(flow.scopeKind, flow.scopeRefId);

  const FlowGraphMaps maps = buildFlowGraphMaps(tidied.segments, tidied.edges);
  std::vector<SolutionSegmentEdge> edges = retypeFlowEdges(maps);
  size_t head = 0;
  for (size_t i = 0; i < tidied.segments.size(); ++i) {
    if (*maps.inDegree.find(tidied.segments[i].id) == 0) {
      head = i;
      break;
    }
  }
  std::optional<std::vector<SolutionSegment>> segments;
  for (size_t i = 0; i < tidied.segments.size(); ++i) {
    const SolutionSegmentRole role = i == head ? SolutionSegmentRole::main : SolutionSegmentRole::branch;
    if (tidied.segments[i].role == role) continue;
    if (!segments) segments = tidied.segments;
    (*segments)[i].role = role;
  }
  const bool edgesChanged = edges != tidied.edges;
  if (!segments && !edgesChanged) return ledgered;
  return withParts(tidied, {.segments = std::move(segments),
                            .edges = edgesChanged ? std::optional(std::move(edges)) : std::nullopt});
}

}  // namespace vorlen::flow
