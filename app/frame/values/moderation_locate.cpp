#include "frame/values/moderation_locate.h"

#include <utility>

#include "frame/values/hash_values.h"
#include "records.h"

namespace vorlen::values {

namespace {

QString trimmedOrEmpty(const std::optional<QString>& text) {
  return text ? text->trimmed() : QString();
}

template <typename Reported>
ModerationHitLocator fromReported(const Reported& reported, const std::vector<QString>& keywords) {
  QString fieldPath = trimmedOrEmpty(reported.fieldPath);
  if (fieldPath.isEmpty()) fieldPath = reported.field.trimmed();
  return ModerationHitLocator::of(std::move(fieldPath), trimmedOrEmpty(reported.quote), keywords,
                                  trimmedOrEmpty(reported.snippet), trimmedOrEmpty(reported.assetKey),
                                  trimmedOrEmpty(reported.mediaType), trimmedOrEmpty(reported.contentKind));
}

}  // namespace

ModerationHitLocator ModerationHitLocator::of(QString fieldPath, QString quote, std::vector<QString> keywords,
                                              QString snippet, QString assetKey, QString mediaType,
                                              QString contentKind) {
  ModerationHitLocator locator;
  locator.fieldPath = fieldPath.trimmed();
  locator.quote = quote.trimmed();
  for (QString& keyword : keywords) {
    keyword = keyword.trimmed();
    if (!keyword.isEmpty()) locator.keywords.push_back(std::move(keyword));
  }
  locator.snippet = snippet.trimmed();
  locator.assetKey = assetKey.trimmed();
  locator.mediaType = mediaType.trimmed();
  locator.contentKind = contentKind.trimmed();
  return locator;
}

ModerationHitLocator ModerationHitLocator::fromViolation(const PublishModerationViolation& violation) {
  return fromReported(violation, violation.keywords);
}

ModerationHitLocator ModerationHitLocator::fromMarker(const ViolationMarker& marker) {
  return fromReported(marker, marker.keywords.value_or(std::vector<QString>{}));
}

std::optional<ModerationHitLocator> ModerationHitLocator::ofFieldPath(
    const std::optional<QString>& fieldPath) {
  if (!fieldPath || fieldPath->trimmed().isEmpty()) return std::nullopt;
  ModerationHitLocator locator;
  locator.fieldPath = fieldPath->trimmed();
  return locator;
}

size_t qHash(const ModerationHitLocator& locator, size_t seed) {
  return hashValues(seed, locator.fieldPath, locator.quote, locator.keywords, locator.snippet,
                    locator.assetKey, locator.mediaType, locator.contentKind);
}

std::optional<QString> canonicalLocateField(const QString& fieldPath) {
  const QString path = fieldPath.trimmed();
  if (path.isEmpty()) return std::nullopt;
  static const std::pair<const char*, const char*> kShortNames[] = {
      {"title", "node.title"},
      {"description", "spectrum.description"},
      {"themeImage", "spectrum.themeImage"},
      {"intro", "node.intro"},
      {"ps", "node.ps"},
      {"name", "problem.name"},
      {"problem", "problem.content"},
      {"content", "problem.content"},
      {"answer", "problem.answer"},
      {"media", "problem.media"},
  };
  for (const auto& [shortName, canonical] : kShortNames) {
    if (path == QLatin1String(shortName)) return QString::fromLatin1(canonical);
  }
  return path;
}

bool FlowLocateTarget::isMeaningful() const {
  return segmentId.has_value() || detailId.has_value() || (fieldPath && !fieldPath->trimmed().isEmpty());
}

size_t qHash(const ModerationIssueLocateTarget& target, size_t seed) {
  return hashValues(seed, target.problemIndex, target.nodeId, target.problemContentId, target.fieldPath,
                    target.field, target.label, target.flowRef, target.extra, target.locator);
}

}  // namespace vorlen::values
