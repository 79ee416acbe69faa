/*
 * Works out whether a clue card stands at the clue's origin or reuses it, and turns that into
 * colours. clueEmbedCardTone joins two answers: the segment a clue comes from, found by
 * resolveClueOrigin, and whether this embed is the first one of its clue among the flow's
 * collected references. For a shared flow both come from a ClueToneIndex kept in a short list of
 * recent flows; otherwise they are computed on the spot. Both routes must number embeds and
 * compare places in the same way, or a card's tone would depend on the route.
 */
#include "clue_card_tone.h"

#include <algorithm>

#include "flow/model/clue_embeds.h"
#include "flow/model/flow_graph.h"
#include "richtext/embed_views/colours.h"

namespace vorlen::richtext {

namespace {

using flow::PropositionRef;
using flow::PropositionRefFieldKind;
using flow::PropositionRefSourceType;

// 1,073,741,824 lies far above real segment indexes, so references outside the flow sort last and
// cannot beat a segment inside it.
constexpr int kNotInFlow = 1 << 30;

bool isEmbedSource(PropositionRefSourceType source) {
  return source == PropositionRefSourceType::segmentEmbedRef ||
         source == PropositionRefSourceType::premiseEmbedRef ||
         source == PropositionRefSourceType::ledgerEmbedRef;
}

bool listsClue(const SolutionSegment& segment, const Uuid& clueId) {
  if (!segment.propositionIds) return false;
  return std::find(segment.propositionIds->begin(), segment.propositionIds->end(), clueId) !=
         segment.propositionIds->end();
}

// A missing element counts as −1, so a shorter path sorts first.
int comparePaths(const std::optional<std::vector<int>>& a, const std::optional<std::vector<int>>& b) {
  // Lasting empty vector for the references below to bind to; an absent path therefore equals an
  // empty one here, unlike in samePlace. [1] against [1,0] compares 1 with 1, then -1 with 0, and
  // sorts first.
  static const std::vector<int> none;
  const std::vector<int>& x = a ? *a : none;
  const std::vector<int>& y = b ? *b : none;
  for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    const int u = i < x.size() ? x[i] : -1;
    const int v = i < y.size() ? y[i] : -1;
    if (u != v) return u < v ? -1 : 1;
  }
  return 0;
}

// Equal as places: the step key and the source do not count.
bool samePlace(const PropositionRef& a, const PropositionRef& b) {
  return a.propId == b.propId && a.segId == b.segId && a.field == b.field && a.deltaOcc == b.deltaOcc &&
         a.stagePath == b.stagePath && a.evidenceIndex == b.evidenceIndex && a.hostPropId == b.hostPropId;
}

const SolutionProposition* ledgerClue(const SolutionFlow& flow, const Uuid& clueId) {
  if (!flow.propositionLedger) return nullptr;
  for (const auto& clue : *flow.propositionLedger) {
    if (clue.id == clueId) return &clue;
  }
  return nullptr;
}

// The fields samePlace compares, as one text.
QString placeKey(const PropositionRef& ref) {
  // Must cover the same fields as samePlace, since the index compares this text while
  // embedReferenceTone compares the fields. An absent number leaves its slot empty, which keeps it
  // apart from 0.
  QString key = ref.propId + u'|' + (ref.segId ? ref.segId->text() : QString()) + u'|' +
                QString::number(int(ref.field)) + u'|' +
                (ref.deltaOcc ? QString::number(*ref.deltaOcc) : QString()) + u'|' +
                (ref.evidenceIndex ? QString::number(*ref.evidenceIndex) : QString()) + u'|' +
                (ref.hostPropId ? ref.hostPropId->text() : QString()) + u'|';
  // An absent path gives "-", an empty one gives nothing and [1,2] gives "1,2,", so the three stay
  // distinct.
  if (ref.stagePath) {
    for (const int step : *ref.stagePath) key += QString::number(step) + u',';
  } else {
    key += u'-';
  }
  return key;
}

}  // namespace

