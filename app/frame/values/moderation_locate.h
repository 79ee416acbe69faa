#pragma once
// Where the editors jump for a moderation, violation or flow issue, and what to look for once there.
// Targets are held by a notifier and used as set members, so they compare and hash by value.
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "records.h"
#include "runtime/uuid.h"

namespace vorlen::values {

// What a reported issue points at inside one field. Texts are trimmed; an empty text means the reporter
// gave none. The field path is the reporter's spelling (see canonicalLocateField).
struct ModerationHitLocator final {
  QString fieldPath;
  // The offending passage as quoted.
  QString quote;
  // Offending words; never blank.
  std::vector<QString> keywords;
  // A longer excerpt around the passage.
  QString snippet;
  // Object-store key or path of an offending image or video.
  QString assetKey;
  QString mediaType;
  // Kind of content, or a locator text of another source (the flow editor's evidence locators).
  QString contentKind;

  // Trims every text and drops blank keywords.
  static ModerationHitLocator of(QString fieldPath, QString quote, std::vector<QString> keywords,
                                 QString snippet = {}, QString assetKey = {}, QString mediaType = {},
                                 QString contentKind = {});
  // The field path when given, else the field.
  static ModerationHitLocator fromViolation(const PublishModerationViolation& violation);
  static ModerationHitLocator fromMarker(const ViolationMarker& marker);
  // Only the field path; none for an absent or blank path.
  static std::optional<ModerationHitLocator> ofFieldPath(const std::optional<QString>& fieldPath);

  // The seven values joined by the character 0x1E (keywords by 0x1F), absent ones empty.
  QString signature() const;

  bool operator==(const ModerationHitLocator& other) const = default;
};
size_t qHash(const ModerationHitLocator& locator, size_t seed = 0);

// The field path in the form the editors compare: trimmed, the short names of the reporters mapped to
// their full paths ("title" is "node.title", "content" is "problem.content", ...), any other path as it
// is; none for an absent or blank path.
std::optional<QString> canonicalLocateField(const QString& fieldPath);
inline std::optional<QString> canonicalLocateField(const ModerationHitLocator& locator) {
  return canonicalLocateField(locator.fieldPath);
}

// The section of a solution flow that a field path names ("narrative", "derivation", "output",
// "matchClaims", "propositions"); none for an empty path or one of no section. The path is trimmed.
std::optional<QString> solutionFlowSectionForFieldPath(const QString& fieldPath);
// A path with a section, or "solutionFlow", "refs" or "edges".
bool isSolutionFlowFieldPath(const QString& fieldPath);

// A place inside a solution flow: a segment, one of its details, and a field of the flow (never empty).
struct SolutionFlowLocateFocus final {
  std::optional<Uuid> segmentId;
  std::optional<QString> detail;
  QString fieldPath = QStringLiteral("solutionFlow");

  // Something to go to: a segment, a detail or a non-blank field path.
  bool isMeaningful() const;
  bool operator==(const SolutionFlowLocateFocus&) const = default;
};

// What an issue points at: a node, a question, a field, a flow scope or segment, a passage.
struct ModerationIssueLocateTarget final {
  qint64 spectrumId = 0;
  std::optional<Uuid> nodeId;
  std::optional<Uuid> problemContentId;
  std::optional<QString> fieldPath;
  std::optional<SolutionFlowScopeKind> scopeKind;
  // The raw id of a question for a problem scope, a node id for a section scope.
  std::optional<QString> scopeRefId;
  std::optional<Uuid> segmentId;
  std::optional<QString> detail;
  std::optional<ModerationHitLocator> locator;

  // A node, a question, or a scope with a non-blank reference.
  bool hasTarget() const;
  // The nine values joined by ":", each absent one written "-"; targets that differ anywhere differ here.
  QString dedupeKey() const;
  // Where in the node's solution flow the issue lies; none when it lies outside the flow.
  std::optional<SolutionFlowLocateFocus> solutionFlowFocus() const;

  bool operator==(const ModerationIssueLocateTarget&) const = default;
};
size_t qHash(const ModerationIssueLocateTarget& target, size_t seed = 0);

}  // namespace vorlen::values
