/*
 * Applies the undo and redo of structure edits to a flow and lists the changes that open field
 * editors must make to match it. Undoing a creation and redoing a deletion share one removal path;
 * the opposite steps put the clue back in the ledger first, then in the segments, and its embeds
 * last. A snapshot is not put back whole but merged with the text of the current flow. The
 * functions at the end carry the resulting patches into a field's controller, outside the field's
 * own history.
 */
#include "history_replay.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

#include "clue_edits.h"
#include "clue_removal.h"
#include "delta_difference.h"
#include "field_card_removal.h"
#include "field_keys.h"
#include "flow/model/claim_texts.h"
#include "flow/model/clue_embeds.h"
#include "flow/model/clue_references.h"
#include "flow/model/flow_graph.h"
#include "json_util.h"
#include "proposition_embed.h"

namespace vorlen::flow_editor {

using flow::PropositionRefFieldKind;
using flow::PropositionRefSourceType;

namespace {

// These are the kinds segmentFieldKeyForPatch has a key for, so only they get editor patches.
// Embeds in premises and current conditions are put back in the flow alone.
bool isTextFieldKind(PropositionRefFieldKind kind) {
  return kind == PropositionRefFieldKind::derivation || kind == PropositionRefFieldKind::output ||
         kind == PropositionRefFieldKind::narrative;
}

// Gives the member itself, so that a caller can read and replace it in place. Null means the kind
// is not stored on the segment directly, as with premiseDelta, which lives in the evidence items.
std::optional<QString>* segmentField(SolutionSegment& segment, PropositionRefFieldKind kind) {
  switch (kind) {
    case PropositionRefFieldKind::derivation:
      return &segment.derivationDelta;
    case PropositionRefFieldKind::output:
      return &segment.outputDelta;
    case PropositionRefFieldKind::narrative:
      return &segment.narrativeDelta;
    case PropositionRefFieldKind::currentConditions:
      return &segment.currentConditionsDelta;
    default:
      return nullptr;
  }
}

SolutionSegment* segmentOf(SolutionFlow& flow, const Uuid& id) {
  for (SolutionSegment& segment : flow.segments) {
    if (segment.id == id) return &segment;
  }
  return nullptr;
}

SolutionSegment* segmentOf(SolutionFlow& flow, const QString& idText) {
  for (SolutionSegment& segment : flow.segments) {
    if (segment.id.text() == idText) return &segment;
  }
  return nullptr;
}

// An id already present leaves the list untouched, order included. A new one sorts the whole list
// by id text, so its place does not depend on when it was added.
void addSortedOnce(std::vector<Uuid>& ids, const Uuid& id) {
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
  ids.push_back(id);
  std::sort(ids.begin(), ids.end(), [](const Uuid& a, const Uuid& b) { return a.text() < b.text(); });
}

// The clue appended and the ledger ordered by id when the ledger does not hold it yet.
void ensureLedgerClue(SolutionFlow& flow, const SolutionProposition& clue) {
  // A clue the ledger already holds is not overwritten. On return the flow has a ledger in either
  // case, since a hit means there was one and a miss stores one; restoreDeletedProposition and
  // redoPropositionCreation dereference it on that ground.
  std::vector<SolutionProposition> ledger =
      flow.propositionLedger.value_or(std::vector<SolutionProposition>());
  if (flow::findPropositionById(ledger, clue.id)) return;
  ledger.push_back(clue);
  std::stable_sort(
      ledger.begin(), ledger.end(),
      [](const SolutionProposition& a, const SolutionProposition& b) { return a.id.text() < b.id.text(); });
  flow.propositionLedger = std::move(ledger);
}

// The stage at the end of the path; null when an index is out of range.
SolutionEvidenceStage* stageAt(std::vector<SolutionEvidenceStage>& stages, const std::vector<int>& path) {
  // Each index picks a stage on the current level and then moves down to its children: path 1, 0
  // is the first child of the second stage. An empty path gives null, and so does a path that goes
  // on below a stage without children.
  std::vector<SolutionEvidenceStage>* level = &stages;
  SolutionEvidenceStage* stage = nullptr;
  for (const int index : path) {
    if (!level || index < 0 || index >= int(level->size())) return nullptr;
    stage = &(*level)[size_t(index)];
    level = stage->childStages ? &*stage->childStages : nullptr;
  }
  return stage;
}

// All tests come before the single assignment, so false means the segment was left untouched,
// whether the place is gone or the text came back the same.
bool restorePremiseEmbed(SolutionSegment& segment, const PropositionEmbedLocation& location) {
  if (!location.claimIndex || !location.stagePath || !location.evidenceIndex) return false;
  const int claim = *location.claimIndex;
  if (claim < 0 || claim >= int(segment.matchClaims.size())) return false;
  SolutionEvidenceStage* stage = stageAt(segment.matchClaims[size_t(claim)].stages, *location.stagePath);
  const int index = *location.evidenceIndex;
  if (!stage || index < 0 || index >= int(stage->evidences.size())) return false;
  SolutionEvidenceItem& evidence = stage->evidences[size_t(index)];
  const std::optional<DeltaEditResult> restored = restorePropositionEmbed(evidence.premiseDelta, location);
  if (!restored || restored->text == evidence.premiseDelta) return false;
  evidence.premiseDelta = restored->text;
  return true;
}

// Premise embeds of one segment share a key even when they sit in different evidence items. The
// descending sort in restoreEmbedLocations still holds within each item.
QString groupKeyOf(const PropositionEmbedLocation& location) {
  return QString::number(int(location.ownerKind)) + u':' + location.ownerId + u':' +
         flow::textForm(location.fieldKind);
}

}  // namespace

FlowEditResult removePropositionWithPatches(const SolutionFlow& flow, const Uuid& clueId) {
  FlowEditResult result;
  // The references are read from the flow passed in, which still holds the clue. A patch carries
  // no offset, because applying it takes all of the clue's embeds out of the field; should two
  // references name the same field, the second patch finds nothing left.
  for (const flow::PropositionRef& ref : flow::propositionRefsOf(flow, clueId.text())) {
    if (ref.source == PropositionRefSourceType::conditionRef ||
        ref.source == PropositionRefSourceType::linkMeta)
      continue;
    if (!ref.segId || !isTextFieldKind(ref.field)) continue;
    result.patches.push_back(
        PropositionEmbedRemovePatch{.segmentId = *ref.segId, .fieldKind = ref.field, .clueId = clueId});
  }
  result.flow = deepCopyFlow(removePropositionFromFlow(flow, clueId));
  return result;
}

bool restoreMatchClaimLocation(std::vector<SolutionMatchClaim>& claims,
                               const MatchClaimPropositionLocation& location) {
  if (location.claimIndex < 0 || location.claimIndex >= int(claims.size())) return false;
  SolutionEvidenceStage* stage = stageAt(claims[size_t(location.claimIndex)].stages, location.stagePath);
  if (!stage || location.evidenceIndex < 0 || location.evidenceIndex >= int(stage->evidences.size()))
    return false;
  // The recorded item replaces the whole evidence at this index, premise text included, and not
  // just the clue's part of it.
  stage->evidences[size_t(location.evidenceIndex)] = location.evidence;
  return true;
}

// Puts one embed back and returns the changed flow, or the flow as given when the owner, the field
// or the place is missing or the text stays the same. A patch is added only along with a change to
// the flow, so the two stay in step.
SolutionFlow restoreEmbedLocation(const SolutionFlow& flow, const PropositionEmbedLocation& location,
                                  std::vector<PropositionEmbedPatch>& patches) {
  SolutionFlow next = flow;
  if (location.ownerKind == PropositionEmbedOwnerKind::segment) {
    SolutionSegment* segment = segmentOf(next, location.ownerId);
    if (!segment) return flow;
    if (location.fieldKind == PropositionRefFieldKind::premiseDelta) {
      return restorePremiseEmbed(*segment, location) ? next : flow;
    }
    std::optional<QString>* field = segmentField(*segment, location.fieldKind);
    if (!field) return flow;
    const std::optional<DeltaEditResult> restored = restorePropositionEmbed(*field, location);
    if (!restored || restored->text == *field) return flow;
    *field = restored->text;
    if (isTextFieldKind(location.fieldKind)) {
      // The offset is measured in the text as restored so far, so patches for one field have to be
      // applied in the order they were added.
      patches.push_back(PropositionEmbedInsertPatch{.segmentId = segment->id,
                                                    .fieldKind = location.fieldKind,
                                                    .embedOperation = location.removedOp,
                                                    .offset = restored->offset});
    }
    return next;
  }
  // From here the owner is a clue, whose own content holds the embed. No patch follows, since
  // patches address fields by segment.
  if (!next.propositionLedger) return flow;
  for (SolutionProposition& clue : *next.propositionLedger) {
    if (clue.id.text() != location.ownerId) continue;
    const std::optional<DeltaEditResult> restored = restorePropositionEmbed(clue.contentDelta, location);
    if (!restored || restored->text == clue.contentDelta) return flow;
    clue.contentDelta = restored->text;
    return next;
  }
  return flow;
}

SolutionFlow restoreEmbedLocations(const SolutionFlow& flow,
                                   const std::vector<PropositionEmbedLocation>& locations,
                                   std::vector<PropositionEmbedPatch>& patches) {
  // QHash has no fixed iteration order, so the keys are kept apart in the order first seen, which
  // makes the order of the patches repeatable. The groups point into the locations passed in.
  QStringList order;
  QHash<QString, std::vector<const PropositionEmbedLocation*>> groups;
  for (const PropositionEmbedLocation& location : locations) {
    const QString key = groupKeyOf(location);
    if (!groups.contains(key)) order << key;
    groups[key].push_back(&location);
  }
  SolutionFlow next = flow;
  for (const QString& key : order) {
    std::vector<const PropositionEmbedLocation*>& group = groups[key];
    // From the highest index down, so that putting one back never moves the places still to come.
    std::stable_sort(group.begin(), group.end(),
                     [](const auto* a, const auto* b) { return a->opIndex > b->opIndex; });
    // Each step starts from the flow the last one returned. A location that cannot be restored
    // hands that flow back unchanged, and the others still go in.
    for (const PropositionEmbedLocation* location : group)
      next = restoreEmbedLocation(next, *location, patches);
  }
  return next;
}

FlowEditResult restoreDeletedProposition(const PropositionDeleteEntry& entry, const SolutionFlow& flow) {
  SolutionFlow next = flow;
  ensureLedgerClue(next, entry.clue);
  for (const Uuid& id : entry.listingSegmentIds) {
    if (SolutionSegment* segment = segmentOf(next, id)) {
      std::vector<Uuid> listed = segment->propositionIds.value_or(std::vector<Uuid>());
      addSortedOnce(listed, entry.clueId);
      segment->propositionIds = std::move(listed);
    }
  }
  // Taken after ensureLedgerClue, which may replace the ledger. It stays valid through the loop,
  // which changes segments only, but not past the assignment to the flow below.
  const std::vector<SolutionProposition>& ledger = *next.propositionLedger;
  for (SolutionSegment& segment : next.segments) {
    bool applied = false;
    for (const MatchClaimPropositionLocation& location : entry.matchClaimLocations) {
      if (location.segmentId == segment.id && restoreMatchClaimLocation(segment.matchClaims, location))
        applied = true;
    }
    // The field is derived from the claims, so it is computed anew only where an evidence item was
    // put back, with a ledger that already holds the clue.
    if (applied) segment.currentConditionsDelta = flow::firstStagePremiseDelta(segment.matchClaims, ledger);
  }
  FlowEditResult result;
  // Embeds go in last: putting back an evidence item replaces its premise text, and the
  // recomputation replaces currentConditionsDelta, so embeds restored before either would be lost.
  next = restoreEmbedLocations(next, entry.embedLocations, result.patches);
  result.flow = deepCopyFlow(next);
  return result;
}

namespace {

// The embed operation carrying the clue's data now, its attributes kept.
Json withEmbedOf(const Json& op, const SolutionProposition& clue) {
  Json out = op;
  if (out.is_object() && out.contains("insert")) out["insert"] = propositionEmbedValue(clue);
  return out;
}

}  // namespace

// Repeats a creation: ledger entry, segment list and link, then the cards. With no flow from the
// undo, or none that holds the clue, the clue and the places recorded at creation are used
// instead.
FlowEditResult redoPropositionCreation(const PropositionCreationEntry& entry, const SolutionFlow& flow,
                                       const SolutionFlow* flowAtUndo) {
  // The clue as the undo took it, with the title and content given since its creation.
  const SolutionProposition* undone =
      flowAtUndo && flowAtUndo->propositionLedger
          ? flow::findPropositionById(*flowAtUndo->propositionLedger, entry.clueId)
          : nullptr;
  const SolutionProposition clue = undone ? *undone : entry.clue;
  SolutionFlow next = flow;
  // A clue back in the ledger by another way keeps its cards: put in again they would be there twice.
  const bool alreadyThere =
      next.propositionLedger && flow::findPropositionById(*next.propositionLedger, entry.clueId) != nullptr;
  // Has to come after alreadyThere is read, because from here on the ledger holds the clue in
  // every case.
  ensureLedgerClue(next, clue);
  if (entry.segmentId) {
    if (SolutionSegment* segment = segmentOf(next, *entry.segmentId)) {
      std::vector<Uuid> listed = segment->propositionIds.value_or(std::vector<Uuid>());
      addSortedOnce(listed, entry.clueId);
      segment->propositionIds = std::move(listed);
      // Records the link on the clue's side too, as the segment now lists it. The loop variable is
      // the ledger's own entry and hides the outer clue, whose links stay as they were taken.
      for (SolutionProposition& clue : *next.propositionLedger) {
        if (clue.id == entry.clueId) addSortedOnce(clue.linkedSegmentIds, *entry.segmentId);
      }
    }
  }
  FlowEditResult result;
  if (entry.embedPlaced && !entry.embedLocations.empty() && !alreadyThere) {
    // Where the cards sat when the undo took them, carrying the clue's title.
    std::vector<PropositionEmbedLocation> locations =
        undone ? collectPropositionEmbedLocations(*flowAtUndo, entry.clueId) : entry.embedLocations;
    if (locations.empty()) locations = entry.embedLocations;
    for (PropositionEmbedLocation& location : locations)
      location.removedOp = withEmbedOf(location.removedOp, clue);
    next = restoreEmbedLocations(next, locations, result.patches);
  }
  result.flow = deepCopyFlow(next);
  return result;
}

// The snapshot decides which clues exist, their order and their links; the current ledger only
// supplies newer titles and content. Snapshot A "x", B "y" with current A "x2", C "z" gives A
// "x2", B "y". The draft mark is cleared on all of them.
std::vector<SolutionProposition> mergeSnapshotLedger(const std::vector<SolutionProposition>& current,
                                                     const std::vector<SolutionProposition>& snapshot) {
  std::vector<SolutionProposition> merged;
  merged.reserve(snapshot.size());
  for (const SolutionProposition& s : snapshot) {
    SolutionProposition clue{.id = s.id,
                             .text = s.text,
                             .linkedSegmentIds = s.linkedSegmentIds,
                             .originSegmentId = s.originSegmentId,
                             .isUnplacedDraft = std::nullopt,
                             .contentDelta = s.contentDelta};
    if (const SolutionProposition* now = flow::findPropositionById(current, s.id)) {
      // An empty title or missing content in the current ledger does not displace what the
      // snapshot holds.
      if (!now->text.isEmpty()) clue.text = now->text;
      if (now->contentDelta) clue.contentDelta = now->contentDelta;
    }
    merged.push_back(std::move(clue));
  }
  return merged;
}

SolutionFlow mergeFlowSnapshot(const SolutionFlow& current, const SolutionFlow& snapshot) {
  const std::vector<SolutionProposition> ledger =
      mergeSnapshotLedger(current.propositionLedger.value_or(std::vector<SolutionProposition>()),
                          snapshot.propositionLedger.value_or(std::vector<SolutionProposition>()));
  SolutionFlow merged = snapshot;
  for (SolutionSegment& segment : merged.segments) {
    for (const SolutionSegment& now : current.segments) {
      if (now.id != segment.id) continue;
      segment.derivationDelta = now.derivationDelta;
      segment.outputDelta = now.outputDelta;
      segment.narrativeDelta = now.narrativeDelta;
      segment.todoCount = now.todoCount;
      break;
    }
    // Computed for all segments, matched or not, because the claims are the snapshot's while the
    // merged ledger may carry newer titles and content than the stored value was made from.
    segment.currentConditionsDelta = flow::firstStagePremiseDelta(segment.matchClaims, ledger);
  }
  merged.propositionLedger = ledger.empty() ? std::nullopt : std::optional(ledger);
  return merged;
}

FlowEditResult applyUndo(const StructureHistoryEntry& entry, const SolutionFlow& current) {
  if (const auto* creation = std::get_if<PropositionCreationEntry>(&entry))
    return removePropositionWithPatches(current, creation->clueId);
  if (const auto* deletion = std::get_if<PropositionDeleteEntry>(&entry))
    return restoreDeletedProposition(*deletion, current);
  // No patches are needed for segments in both flows, as the merge keeps their current text.
  // std::get throws for any other alternative, so a new kind of entry needs its own branch above.
  return {deepCopyFlow(mergeFlowSnapshot(current, std::get<FlowSnapshotEntry>(entry).flow)), {}};
}

FlowEditResult applyRedo(const StructureHistoryEntry& entry, const SolutionFlow& flowAtUndo,
                         const SolutionFlow& current) {
  if (const auto* creation = std::get_if<PropositionCreationEntry>(&entry))
    return redoPropositionCreation(*creation, current, &flowAtUndo);
  if (const auto* deletion = std::get_if<PropositionDeleteEntry>(&entry))
    return removePropositionWithPatches(current, deletion->clueId);
  // The target is the flow from just before the undo, not the entry's own, which is the state
  // before the edit. The current text is laid over it as in the undo.
  return {deepCopyFlow(mergeFlowSnapshot(current, flowAtUndo)), {}};
}

StructureHistoryApplier replayApplier() {
  return {.undo = &applyUndo, .redo = &applyRedo};
}

std::optional<QString> segmentFieldKeyForPatch(PropositionRefFieldKind fieldKind, const SolutionFlow& flow,
                                               const Uuid& segmentId) {
  std::optional<StepFieldName> name;
  if (fieldKind == PropositionRefFieldKind::derivation) name = StepFieldName::derivation;
  if (fieldKind == PropositionRefFieldKind::output) name = StepFieldName::output;
  if (fieldKind == PropositionRefFieldKind::narrative) name = StepFieldName::narrative;
  if (!name) return std::nullopt;
  if (*name == StepFieldName::narrative) {
    // The same narrative field has the stem key when its segment is the stem head and the segment
    // key otherwise, so the flow passed in must be the one the open editor was keyed by. A segment
    // the flow lacks gets the segment key.
    for (const SolutionSegment& segment : flow.segments) {
      if (segment.id == segmentId && flow::isStemAnalysisHead(flow, segment))
        return stemExplanationKey(segmentId);
    }
  }
  return segmentFieldKey(segmentId, *name);
}

std::optional<QString> fieldTextForPatch(PropositionRefFieldKind fieldKind, const SolutionFlow& flow,
                                         const Uuid& segmentId) {
  // segmentField needs a segment it may change, hence the copy. None can mean a missing segment, a
  // kind without a field or a field without text.
  SolutionFlow copy = flow;
  SolutionSegment* segment = segmentOf(copy, segmentId);
  if (!segment) return std::nullopt;
  std::optional<QString>* field = segmentField(*segment, fieldKind);
  return field ? *field : std::nullopt;
}

bool insertEmbedFromPatch(richtext::editor::RichTextController& controller,
                          const PropositionEmbedInsertPatch& patch) {
  const Json* insert = richtext::member(patch.embedOperation, "insert");
  const Json* value = insert ? richtext::member(*insert, kPropositionEmbedType) : nullptr;
  if (!value || value->is_null()) return false;
  Json embed = Json::object();
  // A value that is not a string is written as compact JSON, so the embed put into the field holds
  // a string either way.
  embed[kPropositionEmbedType] = value->is_string() ? *value : Json(richtext::compactJson(*value));
  // The card goes at the latest before the document's last character: with length 5, offset 9
  // becomes 4. The inner max keeps the range valid for length 0.
  const qint64 index = std::clamp<qint64>(patch.offset, 0, std::max<qint64>(controller.length() - 1, 0));
  // The structure history owns the card: the field's own undo keeps undoing what was typed around it.
  const auto rewrite = [embed, index](const richtext::Delta& document, const richtext::Delta& fromCurrent) {
    // A document of the field's history can differ from the current one, so the index is first
    // mapped through the change that leads there and then limited to that document's own length.
    const qint64 at = std::clamp<qint64>(richtext::transformDocumentOffset(fromCurrent, index), 0,
                                         std::max<qint64>(richtext::documentLength(document) - 1, 0));
    return document.compose(richtext::Delta().retain(at).insertEmbed(embed));
  };
  // An embed counts as one character, so index + 1 leaves the cursor right behind the card.
  return controller.composeOutsideHistory(richtext::Delta().retain(index).insertEmbed(embed),
                                          richtext::editor::TextSelection::collapsed(index + 1), rewrite);
}

int removeEmbedsFromPatch(richtext::editor::RichTextController& controller, const Uuid& clueId) {
  const QString id = clueId.text();
  // The predicate names what stays, so only cards of this one clue are taken out.
  return removeCardsOutsideHistory(controller, [id](const QString& each) { return each != id; });
}

bool controllerShowsRestoredEmbed(const richtext::editor::RichTextController& controller,
                                  const std::optional<QString>& restoredFieldText, const Uuid& clueId) {
  // Compares counts, as a field can hold the same clue more than once: two cards in the restored
  // text and one on screen is not yet a match. A restored text without the clue gives false.
  const std::vector<QString> ids = flow::deltaJsonOpsToIdList(restoredFieldText);
  const auto wanted = std::count(ids.begin(), ids.end(), clueId.text());
  return wanted > 0 && countPropositionEmbeds(controller.document(), clueId) >= wanted;
}

}  // namespace vorlen::flow_editor
