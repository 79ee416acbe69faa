#pragma once
// Stored rich-text fields: the compact JSON text of an insert-only operation list. Readers for every
// accepted shape (a list, or a list wrapped as {"ops": [...]}), content tests and small documents.
#include <QString>
#include <optional>

#include "delta.h"
#include "runtime/json.h"

namespace vorlen::richtext {

// The stored text of the empty document: [{"insert":"\n"}].
QString emptyDeltaJson();

// The decoded JSON when it is a list.
std::optional<Json> tryDecodeJsonList(const QString& text);
// True for a list that is empty or whose items are all objects with `insert`.
bool looksLikeDeltaJson(const QString& text);
// The operation list when every item is an object with `insert`; one bad item refuses the text.
std::optional<Json> tryParseDeltaOps(const QString& text);
// The editor Delta of a list or an {"ops": list} object; an empty Delta on any failure.
Delta deltaFromJsonLenient(const QString& text);

// The operation list of a decoded value (a list, or an object whose `ops` is a list). Throw FormatError
// with their own messages otherwise.
Json docImportDeltaOps(const Json& value);
Json deltaOpsFromJson(const Json& value);

QString ensureTrailingNewline(const QString& text);
// A document holding the text as one insert.
QString plainTextToDeltaJson(const QString& text);

// True when some operation inserts non-blank text (line breaks aside) or any embed.
bool deltaJsonHasContent(const QString& text);
// True for blank text, "[]" and documents without content; false for text that is no JSON.
bool deltaJsonIsBlank(const QString& text);

// Appends a suffix to a one-line field (a title); all line breaks of the field are removed.
QString appendTextToDeltaField(const QString& field, const QString& suffix);

}  // namespace vorlen::richtext
