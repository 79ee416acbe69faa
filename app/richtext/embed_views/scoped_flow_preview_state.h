#pragma once
// The rules of the inline flow preview below a question: the keys of its inline and fullscreen canvases,
// the inline height that follows the flow's size, which issues can be opened, and when the clue trace
// must be reset because its clue left the ledger.
#include <QString>
#include <optional>
#include <vector>

#include "flow/editor/proposition_trace.h"
#include "flow/model/flow_issue.h"
#include "records.h"

namespace vorlen::richtext {

inline constexpr double kInitialInlineFlowHeight = 400;

// The scope kind's member name, ":" and the scope reference id.
QString flowPreviewScopeKey(SolutionFlowScopeKind kind, const QString& scopeRefId);
// "embed-preview:" + scope key + ":g" + generation; a new generation builds the inline canvas afresh.
QString flowPreviewKey(const QString& scopeKey, int generation);
QString flowFullscreenKey(const QString& scopeKey);

// clamp(bottom − top + 160, 240, 600), or nothing when that moves the height by 5 or less.
std::optional<double> nextInlineFlowHeight(double currentHeight, double contentTop, double contentBottom);

// A locator leads somewhere when it names a segment or a detail, or has a field path.
bool isActionableLocator(const flow::SolutionFlowIssueLocator& locator);
const flow::SolutionFlowIssue* firstActionableIssue(const std::vector<flow::SolutionFlowIssue>& issues);

// The trace follows a clue the flow's ledger no longer holds.
bool traceFollowsRemovedClue(const flow::PropositionTraceController& trace, const SolutionFlow& flow);

}  // namespace vorlen::richtext
