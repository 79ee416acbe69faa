#pragma once
// Lenient readers of single JSON values, shared by the embed readers: they answer nothing instead of
// failing on a value of another kind.
#include <optional>

#include "runtime/json.h"

namespace vorlen::richtext {

// A boolean, or a text that trimmed and lower-cased is "true" or "false".
std::optional<bool> looseBool(const Json& value);
// An integer; another number truncated; a text holding a decimal integer.
std::optional<qint64> looseInt(const Json& value);
// A JSON object, copied.
std::optional<Json> stringKeyedMapOf(const Json& value);
// An object, or a non-empty text that decodes to one.
std::optional<Json> mapFromValueOrJsonText(const Json& value);
// As mapFromValueOrJsonText, but nothing for the empty object.
std::optional<Json> nonEmptyMapOf(const Json& value);
// An object, or a text that decodes to one.
std::optional<Json> mapFromValueOrJson(const Json& value);
// Only a text that decodes to an object.
std::optional<Json> mapFromJsonText(const Json& value);
// An object or a text decoding to one; the empty object otherwise.
Json mapOrEmpty(const Json& value);

}  // namespace vorlen::richtext
