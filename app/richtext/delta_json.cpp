/*
 * Reads stored rich-text strings into operation lists or Deltas, writes small documents back as
 * compact JSON, and tells whether a document holds content. Strict readers take only a bare list,
 * while the lenient reader, the content scan and the readers of decoded values also take the `ops`
 * list of an object. Failures on text come back as an empty optional, an empty Delta or a plain
 * bool; the readers of decoded values throw instead. Nothing is kept between calls.
 */
#include "delta_json.h"

#include <algorithm>

#include "json_util.h"
#include "runtime/errors.h"

namespace vorlen::richtext {

namespace {

bool isInsertObject(const Json& item) {
  return item.is_object() && item.contains("insert");
}

// A list as it is, the `ops` list of an object; nothing otherwise.
const Json* opsListOf(const Json& decoded) {
  // The result points into `decoded`, so that value must outlive it; opsOrThrow copies the list
  // before handing it out.
  if (decoded.is_array()) return &decoded;
  const Json* ops = member(decoded, "ops");
  return ops && ops->is_array() ? ops : nullptr;
}

enum class ContentScan { Content, NoContent, NotJson };

ContentScan scanForContent(const QString& text) {
  const auto decoded = decodeJson(text);
  if (!decoded) return ContentScan::NotJson;
  const Json* ops = opsListOf(*decoded);
  if (!ops) return ContentScan::NoContent;
  for (const Json& item : *ops) {
    const Json* insert = member(item, "insert");
    if (!insert) continue;
    if (insert->is_object()) return ContentScan::Content;
    if (insert->is_string()) {
      std::string s = insert->get<std::string>();
      // Line breaks go first, so an insert of "\n\n" becomes "" and the scan moves on to the next
      // operation.
      std::erase(s, '\n');
      if (!isBlank(s)) return ContentScan::Content;
    }
  }
  return ContentScan::NoContent;
}

Json opsOrThrow(const Json& value, const char* message) {
  if (const Json* ops = opsListOf(value)) return *ops;
  throw FormatError(QString::fromUtf8(message));
}

}  // namespace

QString emptyDeltaJson() {
  return QStringLiteral(R"([{"insert":"\n"}])");
}

std::optional<Json> tryDecodeJsonList(const QString& text) {
  auto decoded = decodeJson(text);
  if (decoded && decoded->is_array()) return decoded;
  return std::nullopt;
}

bool looksLikeDeltaJson(const QString& text) {
  return tryParseDeltaOps(text).has_value();
}

std::optional<Json> tryParseDeltaOps(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  auto list = tryDecodeJsonList(text);
  // all_of holds for an empty list, so "[]" parses to an empty operation list and not to a
  // refusal.
  if (!list || !std::all_of(list->begin(), list->end(), isInsertObject)) return std::nullopt;
  return list;
}

// A caller cannot tell a failed read from an empty document, as both give an empty Delta.
Delta deltaFromJsonLenient(const QString& text) {
  if (text.trimmed().isEmpty()) return Delta();
  const auto decoded = decodeJson(text);
  if (!decoded) return Delta();
  const Json* ops = opsListOf(*decoded);
  if (!ops) return Delta();
  return Delta::fromJson(*ops).value_or(Delta());
}

Json docImportDeltaOps(const Json& value) {
  return opsOrThrow(value, "不支持的 deltaJson 形态");
}

Json deltaOpsFromJson(const Json& value) {
  return opsOrThrow(value, "Unsupported delta json");
}

QString ensureTrailingNewline(const QString& text) {
  return text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n');
}

QString plainTextToDeltaJson(const QString& text) {
  Json op = Json::object();
  // The insert ends in one added line break unless the text already has it: "Hi" gives
  // [{"insert":"Hi\n"}].
  op["insert"] = toStdString(ensureTrailingNewline(text));
  return compactJsonText(Json::array({op}));
}

bool deltaJsonHasContent(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed == u"[]") return false;
  return scanForContent(text) == ContentScan::Content;
}

bool deltaJsonIsBlank(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed == u"[]") return true;
  // Not the negation of deltaJsonHasContent: for text that is not JSON the scan yields NotJson and
  // both functions return false.
  return scanForContent(text) == ContentScan::NoContent;
}

// The document is rebuilt operation by operation, with the suffix and a single closing line break
// put at the end. With the suffix " 2", [{"insert":"Ab\n"}] becomes the inserts "Ab", " 2" and
// "\n", and the plain field "Ab" takes the same path after plainTextToDeltaJson. An empty suffix
// returns the field untouched, its line breaks included.
QString appendTextToDeltaField(const QString& field, const QString& suffix) {
  if (suffix.isEmpty()) return field;
  const auto list = tryDecodeJsonList(looksLikeDeltaJson(field) ? field : plainTextToDeltaJson(field));
  if (!list) return field;
  Delta delta;
  for (const Json& item : *list) {
    if (!isInsertObject(item)) continue;
    const Json& insert = item["insert"];
    const Json* attributes = member(item, "attributes");
    const Json attrs = attributes && attributes->is_object() ? *attributes : Json(nullptr);
    if (insert.is_string()) {
      QString text = toQString(insert.get_ref<const std::string&>());
      text.remove(QLatin1Char('\n'));
      delta.insert(text, attrs);
    } else if (insert.is_object()) {
      delta.insertEmbed(insert, attrs);
    }
  }
  // The suffix is inserted without attributes, so it does not take over the formatting of the text
  // before it.
  delta.insert(suffix);
  delta.insert(QStringLiteral("\n"));
  return delta.toJsonText();
}

}  // namespace vorlen::richtext