ClueToneIndex::ClueToneIndex(std::shared_ptr<const SolutionFlow> flow) : flow_(std::move(flow)) {
  // Numbers the embed references 0, 1, 2 in collected order; other references use up no number.
  // The first number is kept for a clue and for a place, so with embeds A, B, A the clue A has 0
  // and the place of the second A has 2, which embedTone reads as reuse.
  int index = 0;
  for (const PropositionRef& ref : flow::collectPropositionRefs(*flow_)) {
    if (!isEmbedSource(ref.source)) continue;
    if (!firstEmbedOfClue_.contains(ref.propId)) firstEmbedOfClue_.insert(ref.propId, index);
    const QString key = placeKey(ref);
    if (!embedAtPlace_.contains(key)) embedAtPlace_.insert(key, index);
    ++index;
  }
}

PropositionCardTone ClueToneIndex::embedTone(const PropositionRef& reference) const {
  if (!isEmbedSource(reference.source) || !reference.deltaOcc) return PropositionCardTone::fallback;
  const auto exact = embedAtPlace_.constFind(placeKey(reference));
  const auto first = firstEmbedOfClue_.constFind(reference.propId);
  if (exact == embedAtPlace_.constEnd() || first == firstEmbedOfClue_.constEnd())
    return PropositionCardTone::fallback;
  return *exact == *first ? PropositionCardTone::origin : PropositionCardTone::reuse;
}

// An empty answer is stored as well, so a clue without an origin is not resolved again. Clues
// missing from the ledger get no origin here.
std::optional<Uuid> ClueToneIndex::originOf(const Uuid& clueId) const {
  if (const auto known = origins_.constFind(clueId.text()); known != origins_.constEnd()) return *known;
  std::optional<Uuid> origin;
  if (const SolutionProposition* clue = ledgerClue(*flow_, clueId))
    origin = originSegmentOfClue(*flow_, *clue);
  origins_.insert(clueId.text(), origin);
  return origin;
}

std::shared_ptr<const ClueToneIndex> ClueToneIndex::of(const std::shared_ptr<const SolutionFlow>& flow) {
  // The few flows shown lately; an entry holds its flow, so a pointer is never taken for another flow.
  static std::vector<std::pair<std::shared_ptr<const SolutionFlow>, std::shared_ptr<const ClueToneIndex>>>
      recent;
  for (auto it = recent.begin(); it != recent.end(); ++it) {
    // Flows are matched by pointer, not by content. The entry is copied before erase, which
    // destroys the element, and then goes to the front.
    if (it->first == flow) {
      auto entry = *it;
      recent.erase(it);
      recent.insert(recent.begin(), entry);
      return entry.second;
    }
  }
  auto index = std::make_shared<const ClueToneIndex>(flow);
  recent.insert(recent.begin(), {flow, index});
  // New entries go to the front and hits move there, so the one dropped at five is the least
  // recently used.
  if (recent.size() > 4) recent.pop_back();
  return index;
}

// Groups come in order of their first segment, and flow order holds within a group: step keys a,
// b, a give segments 1, 3, 2. The pointers lead into flow and last as long as its segments do.
std::vector<const SolutionSegment*> segmentsInStepOrder(const SolutionFlow& flow) {
  std::vector<QString> keys;
  QHash<QString, std::vector<const SolutionSegment*>> groups;
  for (const auto& segment : flow.segments) {
    const QString key = flow::segmentStepKey(segment);
    auto it = groups.find(key);
    if (it == groups.end()) {
      keys.push_back(key);
      it = groups.insert(key, {});
    }
    it->push_back(&segment);
  }
  std::vector<const SolutionSegment*> ordered;
  ordered.reserve(flow.segments.size());
  for (const QString& key : keys) {
    const auto& group = groups[key];
    ordered.insert(ordered.end(), group.begin(), group.end());
  }
  return ordered;
}

