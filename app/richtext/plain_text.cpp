/*
 * Turns rich text into plain text, with a placeholder where an embed stands. Stored fields are
 * parsed and use one general mark for embeds that are not formulas. Editor documents go op by op
 * through embedPlainText, which unwraps the custom form and lets plainTextOfTyped choose by the
 * embed's key. Title flattening works on the Delta itself and keeps embeds and attributes. The
 * flow lookup at the end is a plain scan that shares nothing with the rest.
 */
#include "plain_text.h"

#include "delta_json.h"
#include "embed_conversion.h"
#include "embed_forms.h"
#include "formula_markers.h"
#include "json_util.h"
#include "loose_values.h"
#include "math_embed.h"
#include "table_embed.h"

namespace vorlen::richtext {

namespace {

// Works on single UTF-16 units, which suffices because each listed character lies outside the
// surrogate range. The set includes U+FEFF, which QChar::isSpace() does not count.
bool isUnicodeWhitespace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

// The data of a JSON text holding an object; nothing when it is no such text.
std::optional<Json> recordOf(const Json& data) {
  return mapFromJsonText(data);
}

QString todoPlainText(const Json& data) {
  const auto record = recordOf(data);
  if (!record) return QStringLiteral("[TODO]");
  const std::string* content = stringMember(*record, "content");
  return QStringLiteral("[TODO: ") + (content ? toQString(*content) : QString()) + QLatin1Char(']');
}

QString nodePlainText(const Json& data) {
  const auto record = recordOf(data);
  const std::string* title = record ? stringMember(*record, "title") : nullptr;
  // A title of white space only counts as missing and gets the fixed label.
  const QString trimmed = title ? toQString(*title).trimmed() : QString();
  if (trimmed.isEmpty()) return QStringLiteral("[节点]");
  return QLatin1Char('[') + trimmed + QLatin1Char(']');
}

QString tablePlainText(const Json& data) {
  // Only a table stored as JSON text is searched for a caption; an object, an unreadable text and
  // a table without caption share the general label.
  if (data.is_string()) {
    const auto table = TableEmbedData::tryParse(std::string_view(data.get_ref<const std::string&>()));
    if (table && table->caption && !table->caption->isEmpty()) {
      return QStringLiteral("[表格: ") + *table->caption + QLatin1Char(']');
    }
  }
  return QStringLiteral("[表格]");
}

QString plainTextOfTyped(const std::string& key, const Json& data, const Json& insertValue) {
  if (key == embed_key::kMath) {
    // Reads the whole insert instead of data, since mathEmbedDataOf finds the formula in the
    // wrapped form as well as the bare one.
    const auto math = mathEmbedDataOf(insertValue);
    return math ? formulaPlaceholder(math->latex) : QString(QChar(kObjectReplacementChar));
  }
  if (key == embed_key::kProblemPath || key == embed_key::kSolutionFlow) {
    return QString::fromUtf8(kFlowReferenceObsoleteText);
  }
  if (key == embed_key::kImage) return QStringLiteral("[图片]");
  if (key == embed_key::kVideo) return QStringLiteral("[视频]");
  if (key == embed_key::kTable) return tablePlainText(data);
  if (key == embed_key::kAuthorTodo) return todoPlainText(data);
  if (key == embed_key::kNodes) return nodePlainText(data);
  // An embed keyed by a UUID is recognised by its record's type: "image" gives
  // "[pending_media:image]". Other types fall through to the replacement character.
  if (isUuidString(toQString(key))) {
    const auto record = recordOf(data);
    const std::string* type = record ? stringMember(*record, "type") : nullptr;
    if (type && (*type == "image" || *type == "video")) {
      return QStringLiteral("[pending_media:") + toQString(*type) + QLatin1Char(']');
    }
  }
  return QString(QChar(kObjectReplacementChar));
}

}  // namespace

QString trimTrailingWhitespace(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && isUnicodeWhitespace(text[end - 1].unicode())) --end;
  return text.left(end);
}

QString deltaPlainTextWithPlaceholders(const QString& text) {
  const auto list = tryParseDeltaOps(text);
  if (!list) return text;
  QString out;
  for (const Json& item : *list) {
    if (!item.is_object()) continue;
    const Json* insert = member(item, "insert");
    if (insert && insert->is_string()) {
      out += toQString(insert->get_ref<const std::string&>());
    } else if (const auto math = insert ? mathEmbedDataOf(*insert) : std::nullopt) {
      // An op object without an insert takes the same branches as an unknown embed, since the
      // missing pointer yields no formula, and so adds "[embed]" too.
      out += formulaPlaceholder(math->latex);
    } else {
      out += QStringLiteral("[embed]");
    }
  }
  while (out.endsWith(QLatin1Char('\n'))) out.chop(1);
  return out;
}

QString embedPlainText(const Json& insertValue) {
  if (!insertValue.is_object() || insertValue.empty()) return QString(QChar(kObjectReplacementChar));
  // The custom form is looked for first, because its real type is the first key of the inner
  // object. An insert without it is typed by its own first key.
  if (const Json* custom = member(insertValue, embed_key::kCustom)) {
    const auto inner = mapFromValueOrJson(*custom);
    if (!inner || inner->empty()) return QString(QChar(kObjectReplacementChar));
    return plainTextOfTyped(inner->begin().key(), inner->begin().value(), insertValue);
  }
  return plainTextOfTyped(insertValue.begin().key(), insertValue.begin().value(), insertValue);
}

QString documentPlainText(const Delta& document) {
  QString out;
  for (const DeltaOp& op : document.ops()) {
    if (!op.isInsert()) continue;
    out += op.isTextInsert() ? op.text() : embedPlainText(op.embed());
  }
  // Trailing newlines stay, unlike in deltaPlainTextWithPlaceholders.
  return out;
}

Delta flattenDeltaToSingleLine(const Delta& delta) {
  Delta out;
  for (const DeltaOp& op : delta.ops()) {
    if (!op.isInsert()) continue;
    if (op.isEmbedInsert()) {
      out.insertEmbed(op.embed(), op.attributes());
      continue;
    }
    // Has to be noted before the replacements below erase the evidence. A text without a break
    // keeps its trailing space, which may separate it from the next op.
    const bool hadBreak = op.text().contains(QLatin1Char('\n')) || op.text().contains(QLatin1Char('\r'));
    QString text = op.text();
    // Removed before the newlines are replaced, so a "\r\n" pair yields one space: "a\r\nb\n"
    // becomes "a b " and is then trimmed to "a b".
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (hadBreak) text = trimTrailingWhitespace(text);
    out.insert(text, op.attributes());
  }
  out.insert(QStringLiteral("\n"));
  return out;
}

QString singleLineTitleDeltaJson(const Delta& titleDocument) {
  return flattenDeltaToSingleLine(titleDocument).toJsonText();
}

const SolutionFlow* findSolutionFlowForScope(const std::vector<SolutionFlow>& flows,
                                             SolutionFlowScopeKind scopeKind, const QString& scopeRefId) {
  const QString wanted = scopeRefId.trimmed();
  for (const SolutionFlow& flow : flows) {
    // The result points into the given vector, so it holds only while that vector lives and is not
    // changed.
    if (flow.scopeKind == scopeKind && flow.scopeRefId.trimmed() == wanted) return &flow;
  }
  return nullptr;
}

}  // namespace vorlen::richtext
