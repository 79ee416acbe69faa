#pragma once
// Match claim evidences kept in step with the clue ledger, and the text of a segment's current
// conditions written from its first claim. Pure functions; nothing throws.
#include <QString>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::flow {

// The clue's content as plain text with placeholders, trimmed, when it shows something; else its
// trimmed title.
QString propositionPlainText(const SolutionProposition& clue);
// The same over an evidence's premise Delta and premise text.
QString evidencePremiseText(const SolutionEvidenceItem& evidence);

// The first clue with that id, or null.
const SolutionProposition* findPropositionById(const std::vector<SolutionProposition>& clues, const Uuid& id);

// An evidence whose condition is the clue: its text, with " (qualifier)" after it when the trimmed
// qualifier is not empty; the premise Delta of that text (none when empty); qualifierText the trimmed
// qualifier, none when none was given.
SolutionEvidenceItem evidenceFromProposition(const SolutionProposition& clue,
                                             const std::optional<QString>& qualifier);

// Every evidence (child stages included) that names a clue of the list rebuilt from it, keeping its
// qualifier; one naming a clue the list lacks loses its premise text, Delta, clue and qualifier;
// evidences without a clue stay. A later clue of an id wins. Nothing when the result equals the input.
std::optional<std::vector<SolutionMatchClaim>> withPropositionTextsInClaims(
    const std::vector<SolutionMatchClaim>& claims, const std::vector<SolutionProposition>& clues);

// The outline of a claim's conditions: one "复合条件 n（满足所有|满足任意）" line per stage, its evidences'
// texts as "  - " lines ("  - （空命中条件）" when none has text), child stages numbered "n.k" one level
// deeper (two spaces per level). Empty without a claim or stages.
QString conditionOutlineText(const SolutionMatchClaim* claim, const std::vector<SolutionProposition>& clues);

// The current conditions a segment shows: the first claim's outline as a Delta, none when blank.
std::optional<QString> firstStagePremiseDelta(const std::vector<SolutionMatchClaim>& claims,
                                              const std::vector<SolutionProposition>& clues);

}  // namespace vorlen::flow
