#pragma once
// The warnings of one flow: its shape, draft and empty clues, and segments whose required fields are
// missing, each with its Chinese message and a locator. Checks run on the flow's view form (empty merge
// segments removed). Warnings never forbid a save; nothing here throws, and nothing is de-duplicated.
#include <QString>
#include <optional>
#include <vector>

#include "flow_issue.h"
#include "flow_steps.h"
#include "id_index.h"
#include "records.h"

namespace vorlen::flow {

struct FlowValidationOptions {
  // A claim that names its target only by a non-blank node token counts as having chosen it.
  bool acceptNodeToken = false;
  // The owning node's direct children; when present, a claim's target must be one of them.
  std::optional<IdSet> allowedTargetIds;
};

// In order: structure, draft clues, empty clues, then each segment's fields in stored order.
SolutionFlowIssueReport validateSolutionFlow(const SolutionFlow& flow,
                                             const FlowValidationOptions& options = {});

// The checks on the view form F, each appending its warnings.
// Missing connections, heads and tails, cycles (field "edges"); nothing for fewer than two segments.
void checkFlowStructure(const SolutionFlow& f, std::vector<SolutionFlowIssue>& warnings);
// Draft clues: 线索「name」尚未落点到任何环节，学习侧不会展示。
void checkUnplacedPropositions(const SolutionFlow& f, std::vector<SolutionFlowIssue>& warnings);
// Clues without content that something uses in text or conditions, located at their first use.
void checkEmptyPropositions(const SolutionFlow& f, std::vector<SolutionFlowIssue>& warnings);
// A narrative segment needs its narrative; a logical one a claim with a (permitted) target and a
// derivation. The stem analysis step is not checked.
void checkSegmentFields(const SolutionFlow& f, const LabelledSegment& segment,
                        const FlowValidationOptions& options, std::vector<SolutionFlowIssue>& warnings);

// The text without one trailing "：".
QString stripTrailingFullwidthColon(const QString& text);

}  // namespace vorlen::flow
