#pragma once
// Where the editors jump for a moderation, violation or flow issue, and what to look for once there.
// Targets are held by a notifier and used as set members, so they compare and hash by value.
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "runtime/uuid.h"

namespace vorlen {
struct PublishModerationViolation;
struct ViolationMarker;
}  // namespace vorlen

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

// A place inside a solution flow: a segment, one of its details, or a field of the flow.
struct FlowLocateTarget final {
  std::optional<Uuid> segmentId;
  std::optional<QString> detailId;
  std::optional<QString> fieldPath;

  // Something to go to: a segment, a detail or a non-blank field path.
  bool isMeaningful() const;
  bool operator==(const FlowLocateTarget&) const = default;
};

// The part of a node that a target points into.
enum class ModerationLocateField {
  title,
  problemContent,
  problemAnswer,
  sectionBody,
  solutionFlow,
};

struct ModerationIssueLocateTarget final {
  int problemIndex = 0;
  std::optional<QString> nodeId;
  std::optional<QString> problemContentId;
  std::optional<QString> fieldPath;
  ModerationLocateField field = ModerationLocateField::title;
  std::optional<QString> label;
  // The scope key of the solution flow the issue is in.
  std::optional<QString> flowRef;
  std::optional<QString> extra;
  std::optional<ModerationHitLocator> locator;

  bool operator==(const ModerationIssueLocateTarget&) const = default;
};
size_t qHash(const ModerationIssueLocateTarget& target, size_t seed = 0);

}  // namespace vorlen::values
