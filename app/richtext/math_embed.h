#pragma once
// Formula embeds ("math"). The payload is the LaTeX text itself when nothing else is set, else the JSON
// text of {"latex", "fontSize", "visual", "templateId"}. Writers always store the custom-wrapped form.
#include <QString>
#include <optional>

#include "runtime/json.h"

namespace vorlen::richtext {

struct MathEmbedData {
  QString latex;
  std::optional<double> fontSize;
  std::optional<Json> visual;  // the formula builder's tree (an object)
  std::optional<QString> templateId;

  // Never fails: a payload that is no JSON object with a text `latex` is LaTeX as a whole.
  static MathEmbedData parse(const QString& payload);
  QString encode() const;

  // The payload parsed into {fontSize, latex, templateId, visual} with `visual` sorted deeply, so that two
  // stored forms of one formula compare equal.
  static Json toNormalizedMap(const QString& payload);

  bool operator==(const MathEmbedData&) const = default;
};

// Microseconds since 1970, "_" and a random number below 65535 in lower-case hex.
QString newMathTemplateId();

// A custom-wrapped formula insert value; an absent template id gets a fresh one.
Json createMathEmbed(const QString& latex, std::optional<double> fontSize = std::nullopt,
                     std::optional<Json> visual = std::nullopt,
                     std::optional<QString> templateId = std::nullopt);
// The same writer under the name the answer normalisation uses.
Json buildMathCustomEmbedOp(const QString& latex, std::optional<double> fontSize, std::optional<Json> visual,
                            std::optional<QString> templateId);

// The payload text of a bare or custom-wrapped formula insert value.
std::optional<QString> mathPayloadFromEmbed(const Json& insertValue);
std::optional<MathEmbedData> mathEmbedDataOf(const Json& insertValue);

// The payload re-keyed with a fresh template id (also on its first template or grid node), as an internal
// paste needs so the pasted formula is its own.
QString rekeyMathPayload(const QString& payload);

// Objects with their members ordered by key (UTF-16 code units), recursively, lists item by item.
Json sortJsonDeeply(const Json& value);

}  // namespace vorlen::richtext
