#pragma once
// How a clue card is coloured: whether this reference is the clue's origin (where the condition or
// conclusion first comes from) or a reuse of it, which segment of a flow is a clue's origin, and the
// colours of a card by tone, surface and highlight. Pure functions over a flow and its references.
#include <QColor>
#include <QHash>
#include <memory>
#include <optional>
#include <vector>

#include "delta.h"
#include "flow/model/clue_references.h"
#include "frame/theme/palettes.h"
#include "records.h"

namespace vorlen::richtext {

enum class PropositionCardTone { origin, reuse, fallback };
enum class PropositionCardSurface { editableEmbed, toolbar, dialogRow, segmentList };

struct PropositionCardColors {
  QColor background;
  QColor border;
  double borderWidth = 0;
  QColor accent;
  QColor text;
  bool operator==(const PropositionCardColors&) const = default;
};

struct ClueOrigin {
  std::optional<Uuid> segmentId;
  // Set only when no candidate segment was found at all.
  bool noOrigin = false;
  bool operator==(const ClueOrigin&) const = default;
};

// The flow's segments grouped by step key in the order the keys first appear, each group in stored
// order. Points into the flow.
std::vector<const SolutionSegment*> segmentsInStepOrder(const SolutionFlow& flow);

// The ledger's own origin when it names a segment of the flow; else the stem-analysis head listing the
// clue without using it in its text; else the earliest reference in step order; else the earliest
// linked or listing segment.
ClueOrigin resolveClueOrigin(const SolutionFlow& flow, const Uuid& clueId);
std::optional<Uuid> originSegmentOfClue(const SolutionFlow& flow, const SolutionProposition& clue,
                                        std::optional<Uuid> fallbackSegmentId = std::nullopt);

PropositionCardTone propositionCardToneFor(const std::optional<Uuid>& originSegmentId,
                                           const std::optional<Uuid>& segmentId);

// Whether an embed reference is the first embed reference of its clue in collection order.
PropositionCardTone embedReferenceTone(const flow::PropositionRef& reference, const SolutionFlow& flow);
// The same against the flow's references collected before.
PropositionCardTone embedReferenceTone(const flow::PropositionRef& reference,
                                       const std::vector<flow::PropositionRef>& flowRefs);

// The tones of one flow's clue embeds worked out once for the flow: its references collected, the first
// embed reference of each clue and the place of each, and each clue's origin when first asked. Views
// that draw many clue embeds of one flow (a canvas of many cards) share it instead of walking the whole
// flow for every card.
class ClueToneIndex {
 public:
  explicit ClueToneIndex(std::shared_ptr<const SolutionFlow> flow);
  // As embedReferenceTone.
  PropositionCardTone embedTone(const flow::PropositionRef& reference) const;
  // As originSegmentOfClue without a fallback; none for a clue the ledger does not hold.
  std::optional<Uuid> originOf(const Uuid& clueId) const;
  // The index of a flow, shared while the flow is among the few most recently asked for.
  static std::shared_ptr<const ClueToneIndex> of(const std::shared_ptr<const SolutionFlow>& flow);

 private:
  std::shared_ptr<const SolutionFlow> flow_;
  QHash<QString, int> firstEmbedOfClue_;
  QHash<QString, int> embedAtPlace_;
  mutable QHash<QString, std::optional<Uuid>> origins_;
};

// The place of the clue embed at the offset among the document's clue embeds with a readable id; −1 when
// no such embed sits there.
int clueEmbedOrdinalAt(const Delta& document, qint64 offset);

// What a clue embed builder knows of the card it draws.
struct ClueEmbedPlace {
  const SolutionFlow* flow = nullptr;
  std::optional<Uuid> segmentId;
  std::optional<flow::PropositionRefFieldKind> fieldKind;
  // The builder's read-only flag and its read-only tone flag.
  bool readOnly = false;
  bool readOnlyTone = false;
  // The same flow when it is shared: its tone index serves then.
  std::shared_ptr<const SolutionFlow> sharedFlow;
};

// The reference a clue embed stands for, as the flow's collection would name it; nothing without a field
// kind, a clue id or a place among the document's clue embeds.
std::optional<flow::PropositionRef> clueEmbedReference(const ClueEmbedPlace& place, const QString& clueId,
                                                       int ordinal);

// The tone of a clue embed card: highlighted cards take no tone; an origin elsewhere makes it a reuse.
PropositionCardTone clueEmbedCardTone(const ClueEmbedPlace& place, const QString& clueId, int ordinal,
                                      bool highlighted);

// Reuse takes the muted set, origin and fallback the primary set; clue embeds are chips, the toolbar and
// dialog rows rows, segment lists bare. A highlighted card looks the same everywhere.
PropositionCardColors propositionCardColors(
    const theme::ThemeColors& colors, bool highlighted, PropositionCardTone tone,
    PropositionCardSurface surface = PropositionCardSurface::editableEmbed);

}  // namespace vorlen::richtext
