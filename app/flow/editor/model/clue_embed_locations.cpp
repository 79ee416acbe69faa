/*
 * Finds the places where a flow names one clue and puts a recorded embed back into a stored Delta
 * text. Both collectors walk the segments and descend recursively through the stages of their
 * claims; one records embeds, the other the evidences whose condition is the clue. Each embed
 * record carries its operation index, its document offset and the text before it, all taken from
 * the same parsed text. restorePropositionEmbed later tries these in turn, from the most exact
 * position to a plain append. Operation lengths are counted in UTF-16 units throughout, so offsets
 * from different functions can be compared.
 */
#include "clue_embed_locations.h"

#include <cmath>

#include "flow/model/clue_embeds.h"
#include "json_util.h"
#include "plain_text.h"

namespace vorlen::flow_editor {

using flow::PropositionRefFieldKind;

namespace {

const Json* insertOf(const Json& op) {
  return richtext::member(op, "insert");
}

bool namesClue(const std::optional<Uuid>& id, const Uuid& clueId) {
  return id && *id == clueId;
}

// Each stage extends its own copy of the path, so siblings never see each other's index: under
// path {1} the first child gets {1, 0} and the second {1, 1}.
void walkPremiseStages(int claimIndex, std::vector<PropositionEmbedLocation>& locations, const Uuid& clueId,
                       const Uuid& segmentId, const std::vector<int>& path,
                       const std::vector<SolutionEvidenceStage>& stages) {
  for (size_t j = 0; j < stages.size(); ++j) {
    std::vector<int> stagePath = path;
    stagePath.push_back(int(j));
    const SolutionEvidenceStage& stage = stages[j];
    for (size_t l = 0; l < stage.evidences.size(); ++l) {
      const SolutionEvidenceItem& evidence = stage.evidences[l];
      // Passes over this evidence alone; the stage's other evidences and its child stages are
      // still searched.
      if (namesClue(evidence.propositionId, clueId)) continue;
      collectFieldEmbedLocations(evidence.premiseDelta, PropositionRefFieldKind::premiseDelta,
                                 PropositionEmbedOwnerKind::segment, segmentId.text(), clueId, locations,
                                 claimIndex, stagePath, int(l));
    }
    if (stage.childStages && !stage.childStages->empty())
      walkPremiseStages(claimIndex, locations, clueId, segmentId, stagePath, *stage.childStages);
  }
}

// Picks exactly the evidences walkPremiseStages skips, by the same test, so an evidence lands in
// one list or the other and never in both. The evidence is stored whole, as it stood at the scan.
void walkConditionStages(const Uuid& segmentId, int claimIndex, const std::vector<int>& path,
                         const std::vector<SolutionEvidenceStage>& stages, const Uuid& clueId,
                         std::vector<MatchClaimPropositionLocation>& out) {
  for (size_t j = 0; j < stages.size(); ++j) {
    std::vector<int> stagePath = path;
    stagePath.push_back(int(j));
    const SolutionEvidenceStage& stage = stages[j];
    for (size_t l = 0; l < stage.evidences.size(); ++l) {
      if (!namesClue(stage.evidences[l].propositionId, clueId)) continue;
      out.push_back({.segmentId = segmentId,
                     .claimIndex = claimIndex,
                     .stagePath = stagePath,
                     .evidenceIndex = int(l),
                     .evidence = stage.evidences[l]});
    }
    if (stage.childStages && !stage.childStages->empty())
      walkConditionStages(segmentId, claimIndex, stagePath, *stage.childStages, clueId, out);
  }
}

}  // namespace

// The keys are tried in the order retain, delete, insert, and the first one that applies decides.
// A retain of 2.9 counts 2, the insert "ab" counts 2, and a character outside the basic plane
// counts 2 because it takes two UTF-16 units.
qint64 deltaOperationLength(const Json& op) {
  if (!op.is_object()) return 0;
  if (const Json* retain = richtext::member(op, "retain")) {
    if (retain->is_number_integer()) return retain->get<qint64>();
    if (retain->is_number()) return qint64(std::trunc(retain->get<double>()));
  }
  if (richtext::member(op, "delete")) return 0;
  const Json* insert = insertOf(op);
  if (!insert) return 0;
  if (insert->is_string()) return richtext::utf16Length(insert->get_ref<const std::string&>());
  return insert->is_object() ? 1 : 0;
}

// An index past the end sums the whole list, and a negative one gives 0. With the inserts "ab", an
// embed and "c", index 2 gives 2 + 1 = 3.
qint64 offsetBeforeOperation(const Json& ops, qsizetype index) {
  qint64 offset = 0;
  if (!ops.is_array()) return 0;
  for (qsizetype i = 0; i < index && i < qsizetype(ops.size()); ++i)
    offset += deltaOperationLength(ops[size_t(i)]);
  return offset;
}

// Differs from summing deltaOperationLength: retains add nothing here, and an insert that is
// neither text nor object still counts 1.
qint64 deltaDocumentLength(const Json& ops) {
  qint64 length = 0;
  if (!ops.is_array()) return 0;
  for (const Json& op : ops) {
    const Json* insert = insertOf(op);
    if (!insert) continue;
    length += insert->is_string() ? richtext::utf16Length(insert->get_ref<const std::string&>()) : 1;
  }
  return length;
}

// Embeds before the index leave no mark in the result: "ab", an embed and "c" read up to index 3
// give "abc", while the offset there is 4.
QString textBeforeOperation(const Json& ops, qsizetype index) {
  QString text;
  if (!ops.is_array()) return text;
  for (qsizetype i = 0; i < index && i < qsizetype(ops.size()); ++i) {
    const Json* insert = insertOf(ops[size_t(i)]);
    if (insert && insert->is_string() && !insert->get_ref<const std::string&>().empty())
      text += toQString(insert->get_ref<const std::string&>());
  }
  return text;
}

// Gives none at each step that fails: no clue payload, no id in it, or an id that does not parse
// as a UUID.
std::optional<Uuid> embedPropositionId(const Json& insert) {
  const std::optional<Json> payload = flow::propositionEmbedPayload(insert);
  if (!payload) return std::nullopt;
  const std::optional<QString> id = flow::embedDataId(*payload);
  return id ? Uuid::parse(*id) : std::nullopt;
}

// Only the "insert" value is replaced, so other keys of the operation, such as its attributes,
// survive. An operation without a clue embed, or already in the bare form, comes back as an equal
// copy.
Json normalizeEmbedOperation(const Json& op) {
  Json copy = op;
  const Json* insert = insertOf(op);
  if (!insert || !insert->is_object() || !flow::propositionEmbedPayload(*insert)) return copy;
  if (insert->size() == 1 && insert->contains("proposition")) return copy;
  copy["insert"] = flow::toPropositionEmbedData(*insert);
  return copy;
}

// Positions are counted with all other embeds still in place. For "ab", the embed and "\n", the
// record holds opIndex 1, docOffset 2 and textBefore "ab". The full field text is kept beside
// them, because the index can be relied on only while the field still equals that text. A text
// that does not parse adds nothing.
void collectFieldEmbedLocations(const std::optional<QString>& fieldText, PropositionRefFieldKind fieldKind,
                                PropositionEmbedOwnerKind ownerKind, const QString& ownerId,
                                const Uuid& clueId, std::vector<PropositionEmbedLocation>& locations,
                                std::optional<int> claimIndex,
                                const std::optional<std::vector<int>>& stagePath,
                                std::optional<int> evidenceIndex) {
  const std::optional<flow::ParsedDeltaOps> parsed = flow::parseDeltaOps(fieldText);
  if (!parsed) return;
  const Json& ops = parsed->ops;
  for (size_t j = 0; j < ops.size(); ++j) {
    const Json* insert = insertOf(ops[j]);
    if (!insert || !insert->is_object() || !namesClue(embedPropositionId(*insert), clueId)) continue;
    locations.push_back({.ownerKind = ownerKind,
                         .ownerId = ownerId,
                         .fieldKind = fieldKind,
                         .opIndex = int(j),
                         .docOffset = offsetBeforeOperation(ops, qsizetype(j)),
                         .textBefore = textBeforeOperation(ops, qsizetype(j)),
                         .removedOp = normalizeEmbedOperation(ops[j]),
                         .capturedDeltaJson = fieldText.value_or(QString()),
                         .claimIndex = claimIndex,
                         .stagePath = stagePath,
                         .evidenceIndex = evidenceIndex});
  }
}

void collectPremiseEmbedLocations(int claimIndex, std::vector<PropositionEmbedLocation>& locations,
                                  const Uuid& clueId, const Uuid& segmentId, const std::vector<int>& path,
                                  const std::vector<SolutionEvidenceStage>& stages) {
  walkPremiseStages(claimIndex, locations, clueId, segmentId, path, stages);
}

std::vector<PropositionEmbedLocation> collectPropositionEmbedLocations(const SolutionFlow& flow,
                                                                       const Uuid& clueId) {
  std::vector<PropositionEmbedLocation> locations;
  for (const SolutionSegment& segment : flow.segments) {
    const QString owner = segment.id.text();
    // Leaves claim, stage path and evidence index unset; only premise embeds carry them.
    const auto field = [&](const std::optional<QString>& text, PropositionRefFieldKind kind) {
      collectFieldEmbedLocations(text, kind, PropositionEmbedOwnerKind::segment, owner, clueId, locations);
    };
    field(segment.derivationDelta, PropositionRefFieldKind::derivation);
    field(segment.outputDelta, PropositionRefFieldKind::output);
    field(segment.narrativeDelta, PropositionRefFieldKind::narrative);
    field(segment.currentConditionsDelta, PropositionRefFieldKind::currentConditions);
    // The empty path is the root, so an embed in a claim's third top stage is recorded with path
    // {2}.
    for (size_t c = 0; c < segment.matchClaims.size(); ++c)
      collectPremiseEmbedLocations(int(c), locations, clueId, segment.id, {}, segment.matchClaims[c].stages);
  }
  if (flow.propositionLedger) {
    for (const SolutionProposition& clue : *flow.propositionLedger) {
      // The clue's own content leaves the ledger together with the clue, so its embeds need no
      // separate record.
      if (clue.id == clueId) continue;
      collectFieldEmbedLocations(clue.contentDelta, PropositionRefFieldKind::ledgerContent,
                                 PropositionEmbedOwnerKind::ledger, clue.id.text(), clueId, locations);
    }
  }
  return locations;
}

std::vector<MatchClaimPropositionLocation> collectMatchClaimPropositionLocations(const SolutionFlow& flow,
                                                                                 const Uuid& clueId) {
  std::vector<MatchClaimPropositionLocation> out;
  for (const SolutionSegment& segment : flow.segments) {
    for (size_t c = 0; c < segment.matchClaims.size(); ++c)
      walkConditionStages(segment.id, int(c), {}, segment.matchClaims[c].stages, clueId, out);
  }
  return out;
}

// An index equal to the number of operations is valid and appends: a list of three accepts 0 to 3.
// The insertion works on the parsed copy, and the form the text had is handed on to the encoder.
std::optional<QString> insertOperationAt(const std::optional<QString>& fieldText, qsizetype index,
                                         const Json& operation) {
  std::optional<flow::ParsedDeltaOps> parsed = flow::parseDeltaOps(fieldText);
  if (!parsed || index < 0 || index > qsizetype(parsed->ops.size())) return std::nullopt;
  parsed->ops.insert(parsed->ops.begin() + index, operation);
  return flow::encodeDeltaOps(parsed->ops, parsed->wasBareList, fieldText);
}

// Blank text before the embed gives nothing to look for, so the context then counts as kept.
// Otherwise the trimmed text may stand anywhere in the field: "ab " is still found after the field
// became "xx ab yy".
bool isEmbedContextLost(const std::optional<QString>& fieldText, const PropositionEmbedLocation& location) {
  const QString text = fieldText.value_or(QString());
  if (text == location.capturedDeltaJson) return false;
  const QString before = location.textBefore.trimmed();
  return !before.isEmpty() && !richtext::deltaPlainTextWithPlaceholders(text).contains(before);
}

std::optional<DeltaEditResult> rebaseEmbedInsert(const std::optional<QString>& fieldText,
                                                 const PropositionEmbedLocation& location) {
  return flow::reinsertEmbedAtTransformedOffset(fieldText, location);
}

// Stays usable as the last resort because it gives a result for every field, readable or not.
DeltaEditResult appendBeforeLastNewline(const std::optional<QString>& fieldText, const Json& operation) {
  std::optional<flow::ParsedDeltaOps> parsed = flow::parseDeltaOps(fieldText);
  if (parsed && !parsed->ops.empty()) {
    Json& ops = parsed->ops;
    // Starts at the end, so a list without a lone "\n" insert gets the operation appended. For
    // "ab" and "\n" the loop sets n to 1, the caret becomes 2, and the operation lands between
    // them.
    qsizetype n = qsizetype(ops.size());
    for (qsizetype i = n - 1; i >= 0; --i) {
      const Json* insert = insertOf(ops[size_t(i)]);
      if (insert && insert->is_string() && insert->get_ref<const std::string&>() == "\n") {
        n = i;
        break;
      }
    }
    // The caret is the offset at which the new operation starts, not the one after it.
    const qint64 caret = offsetBeforeOperation(ops, n);
    ops.insert(ops.begin() + n, operation);
    return {flow::encodeDeltaOps(ops, parsed->wasBareList, fieldText), caret};
  }
  // There is no earlier form to keep here, so the result is a bare list. The closing "\n" gives
  // the document its final line break.
  Json ops = Json::array();
  ops.push_back(operation);
  ops.push_back(Json{{"insert", "\n"}});
  return {richtext::compactJsonText(ops), 0};
}

// The order matters: the stored index fits only the captured text, so it is tried under exact
// equality. After edits the offset has to be moved through them, which is attempted only while the
// text before the embed can still be found. Past the first check there is always a result, since
// the append cannot fail.
std::optional<DeltaEditResult> restorePropositionEmbed(const std::optional<QString>& fieldText,
                                                       const PropositionEmbedLocation& location) {
  if (!insertOf(location.removedOp)) return std::nullopt;
  // An absent field compares as an empty text. When the insertion fails, control falls through to
  // the later attempts instead of giving up.
  if (fieldText.value_or(QString()) == location.capturedDeltaJson) {
    if (std::optional<QString> text = insertOperationAt(fieldText, location.opIndex, location.removedOp))
      return DeltaEditResult{std::move(*text), location.docOffset};
  }
  if (!isEmbedContextLost(fieldText, location)) {
    if (std::optional<DeltaEditResult> rebased = rebaseEmbedInsert(fieldText, location)) return rebased;
  }
  return appendBeforeLastNewline(fieldText, location.removedOp);
}

}  // namespace vorlen::flow_editor
