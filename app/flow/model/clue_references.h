#pragma once
// Every reference to a clue inside a flow, in one fixed scan order: segments grouped by step key (in
// the order the keys first appear), for each segment its listed clues, its match claims' conditions and
// premise embeds, then the embeds of its derivation, output, narrative and current conditions; then the
// ledger clues' content. Built on that scan: usage counts, placement, stray references (which block a
// save) and whether a clue or a field shows anything. Pure functions; nothing throws.
#include <QHash>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "clue_reference_kinds.h"
#include "id_index.h"
#include "records.h"

namespace vorlen::flow {

struct PropositionRef final {
  // The clue's id text, lower-cased.
  QString propId;
  // The step key of the place (segmentStepKey); for ledger references that of the host clue's segment.
  QString stepKey;
  // The segment holding the reference; absent for ledger references.
  std::optional<Uuid> segId;
  PropositionRefFieldKind field = PropositionRefFieldKind::linkMeta;
  PropositionRefSourceType source = PropositionRefSourceType::linkMeta;
  // Match claim references: the stage's index in its claim, then each child stage's index on the way
  // down (the claim's own index is not part of it), and the evidence's index in its stage.
  std::optional<std::vector<int>> stagePath;
  std::optional<int> evidenceIndex;
  // Ledger references: the clue whose content holds the embed.
  std::optional<Uuid> hostPropId;
  // Embed references: the place among the clue embeds with a readable id in that one text, whatever
  // clue they name.
  std::optional<int> deltaOcc;

  bool operator==(const PropositionRef&) const = default;
  // "PropositionRef(propId=…, stepKey=…, segId=…, hostPropId=…, field=…, source=…, deltaOcc=…)", null
  // for absent values.
  QString toString() const;
};
size_t qHash(const PropositionRef& ref, size_t seed = 0);

// Embed references count in embedRefs, condition references in conditionRefs; listings in neither.
struct PropositionUsageCounts {
  int embedRefs = 0;
  int conditionRefs = 0;
  bool operator==(const PropositionUsageCounts&) const = default;
};

// A clue used in a segment's text or conditions without the segment introducing it.
struct StrayPropositionReference {
  Uuid segmentId;
  Uuid propositionId;
  PropositionRefSourceType source = PropositionRefSourceType::segmentEmbedRef;
  PropositionRefFieldKind field = PropositionRefFieldKind::derivation;
  QString message;
  std::optional<std::vector<int>> stagePath;
  std::optional<int> evidenceIndex;
  bool operator==(const StrayPropositionReference&) const = default;
};

std::vector<PropositionRef> collectPropositionRefs(const SolutionFlow& flow);
// Appends one segment's references in scan order.
void collectSegmentPropositionRefs(const SolutionSegment& segment, std::vector<PropositionRef>& refs);
// The references of one clue (its id compared trimmed and lower-cased), in scan order.
std::vector<PropositionRef> propositionRefsOf(const SolutionFlow& flow, const QString& clueId);
PropositionUsageCounts countPropositionUsages(const SolutionFlow& flow, const QString& clueId);
// Linked to a segment of the flow, listed by one, or referenced from a segment's field or claim.
bool isPropositionPlaced(const SolutionFlow& flow, const SolutionProposition& clue);

// The scan of one flow grouped by clue, for callers asking about many clues: one scan instead of one
// per clue. Answers as the functions above.
class PropositionRefIndex {
 public:
  explicit PropositionRefIndex(const SolutionFlow& flow);

  const std::vector<PropositionRef>& refs() const { return refs_; }
  std::vector<PropositionRef> refsOf(const QString& clueId) const;
  bool isReferenced(const QString& clueId) const;
  PropositionUsageCounts usagesOf(const QString& clueId) const;
  bool isPlaced(const SolutionProposition& clue) const;

 private:
  const std::vector<size_t>* positionsOf(const QString& clueId) const;

  std::vector<PropositionRef> refs_;
  QHash<QString, std::vector<size_t>> byClue_;
  IdSet segmentIds_;
  // Clue ids that some segment lists.
  IdSet listed_;
};

// Once per (clue, segment), in scan order: condition and premise references say "条件", text
// references "正文". References to clues outside the ledger are not stray.
std::vector<StrayPropositionReference> findStrayPropositionReferences(const SolutionFlow& flow);

// A clue's content as normalised Delta JSON when it shows something, else its trimmed title, else
// nothing (an empty clue). Readers tell the two apart by whether the text decodes as an operation list.
std::optional<QString> propositionDisplayText(const SolutionProposition& clue);
// The stored text as normalised Delta JSON when its plain text (embeds as placeholders) is not blank.
std::optional<QString> nonBlankDeltaJson(const std::optional<QString>& text);
// The trimmed plain text of a Delta JSON text (embeds as placeholders), or the trimmed text itself when
// it is no operation list; empty for absent or blank text.
QString deltaPlainTextOrEmpty(const std::optional<QString>& text);

}  // namespace vorlen::flow
