/*
 * Walks a flow once, records each place that refers to a clue, and answers questions about usage,
 * placement and stray references from that list. collectPropositionRefs drives the scan, with
 * appendEmbedRefs reading Delta texts and appendStageRefs descending through claim stages.
 * PropositionRefIndex keeps the list together with positions by clue id, while the free functions
 * scan afresh on each call. Matching is by lower-case id text throughout. The display helpers at
 * the end stand apart from the scan and remember their results per text.
 */
#include "clue_references.h"

#include <QSet>
#include <algorithm>

#include "clue_embeds.h"
#include "flow_graph.h"
#include "flow_steps.h"
#include "frame/values/hash_values.h"
#include "normalisation.h"
#include "plain_text.h"
#include "text_scan_memo.h"

namespace vorlen::flow {

namespace {

// Brings a caller's id to the form the references carry, so that " AB12 " finds those stored under
// "ab12".
QString normalisedClueId(const QString& id) {
  return id.trimmed().toLower();
}

// What all embeds of one text have in common; appendEmbedRefs adds the clue id and the occurrence
// number. Optionals left unset stay absent in the reference, as segId does for ledger content.
struct PlaceOf {
  QString stepKey;
  std::optional<Uuid> segId;
  PropositionRefFieldKind field;
  PropositionRefSourceType source;
  std::optional<std::vector<int>> stagePath;
  std::optional<int> evidenceIndex;
  std::optional<Uuid> hostPropId;
};

void appendEmbedRefs(const std::optional<QString>& text, const PlaceOf& place,
                     std::vector<PropositionRef>& refs) {
  if (!text || text->isEmpty()) return;
  // Counts across all clues in this text: embeds of A, B, A get 0, 1, 2, so the second A has
  // deltaOcc 2, not 1.
  int occurrence = 0;
  // The returned list lives until the loop ends and nobody else reads it, so the ids can be moved
  // out of it.
  for (QString& id : deltaJsonOpsToIdList(text)) {
    refs.push_back({.propId = std::move(id),
                    .stepKey = place.stepKey,
                    .segId = place.segId,
                    .field = place.field,
                    .source = place.source,
                    .stagePath = place.stagePath,
                    .evidenceIndex = place.evidenceIndex,
                    .hostPropId = place.hostPropId,
                    .deltaOcc = occurrence++});
  }
}

// Depth first: a stage's own evidences come before its child stages, and an evidence's condition
// reference before the embeds of its premise.
void appendStageRefs(const SolutionEvidenceStage& stage, const std::vector<int>& path, const Uuid& segmentId,
                     const QString& stepKey, std::vector<PropositionRef>& refs) {
  for (size_t j = 0; j < stage.evidences.size(); ++j) {
    const SolutionEvidenceItem& evidence = stage.evidences[j];
    if (evidence.propositionId) {
      refs.push_back({.propId = evidence.propositionId->text(),
                      .stepKey = stepKey,
                      .segId = segmentId,
                      .field = PropositionRefFieldKind::matchClaim,
                      .source = PropositionRefSourceType::conditionRef,
                      .stagePath = path,
                      .evidenceIndex = int(j)});
    }
    // Outside the test above, because an evidence without a propositionId can still embed clues in
    // its premise.
    appendEmbedRefs(evidence.premiseDelta,
                    {.stepKey = stepKey,
                     .segId = segmentId,
                     .field = PropositionRefFieldKind::premiseDelta,
                     .source = PropositionRefSourceType::premiseEmbedRef,
                     .stagePath = path,
                     .evidenceIndex = int(j)},
                    refs);
  }
  if (!stage.childStages) return;
  for (size_t k = 0; k < stage.childStages->size(); ++k) {
    // Each child gets its own copy, so siblings do not lengthen one another's path: below {1} the
    // children get {1, 0} and {1, 1}.
    std::vector<int> childPath = path;
    childPath.push_back(int(k));
    appendStageRefs((*stage.childStages)[k], childPath, segmentId, stepKey, refs);
  }
}

// The step key that a ledger clue's references carry: its origin segment's, else its first linked
// segment's that exists, else the flow's first segment's.
QString ledgerStepKey(const SolutionProposition& clue, const QHash<QString, const SolutionSegment*>& segments,
                      const SolutionFlow& flow) {
  // An origin that names no segment of this flow falls through to the links, so the key still
  // belongs to an existing step where one can be found.
  if (clue.originSegmentId) {
    if (const SolutionSegment* origin = segments.value(clue.originSegmentId->text()))
      return segmentStepKey(*origin);
  }
  for (const Uuid& linked : clue.linkedSegmentIds) {
    if (const SolutionSegment* segment = segments.value(linked.text())) return segmentStepKey(*segment);
  }
  // front() is undefined on an empty vector, so a flow without segments gives an empty key.
  return flow.segments.empty() ? QString() : segmentStepKey(flow.segments.front());
}

// The kinds that need the segment to list the clue. linkMeta is that listing itself, and a ledger
// embed belongs to no segment.
bool isFieldOrConditionRef(PropositionRefSourceType source) {
  return source == PropositionRefSourceType::conditionRef ||
         source == PropositionRefSourceType::segmentEmbedRef ||
         source == PropositionRefSourceType::premiseEmbedRef;
}

}  // namespace

// stagePath and evidenceIndex are not printed, so references that differ only there give the same
// text.
QString PropositionRef::toString() const {
  const auto orNull = [](const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("null");
  };
  const auto idOrNull = [&](const std::optional<Uuid>& id) {
    return orNull(id ? std::optional(id->text()) : std::nullopt);
  };
  // The multi-argument arg() fills all places in one pass, so a step key that happens to contain
  // "%3" is not taken for a placeholder.
  return QStringLiteral(
             "PropositionRef(propId=%1, stepKey=%2, segId=%3, hostPropId=%4, field=%5, source=%6, "
             "deltaOcc=%7)")
      .arg(propId, stepKey, idOrNull(segId), idOrNull(hostPropId), textForm(field), textForm(source),
           orNull(deltaOcc ? std::optional(QString::number(*deltaOcc)) : std::nullopt));
}

// Takes in the same fields as the defaulted equality. A field left out of the equality must also
// be left out here, or equal references could hash differently.
size_t qHash(const PropositionRef& ref, size_t seed) {
  return values::hashValues(seed, ref.propId, ref.stepKey, ref.segId, ref.field, ref.source, ref.stagePath,
                            ref.evidenceIndex, ref.hostPropId, ref.deltaOcc);
}

// Only appends, so references already in the list keep their positions. An id listed twice gives
// two references.
void collectSegmentPropositionRefs(const SolutionSegment& segment, std::vector<PropositionRef>& refs) {
  const QString stepKey = segmentStepKey(segment);
  if (segment.propositionIds) {
    for (const Uuid& id : *segment.propositionIds) {
      refs.push_back({.propId = id.text(),
                      .stepKey = stepKey,
                      .segId = segment.id,
                      .field = PropositionRefFieldKind::linkMeta,
                      .source = PropositionRefSourceType::linkMeta});
    }
  }
  for (const SolutionMatchClaim& claim : segment.matchClaims) {
    // The path starts at the stage, without the claim: the first stages of two claims both get
    // {0}.
    for (size_t i = 0; i < claim.stages.size(); ++i)
      appendStageRefs(claim.stages[i], {int(i)}, segment.id, stepKey, refs);
  }
  const auto fieldRefs = [&](const std::optional<QString>& text, PropositionRefFieldKind field) {
    appendEmbedRefs(text,
                    {.stepKey = stepKey,
                     .segId = segment.id,
                     .field = field,
                     .source = PropositionRefSourceType::segmentEmbedRef},
                    refs);
  };
  // The order of these four calls decides which field a stray reference is reported for: a clue
  // embedded in both derivation and output is reported for derivation.
  fieldRefs(segment.derivationDelta, PropositionRefFieldKind::derivation);
  fieldRefs(segment.outputDelta, PropositionRefFieldKind::output);
  fieldRefs(segment.narrativeDelta, PropositionRefFieldKind::narrative);
  fieldRefs(segment.currentConditionsDelta, PropositionRefFieldKind::currentConditions);
}

// Two passes: the segments by step key, then the ledger. The pointers held in both maps point into
// the flow, which must stay unchanged during the call.
std::vector<PropositionRef> collectPropositionRefs(const SolutionFlow& flow) {
  std::vector<PropositionRef> refs;
  // Groups keep the order in which keys first appear: segments 1, 2, 3 with keys a, b, a are
  // scanned as 1, 3, 2.
  IdMap<std::vector<const SolutionSegment*>> groups;
  QHash<QString, const SolutionSegment*> segments;
  for (const SolutionSegment& segment : flow.segments) {
    groups[segmentStepKey(segment)].push_back(&segment);
    // When an id repeats, the first segment stands for it in the ledger's step key lookup; both
    // are still scanned.
    if (!segments.contains(segment.id.text())) segments.insert(segment.id.text(), &segment);
  }
  for (const auto& [key, members] : groups) {
    for (const SolutionSegment* segment : members) collectSegmentPropositionRefs(*segment, refs);
  }
  if (!flow.propositionLedger) return refs;
  for (const SolutionProposition& clue : *flow.propositionLedger) {
    // Marks where this clue's references begin, so the removal below leaves earlier ones alone. It
    // runs after numbering: content that embeds the clue itself and then B leaves B with deltaOcc
    // 1.
    const size_t first = refs.size();
    appendEmbedRefs(clue.contentDelta,
                    {.stepKey = ledgerStepKey(clue, segments, flow),
                     .field = PropositionRefFieldKind::ledgerContent,
                     .source = PropositionRefSourceType::ledgerEmbedRef,
                     .hostPropId = clue.id},
                    refs);
    // A clue embedded in its own content is no reference.
    refs.erase(std::remove_if(refs.begin() + qsizetype(first), refs.end(),
                              [&](const PropositionRef& ref) { return ref.propId == clue.id.text(); }),
               refs.end());
  }
  return refs;
}

// The scan fills refs_ before the body runs. byClue_ holds positions instead of pointers, so they
// stay valid when the index is copied, and since they are added in ascending order each clue's
// list keeps scan order.
PropositionRefIndex::PropositionRefIndex(const SolutionFlow& flow) : refs_(collectPropositionRefs(flow)) {
  for (size_t i = 0; i < refs_.size(); ++i) byClue_[refs_[i].propId].push_back(i);
  for (const SolutionSegment& segment : flow.segments) {
    segmentIds_.insert(segment.id);
    if (!segment.propositionIds) continue;
    for (const Uuid& id : *segment.propositionIds) listed_.insert(id);
  }
}

// The pointer leads into byClue_ and lasts no longer than the index. A list is created only
// together with its first position, so null means exactly that the clue has no reference.
const std::vector<size_t>* PropositionRefIndex::positionsOf(const QString& clueId) const {
  const auto it = byClue_.constFind(normalisedClueId(clueId));
  return it == byClue_.constEnd() ? nullptr : &*it;
}

std::vector<PropositionRef> PropositionRefIndex::refsOf(const QString& clueId) const {
  std::vector<PropositionRef> out;
  if (const std::vector<size_t>* positions = positionsOf(clueId)) {
    for (const size_t i : *positions) out.push_back(refs_[i]);
  }
  return out;
}

// A mere listing in a segment counts here, although usagesOf reports zero for both counts in that
// case.
bool PropositionRefIndex::isReferenced(const QString& clueId) const {
  return positionsOf(clueId) != nullptr;
}

// A clue listed by one segment, cited by one evidence and embedded in two texts gives embedRefs 2
// and conditionRefs 1. An unknown id gives zeros.
PropositionUsageCounts PropositionRefIndex::usagesOf(const QString& clueId) const {
  PropositionUsageCounts counts;
  const std::vector<size_t>* positions = positionsOf(clueId);
  if (!positions) return counts;
  for (const size_t i : *positions) {
    switch (refs_[i].source) {
      case PropositionRefSourceType::segmentEmbedRef:
      case PropositionRefSourceType::ledgerEmbedRef:
      case PropositionRefSourceType::premiseEmbedRef:
        ++counts.embedRefs;
        break;
      case PropositionRefSourceType::conditionRef:
        ++counts.conditionRefs;
        break;
      case PropositionRefSourceType::linkMeta:
        break;
    }
  }
  return counts;
}

// Tries the id sets before walking the clue's references. A clue embedded only in another clue's
// content is not placed.
bool PropositionRefIndex::isPlaced(const SolutionProposition& clue) const {
  // A link counts only when its segment is in this flow, so links to absent segments do not place
  // the clue.
  for (const Uuid& linked : clue.linkedSegmentIds) {
    if (segmentIds_.contains(linked)) return true;
  }
  if (listed_.contains(clue.id)) return true;
  const std::vector<size_t>* positions = positionsOf(clue.id.text());
  if (!positions) return false;
  for (const size_t i : *positions) {
    const PropositionRef& ref = refs_[i];
    if (ref.source != PropositionRefSourceType::ledgerEmbedRef && ref.segId &&
        segmentIds_.contains(*ref.segId)) {
      return true;
    }
  }
  return false;
}

// Filtering in place keeps the scan order; an id without references gives an empty list.
std::vector<PropositionRef> propositionRefsOf(const SolutionFlow& flow, const QString& clueId) {
  const QString wanted = normalisedClueId(clueId);
  std::vector<PropositionRef> refs = collectPropositionRefs(flow);
  std::erase_if(refs, [&](const PropositionRef& ref) { return ref.propId != wanted; });
  return refs;
}

PropositionUsageCounts countPropositionUsages(const SolutionFlow& flow, const QString& clueId) {
  return PropositionRefIndex(flow).usagesOf(clueId);
}

bool isPropositionPlaced(const SolutionFlow& flow, const SolutionProposition& clue) {
  return PropositionRefIndex(flow).isPlaced(clue);
}

// A reference is stray when its clue is in the ledger but its segment does not list that clue.
// Returns early without references or ledger clues, since nothing can be stray then.
std::vector<StrayPropositionReference> findStrayPropositionReferences(const SolutionFlow& flow) {
  std::vector<StrayPropositionReference> stray;
  const std::vector<PropositionRef> refs = collectPropositionRefs(flow);
  if (refs.empty()) return stray;
  // References carry the clue id only as text; this map checks that the clue exists and gives back
  // the Uuid for the result.
  QHash<QString, Uuid> ledger;
  if (flow.propositionLedger) {
    for (const SolutionProposition& clue : *flow.propositionLedger) ledger.insert(clue.id.text(), clue.id);
  }
  if (ledger.isEmpty()) return stray;
  QHash<QString, QSet<QString>> listedBySegment;
  for (const SolutionSegment& segment : flow.segments) {
    QSet<QString>& listed = listedBySegment[segment.id.text()];
    // Indexing creates an entry even for a segment that lists nothing. When a segment id repeats,
    // clearing makes the last segment's listing the one that counts.
    listed.clear();
    if (segment.propositionIds) {
      for (const Uuid& id : *segment.propositionIds) listed.insert(id.text());
    }
  }
  // Built at the first stray reference and then reused, so a flow without any does not pay for
  // labelling.
  std::optional<QHash<QString, QString>> labels;
  QSet<QString> reported;
  for (const PropositionRef& ref : refs) {
    if (!isFieldOrConditionRef(ref.source) || !ref.segId) continue;
    const auto clue = ledger.constFind(ref.propId);
    if (clue == ledger.constEnd()) continue;
    if (listedBySegment.value(ref.segId->text()).contains(ref.propId)) continue;
    // Both halves are id texts, so the separator keeps pairs distinct. The first reference in scan
    // order wins: a clue used in a condition and in the derivation is reported once, as a
    // condition, because claims are scanned first.
    const QString pair = ref.propId + u'|' + ref.segId->text();
    if (reported.contains(pair)) continue;
    reported.insert(pair);
    if (!labels) {
      labels.emplace();
      for (const LabelledSegment& labelled : labelledSegments(flow)) {
        // Keeps the first label when labelledSegments yields a segment id more than once.
        if (!labels->contains(labelled.segment->id.text()))
          labels->insert(labelled.segment->id.text(), labelled.label);
      }
    }
    const QString label = labels->value(ref.segId->text(), QString::fromUtf8(step_label::kUnnamed));
    const QString place = ref.source == PropositionRefSourceType::segmentEmbedRef ? QStringLiteral("正文")
                                                                                  : QStringLiteral("条件");
    stray.push_back({.segmentId = *ref.segId,
                     .propositionId = *clue,
                     .source = ref.source,
                     .field = ref.field,
                     .message = label + QStringLiteral("：") + place +
                                QStringLiteral("引用了未引入此环节的线索 (") + ref.propId.left(8) +
                                QStringLiteral("…)，请先引入该线索或移除引用。"),
                     .stagePath = ref.stagePath,
                     .evidenceIndex = ref.evidenceIndex});
  }
  return stray;
}

// Returns the text re-encoded from the parsed document, not the stored one, so callers must not
// expect it to equal their input.
std::optional<QString> nonBlankDeltaJson(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  // The result depends on the text alone, which is what allows remembering it by text. The return
  // type is spelled out because the two returns differ in type and could not be deduced.
  return rememberedScan(&TextScanMemo::nonBlankDeltas, *text, [&]() -> std::optional<QString> {
    const QString json = richtext::documentFromStoredText(*text).toJsonText();
    if (richtext::deltaPlainTextWithPlaceholders(json).trimmed().isEmpty()) return std::nullopt;
    return json;
  });
}

// Content that shows something wins over the title, and a title of spaces counts as none.
std::optional<QString> propositionDisplayText(const SolutionProposition& clue) {
  if (std::optional<QString> content = nonBlankDeltaJson(clue.contentDelta)) return content;
  const QString title = clue.text.trimmed();
  if (!title.isEmpty()) return title;
  return std::nullopt;
}

// Blank input is answered before the memo is consulted. The scan trims its result, so what is
// remembered is already the trimmed text.
QString deltaPlainTextOrEmpty(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return QString();
  return rememberedScan(&TextScanMemo::plainTexts, *text,
                        [&] { return richtext::deltaPlainTextWithPlaceholders(*text).trimmed(); });
}

}  // namespace vorlen::flow
