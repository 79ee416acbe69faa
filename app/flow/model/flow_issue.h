#pragma once
// One issue of a flow or node check: its Chinese message, shown unchanged, and where it sits, so that
// the editors can jump to the segment and field. Issues are compared to skip needless redraws and
// locators are set members, so both compare and hash by all their fields.
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::flow {

enum class IssueSeverity { hint, warning };
enum class IssueSource { dirtyRef, serverModeration, solutionFlow };
// "IssueSeverity." or "IssueSource." and the member name.
QString textForm(IssueSeverity severity);
QString textForm(IssueSource source);

struct SolutionFlowIssueLocator final {
  // Set by the node checks.
  std::optional<Uuid> nodeId;
  std::optional<Uuid> problemContentId;
  // None for an issue of the node itself (a moderation finding, a field), which points into no flow.
  std::optional<SolutionFlowScopeKind> scopeKind;
  QString scopeRefId;
  std::optional<Uuid> segmentId;
  // The segment's step key; the node checks put their own detail here.
  std::optional<QString> stepKey;
  // A dotted path such as "edges", "derivationDelta" or "matchClaims.targetSubtypeNodeId".
  QString fieldPath;

  // The flow's scope with the given place.
  static SolutionFlowIssueLocator forFlow(const SolutionFlow& flow, const QString& fieldPath,
                                          const std::optional<Uuid>& segmentId = std::nullopt,
                                          const std::optional<QString>& stepKey = std::nullopt);

  bool operator==(const SolutionFlowIssueLocator&) const = default;
};
size_t qHash(const SolutionFlowIssueLocator& locator, size_t seed = 0);

struct SolutionFlowIssue final {
  QString message;
  IssueSource source = IssueSource::solutionFlow;
  IssueSeverity severity = IssueSeverity::warning;
  SolutionFlowIssueLocator locator;

  // A warning of the flow checks.
  static SolutionFlowIssue warning(const SolutionFlow& flow, const QString& message, const QString& fieldPath,
                                   const std::optional<Uuid>& segmentId = std::nullopt,
                                   const std::optional<QString>& stepKey = std::nullopt);

  // A copy placed on the node and, when one is given, on the question.
  SolutionFlowIssue withNode(const Uuid& nodeId,
                             const std::optional<Uuid>& problemContentId = std::nullopt) const;

  bool operator==(const SolutionFlowIssue&) const = default;
};
size_t qHash(const SolutionFlowIssue& issue, size_t seed = 0);

struct SolutionFlowIssueReport {
  // In the order found.
  std::vector<SolutionFlowIssue> warnings;
  bool operator==(const SolutionFlowIssueReport&) const = default;
};

}  // namespace vorlen::flow
