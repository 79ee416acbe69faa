#pragma once
// The steps of a solution flow in reading order and the label each segment shows, a new flow for a
// scope, and the title of a flow's scope. Pure functions; nothing throws.
#include <QString>
#include <optional>
#include <vector>

#include "id_index.h"
#include "records.h"

namespace vorlen::flow {

namespace step_label {
inline constexpr char kStemAnalysis[] = "题干线索整理";
inline constexpr char kNarrative[] = "补充叙述";
// A segment that has no label: an empty merge segment that the view form removed.
inline constexpr char kUnnamed[] = "未命名环节";
}  // namespace step_label

// The segments of one step, in step order; they point into the flow given.
using FlowStep = std::vector<const SolutionSegment*>;

// The non-narrative segments grouped into steps (segments that share a step key) and ordered by the
// longest-path level of their earliest segment from the heads, then by stored position. Segments that
// no head reaches (behind a cycle) follow, one level each, in stored order. Every non-narrative segment
// is in exactly one step.
std::vector<FlowStep> computeFlowSteps(const SolutionFlow& flow);

// The label of every segment of the flow's view form (collapseEmptyMergeSegments): "补充叙述" for
// narrative segments, "题干线索整理" for the stem analysis step (which takes no number), "第n步" for a
// step of one segment and "第n步 (分支i)" for the i-th segment of a step of several.
IdMap<QString> buildStepLabels(const SolutionFlow& flow);

struct LabelledSegment {
  // Points into the flow given.
  const SolutionSegment* segment = nullptr;
  QString label;
};
// Every segment of the flow as given, in order, with its label, or "未命名环节" when the view form
// removed it.
std::vector<LabelledSegment> labelledSegments(const SolutionFlow& flow);

// A flow with one main logical segment; its step key is a fresh stem analysis key for a question's
// flow, a fresh UUID text otherwise. No edges, no refs, no ledger.
SolutionFlow newSolutionFlow(SolutionFlowScopeKind scopeKind, const QString& scopeRefId);

// The raw id of a question: its content id text, else its content's id text, else its content's trimmed
// temporary id when not empty.
std::optional<QString> problemRawId(const Problem& problem);

// The title of the flow's scope within its node: a section flow takes the node's trimmed title (or
// "精讲环节"); a question's flow the trimmed name of the question whose raw id is the trimmed scope id
// (or "题目 " and its 1-based number), and the scope id as stored when no question matches.
QString flowScopeTitle(const SolutionFlow& flow, const ServerNode& node);

}  // namespace vorlen::flow
