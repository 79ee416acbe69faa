#pragma once
// Rewriting the clue embeds of stored Delta JSON texts: migrating legacy forms, stripping the embeds of
// given clues, and putting a stripped embed back after the text around it changed. Rewriters answer
// nothing when nothing matched (the input stands), so a caller that maps over every field of a flow
// allocates only for the fields that change. Nothing here throws.
#include <QString>
#include <optional>
#include <vector>

#include "clue_reference_kinds.h"
#include "id_index.h"
#include "records.h"
#include "runtime/json.h"

namespace vorlen::flow {

// Every legacy clue embed in the current form: a custom embed holding only the clue becomes a clue
// embed (attributes kept); one holding other data too becomes the clue embed followed by the custom
// embed without the clue, both with the operation's attributes. A rewritten object-shaped text comes
// back as {"ops": [...]} alone. Nothing for blank, undecodable or unchanged texts.
std::optional<QString> migrateLegacyEmbedsInDeltaJson(const QString& text);
std::optional<Json> migrateLegacyEmbedOps(const Json& ops);

enum class PropositionInsertStripAction { keep, modifyInsert, removeOp };
// "PropositionInsertStripAction.keep" and so on.
QString textForm(PropositionInsertStripAction action);

// What stripping the clues (ids compared trimmed and lower-cased) does to one insert value: a clue embed
// of one of them goes; a custom embed that carries one loses only the clue when it holds other data.
PropositionInsertStripAction propositionInsertStripAction(const Json& insert, const IdSet& clueIds);
// The insert with the clue taken out of its custom value, which keeps its form (object or text).
Json stripPropositionFromCustomEmbed(const Json& insert);

// The text without the embeds of those clues; an object-shaped text keeps its other keys. Neighbouring
// texts are not merged. Nothing when nothing was removed (also for an empty id set, whatever the text).
std::optional<QString> stripPropositionEmbeds(const std::optional<QString>& text, const IdSet& clueIds);
// The same function, under the name the structure history replays clue deletions with.
inline std::optional<QString> stripPropositionEmbedsInLedger(const std::optional<QString>& text,
                                                             const IdSet& clueIds) {
  return stripPropositionEmbeds(text, clueIds);
}

// The claims with those clues' embeds taken out of every evidence premise, child stages included.
std::vector<SolutionMatchClaim> stripPropositionEmbedsFromClaims(
    const std::vector<SolutionMatchClaim>& claims, const IdSet& clueIds);

struct DeltaEditResult {
  QString text;
  qint64 offset = 0;
  bool operator==(const DeltaEditResult&) const = default;
};

enum class PropositionEmbedOwnerKind { segment, ledger };

// One clue embed captured before it was stripped.
struct PropositionEmbedLocation {
  PropositionEmbedOwnerKind ownerKind = PropositionEmbedOwnerKind::segment;
  QString ownerId;
  PropositionRefFieldKind fieldKind = PropositionRefFieldKind::derivation;
  int opIndex = 0;
  // Document position of the operation: the lengths of the operations before it.
  qint64 docOffset = 0;
  QString textBefore;
  // The removed operation, its insert in the current clue embed form.
  Json removedOp;
  // The stored text as it was when captured.
  QString capturedDeltaJson;
  std::optional<int> claimIndex;
  std::optional<std::vector<int>> stagePath;
  std::optional<int> evidenceIndex;
};

// The current text with the captured embed put back (without attributes) where its position moved to
// through the edits made since the capture; an insert made exactly at that position does not push it.
// The result keeps the captured text's shape. Nothing when either text cannot be read as operations,
// the removed operation holds no embed, or the position falls outside the current document.
std::optional<DeltaEditResult> reinsertEmbedAtTransformedOffset(const std::optional<QString>& currentText,
                                                                const PropositionEmbedLocation& location);

}  // namespace vorlen::flow
