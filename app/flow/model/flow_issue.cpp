#include "flow_issue.h"

#include "frame/values/hash_values.h"

namespace vorlen::flow {

SolutionFlowIssueLocator SolutionFlowIssueLocator::forFlow(const SolutionFlow& flow, const QString& fieldPath,
                                                           const std::optional<Uuid>& segmentId,
                                                           const std::optional<QString>& stepKey) {
  return {.scopeKind = flow.scopeKind,
          .scopeRefId = flow.scopeRefId,
          .segmentId = segmentId,
          .stepKey = stepKey,
          .fieldPath = fieldPath};
}

size_t qHash(const SolutionFlowIssueLocator& locator, size_t seed) {
  return values::hashValues(seed, locator.nodeId, locator.problemContentId, locator.scopeKind,
                            locator.scopeRefId, locator.segmentId, locator.stepKey, locator.fieldPath);
}

SolutionFlowIssue SolutionFlowIssue::warning(const SolutionFlow& flow, const QString& message,
                                             const QString& fieldPath, const std::optional<Uuid>& segmentId,
                                             const std::optional<QString>& stepKey) {
  return {.message = message,
          .source = IssueSource::solutionFlow,
          .severity = IssueSeverity::warning,
          .locator = SolutionFlowIssueLocator::forFlow(flow, fieldPath, segmentId, stepKey)};
}

SolutionFlowIssue SolutionFlowIssue::withNode(const Uuid& nodeId,
                                              const std::optional<Uuid>& problemContentId) const {
  SolutionFlowIssue out = *this;
  out.locator.nodeId = nodeId;
  if (problemContentId) out.locator.problemContentId = problemContentId;
  return out;
}

QString textForm(IssueSeverity severity) {
  return severity == IssueSeverity::hint ? QStringLiteral("IssueSeverity.hint")
                                         : QStringLiteral("IssueSeverity.warning");
}

QString textForm(IssueSource source) {
  switch (source) {
    case IssueSource::dirtyRef:
      return QStringLiteral("IssueSource.dirtyRef");
    case IssueSource::serverModeration:
      return QStringLiteral("IssueSource.serverModeration");
    case IssueSource::solutionFlow:
      break;
  }
  return QStringLiteral("IssueSource.solutionFlow");
}

size_t qHash(const SolutionFlowIssue& issue, size_t seed) {
  return values::hashValues(seed, issue.message, issue.source, issue.severity, issue.locator);
}

}  // namespace vorlen::flow
