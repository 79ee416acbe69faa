#include "node/fields/issue_locate.h"

#include <algorithm>

#include "richtext/editor/rich_text_controller.h"
#include "runtime/json.h"
#include "runtime/timestamp.h"

namespace vorlen::node_fields {

using richtext::editor::TextSelection;

namespace {

// The key of a short asset is matched only as a whole file name; a long one anywhere.
constexpr int kLooseMatchKeyLength = 16;

QString normalisedPath(const QString& path) {
  QString out = path.trimmed();
  out.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return out;
}

bool referencesKey(const Json& value, const QString& key) {
  if (value.is_object()) {
    for (const auto& member : value.items()) {
      if (referencesKey(member.value(), key)) return true;
    }
    return false;
  }
  if (value.is_array()) {
    for (const Json& element : value) {
      if (referencesKey(element, key)) return true;
    }
    return false;
  }
  if (!value.is_string()) return false;
  const QString text = normalisedPath(toQString(value.get<std::string>()));
  const QString slashed = QLatin1Char('/') + key;
  if (text == key || text.endsWith(slashed) || text.contains(slashed + QLatin1Char('?')) ||
      text.contains(slashed + QLatin1Char('#')))
    return true;
  return key.size() >= kLooseMatchKeyLength && text.contains(key);
}

}  // namespace

qint64 newIssueLocateSerial() {
  static qint64 last = 0;
  const qint64 now = Timestamp::now().microsecondsSinceEpoch();
  last = std::max(now, last + 1);
  return last;
}

std::optional<ModerationHitLocator> locatorForFieldPath(const IssueLocateEvent& event) {
  if (event.locator) return event.locator;
  return ModerationHitLocator::ofFieldPath(event.fieldPath);
}

bool isLocatableInNodeEditor(const IssueLocateEvent& event) {
  if (event.flowFocus && event.flowFocus->isMeaningful()) return true;
  const auto locator = locatorForFieldPath(event);
  if (!locator) return false;
  const auto field = values::canonicalLocateField(*locator);
  if (!field) return false;
  static const char* const kNodeFields[] = {"node.title",      "node.intro",     "problem.name",
                                            "problem.content", "problem.answer", "problem.media"};
  for (const char* known : kNodeFields) {
    if (*field == QLatin1String(known)) return true;
  }
  return field->startsWith(QLatin1String("solutionFlow."));
}

DeltaPlainText deltaPlainTextWithOffsets(const richtext::Delta& document) {
  DeltaPlainText plain;
  qint64 offset = 0;
  for (const auto& op : document.ops()) {
    if (!op.isInsert()) continue;
    if (!op.isTextInsert()) {
      ++offset;
      continue;
    }
    plain.text += op.text();
    for (qsizetype i = 0; i < op.text().size(); ++i) plain.offsets.push_back(offset++);
  }
  return plain;
}

std::optional<TextSelection> findTextInPlainText(const QString& needle, const DeltaPlainText& plain) {
  if (needle.isEmpty() || plain.text.isEmpty()) return std::nullopt;
  const qsizetype start = plain.text.indexOf(needle);
  if (start < 0 || size_t(start) >= plain.offsets.size()) return std::nullopt;
  const size_t last = size_t(start + needle.size() - 1);
  if (last >= plain.offsets.size()) return std::nullopt;
  return TextSelection{plain.offsets[size_t(start)], plain.offsets[last] + 1};
}

std::optional<TextSelection> findMediaInDocument(const QString& assetKey, const richtext::Delta& document) {
  const QString key = normalisedPath(assetKey);
  if (key.isEmpty()) return std::nullopt;
  qint64 offset = 0;
  for (const auto& op : document.ops()) {
    if (!op.isInsert()) continue;
    if (op.isTextInsert()) {
      offset += op.text().size();
      continue;
    }
    if (op.embed().is_object() && referencesKey(op.embed(), key)) return TextSelection{offset, offset + 1};
    ++offset;
  }
  return std::nullopt;
}

IssueLocateResult locateInDocument(const richtext::Delta& document, const ModerationHitLocator& locator) {
  const DeltaPlainText plain = deltaPlainTextWithOffsets(document);
  std::vector<QString> candidates{locator.quote};
  candidates.insert(candidates.end(), locator.keywords.begin(), locator.keywords.end());
  candidates.push_back(locator.snippet);
  for (const QString& candidate : candidates) {
    const QString needle = candidate.trimmed();
    if (needle.isEmpty()) continue;
    if (const auto found = findTextInPlainText(needle, plain)) return {IssueEvidenceLocateMatch::text, found};
  }
  if (locator.assetKey.trimmed().isEmpty()) return {};
  if (const auto found = findMediaInDocument(locator.assetKey, document))
    return {IssueEvidenceLocateMatch::media, found};
  return {};
}

bool revealLocateMatch(richtext::editor::RichTextController& controller, const ModerationHitLocator& locator,
                       QWidget* focus) {
  const IssueLocateResult result = locateInDocument(controller.document(), locator);
  if (result.selection) controller.updateSelection(*result.selection);
  if (focus) focus->setFocus(Qt::OtherFocusReason);
  return result.match != IssueEvidenceLocateMatch::fieldOnly;
}

}  // namespace vorlen::node_fields
