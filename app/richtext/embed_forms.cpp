/*
 * Builds and reads the insert values of embeds. Several writers nest JSON text inside JSON text: a
 * record becomes text under its type key, and for wrapped embeds that object becomes text again
 * under "custom". Readers of the wrapped form share customInner, while clue data is looked for in
 * the bare form first. Input that cannot be read gives an empty optional or an empty object.
 */
#include "embed_forms.h"

#include "embed_conversion.h"
#include "json_util.h"
#include "loose_values.h"

namespace vorlen::richtext {

// data goes in as a JSON value, not as text: type key math with the string x gives {"math":"x"}.
QString encodeCustomEmbedPayload(const CustomEmbedPayload& payload) {
  Json inner = Json::object();
  inner[toStdString(payload.typeKey)] = payload.data;
  return compactJsonText(inner);
}

CustomEmbedInsert CustomEmbedInsert::fromPayload(const CustomEmbedPayload& payload) {
  return CustomEmbedInsert{encodeCustomEmbedPayload(payload)};
}

Json CustomEmbedInsert::toInsert() const {
  Json insert = Json::object();
  insert[embed_key::kCustom] = toStdString(data);
  return insert;
}

Json wrapCustom(const Json& bareEmbed) {
  Json insert = Json::object();
  insert[embed_key::kCustom] = compactJson(bareEmbed);
  return insert;
}

std::optional<Json> customInner(const Json& insertValue) {
  const Json* custom = member(insertValue, embed_key::kCustom);
  if (!custom) return std::nullopt;
  return mapFromValueOrJson(*custom);
}

std::optional<OpenedEmbed> openEmbed(const Json& insertValue) {
  if (!insertValue.is_object() || insertValue.empty()) return std::nullopt;
  // A wrapper that cannot be read gives nothing; it is not passed on as an embed of type "custom".
  // Both forms open the first entry in the object's iteration order.
  if (insertValue.contains(embed_key::kCustom)) {
    const auto inner = customInner(insertValue);
    if (!inner || inner->empty()) return std::nullopt;
    return OpenedEmbed{toQString(inner->begin().key()), inner->begin().value(), true};
  }
  return OpenedEmbed{toQString(insertValue.begin().key()), insertValue.begin().value(), false};
}

Json NodeReferenceEmbed::toEmbed() const {
  Json record = Json::object();
  record["id"] = toStdString(id);
  record["title"] = toStdString(title);
  Json embed = Json::object();
  embed[embed_key::kNodes] = compactJson(record);
  return embed;
}

std::optional<NodeReferenceEmbed> NodeReferenceEmbed::fromData(const QString& dataText) {
  const auto record = decodeJson(dataText);
  if (!record) return std::nullopt;
  const std::string* id = stringMember(*record, "id");
  const std::string* title = stringMember(*record, "title");
  if (!id || !title) return std::nullopt;
  return NodeReferenceEmbed{toQString(*id), toQString(*title)};
}

QString pendingMediaKindName(PendingMediaKind kind) {
  return kind == PendingMediaKind::video ? QStringLiteral("video") : QStringLiteral("image");
}

// Encodes twice: the type object becomes the text held under embedUuid, and wrapCustom turns that
// object into text again. PendingMediaEmbed::fromInsert undoes both steps.
Json pendingMediaEmbed(const QString& embedUuid, PendingMediaKind kind) {
  Json type = Json::object();
  type["type"] = toStdString(pendingMediaKindName(kind));
  Json bare = Json::object();
  bare[toStdString(embedUuid)] = compactJson(type);
  return wrapCustom(bare);
}

}  // namespace vorlen::richtext

namespace vorlen::richtext {

std::optional<PendingMediaEmbed> PendingMediaEmbed::fromInsert(const Json& insertValue) {
  const auto inner = customInner(insertValue);
  if (!inner) return std::nullopt;
  for (auto it = inner->begin(); it != inner->end(); ++it) {
    if (!isUuidString(toQString(it.key())) || !it.value().is_string()) continue;
    const auto record = mapFromJsonText(it.value());
    const std::string* type = record ? stringMember(*record, "type") : nullptr;
    // The first UUID key with a string value decides: if its text names neither type, later
    // entries are not tried, whereas entries of another shape are merely skipped.
    if (!type || (*type != "image" && *type != "video")) return std::nullopt;
    return PendingMediaEmbed{toQString(it.key()),
                             *type == "video" ? PendingMediaKind::video : PendingMediaKind::image};
  }
  return std::nullopt;
}

std::optional<MediaEmbed> MediaEmbed::fromInsert(const Json& insertValue) {
  // An insert holding both keys reads as an image.
  if (const std::string* image = stringMember(insertValue, embed_key::kImage)) {
    return MediaEmbed{PendingMediaKind::image, toQString(*image)};
  }
  if (const std::string* video = stringMember(insertValue, embed_key::kVideo)) {
    return MediaEmbed{PendingMediaKind::video, toQString(*video)};
  }
  return std::nullopt;
}

Json MediaEmbed::toInsert() const {
  Json insert = Json::object();
  insert[kind == PendingMediaKind::video ? embed_key::kVideo : embed_key::kImage] = toStdString(source);
  return insert;
}

Json PropositionEmbed::dataOf(const Json& insertValue) {
  const Json* record = member(insertValue, embed_key::kProposition);
  // inner is declared out here because record may point into it; inside the block it would be gone
  // before the last line reads record.
  std::optional<Json> inner;
  if (!record) {
    inner = customInner(insertValue);
    record = inner ? member(*inner, embed_key::kProposition) : nullptr;
  }
  if (!record) return Json::object();
  return mapOrEmpty(*record);
}

QString PropositionEmbed::propositionId(const Json& insertValue) {
  // Held in a local because id points into it.
  const Json data = dataOf(insertValue);
  const Json* id = member(data, "id");
  return id ? jsonToText(*id) : QString();
}

Json PropositionEmbed::toInsert(const Json& record) {
  Json insert = Json::object();
  insert[embed_key::kProposition] = compactJson(record);
  return insert;
}

}  // namespace vorlen::richtext
