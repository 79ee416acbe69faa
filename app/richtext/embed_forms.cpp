#include "embed_forms.h"

#include "json_util.h"
#include "loose_values.h"

namespace vorlen::richtext {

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

Json pendingMediaEmbed(const QString& embedUuid, PendingMediaKind kind) {
  Json type = Json::object();
  type["type"] = toStdString(pendingMediaKindName(kind));
  Json bare = Json::object();
  bare[toStdString(embedUuid)] = compactJson(type);
  return wrapCustom(bare);
}

}  // namespace vorlen::richtext