// Tries sources in order of precedence: the origin named in the ledger, a stem head that lists the
// clue, the earliest reference, then linked or listing segments. A segment outside the flow is not
// accepted at any step; the flag is true when nothing was found.
ClueOrigin resolveClueOrigin(const SolutionFlow& flow, const Uuid& clueId) {
  const auto ordered = segmentsInStepOrder(flow);
  QHash<Uuid, int> position;
  for (size_t i = 0; i < ordered.size(); ++i) position.insert(ordered[i]->id, int(i));
  const auto inFlow = [&position](const Uuid& id) { return position.contains(id); };

  if (const SolutionProposition* clue = ledgerClue(flow, clueId);
      clue && clue->originSegmentId && inFlow(*clue->originSegmentId)) {
    return {clue->originSegmentId, false};
  }

  const std::vector<PropositionRef> refs = flow::propositionRefsOf(flow, clueId.text());
  const auto hasRef = [&refs](const Uuid& segmentId, auto&& accepts) {
    return std::any_of(refs.begin(), refs.end(), [&](const PropositionRef& ref) {
      return ref.segId == segmentId && accepts(ref.source);
    });
  };

  const SolutionSegment* head = flow::findStemHeadSegment(flow);
  for (const SolutionSegment* segment : ordered) {
    if (!flow::isStemAnalysisHead(flow, *segment, head)) continue;
    const bool lists = listsClue(*segment, clueId) ||
                       hasRef(segment->id, [](auto s) { return s == PropositionRefSourceType::linkMeta; });
    const bool usesInText = hasRef(segment->id, [](auto s) {
      return s == PropositionRefSourceType::segmentEmbedRef || s == PropositionRefSourceType::premiseEmbedRef;
    });
    // A head that also embeds the clue in its text is not taken here; it competes as a reference
    // in the ranking below.
    if (lists && !usesInText) return {segment->id, false};
  }

  std::vector<const PropositionRef*> candidates;
  for (const auto& ref : refs) {
    if (ref.segId && (ref.source == PropositionRefSourceType::conditionRef ||
                      ref.source == PropositionRefSourceType::segmentEmbedRef ||
                      ref.source == PropositionRefSourceType::premiseEmbedRef)) {
      candidates.push_back(&ref);
    }
  }
  // Link data counts only when the clue has no condition or embed reference in a segment.
  if (candidates.empty()) {
    for (const auto& ref : refs) {
      if (ref.segId && ref.source == PropositionRefSourceType::linkMeta) candidates.push_back(&ref);
    }
  }
  const auto positionOf = [&position](const PropositionRef* ref) {
    return position.value(*ref->segId, kNotInFlow);
  };
  // Field kinds are ranked by their enum number, so reordering that enum can change origins.
  // Absent evidence indexes count as -1 and come before 0, and the stable sort leaves full ties in
  // the order of refs.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const PropositionRef* a, const PropositionRef* b) {
                     if (positionOf(a) != positionOf(b)) return positionOf(a) < positionOf(b);
                     if (a->field != b->field) return int(a->field) < int(b->field);
                     if (const int byPath = comparePaths(a->stagePath, b->stagePath); byPath != 0)
                       return byPath < 0;
                     if (a->evidenceIndex.value_or(-1) != b->evidenceIndex.value_or(-1)) {
                       return a->evidenceIndex.value_or(-1) < b->evidenceIndex.value_or(-1);
                     }
                     return a->stepKey < b->stepKey;
                   });
  // References outside the flow were sorted last, so the first candidate settles it: if it is
  // outside, the rest are too.
  for (const PropositionRef* ref : candidates) {
    if (inFlow(*ref->segId)) return {ref->segId, false};
  }

  std::optional<Uuid> best;
  int bestPosition = kNotInFlow;
  const auto consider = [&](const Uuid& id) {
    const int at = position.value(id, kNotInFlow);
    // Strictly less, so an id outside the flow cannot win; taking the lowest position also makes
    // the order of the two loops below irrelevant.
    if (at < bestPosition) {
      best = id;
      bestPosition = at;
    }
  };
  if (const SolutionProposition* clue = ledgerClue(flow, clueId)) {
    for (const Uuid& id : clue->linkedSegmentIds) {
      if (inFlow(id)) consider(id);
    }
  }
  for (const auto& segment : flow.segments) {
    if (listsClue(segment, clueId)) consider(segment.id);
  }
  if (!best) return {std::nullopt, true};
  return {best, false};
}

