/*
 * Edits the operation lists inside stored Delta texts: it moves clue payloads out of custom
 * embeds, removes embeds by clue id, and composes a captured embed back into an edited document.
 * The functions that take a text decode it, work on JSON operations and encode the result, and
 * turn exceptions into an empty answer. Stripping picks an action for each embed through
 * stripActionFor, and the claims version applies the same stripping to premise Deltas down the
 * stage tree.
 */
#include "clue_embed_edits.h"

#include <QSet>
#include <exception>

#include "clue_embeds.h"
#include "delta.h"
#include "delta_difference.h"
#include "embed_forms.h"
#include "json_util.h"

namespace vorlen::flow {

using richtext::compactJson;
using richtext::decodeJson;
using richtext::member;
using richtext::embed_key::kCustom;
using richtext::embed_key::kProposition;

namespace {

// Must normalise as parseEmbedIdValue does, because the ids are compared with what embedDataId
// returns: " AB " here matches an embed that stores "ab". Blank ids are dropped, so a set of
// blanks comes out empty.
QSet<QString> normalisedIds(const IdSet& ids) {
  QSet<QString> out;
  for (const QString& id : ids) {
    const QString trimmed = id.trimmed();
    if (!trimmed.isEmpty()) out.insert(trimmed.toLower());
  }
  return out;
}

bool payloadNamesOneOf(const Json& payload, const QSet<QString>& ids) {
  const std::optional<QString> id = embedDataId(payload);
  return id && ids.contains(*id);
}

PropositionInsertStripAction stripActionFor(const Json& insert, const QSet<QString>& ids) {
  if (ids.isEmpty()) return PropositionInsertStripAction::keep;
  // A non-null clue payload at the top level decides alone, and the custom value is then not
  // looked at. A null payload falls through to the custom value.
  if (const Json* payload = member(insert, kProposition); payload && !payload->is_null()) {
    return payloadNamesOneOf(*payload, ids) ? PropositionInsertStripAction::removeOp
                                            : PropositionInsertStripAction::keep;
  }
  const auto judge = [&](const Json& custom) {
    const Json* payload = member(custom, kProposition);
    if (!payload || !payloadNamesOneOf(*payload, ids)) return PropositionInsertStripAction::keep;
    // The size includes the clue key itself: a custom object with only the clue has size 1 and the
    // whole operation goes, while one with a second key has size 2 and loses just the clue.
    return custom.size() > 1 ? PropositionInsertStripAction::modifyInsert
                             : PropositionInsertStripAction::removeOp;
  };
  const Json* custom = member(insert, kCustom);
  if (!custom) return PropositionInsertStripAction::keep;
  if (custom->is_object()) return judge(*custom);
  if (custom->is_string() && !custom->get_ref<const std::string&>().empty()) {
    const std::optional<Json> decoded = decodeJson(custom->get_ref<const std::string&>());
    // A custom text that does not decode to an object is kept as it stands.
    if (decoded && decoded->is_object()) return judge(*decoded);
  }
  return PropositionInsertStripAction::keep;
}

// Builds a new operation from the insert and any non-null attributes; other keys of the old
// operation are not copied.
Json withAttributesOf(const Json& op, Json insert) {
  Json out = Json::object();
  out["insert"] = std::move(insert);
  if (const Json* attributes = member(op, "attributes"); attributes && !attributes->is_null()) {
    out["attributes"] = *attributes;
  }
  return out;
}

}  // namespace

std::optional<Json> migrateLegacyEmbedOps(const Json& ops) {
  if (!ops.is_array()) return std::nullopt;
  Json rewritten = Json::array();
  bool changed = false;
  for (const Json& op : ops) {
    const Json* insert = member(op, "insert");
    // A custom embed whose clue is null has nothing to move out; splitting it would leave it as it was
    // and add a copy of its other data at every migration.
    if (!insert || !insert->is_object() || !customCarriesProposition(*insert) ||
        !propositionEmbedPayload(*insert)) {
      rewritten.push_back(op);
      continue;
    }
    changed = true;
    // Splitting turns one embed into two. An embed has length 1 in a Delta, so document positions
    // behind it move up by one for each split.
    if (customCarriesPropositionAndOtherData(*insert)) {
      rewritten.push_back(withAttributesOf(op, toPropositionEmbedData(*insert)));
      rewritten.push_back(withAttributesOf(op, customEmbedWithoutProposition(*insert)));
    } else {
      // Copying the operation keeps its attributes and any other keys, with only the insert
      // replaced.
      Json copy = op;
      copy["insert"] = toPropositionEmbedData(*insert);
      rewritten.push_back(std::move(copy));
    }
  }
  if (!changed) return std::nullopt;
  return rewritten;
}

std::optional<QString> migrateLegacyEmbedsInDeltaJson(const QString& text) {
  try {
    // A cheap test on the raw text avoids decoding most work: the custom key must appear
    // literally, or an escape must be present that could spell it.
    const bool mayHoldLegacy = textMayHoldClueEmbed(text) &&
                               (text.contains(QLatin1String(kCustom)) || text.contains(QLatin1String("\\u")));
    if (!mayHoldLegacy || text.trimmed().isEmpty()) return std::nullopt;
    const std::optional<Json> decoded = decodeJson(text);
    if (!decoded) return std::nullopt;
    const std::optional<DeltaOpsOfJson> ops = deltaOpsOfJson(*decoded);
    if (!ops || ops->ops->empty()) return std::nullopt;
    std::optional<Json> rewritten = migrateLegacyEmbedOps(*ops->ops);
    if (!rewritten) return std::nullopt;
    // The flag was taken from the decoded value, so a bare list is written back as a bare list.
    if (!ops->isObject) return toQString(compactJson(*rewritten));
    Json out = Json::object();
    out["ops"] = std::move(*rewritten);
    return toQString(compactJson(out));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QString textForm(PropositionInsertStripAction action) {
  // Indexed by the enum's numeric value, so the names must follow the declaration order, and a new
  // enumerator needs an entry here to avoid reading past the array.
  static const char* const names[] = {"keep", "modifyInsert", "removeOp"};
  return QStringLiteral("PropositionInsertStripAction.") + QLatin1String(names[int(action)]);
}

PropositionInsertStripAction propositionInsertStripAction(const Json& insert, const IdSet& clueIds) {
  return stripActionFor(insert, normalisedIds(clueIds));
}

Json stripPropositionFromCustomEmbed(const Json& insert) {
  std::optional<Json> custom = customEmbedObject(insert);
  // A value here proves that the custom key exists, which the const lookup of insert[kCustom]
  // below relies on.
  if (!custom) return insert;
  custom->erase(kProposition);
  Json out = insert;
  // The custom value keeps its form: an object stays one, a text stays a text.
  out[kCustom] = insert[kCustom].is_object() ? std::move(*custom) : Json(compactJson(*custom));
  return out;
}

std::optional<QString> stripPropositionEmbeds(const std::optional<QString>& text, const IdSet& clueIds) {
  try {
    if (!text || text->isEmpty() || clueIds.empty() || !textMayHoldClueEmbed(*text)) return std::nullopt;
    const QSet<QString> ids = normalisedIds(clueIds);
    if (ids.isEmpty()) return std::nullopt;
    std::optional<Json> decoded = decodeJson(*text);
    if (!decoded) return std::nullopt;
    const std::optional<DeltaOpsOfJson> ops = deltaOpsOfJson(*decoded);
    if (!ops) return std::nullopt;
    Json kept = Json::array();
    bool changed = false;
    for (const Json& op : *ops->ops) {
      const Json* insert = member(op, "insert");
      // Plain text inserts cannot hold an embed and pass through with their attributes.
      if (!insert || !insert->is_object()) {
        kept.push_back(op);
        continue;
      }
      switch (stripActionFor(*insert, ids)) {
        case PropositionInsertStripAction::removeOp:
          changed = true;
          break;
        case PropositionInsertStripAction::modifyInsert: {
          Json copy = op;
          copy["insert"] = stripPropositionFromCustomEmbed(*insert);
          kept.push_back(std::move(copy));
          changed = true;
          break;
        }
        case PropositionInsertStripAction::keep:
          kept.push_back(op);
          break;
      }
    }
    if (!changed) return std::nullopt;
    if (!ops->isObject) return toQString(compactJson(kept));
    // The operations found by deltaOpsOfJson live inside decoded, so it may be moved from only
    // after the loop has finished reading them.
    Json out = std::move(*decoded);
    out["ops"] = std::move(kept);
    return toQString(compactJson(out));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<DeltaEditResult> reinsertEmbedAtTransformedOffset(const std::optional<QString>& currentText,
                                                                const PropositionEmbedLocation& location) {
  try {
    const std::optional<ParsedDeltaOps> captured = parseDeltaOps(location.capturedDeltaJson);
    const std::optional<ParsedDeltaOps> current = parseDeltaOps(currentText);
    if (!captured || !current) return std::nullopt;
    const Json* embed = member(location.removedOp, "insert");
    if (!embed || !embed->is_object()) return std::nullopt;
    const std::optional<richtext::Delta> before = richtext::Delta::fromJson(captured->ops);
    const std::optional<richtext::Delta> after = richtext::Delta::fromJson(current->ops);
    if (!before || !after) return std::nullopt;
    // The difference describes the edits since the capture. If the embed stood at offset 2 and one
    // character was then typed at the start, the transformed position is 3.
    const std::optional<richtext::Delta> change = richtext::documentDifference(*before, *after);
    if (!change) return std::nullopt;
    const qint64 position = richtext::transformDocumentOffset(*change, location.docOffset);
    // A position equal to the document length is accepted and puts the embed at the very end.
    if (position < 0 || position > richtext::documentLength(*after)) return std::nullopt;
    richtext::Delta insertion;
    insertion.retain(position).insertEmbed(*embed);
    // Compose keeps whatever the insertion does not mention, so the content behind the retained
    // part needs no second retain.
    const richtext::Delta result = after->compose(insertion);
    // The shape comes from the captured text, but an object's other keys come from the current
    // text, so changes to those keys since the capture are kept.
    return DeltaEditResult{encodeDeltaOps(result.toJson(), captured->wasBareList, currentText), position};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

namespace {

// True when something inside changed.
bool stripStages(std::vector<SolutionEvidenceStage>& stages, const IdSet& clueIds) {
  bool changed = false;
  for (SolutionEvidenceStage& stage : stages) {
    for (SolutionEvidenceItem& evidence : stage.evidences) {
      // Only the premise Delta is edited; the premise text and the evidence's own clue id stay.
      if (std::optional<QString> stripped = stripPropositionEmbeds(evidence.premiseDelta, clueIds)) {
        evidence.premiseDelta = std::move(stripped);
        changed = true;
      }
    }
    // The recursive call has to run even when changed is already true, because it does the
    // stripping. Testing changed before it would leave embeds in later child stages.
    if (stage.childStages && !stage.childStages->empty() && stripStages(*stage.childStages, clueIds))
      changed = true;
  }
  return changed;
}

}  // namespace

std::vector<SolutionMatchClaim> stripPropositionEmbedsFromClaims(
    const std::vector<SolutionMatchClaim>& claims, const IdSet& clueIds) {
  if (claims.empty() || clueIds.empty()) return claims;
  std::vector<SolutionMatchClaim> out = claims;
  // The returned flag is not used: the caller gets a full list of claims whether or not something
  // was removed.
  for (SolutionMatchClaim& claim : out) stripStages(claim.stages, clueIds);
  return out;
}

}  // namespace vorlen::flow
