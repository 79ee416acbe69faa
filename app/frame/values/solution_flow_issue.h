#pragma once
// The issues that the solution flow checks find (with where they are) and the references from a flow's
// text to a clue. Issue lists are compared to skip needless redraws, locators are set members.
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::values {

// Where in a solution flow an issue sits.
struct SolutionFlowIssueLocator final {
  SolutionFlowScopeKind scopeKind = SolutionFlowScopeKind::problem;
  QString scopeRefId;
  std::optional<QString> segmentId;
  std::optional<QString> detail;
  std::optional<QString> fieldPath;
  std::optional<QString> propositionId;

  bool operator==(const SolutionFlowIssueLocator&) const = default;
};
size_t qHash(const SolutionFlowIssueLocator& locator, size_t seed = 0);

// Which check found an issue.
enum class IssueSource {
  structure,
  content,
  proposition,
};

// Blocking issues stop a save; warnings are shown and let it pass.
enum class IssueSeverity {
  blocking,
  warning,
};

struct SolutionFlowIssue final {
  QString message;
  IssueSource source = IssueSource::structure;
  IssueSeverity severity = IssueSeverity::blocking;
  SolutionFlowIssueLocator locator;

  bool operator==(const SolutionFlowIssue&) const = default;
};

// A reference from a segment's text to a clue of the ledger.
struct PropositionRef final {
  QString propId;
  QString stepKey;
  std::optional<QString> segId;
  QString field;
  QString source;
  std::vector<int> evidencePath;
  int occurrenceIndex = 0;
  std::optional<QString> hostPropId;
  std::optional<int> deltaOcc;

  // The ids first, the path late: most references differ early.
  bool operator==(const PropositionRef& other) const {
    return propId == other.propId && stepKey == other.stepKey && segId == other.segId &&
           field == other.field && source == other.source && hostPropId == other.hostPropId &&
           evidencePath == other.evidencePath && occurrenceIndex == other.occurrenceIndex &&
           deltaOcc == other.deltaOcc;
  }
};

}  // namespace vorlen::values
