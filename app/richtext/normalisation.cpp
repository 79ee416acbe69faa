/*
 * Brings stored rich text into comparable or displayable op lists, by a separate route for each
 * use. Final answers go through the format filter and the merge rule of appendMerged, while
 * read-only views use the same filter but keep their ops apart. Both routes end their list with a
 * newline text. Editor documents are read as Delta JSON first and as plain text with markers
 * second, and the snapshot forms rewrite formula payloads so that equal content gives equal text.
 */
#include "normalisation.h"

#include <exception>

#include "delta_json.h"
#include "error_sink.h"
#include "formula_markers.h"
#include "json_util.h"
#include "math_embed.h"
#include "plain_text.h"

namespace vorlen::richtext {

namespace {

constexpr const char* kAnswerFormats[] = {"bold", "italic", "underline", "strike"};

// The four inline formats whose value is exactly true, in input order.
Json filteredFormats(const Json* attributes) {
  // A missing or non-object value gives an empty object, which opWith leaves out of the op, so
  // callers pass the result of member() unchecked.
  Json out = Json::object();
  if (!attributes || !attributes->is_object()) return out;
  for (auto it = attributes->begin(); it != attributes->end(); ++it) {
    // The type test has to come before get<bool>(), which throws on other types. A stored 1 or
    // "true" is dropped, not converted.
    if (!it.value().is_boolean() || !it.value().get<bool>()) continue;
    for (const char* key : kAnswerFormats) {
      if (it.key() == key) out[it.key()] = true;
    }
  }
  return out;
}

Json opWith(Json insert, Json attributes) {
  Json op = Json::object();
  op["insert"] = std::move(insert);
  // An empty attribute set is written as no member at all, so ops without formats have one form
  // only.
  if (attributes.is_object() && !attributes.empty()) op["attributes"] = std::move(attributes);
  return op;
}

bool isTextOp(const Json& op) {
  const Json* insert = member(op, "insert");
  return insert && insert->is_string();
}

// Appends with the merge rule of answer fields: adjacent texts with equal attributes join.
void appendMerged(Json& list, Json op) {
  if (!list.empty()) {
    Json& last = list.back();
    if (isTextOp(last) && isTextOp(op)) {
      // A missing attributes member is compared as null, so two texts without formats count as
      // equal. Bold "ab" followed by bold "cd" becomes one bold "abcd"; an embed between them
      // keeps them apart.
      const Json* a = member(last, "attributes");
      const Json* b = member(op, "attributes");
      if (attributesEqual(a ? *a : Json(nullptr), b ? *b : Json(nullptr))) {
        last["insert"].get_ref<std::string&>() += op["insert"].get_ref<const std::string&>();
        return;
      }
    }
  }
  list.push_back(std::move(op));
}

bool endsWithNewlineText(const Json& list) {
  // An empty list and a list ending in an embed both answer false, so the callers add a newline op
  // in either case.
  if (list.empty()) return false;
  const Json* insert = member(list.back(), "insert");
  return insert && insert->is_string() && insert->get_ref<const std::string&>().ends_with('\n');
}

Json newlineOp() {
  Json op = Json::object();
  op["insert"] = "\n";
  return op;
}

Json defaultReadonlyOps() {
  return Json::array({newlineOp()});
}

}  // namespace

// Gives nothing for an op that an answer may not hold: no insert, an empty text, or an embed that
// is no formula. A formula is rebuilt from its parsed fields, so the shape it was stored in does
// not survive.
std::optional<Json> normalizeDeltaOp(const Json& op) {
  const Json* insert = member(op, "insert");
  if (!insert) return std::nullopt;
  const Json attributes = filteredFormats(member(op, "attributes"));
  if (insert->is_string()) {
    if (insert->get_ref<const std::string&>().empty()) return std::nullopt;
    return opWith(*insert, attributes);
  }
  if (auto math = mathEmbedDataOf(*insert)) {
    return opWith(buildMathCustomEmbedOp(math->latex, math->fontSize, math->visual, math->templateId),
                  attributes);
  }
  return std::nullopt;
}

Json normalizeDeltaOps(const Json& list) {
  Json out = Json::array();
  // Any value that is no array skips the loop and ends as the single newline op.
  if (list.is_array()) {
    for (const Json& item : list) {
      if (!item.is_object() || !item.contains("insert")) continue;
      try {
        if (auto op = normalizeDeltaOp(item)) appendMerged(out, std::move(*op));
      } catch (const std::exception&) {
        // One unreadable item is dropped; the rest of the answer stays.
      }
    }
  }
  // Going through appendMerged lets the newline join a last text without formats: "abc" becomes
  // "abc\n". After a bold text or a formula it stays an op of its own.
  if (!endsWithNewlineText(out)) appendMerged(out, newlineOp());
  return out;
}

QString normalizeDeltaJson(const Json& list) {
  try {
    return compactJsonText(normalizeDeltaOps(list));
  } catch (const std::exception&) {
    // Reached when something outside the per-item catch throws, such as writing the list as text.
    return emptyDeltaJson();
  }
}

QString coerceDeltaJson(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return emptyDeltaJson();
  if (auto ops = tryParseDeltaOps(*text)) return normalizeDeltaJson(*ops);
  // Text that is no Delta JSON becomes one insert and takes the same route, so "x = 1" ends as a
  // single insert "x = 1\n".
  Json op = Json::object();
  op["insert"] = toStdString(*text);
  return normalizeDeltaJson(Json::array({op}));
}

std::optional<Json> readonlyViewOp(const Json& op) {
  const Json* insert = member(op, "insert");
  if (!insert) return std::nullopt;
  const Json attributes = filteredFormats(member(op, "attributes"));
  if (insert->is_string()) {
    if (insert->get_ref<const std::string&>().empty()) return std::nullopt;
    return opWith(*insert, attributes);
  }
  // Only tests that the formula can be read; the insert itself is copied as it came, unlike in
  // normalizeDeltaOp.
  if (insert->is_object() && mathEmbedDataOf(*insert)) return opWith(*insert, attributes);
  return std::nullopt;
}

Json readonlyDocumentOps(const std::optional<QString>& text) {
  if (!text || text->isEmpty() || *text == emptyDeltaJson()) return defaultReadonlyOps();
  try {
    const auto decoded = decodeJson(*text);
    if (!decoded) return defaultReadonlyOps();
    const Json ops = deltaOpsFromJson(*decoded);
    Json out = Json::array();
    for (const Json& item : ops) {
      // Ops are pushed without merging. The try block encloses the whole loop, so one item that
      // throws turns the entire view into the default, whereas normalizeDeltaOps loses just that
      // item.
      if (auto op = readonlyViewOp(item)) out.push_back(std::move(*op));
    }
    if (out.empty()) return defaultReadonlyOps();
    if (!endsWithNewlineText(out)) out.push_back(newlineOp());
    return out;
  } catch (const std::exception&) {
    return defaultReadonlyOps();
  }
}

Delta documentFromStoredText(const QString& text) {
  if (text.isEmpty()) return emptyDocument();
  // Text that parses as Delta JSON is settled here. If no document can be built from its ops the
  // result is empty, and the raw JSON never shows up as text.
  if (const auto list = tryParseDeltaOps(text)) return documentFromOps(*list).value_or(emptyDocument());
  const Delta converted = normalizeEditorDelta(Delta().insert(ensureTrailingNewline(text)));
  // The converted form is taken only with an embed or at least four ops. A result of three ops
  // without an embed goes on to the plain text route below.
  if (converted.ops().size() > 3 || converted.hasEmbed()) {
    if (auto document = documentFromOps(converted.toJson())) return *document;
  }
  const auto plain = tryDecodeJsonList(plainTextToDeltaJson(text));
  if (plain) {
    if (auto document = documentFromOps(*plain)) return *document;
  }
  return emptyDocument();
}

std::optional<QString> SnapshotDeltaNormalizer::normalizeDeltaJsonField(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  // Null, empty and non-array fields come back exactly as given, so these states stay
  // distinguishable.
  if (text->isEmpty()) return text;
  try {
    const auto decoded = decodeJson(*text);
    if (!decoded || !decoded->is_array()) return text;
    Json out = Json::array();
    for (const Json& item : *decoded) {
      if (!item.is_object()) continue;
      const Json* insert = member(item, "insert");
      if (!insert || insert->is_string()) {
        out.push_back(item);
        continue;
      }
      if (const auto payload = mathPayloadFromEmbed(*insert)) {
        // Starting from a copy of the item keeps its attributes and other members; only the insert
        // is replaced, by the bare math form with its normalised map.
        Json op = item;
        Json math = Json::object();
        math["math"] = MathEmbedData::toNormalizedMap(*payload);
        op["insert"] = std::move(math);
        out.push_back(std::move(op));
      } else {
        out.push_back(item);
      }
    }
    // The list is written anew even if no formula was found, so differences in JSON spacing vanish
    // too.
    return compactJsonText(out);
  } catch (const std::exception& e) {
    reportSilently(QStringLiteral("SnapshotDeltaNormalizer.normalizeDeltaJsonField"),
                   QString::fromUtf8(e.what()));
    return text;
  }
}

QString SnapshotDeltaNormalizer::normalizeTitle(const QString& text) {
  const auto decoded = tryParseDeltaOps(text);
  // For text that is no Delta JSON the helper returns its input, so this amounts to trimming.
  if (!decoded) return deltaPlainTextWithPlaceholders(text).trimmed();
  try {
    QString out;
    for (const Json& item : *decoded) {
      if (!item.is_object()) continue;
      const Json* insert = member(item, "insert");
      if (!insert) continue;
      if (insert->is_string()) {
        QString piece = toQString(insert->get_ref<const std::string&>());
        // Carriage returns go first, so "a\r\nb" becomes "a b" with one space.
        piece.remove(QLatin1Char('\r'));
        piece.replace(QLatin1Char('\n'), QLatin1Char(' '));
        out += piece;
      } else if (const auto payload = mathPayloadFromEmbed(*insert)) {
        // The whole normalised map is written, not just the formula's source, so titles whose
        // formulas differ in another kept field stay different.
        out += QStringLiteral("[math:") + compactJsonText(MathEmbedData::toNormalizedMap(*payload)) +
               QLatin1Char(']');
      } else {
        out += QStringLiteral("[embed]");
      }
    }
    return out.trimmed();
  } catch (const std::exception& e) {
    reportSilently(QStringLiteral("SnapshotDeltaNormalizer.normalizeTitle"), QString::fromUtf8(e.what()));
    return deltaPlainTextWithPlaceholders(text).trimmed();
  }
}

}  // namespace vorlen::richtext
