#pragma once
// Normalised forms of stored documents: final-answer fields (text with four inline formats and formulas),
// stored text read into an editor document, the operations of read-only views, and the snapshot forms
// that make two stored fields comparable.
#include <QString>
#include <optional>

#include "delta.h"
#include "runtime/json.h"

namespace vorlen::richtext {

// Final answers.
std::optional<Json> normalizeDeltaOp(const Json& op);
Json normalizeDeltaOps(const Json& list);
QString normalizeDeltaJson(const Json& list);
QString coerceDeltaJson(const std::optional<QString>& text);

// The read-only filter of one operation: texts with the four inline formats, formulas as given.
std::optional<Json> readonlyViewOp(const Json& op);
// Operations for read-only views; [{"insert":"\n"}] for anything without content or unreadable.
Json readonlyDocumentOps(const std::optional<QString>& text);

// Stored text, Delta JSON or plain (with legacy formula markers), as an editor document. Never fails.
Delta documentFromStoredText(const QString& text);

// Forms that remove differences which only come from how a formula was stored.
class SnapshotDeltaNormalizer {
 public:
  static std::optional<QString> normalizeDeltaJsonField(const std::optional<QString>& text);
  static QString normalizeTitle(const QString& text);
};

}  // namespace vorlen::richtext
