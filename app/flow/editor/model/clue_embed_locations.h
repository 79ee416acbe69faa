#pragma once
// Where a clue sits in a flow beyond the segments' listings, recorded before its deletion and after a
// new clue's embed was placed, and how one embed is put back into a stored Delta text that may have
// changed since. Delta texts are a bare operation list or an object whose "ops" holds it; results keep
// the form they found. Pure functions; nothing throws.
#include <QString>
#include <optional>
#include <vector>

#include "flow/model/clue_embed_edits.h"
#include "records.h"
#include "runtime/json.h"

namespace vorlen::flow_editor {

using flow::DeltaEditResult;
using flow::PropositionEmbedLocation;
using flow::PropositionEmbedOwnerKind;

// An evidence whose condition is the clue.
struct MatchClaimPropositionLocation {
  Uuid segmentId;
  int claimIndex = 0;
  // Stage indexes from the claim's top stages down.
  std::vector<int> stagePath;
  int evidenceIndex = 0;
  SolutionEvidenceItem evidence;
  bool operator==(const MatchClaimPropositionLocation&) const = default;
};

// A retain's count (truncated when not an integer), a text insert's length, 1 for an embed; 0 for a
// delete and anything else.
qint64 deltaOperationLength(const Json& op);
// The lengths of the operations before the index.
qint64 offsetBeforeOperation(const Json& ops, qsizetype index);
// Text inserts by their length, other inserts by 1.
qint64 deltaDocumentLength(const Json& ops);
// The non-empty text inserts before the index, joined.
QString textBeforeOperation(const Json& ops, qsizetype index);
// The clue an embed's insert value names (current or legacy form), as a UUID; none when it names none.
std::optional<Uuid> embedPropositionId(const Json& insert);
// A copy whose insert is the bare {"proposition": ...} form when it carries a clue beside other data.
Json normalizeEmbedOperation(const Json& op);

// The embeds of the clue in one field, appended; a field can give several.
void collectFieldEmbedLocations(const std::optional<QString>& fieldText,
                                flow::PropositionRefFieldKind fieldKind, PropositionEmbedOwnerKind ownerKind,
                                const QString& ownerId, const Uuid& clueId,
                                std::vector<PropositionEmbedLocation>& locations,
                                std::optional<int> claimIndex = std::nullopt,
                                const std::optional<std::vector<int>>& stagePath = std::nullopt,
                                std::optional<int> evidenceIndex = std::nullopt);
// The premise embeds of the clue under the stages of one claim, depth first; evidences whose condition
// is the clue are left to the match-claim locations (their premise is rebuilt from the clue).
void collectPremiseEmbedLocations(int claimIndex, std::vector<PropositionEmbedLocation>& locations,
                                  const Uuid& clueId, const Uuid& segmentId, const std::vector<int>& path,
                                  const std::vector<SolutionEvidenceStage>& stages);
// Every embed of the clue: per segment its derivation, output, narrative and current conditions, then
// its claims' premises; then the content of every other ledger clue (never the clue's own).
std::vector<PropositionEmbedLocation> collectPropositionEmbedLocations(const SolutionFlow& flow,
                                                                       const Uuid& clueId);
// Every evidence whose condition is the clue, per segment, claim and stage, depth first.
std::vector<MatchClaimPropositionLocation> collectMatchClaimPropositionLocations(const SolutionFlow& flow,
                                                                                 const Uuid& clueId);

// The field with the operation inserted at the index; none when the text is no Delta or the index is
// out of range.
std::optional<QString> insertOperationAt(const std::optional<QString>& fieldText, qsizetype index,
                                         const Json& operation);
// The field changed and the text before the embed, when there was any, is no longer in it.
bool isEmbedContextLost(const std::optional<QString>& fieldText, const PropositionEmbedLocation& location);
// The embed put where its captured position moved through the edits since; none when that fails.
std::optional<DeltaEditResult> rebaseEmbedInsert(const std::optional<QString>& fieldText,
                                                 const PropositionEmbedLocation& location);
// The operation before the field's last "\n" insert (a longer text ending in one does not count), else
// at the end; an absent, unreadable or empty field becomes [operation, "\n"] with the caret at 0.
DeltaEditResult appendBeforeLastNewline(const std::optional<QString>& fieldText, const Json& operation);

// The embed back into the field: at its index when the field is unchanged, else rebased while the text
// before it is still there, else before the last line break. None when the location holds no insert.
std::optional<DeltaEditResult> restorePropositionEmbed(const std::optional<QString>& fieldText,
                                                       const PropositionEmbedLocation& location);

}  // namespace vorlen::flow_editor
