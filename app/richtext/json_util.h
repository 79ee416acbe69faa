#pragma once
// Small JSON helpers shared by the rich-text readers: lenient decoding that never throws, compact writing,
// member access and the order-insensitive equality that attribute sets use.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/json.h"

namespace vorlen::richtext {

// Decodes JSON text; nothing on malformed or too deeply nested input.
std::optional<Json> decodeJson(std::string_view text);
std::optional<Json> decodeJson(const QString& text);

// Compact JSON text (no spaces), as stored documents are written.
std::string compactJson(const Json& value);
QString compactJsonText(const Json& value);

// The member under key when value is an object holding it, else nullptr.
const Json* member(const Json& value, std::string_view key);

// The member's text when it is a string, else nullptr.
const std::string* stringMember(const Json& value, std::string_view key);
const std::string* nonEmptyStringMember(const Json& value, std::string_view key);

// A value as text the way a lenient reader prints it: strings as they are, numbers and booleans in their
// JSON form, null as the empty text.
QString jsonToText(const Json& value);

// Equality of attribute sets and values, ignoring the order of object members.
bool jsonEqualUnordered(const Json& a, const Json& b);

// Attribute objects compare equal when both are absent, null or empty, or hold the same entries.
bool attributesEqual(const Json& a, const Json& b);

// Strings in stored documents are UTF-8; offsets and lengths count UTF-16 units.
qsizetype utf16Length(std::string_view utf8);

// True when the text holds only white space (or nothing).
bool isBlank(std::string_view utf8);

}  // namespace vorlen::richtext
