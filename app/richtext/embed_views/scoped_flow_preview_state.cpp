#include "scoped_flow_preview_state.h"

#include <algorithm>
#include <cmath>

#include "runtime/value_io.h"

namespace vorlen::richtext {

QString flowPreviewScopeKey(SolutionFlowScopeKind kind, const QString& scopeRefId) {
  return wireNameText(kind) + QLatin1Char(':') + scopeRefId;
}

QString flowPreviewKey(const QString& scopeKey, int generation) {
  return QStringLiteral("embed-preview:") + scopeKey + QStringLiteral(":g") + QString::number(generation);
}

QString flowFullscreenKey(const QString& scopeKey) {
  return QStringLiteral("embed-fullscreen:") + scopeKey;
}

std::optional<double> nextInlineFlowHeight(double currentHeight, double contentTop, double contentBottom) {
  const double height = std::clamp(contentBottom - contentTop + 160, 240.0, 600.0);
  if (!(std::abs(height - currentHeight) > 5)) return std::nullopt;
  return height;
}

bool isActionableLocator(const flow::SolutionFlowIssueLocator& locator) {
  return locator.segmentId || locator.stepKey || !locator.fieldPath.isEmpty();
}

const flow::SolutionFlowIssue* firstActionableIssue(const std::vector<flow::SolutionFlowIssue>& issues) {
  const auto it = std::find_if(issues.begin(), issues.end(),
                               [](const auto& issue) { return isActionableLocator(issue.locator); });
  return it == issues.end() ? nullptr : &*it;
}

bool traceFollowsRemovedClue(const flow::PropositionTraceController& trace, const SolutionFlow& flow) {
  const auto& active = trace.activeClueId();
  if (!active) return false;
  const QString id = active->toLower();
  if (!flow.propositionLedger) return true;
  return std::none_of(flow.propositionLedger->begin(), flow.propositionLedger->end(),
                      [&id](const SolutionProposition& clue) { return clue.id.text() == id; });
}

}  // namespace vorlen::richtext
