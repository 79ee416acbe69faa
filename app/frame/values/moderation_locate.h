#pragma once
// Where the editors jump for a moderation, violation or flow issue, and the keyword hits that led there.
// Targets are held by a notifier and used as set members, so they compare and hash by value.
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace vorlen::values {

// The keywords of a moderation hit inside one field.
struct ModerationHitLocator final {
  std::vector<QString> keywords;

  bool operator==(const ModerationHitLocator& other) const;
};
size_t qHash(const ModerationHitLocator& locator, size_t seed = 0);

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
