#pragma once
// The plain form of a formula, "[[math:" + URI-component-encoded LaTeX + "]]", and its conversion back
// into formula embeds.
#include <QSet>
#include <QString>
#include <optional>

#include "delta.h"

namespace vorlen::richtext {

// URI component encoding: letters, digits and - _ . ! ~ * ' ( ) stay, the rest is %XX of its UTF-8 bytes.
QString encodeUriComponent(const QString& text);
// Nothing for a malformed escape or bytes that are no UTF-8.
std::optional<QString> decodeUriComponent(const QString& text);

QString formulaPlaceholder(const QString& latex);
bool containsFormulaMarker(const QString& text);

// The embed kinds a paste may insert into an editor; no set means all.
struct PasteEmbedPolicy {
  std::optional<QSet<QString>> allowedEmbedTypes;
};

// The kind of an insert value: none for text, "image", "video", "math", a custom payload's first key, or
// the object's first key ("unknown" when there is none).
std::optional<QString> embedKindOf(const Json& insertValue);
// Removes inserts whose kind the policy does not allow; the Delta unchanged when nothing is removed.
Delta applyPasteEmbedPolicy(const Delta& delta, const PasteEmbedPolicy& policy);

// Appends text to out with formula markers turned into custom-wrapped formulas (without attributes).
void splitFormulaMarkers(Delta& out, const QString& text, const Json& attributes);
// Rebuilds a Delta whose texts carry formula markers; then applies the policy when it has a set.
Delta normalizeEditorDelta(const Delta& delta, const PasteEmbedPolicy& policy = {});

}  // namespace vorlen::richtext
