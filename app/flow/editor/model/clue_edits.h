#pragma once
// Clues made from rich-text documents, linked to and unlinked from segments, and rewritten when their
// content is edited. Links are two-way and sorted: a segment lists the clue in propositionIds, the clue
// lists the segment in linkedSegmentIds, each id once, by id text. Pure functions; nothing throws.
#include <QString>
#include <optional>
#include <vector>

#include "delta.h"
#include "records.h"

namespace vorlen::flow_editor {

// The document's plain text with placeholders (formulas as "[[math:…]]", other embeds "[embed]"), trimmed.
QString documentPlainTextWithPlaceholders(const richtext::Delta& document);
// The document's Delta JSON when that plain text is not empty.
std::optional<QString> documentDeltaIfNotBlank(const richtext::Delta& document);

// contentDelta the document when not blank; text its plain text ("" when blank).
SolutionProposition buildPropositionFromDocument(const richtext::Delta& document, const Uuid& id,
                                                 std::vector<Uuid> linkedSegmentIds,
                                                 std::optional<Uuid> originSegmentId,
                                                 std::optional<bool> isUnplacedDraft);
// An unplaced draft of the ledger: no links, no origin.
SolutionProposition propositionFromDocument(const richtext::Delta& document, const Uuid& id);
// Linked to the segment.
SolutionProposition newLinkedProposition(const richtext::Delta& document, const Uuid& segmentId,
                                         const Uuid& id, std::optional<Uuid> originSegmentId = std::nullopt);

SolutionFlow appendLedgerProposition(const SolutionFlow& flow, const richtext::Delta& document,
                                     const Uuid& id);
SolutionFlow appendLinkedProposition(const SolutionFlow& flow, const richtext::Delta& document,
                                     const Uuid& segmentId, const Uuid& id,
                                     std::optional<Uuid> originSegmentId = std::nullopt);

// Both lists gain the other id (sorted, each once) and the clue is no draft any more; unchanged when
// the segment or the ledger clue is missing.
SolutionFlow linkPropositionToSegment(const SolutionFlow& flow, const Uuid& clueId, const Uuid& segmentId);
// Both lists lose the other id (a segment's emptied list becomes absent); unchanged when the segment or
// the ledger clue is missing.
SolutionFlow unlinkPropositionFromSegment(const SolutionFlow& flow, const Uuid& clueId,
                                          const Uuid& segmentId);

// The clue with the document's content and plain text.
SolutionProposition withPropositionDocument(const SolutionProposition& clue, const richtext::Delta& document);
// Every evidence (child stages included) naming the clue rebuilt from the ledger's clue, keeping its
// qualifier; none when no evidence names it or the ledger lacks it.
std::optional<std::vector<SolutionMatchClaim>> refreshClaimsFromProposition(
    const std::vector<SolutionMatchClaim>& claims, const Uuid& clueId,
    const std::vector<SolutionProposition>& ledger);
// The ledger clue with the new content, and every evidence naming it with the segment's current
// conditions written again. Unchanged for a clue the ledger lacks.
SolutionFlow withPropositionContent(const SolutionFlow& flow, const Uuid& clueId,
                                    const richtext::Delta& document);

// The inserts of [start, end) (an embed counts one), ending with "\n": one is added after a final embed
// or a text that does not end in one. Empty document for nothing.
richtext::Delta sliceDocument(const richtext::Delta& document, qint64 start, qint64 end);
// What the edit dialog opens with: the content when it shows something, else the trimmed title as
// stored text, else an empty document.
richtext::Delta propositionEditDocument(const SolutionProposition& clue);

}  // namespace vorlen::flow_editor
