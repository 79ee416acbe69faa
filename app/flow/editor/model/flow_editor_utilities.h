#pragma once
// Small questions the editor page and its views ask of the flow: a step's graph badges, the clues of a
// segment or a step, a flow stored without edges and its repair, the stem test of the head, the blocking
// issues of a check, and where a clue reference points. Pure functions.
#include <QString>
#include <optional>
#include <vector>

#include "flow/model/clue_references.h"
#include "flow/model/flow_graph.h"
#include "flow/model/flow_issue.h"
#include "frame/values/moderation_locate.h"
#include "records.h"

namespace vorlen::flow_editor {

// "初始环节" without incoming edges, "最终结论" without outgoing ones, "包含分支" for several outgoing
// and "包含合流" for several incoming edges, in that order; explicit degrees win over the maps.
std::vector<QString> segmentGraphBadges(const Uuid& segmentId, const flow::FlowGraphMaps& maps,
                                        std::optional<int> inDegree = std::nullopt,
                                        std::optional<int> outDegree = std::nullopt);

// The ledger clues the segment lists or that link it, in ledger order, each id once.
std::vector<SolutionProposition> propositionsOfSegment(
    const SolutionSegment& segment, const std::optional<std::vector<SolutionProposition>>& ledger);
// The ledger clues linked to a segment of the step or listed by one, in ledger order, each id once.
std::vector<SolutionProposition> propositionsOfStep(
    const std::optional<std::vector<SolutionProposition>>& ledger,
    const std::vector<SolutionSegment>& segments, const QString& stepKey);

// Two or more segments and no edge: a flow stored before edges existed.
bool flowLacksEdges(const SolutionFlow& flow);
// Such a flow with edges: main to each branch and each branch to the first merge when there are two or
// more branches, else next edges in list order. Any other flow as it is.
SolutionFlow rebuildMissingEdges(const SolutionFlow& flow);
// The head segment is the stem clue segment.
bool headIsStemClueSegment(const SolutionFlow& flow);

// "propositionEvidenceLocator:" + stage path joined by "." + ":" + evidence index, for a premise
// reference that has both; none for any other reference.
std::optional<QString> premiseEvidenceLocatorKey(const flow::PropositionRef& ref);

// A question's content id (its text form) to "题目 N：", for nodes with several questions.
using ProblemIssuePrefixes = QHash<QString, QString>;

struct BlockingIssues {
  // The warnings, in check order; hints never block.
  std::vector<flow::SolutionFlowIssue> issues;
  // One display message per issue.
  std::vector<QString> messages;
  bool operator==(const BlockingIssues&) const = default;
};

// The message with its question's prefix, unless it already starts with it.
QString prefixIssueMessage(const ProblemIssuePrefixes& prefixes, const flow::SolutionFlowIssue& issue);
BlockingIssues collectBlockingIssues(const std::vector<flow::SolutionFlowIssue>& issues,
                                     const std::optional<ProblemIssuePrefixes>& prefixes = std::nullopt);

// The locator of a premise reference's evidence for the moderation focus; none for any other reference.
std::optional<values::ModerationHitLocator> premiseEvidenceLocator(const flow::PropositionRef& ref);
// A stray reference as the clue reference the editor locates (no step key).
flow::PropositionRef clueReferenceFromStray(const flow::StrayPropositionReference& stray);

}  // namespace vorlen::flow_editor
