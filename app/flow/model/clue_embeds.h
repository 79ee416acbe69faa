#pragma once
// Clue embeds inside stored Delta JSON texts, read without an editor. A stored text is a bare list of
// operations or an object whose "ops" holds the list (rewriters keep the shape they found). A clue embed
// is an insert {"proposition": P}; legacy forms hide it in a custom embed ({"custom": {...}} or
// {"custom": "<JSON text>"}). P, the payload, is a JSON text of an object (as written), a JSON text of
// such a text, or an object, with "id", "plainText", "text" and "contentDelta".
//
// Clue ids read from embeds are their "id" as text, trimmed and lower-cased; they are not checked
// against the UUID format, so every readable id counts. Nothing here throws: bad input reads as no clue.
#include <QString>
#include <optional>
#include <vector>

#include "runtime/json.h"

namespace vorlen::flow {

struct ParsedDeltaOps {
  Json ops;
  bool wasBareList = false;
};
// The operation list of a stored text and whether it was a bare list; nothing for an absent or empty
// text, text that is no JSON, or a value of another shape.
std::optional<ParsedDeltaOps> parseDeltaOps(const std::optional<QString>& text);

// The stored text of an operation list: a bare list, or the source object (when it decodes to one) with
// "ops" replaced and its other keys kept, else {"ops": list}.
QString encodeDeltaOps(const Json& ops, bool wasBareList, const std::optional<QString>& sourceText);

struct DeltaOpsOfJson {
  bool isObject = false;
  // Points into the value given.
  const Json* ops = nullptr;
};
// A list, or an object whose "ops" is a list; nothing otherwise.
std::optional<DeltaOpsOfJson> deltaOpsOfJson(const Json& value);

// The clue payload of an embed's insert value, in current or legacy form; nothing when there is none
// (or it is null).
std::optional<Json> propositionEmbedPayload(const Json& insert);
// The clue id of a payload: decoded once or twice when it is a text; a payload encoded three times has
// none.
std::optional<QString> embedDataId(const Json& payload);
// A value's text, trimmed and lower-cased; nothing for null or blank.
std::optional<QString> parseEmbedIdValue(const Json& value);

// False only when the text surely holds no clue embed: a cheap test before decoding.
bool textMayHoldClueEmbed(const QString& text);

// The clue ids of the text's embeds in operation order, repeats included; empty for anything
// unreadable.
std::vector<QString> deltaJsonOpsToIdList(const std::optional<QString>& text);

// The "custom" value of an insert as an object: an object, or a non-empty text that decodes to one.
std::optional<Json> customEmbedObject(const Json& insert);
// Whether an insert's "custom" value (an object, or a text of one) holds "proposition", and also other
// keys.
bool customCarriesProposition(const Json& insert);
bool customCarriesPropositionAndOtherData(const Json& insert);
// {"custom": JSON text of the custom object without "proposition"}, or a copy of the insert when its
// custom value is no object.
Json customEmbedWithoutProposition(const Json& insert);

// The current clue embed form {"proposition": P as text} of an insert, or a copy of it when it carries
// no clue.
Json toPropositionEmbedData(const Json& insert);

}  // namespace vorlen::flow
