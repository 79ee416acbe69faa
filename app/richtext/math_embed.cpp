/*
 * Converts formulas between their stored payload text, MathEmbedData and the insert value that
 * carries them in a document. Reading goes from the insert value through mathPayloadFromEmbed to
 * MathEmbedData::parse; writing goes through encode into the custom-wrapped form. Rekeying and
 * normalising both start from parse, so they accept plain LaTeX as well as the JSON form.
 */
#include "math_embed.h"

#include <QRandomGenerator>
#include <algorithm>

#include "embed_forms.h"
#include "json_util.h"
#include "runtime/timestamp.h"

namespace vorlen::richtext {

MathEmbedData MathEmbedData::parse(const QString& payload) {
  MathEmbedData data;
  const auto decoded = decodeJson(payload);
  const std::string* latex = decoded ? stringMember(*decoded, "latex") : nullptr;
  // Covers text that does not decode and JSON without a text "latex" alike: the payload "42" is
  // valid JSON, yet it becomes the formula 42.
  if (!latex) {
    data.latex = payload;
    return data;
  }
  data.latex = toQString(*latex);
  if (const Json* size = member(*decoded, "fontSize"); size && size->is_number()) {
    data.fontSize = size->get<double>();
  }
  // A member of the wrong kind counts as absent. The nulls that encode writes for unset fields
  // therefore read back as unset.
  if (const Json* visual = member(*decoded, "visual"); visual && visual->is_object()) data.visual = *visual;
  if (const std::string* id = stringMember(*decoded, "templateId")) data.templateId = toQString(*id);
  return data;
}

QString MathEmbedData::encode() const {
  // Only a formula with no extra field stays bare text. Once one field is set, the other members
  // are written as well, with null for those that are unset.
  if (!fontSize && !visual && !templateId) return latex;
  Json out = Json::object();
  out["latex"] = toStdString(latex);
  out["fontSize"] = fontSize ? Json(*fontSize) : Json(nullptr);
  out["visual"] = visual ? *visual : Json(nullptr);
  out["templateId"] = templateId ? Json(toStdString(*templateId)) : Json(nullptr);
  return compactJsonText(out);
}

Json sortJsonDeeply(const Json& value) {
  if (value.is_object()) {
    // The entries point into value instead of copying subtrees, so value has to stay unchanged
    // until the loop below has rebuilt each member.
    std::vector<std::pair<QString, const Json*>> entries;
    entries.reserve(value.size());
    for (auto it = value.begin(); it != value.end(); ++it)
      entries.emplace_back(toQString(it.key()), &it.value());
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Json out = Json::object();
    for (const auto& [key, v] : entries) out[toStdString(key)] = sortJsonDeeply(*v);
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& item : value) out.push_back(sortJsonDeeply(item));
    return out;
  }
  return value;
}

Json MathEmbedData::toNormalizedMap(const QString& payload) {
  const MathEmbedData data = parse(payload);
  Json out = Json::object();
  out["fontSize"] = data.fontSize ? Json(*data.fontSize) : Json(nullptr);
  out["latex"] = toStdString(data.latex);
  out["templateId"] = data.templateId ? Json(toStdString(*data.templateId)) : Json(nullptr);
  out["visual"] = data.visual ? sortJsonDeeply(*data.visual) : Json(nullptr);
  return out;
}

QString newMathTemplateId() {
  const qint64 us = Timestamp::now().microsecondsSinceEpoch();
  // The bound is exclusive, so the suffix runs from 0 to fffe; a draw of 255 ends the id in "_ff".
  const quint32 draw = QRandomGenerator::global()->bounded(65535u);
  return QString::number(us) + QLatin1Char('_') + QString::number(draw, 16);
}

Json buildMathCustomEmbedOp(const QString& latex, std::optional<double> fontSize, std::optional<Json> visual,
                            std::optional<QString> templateId) {
  // The template id is always set here, so encode takes its JSON form even for a formula without
  // size or visual.
  MathEmbedData data{latex, fontSize, std::move(visual), templateId ? templateId : newMathTemplateId()};
  return CustomEmbedInsert::fromPayload({QString::fromLatin1(embed_key::kMath), toStdString(data.encode())})
      .toInsert();
}

Json createMathEmbed(const QString& latex, std::optional<double> fontSize, std::optional<Json> visual,
                     std::optional<QString> templateId) {
  return buildMathCustomEmbedOp(latex, fontSize, std::move(visual), std::move(templateId));
}

std::optional<QString> mathPayloadFromEmbed(const Json& insertValue) {
  if (!insertValue.is_object()) return std::nullopt;
  // The bare form wins over the custom wrapper. The wrapper may hold its content as JSON text or
  // directly as an object, and both are read below.
  if (const std::string* math = stringMember(insertValue, embed_key::kMath)) return toQString(*math);
  const Json* custom = member(insertValue, embed_key::kCustom);
  if (!custom) return std::nullopt;
  if (custom->is_string()) {
    const auto inner = decodeJson(std::string_view(custom->get_ref<const std::string&>()));
    const std::string* math = inner ? stringMember(*inner, embed_key::kMath) : nullptr;
    if (math) return toQString(*math);
    return std::nullopt;
  }
  if (const std::string* math = stringMember(*custom, embed_key::kMath)) return toQString(*math);
  return std::nullopt;
}

std::optional<MathEmbedData> mathEmbedDataOf(const Json& insertValue) {
  const auto payload = mathPayloadFromEmbed(insertValue);
  if (!payload) return std::nullopt;
  return MathEmbedData::parse(*payload);
}

QString rekeyMathPayload(const QString& payload) {
  MathEmbedData data = MathEmbedData::parse(payload);
  const QString fresh = newMathTemplateId();
  if (data.visual) {
    // Asking contains first matters because operator[] on a mutable object would add a null
    // "elements" member.
    Json* elements = data.visual->contains("elements") ? &(*data.visual)["elements"] : nullptr;
    if (elements && elements->is_array() && !elements->empty() && (*elements)[0].is_object()) {
      Json& first = (*elements)[0];
      const std::string* type = stringMember(first, "type");
      // The first node and the payload get the same new id, so the two stay matched. Other
      // elements keep their ids.
      if (type && (*type == "template" || *type == "grid")) first["id"] = toStdString(fresh);
    }
  }
  // Set even when there is no visual, so a bare payload such as "x^2" comes back in the JSON form.
  data.templateId = fresh;
  return data.encode();
}

}  // namespace vorlen::richtext
