/*
 * Turns reported moderation issues into locators and targets, and decides which field or
 * solution-flow section a path points at. The factories trim what they are given, so comparisons,
 * hashes and signatures of their locators work on trimmed text. Field paths go through two fixed
 * tables, one from short names to full paths, the other from flow fields to sections. A target
 * uses the section table to find its place in the flow, and the locator's signature as part of its
 * key.
 */
#include "frame/values/moderation_locate.h"

#include <QStringList>
#include <utility>

#include "frame/values/hash_values.h"
#include "records.h"

namespace vorlen::values {

namespace {

// Makes an absent text and a blank one the same: both come out empty.
QString trimmedOrEmpty(const std::optional<QString>& text) {
  return text ? text->trimmed() : QString();
}

// Shared by violations and markers, which have the same text members; keywords are passed apart
// because a marker's may be absent.
template <typename Reported>
ModerationHitLocator fromReported(const Reported& reported, const std::vector<QString>& keywords) {
  QString fieldPath = trimmedOrEmpty(reported.fieldPath);
  // A path of only spaces is empty by now, so it falls back to field as well.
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

// Uses the same seven members as ==; hashing one that == ignored would let equal locators fall
// into different buckets.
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
    // The whole path must match, case included: "title" becomes "node.title", while "node.title"
    // matches no short name and is returned unchanged below, so mapping twice gives the same
    // result.
    if (path == QLatin1String(shortName)) return QString::fromLatin1(canonical);
  }
  return path;
}

std::optional<QString> solutionFlowSectionForFieldPath(const QString& fieldPath) {
  const QString path = fieldPath.trimmed();
  if (path.isEmpty()) return std::nullopt;
  static const std::pair<const char*, const char*> kExact[] = {
      {"narrativeDelta", "narrative"},
      {"solutionFlow.narrative", "narrative"},
      {"derivationDelta", "derivation"},
      {"solutionFlow.derivation", "derivation"},
      {"outputDelta", "output"},
      {"solutionFlow.output", "output"},
      {"solutionFlow.currentConditions", "matchClaims"},
      {"currentConditionsDelta", "matchClaims"},
      {"matchClaims", "matchClaims"},
      {"propositionLedger.contentDelta", "propositions"},
      {"propositionIds", "propositions"},
      {"propositions", "propositions"},
      {"solutionFlow.proposition", "propositions"},
      {"solutionFlow.propositionContent", "propositions"},
  };
  for (const auto& [exact, section] : kExact) {
    if (path == QLatin1String(exact)) return QString::fromLatin1(section);
  }
  // The dot is part of the prefix: "matchClaims.2" belongs to the section, "matchClaimsX" does
  // not.
  if (path.startsWith(u"matchClaims.") || path.startsWith(u"solutionFlow.evidence."))
    return QStringLiteral("matchClaims");
  return std::nullopt;
}

bool isSolutionFlowFieldPath(const QString& fieldPath) {
  const QString path = fieldPath.trimmed();
  if (path.isEmpty()) return false;
  // The three names compared here have no section of their own, so the section lookup gives none
  // for them.
  return solutionFlowSectionForFieldPath(path) || path == u"solutionFlow" || path == u"refs" ||
         path == u"edges";
}

bool SolutionFlowLocateFocus::isMeaningful() const {
  // A default focus passes, since its field path starts as "solutionFlow".
  return segmentId.has_value() || detail.has_value() || !fieldPath.trimmed().isEmpty();
}

QString ModerationHitLocator::signature() const {
  // Empty members still take their place, so the six outer separators keep a quote from being read
  // as a snippet; keywords use their own separator because their number varies.
  const QStringList parts{
      fieldPath,  quote,    QStringList(keywords.begin(), keywords.end()).join(QChar(0x1F)),
      snippet,    assetKey, mediaType,
      contentKind};
  return parts.join(QChar(0x1E));
}

bool ModerationIssueLocateTarget::hasTarget() const {
  // A scope needs both its kind and its reference; a field path, segment, detail or locator alone
  // is not enough.
  return nodeId || problemContentId || (scopeKind && scopeRefId && !scopeRefId->trimmed().isEmpty());
}

QString ModerationIssueLocateTarget::dedupeKey() const {
  const auto text = [](const std::optional<QString>& value) { return value ? *value : QStringLiteral("-"); };
  const auto id = [](const std::optional<Uuid>& value) {
    return value ? value->text() : QStringLiteral("-");
  };
  QString kind = QStringLiteral("-");
  if (scopeKind) {
    // The enumerator's value is the index, so kNames must list the names in enumerator order.
    const std::string_view name = EnumTraits<SolutionFlowScopeKind>::kNames[size_t(*scopeKind)];
    kind = QString::fromUtf8(name.data(), qsizetype(name.size()));
  }
  // With spectrumId 7 and all else absent the key is "7:-:-:-:-:-:-:-:-".
  const QStringList parts{QString::number(spectrumId),
                          id(nodeId),
                          id(problemContentId),
                          text(fieldPath),
                          kind,
                          text(scopeRefId),
                          id(segmentId),
                          text(detail),
                          locator ? locator->signature() : QStringLiteral("-")};
  return parts.join(u':');
}

std::optional<SolutionFlowLocateFocus> ModerationIssueLocateTarget::solutionFlowFocus() const {
  const QString path = fieldPath ? fieldPath->trimmed() : QString();
  const bool pointsInside = segmentId.has_value() || detail.has_value();
  // A path outside the flow, such as "node.title", rules the flow out unless a segment or detail
  // points inside it; then the trimmed path is kept in the focus.
  if (!path.isEmpty() && !isSolutionFlowFieldPath(path) && !pointsInside) return std::nullopt;
  // Without a path, any one of segment, detail, scope kind or non-blank scope reference is enough
  // to place the issue in the flow.
  if (path.isEmpty() && !pointsInside && !scopeKind && (!scopeRefId || scopeRefId->trimmed().isEmpty()))
    return std::nullopt;
  return SolutionFlowLocateFocus{segmentId, detail, path.isEmpty() ? QStringLiteral("solutionFlow") : path};
}

size_t qHash(const ModerationIssueLocateTarget& target, size_t seed) {
  return hashValues(seed, target.spectrumId, target.nodeId, target.problemContentId, target.fieldPath,
                    target.scopeKind, target.scopeRefId, target.segmentId, target.detail, target.locator);
}

}  // namespace vorlen::values