std::optional<Uuid> originSegmentOfClue(const SolutionFlow& flow, const SolutionProposition& clue,
                                        std::optional<Uuid> fallbackSegmentId) {
  const ClueOrigin origin = resolveClueOrigin(flow, clue.id);
  return origin.segmentId ? origin.segmentId : fallbackSegmentId;
}

PropositionCardTone propositionCardToneFor(const std::optional<Uuid>& originSegmentId,
                                           const std::optional<Uuid>& segmentId) {
  if (!originSegmentId || !segmentId) return PropositionCardTone::fallback;
  return *originSegmentId == *segmentId ? PropositionCardTone::origin : PropositionCardTone::reuse;
}

// Collects the flow's references on each call; for many embeds of one flow, pass the list or use
// ClueToneIndex.
PropositionCardTone embedReferenceTone(const PropositionRef& reference, const SolutionFlow& flow) {
  return embedReferenceTone(reference, flow::collectPropositionRefs(flow));
}

PropositionCardTone embedReferenceTone(const PropositionRef& reference,
                                       const std::vector<PropositionRef>& flowRefs) {
  if (!isEmbedSource(reference.source) || !reference.deltaOcc) return PropositionCardTone::fallback;
  std::optional<int> exact;
  std::optional<int> first;
  int index = 0;
  for (const auto& ref : flowRefs) {
    if (!isEmbedSource(ref.source)) continue;
    // The same numbering as in ClueToneIndex. An exact place also names the clue, so first is set
    // no later than exact, and the loop can stop once both are known.
    if (!first && ref.propId == reference.propId) first = index;
    if (!exact && samePlace(ref, reference)) exact = index;
    if (exact && first) break;
    ++index;
  }
  if (!exact || !first) return PropositionCardTone::fallback;
  return *exact == *first ? PropositionCardTone::origin : PropositionCardTone::reuse;
}

// Counts clue embeds from 0 and returns the number of the one covering offset, or -1 for other
// content or a position past the end. With "ab" and then two clues of length 1, offset 2 gives 0,
// 3 gives 1 and 0 gives -1.
int clueEmbedOrdinalAt(const Delta& document, qint64 offset) {
  if (offset < 0) return -1;
  qint64 at = 0;
  int count = 0;
  for (const DeltaOp& op : document.ops()) {
    if (!op.isInsert()) continue;
    const qint64 length = std::max<qint64>(op.length(), 1);
    bool isClue = false;
    if (op.isEmbedInsert()) {
      const auto payload = flow::propositionEmbedPayload(op.embed());
      // An embed without a readable id is not a clue here: it takes up length but no ordinal.
      isClue = payload && flow::embedDataId(*payload).has_value();
    }
    if (isClue) {
      if (offset >= at && offset < at + length) return count;
      ++count;
    }
    at += length;
  }
  return -1;
}

