/*
 * Finds clue embeds in Delta JSON and converts single insert values between their forms. A payload
 * can sit directly under the clue key or inside a custom value, which may be an object or JSON
 * text; customEmbedObject and propositionEmbedPayload deal with those shapes for the other
 * functions. Id listing first tests the raw text, then goes through rememberedScan to the decoding
 * scan, which reads each payload's id through embedDataId.
 */
#include "clue_embeds.h"

#include "embed_forms.h"
#include "json_util.h"
#include "text_scan_memo.h"

namespace vorlen::flow {

using richtext::compactJson;
using richtext::decodeJson;
using richtext::member;
using richtext::embed_key::kCustom;
using richtext::embed_key::kProposition;

// Returns a copy, so callers can erase keys without touching the insert.
std::optional<Json> customEmbedObject(const Json& insert) {
  const Json* custom = member(insert, kCustom);
  if (!custom) return std::nullopt;
  if (custom->is_object()) return *custom;
  if (custom->is_string() && !custom->get_ref<const std::string&>().empty()) {
    std::optional<Json> decoded = decodeJson(custom->get_ref<const std::string&>());
    if (decoded && decoded->is_object()) return decoded;
  }
  return std::nullopt;
}

namespace {

// Ids come out in document order and repeats are kept. An operation without a readable id is
// skipped and does not stop the scan.
std::vector<QString> clueIdsOf(const QString& text) {
  std::vector<QString> ids;
  const std::optional<Json> decoded = decodeJson(text);
  if (!decoded) return ids;
  const std::optional<DeltaOpsOfJson> ops = deltaOpsOfJson(*decoded);
  if (!ops) return ids;
  for (const Json& op : *ops->ops) {
    const Json* insert = member(op, "insert");
    if (!insert || insert->is_null() || insert->is_string()) continue;
    const std::optional<Json> payload = propositionEmbedPayload(*insert);
    if (!payload) continue;
    if (std::optional<QString> id = embedDataId(*payload)) ids.push_back(std::move(*id));
  }
  return ids;
}

}  // namespace

// May answer true for a text without embeds, such as prose that contains the key; that only costs
// a decode. A wrong false would make callers skip a real embed.
bool textMayHoldClueEmbed(const QString& text) {
  // A key can only hide from this test behind a \u escape.
  return text.contains(QLatin1String(kProposition)) || text.contains(QLatin1String("\\u"));
}

std::optional<ParsedDeltaOps> parseDeltaOps(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  std::optional<Json> decoded = decodeJson(*text);
  if (!decoded) return std::nullopt;
  if (decoded->is_array()) return ParsedDeltaOps{std::move(*decoded), true};
  if (const Json* ops = member(*decoded, "ops"); ops && ops->is_array()) return ParsedDeltaOps{*ops, false};
  return std::nullopt;
}

QString encodeDeltaOps(const Json& ops, bool wasBareList, const std::optional<QString>& sourceText) {
  if (wasBareList) return toQString(compactJson(ops));
  // The source only supplies the other keys. When it is missing, undecodable or not an object, the
  // result holds "ops" alone.
  std::optional<Json> source = sourceText ? decodeJson(*sourceText) : std::nullopt;
  Json out = source && source->is_object() ? std::move(*source) : Json::object();
  out["ops"] = ops;
  return toQString(compactJson(out));
}

// The result points into value and copies nothing, so the decoded JSON must outlive it. The flag
// is true for an object, the reverse of the flag in ParsedDeltaOps.
std::optional<DeltaOpsOfJson> deltaOpsOfJson(const Json& value) {
  if (value.is_array()) return DeltaOpsOfJson{false, &value};
  const Json* ops = member(value, "ops");
  if (ops && ops->is_array()) return DeltaOpsOfJson{true, ops};
  return std::nullopt;
}

std::optional<Json> propositionEmbedPayload(const Json& insert) {
  if (!insert.is_object()) return std::nullopt;
  // A null payload does not count and lets the custom value be tried.
  if (const Json* payload = member(insert, kProposition); payload && !payload->is_null()) return *payload;
  const Json* custom = member(insert, kCustom);
  if (!custom) return std::nullopt;
  const auto payloadIn = [](const Json& object) -> std::optional<Json> {
    const Json* payload = member(object, kProposition);
    if (!payload || payload->is_null()) return std::nullopt;
    return *payload;
  };
  if (custom->is_object()) return payloadIn(*custom);
  if (custom->is_string() && !custom->get_ref<const std::string&>().empty()) {
    const std::optional<Json> decoded = decodeJson(custom->get_ref<const std::string&>());
    if (decoded && decoded->is_object()) return payloadIn(*decoded);
  }
  return std::nullopt;
}

std::optional<QString> parseEmbedIdValue(const Json& value) {
  if (value.is_null()) return std::nullopt;
  const QString text = richtext::jsonToText(value).trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text.toLower();
}

// Accepts an object, a text holding one, or a text that was encoded twice. In the last case the
// first decode gives a string and the second the object; decoding stops there.
std::optional<QString> embedDataId(const Json& payload) {
  const auto idOf = [](const Json& object) -> std::optional<QString> {
    const Json* id = member(object, "id");
    return id ? parseEmbedIdValue(*id) : std::nullopt;
  };
  if (payload.is_object()) return idOf(payload);
  if (!payload.is_string() || payload.get_ref<const std::string&>().empty()) return std::nullopt;
  const std::optional<Json> once = decodeJson(payload.get_ref<const std::string&>());
  if (!once) return std::nullopt;
  if (once->is_object()) return idOf(*once);
  if (!once->is_string()) return std::nullopt;
  const std::optional<Json> twice = decodeJson(once->get_ref<const std::string&>());
  if (twice && twice->is_object()) return idOf(*twice);
  return std::nullopt;
}

std::vector<QString> deltaJsonOpsToIdList(const std::optional<QString>& text) {
  if (!text || !textMayHoldClueEmbed(*text)) return {};
  return rememberedScan(&TextScanMemo::clueIds, *text, [&] { return clueIdsOf(*text); });
}

// Also true when the clue key holds null, so this does not prove that there is a payload;
// migrateLegacyEmbedOps checks that separately.
bool customCarriesProposition(const Json& insert) {
  const std::optional<Json> custom = customEmbedObject(insert);
  return custom && custom->contains(kProposition);
}

bool customCarriesPropositionAndOtherData(const Json& insert) {
  const std::optional<Json> custom = customEmbedObject(insert);
  return custom && custom->contains(kProposition) && custom->size() > 1;
}

// Writes the custom value as text even when it was an object and drops the insert's other keys,
// unlike stripPropositionFromCustomEmbed.
Json customEmbedWithoutProposition(const Json& insert) {
  std::optional<Json> custom = customEmbedObject(insert);
  if (!custom) return insert;
  custom->erase(kProposition);
  Json out = Json::object();
  out[kCustom] = compactJson(*custom);
  return out;
}

Json toPropositionEmbedData(const Json& insert) {
  const std::optional<Json> payload = propositionEmbedPayload(insert);
  if (!payload) return insert;
  Json out = Json::object();
  // A payload that is already text is passed on unchanged, since encoding it again would add a
  // layer of quoting. An object such as {"id":"a"} becomes its JSON text.
  out[kProposition] = payload->is_string() ? *payload : Json(compactJson(*payload));
  return out;
}

}  // namespace vorlen::flow
