/*
 * Lists the places where a clue is embedded, keeps a cursor among them and turns the cursor into
 * focus requests for a canvas. PropositionTraceController::activate rebuilds the list, places the
 * cursor and then signals the change. planTraceFocus reads the controller and compares its
 * position with the last applied key, and scheduleTraceFocus records the position in the host's
 * memo after the frame. The memo's generation number decides which pending update may still write.
 */
#include "proposition_trace.h"

#include <QRegularExpression>
#include <algorithm>

#include "flow/model/clue_references.h"
#include "frame/phase/frame_phase.h"

namespace vorlen::flow {

namespace {

OccurrenceSource occurrenceSourceOf(PropositionRefSourceType source) {
  switch (source) {
    case PropositionRefSourceType::linkMeta:
      return OccurrenceSource::segment;
    case PropositionRefSourceType::conditionRef:
      return OccurrenceSource::condition;
    case PropositionRefSourceType::segmentEmbedRef:
      return OccurrenceSource::segmentEmbed;
    case PropositionRefSourceType::ledgerEmbedRef:
      return OccurrenceSource::ledger;
    case PropositionRefSourceType::premiseEmbedRef:
      return OccurrenceSource::premiseEmbed;
  }
  return OccurrenceSource::segmentEmbed;
}

// Index of the first match, or -1 when there is none.
int indexWhere(const std::vector<PropositionOccurrence>& list, auto&& matches) {
  const auto it = std::find_if(list.begin(), list.end(), matches);
  return it == list.end() ? -1 : int(it - list.begin());
}

}  // namespace

bool isUuidText(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
  return !text.isEmpty() && pattern.match(text).hasMatch();
}

QString textForm(OccurrenceSource source) {
  // Indexed by the enum's value, so the names must keep the order of OccurrenceSource and grow
  // with it.
  static const char* const names[] = {"segment", "condition", "segmentEmbed", "ledger", "premiseEmbed"};
  return QStringLiteral("OccurrenceSource.") + QLatin1String(names[int(source)]);
}

std::vector<PropositionOccurrence> buildPropositionOccurrences(const QString& clueId,
                                                               const SolutionFlow& flow) {
  std::vector<PropositionOccurrence> occurrences;
  if (!isUuidText(clueId)) return occurrences;
  std::vector<PropositionRef> kept;
  // The id is lowered for the search, so either case of the same id finds the same refs.
  for (const PropositionRef& ref : propositionRefsOf(flow, clueId.toLower())) {
    const bool occurs = (ref.source == PropositionRefSourceType::segmentEmbedRef &&
                         ref.field != PropositionRefFieldKind::currentConditions) ||
                        ref.source == PropositionRefSourceType::ledgerEmbedRef;
    // Repeats are judged on the ref itself, before details such as its field are dropped; the
    // first one seen keeps its place.
    if (!occurs || std::find(kept.begin(), kept.end(), ref) != kept.end()) continue;
    kept.push_back(ref);
    occurrences.push_back({ref.segId, ref.stepKey, occurrenceSourceOf(ref.source), ref.hostPropId});
  }
  return occurrences;
}

// If the cursor stood on segment B and the new list is A, B, it moves to 1. The result is also 0
// for an empty list, so 0 alone does not mean that an occurrence exists.
int traceCursorAfterRebuild(const std::vector<PropositionOccurrence>& occurrences, int oldCursor,
                            const std::vector<PropositionOccurrence>& oldOccurrences, bool sameClue,
                            const std::optional<Uuid>& preferredSegmentId) {
  if (occurrences.empty()) return 0;
  if (preferredSegmentId) {
    const int at = indexWhere(occurrences, [&](const auto& o) { return o.segmentId == preferredSegmentId; });
    if (at >= 0) return at;
  }
  // The old cursor is checked before it is used as an index, because setCursor accepts any number.
  if (!sameClue || oldOccurrences.empty() || oldCursor < 0 || oldCursor >= int(oldOccurrences.size()))
    return 0;
  const PropositionOccurrence& previous = oldOccurrences[size_t(oldCursor)];
  const int same = indexWhere(occurrences, [&](const auto& o) {
    return o.segmentId == previous.segmentId && o.source == previous.source && o.stepKey == previous.stepKey;
  });
  if (same >= 0) return same;
  // Without this test, an old place outside the segments would match any other such place, since
  // two empty optionals compare equal.
  if (previous.segmentId) {
    const int inSegment =
        indexWhere(occurrences, [&](const auto& o) { return o.segmentId == previous.segmentId; });
    if (inSegment >= 0) return inSegment;
  }
  return 0;
}

bool hasPropositionDisplayText(const SolutionProposition& clue) {
  const std::optional<QString> text = propositionDisplayText(clue);
  return text && !text->isEmpty();
}

TraceFocusMemo::TraceFocusMemo() : state_(std::make_shared<State>()) {}

void TraceFocusMemo::reset() {
  state_->clueId.reset();
  state_->key.reset();
  // A pending callback still holds the older number and returns without writing, so the position
  // just forgotten does not come back.
  ++state_->generation;
}

TraceFocusPlan planTraceFocus(const SolutionFlow& flow, const std::optional<QString>& lastAppliedKey,
                              const PropositionTraceController& trace) {
  const std::optional<QString>& clueId = trace.activeClueId();
  const auto& occurrences = trace.occurrences();
  if (!clueId || occurrences.empty()) return {};
  const int cursor = trace.cursor();
  // The cursor may lie outside the list after setCursor; that gives the empty plan, not a read
  // past the end.
  if (cursor < 0 || cursor >= int(occurrences.size())) return {};
  const PropositionOccurrence& occurrence = occurrences[size_t(cursor)];
  if (occurrence.segmentId) {
    const bool present = std::any_of(flow.segments.begin(), flow.segments.end(),
                                     [&](const SolutionSegment& s) { return s.id == *occurrence.segmentId; });
    if (!present) return {};
  }
  // Clue "c" at cursor 2 gives "c:2". If that was the last applied key, the plan has no request
  // but still names clue and key, so scheduleTraceFocus can handle it as usual.
  const QString key = *clueId + u':' + QString::number(cursor);
  if (lastAppliedKey == key) return {std::nullopt, clueId, key};
  return {FlowFocusRequest{occurrence.segmentId, FlowFocusViewportMode::centerPreserveScale, key}, clueId,
          key};
}

void scheduleTraceFocus(const TraceFocusPlan& plan, TraceFocusMemo& memo, bool enabled) {
  if (!enabled) {
    memo.reset();
    return;
  }
  // An empty plan neither clears the memo nor cancels an update already pending.
  if (!plan.clueId || !plan.key) return;
  if (memo.clueId() == plan.clueId && memo.key() == plan.key) return;
  // Each schedule raises the number: a callback that captured 3 does nothing once it is 4, so only
  // the latest one writes.
  const int generation = ++memo.state_->generation;
  std::weak_ptr<TraceFocusMemo::State> link = memo.state_;
  // Clue and key are captured by value, because the plan may be gone when the callback runs.
  frame::addPostFrameCallback([link, generation, clueId = plan.clueId, key = plan.key] {
    const auto state = link.lock();
    if (!state || state->generation != generation) return;
    state->clueId = clueId;
    state->key = key;
  });
}

PropositionTraceController::PropositionTraceController(QObject* parent) : QObject(parent) {}

void PropositionTraceController::activate(const QString& clueId, const SolutionFlow& flow,
                                          const std::optional<Uuid>& preferredSegmentId,
                                          const std::optional<QSet<Uuid>>& scope) {
  if (!isUuidText(clueId)) return;
  const bool same = activeClueId_ == clueId;
  const int oldCursor = cursor_;
  // The old list and cursor are set aside before the members are overwritten, as placing the new
  // cursor needs both states.
  const std::vector<PropositionOccurrence> old = std::move(occurrences_);
  activeClueId_ = clueId;
  occurrences_ = buildPropositionOccurrences(clueId, flow);
  if (scope) {
    // Filtering comes before the cursor is placed, because the cursor indexes the filtered list.
    std::erase_if(occurrences_, [&](const auto& o) { return o.segmentId && !scope->contains(*o.segmentId); });
  }
  cursor_ = traceCursorAfterRebuild(occurrences_, oldCursor, old, same, preferredSegmentId);
  // Signalled last, so listeners find the clue, list and cursor in agreement.
  emit changed();
}

// Adds no check of its own: activate tests the id, and the scope is mandatory here.
void PropositionTraceController::activateIfValid(const SolutionFlow& flow, const QString& clueId,
                                                 const QSet<Uuid>& scope,
                                                 const std::optional<Uuid>& preferredSegmentId) {
  activate(clueId, flow, preferredSegmentId, scope);
}

void PropositionTraceController::setCursor(int cursor) {
  // Stored without a range check; the places in this code that index by it test the range
  // themselves.
  cursor_ = cursor;
  emit changed();
}

// Signals even when no clue was being traced.
void PropositionTraceController::reset() {
  activeClueId_.reset();
  occurrences_.clear();
  cursor_ = 0;
  emit changed();
}

}  // namespace vorlen::flow