namespace {

// The reference of a clue embed; its step key (no part of its place) is looked up only when asked for.
std::optional<PropositionRef> embedReferenceOf(const ClueEmbedPlace& place, const QString& clueId,
                                               int ordinal, bool withStepKey) {
  // Places are compared as exact text, so the id is brought to trimmed lower case first.
  const QString id = clueId.trimmed().toLower();
  if (!place.fieldKind || id.isEmpty() || ordinal < 0 || !place.flow) return std::nullopt;
  PropositionRef ref;
  ref.propId = id;
  for (const auto& segment : place.flow->segments) {
    if (!withStepKey) break;
    if (place.segmentId && segment.id == *place.segmentId) {
      ref.stepKey = flow::segmentStepKey(segment);
      break;
    }
  }
  ref.field = *place.fieldKind;
  // The field alone decides the source: kinds other than the two named count as segment text.
  switch (*place.fieldKind) {
    case PropositionRefFieldKind::premiseDelta:
      ref.source = PropositionRefSourceType::premiseEmbedRef;
      break;
    case PropositionRefFieldKind::ledgerContent:
      ref.source = PropositionRefSourceType::ledgerEmbedRef;
      break;
    default:
      ref.source = PropositionRefSourceType::segmentEmbedRef;
      break;
  }
  // segId is part of the compared place; for a ledger embed it stays empty even if the place names
  // a segment.
  if (ref.source != PropositionRefSourceType::ledgerEmbedRef) ref.segId = place.segmentId;
  ref.deltaOcc = ordinal;
  return ref;
}

}  // namespace

std::optional<PropositionRef> clueEmbedReference(const ClueEmbedPlace& place, const QString& clueId,
                                                 int ordinal) {
  return embedReferenceOf(place, clueId, ordinal, true);
}

PropositionCardTone clueEmbedCardTone(const ClueEmbedPlace& place, const QString& clueId, int ordinal,
                                      bool highlighted) {
  if (highlighted || !place.flow) return PropositionCardTone::fallback;
  // The index is used only when the place shares ownership of its flow, because a cached entry has
  // to keep the flow alive.
  const std::shared_ptr<const ClueToneIndex> index =
      place.sharedFlow ? ClueToneIndex::of(place.sharedFlow) : nullptr;
  std::optional<Uuid> origin;
  if (const auto id = Uuid::parse(clueId.trimmed())) {
    if (index) {
      origin = index->originOf(*id);
    } else if (const SolutionProposition* clue = ledgerClue(*place.flow, *id)) {
      origin = originSegmentOfClue(*place.flow, *clue);
    }
  }
  const auto ref = embedReferenceOf(place, clueId, ordinal, !index);
  const auto tone =
      ref ? std::optional(index ? index->embedTone(*ref) : embedReferenceTone(*ref, *place.flow))
          : std::nullopt;
  if (!tone) {
    // Without a reference the tone rests on comparing segments, which a read-only place gets only
    // if readOnlyTone is set.
    if (!place.readOnly || place.readOnlyTone) return propositionCardToneFor(origin, place.segmentId);
    return PropositionCardTone::fallback;
  }
  // A known origin outranks the embed order: even the clue's first embed shows as reuse when it
  // stands in another segment, or in a place without one.
  if (origin && origin != place.segmentId) return PropositionCardTone::reuse;
  return *tone;
}

PropositionCardColors propositionCardColors(const theme::ThemeColors& colors, bool highlighted,
                                            PropositionCardTone tone, PropositionCardSurface surface) {
  // Highlight overrides tone and surface, so the fallback that clueEmbedCardTone returns for a
  // highlighted card does not affect its colours.
  if (highlighted) {
    return {withOpacity(colors.primary, 0.18), colors.primary, 2, colors.primary, colors.primary};
  }
  // Origin and fallback look alike: only reuse switches the base from primary to the muted
  // foreground.
  const bool muted = tone == PropositionCardTone::reuse;
  const QColor base = muted ? colors.mutedForeground : colors.primary;
  switch (surface) {
    case PropositionCardSurface::segmentList:
      return {Qt::transparent, Qt::transparent, 0, base, colors.foreground};
    case PropositionCardSurface::toolbar:
    case PropositionCardSurface::dialogRow:
      return {colors.muted, withOpacity(base, muted ? 0.55 : 0.25), 1, base, colors.foreground};
    case PropositionCardSurface::editableEmbed:
      break;
  }
  return {withOpacity(base, muted ? 0.08 : 0.06), withOpacity(base, muted ? 0.55 : 0.30), 1, base,
          colors.foreground};
}

}  // namespace vorlen::richtext
