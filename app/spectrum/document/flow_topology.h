#pragma once
// Checks and repairs of the solution-flow layout of a cached or loaded copy: flows hidden by an empty
// problemPaths, question flows without a stem head, flows without edges, and question flows filed
// under keys that no longer name their question.
#include <optional>
#include <vector>

#include "spectrum/document/working_copy.h"

namespace vorlen::spectrum {

// problemPaths present and empty while solutionFlows holds flows.
bool detectProblemPathShadowing(const Spectrum& spectrum);
// The copy with the hidden flows moved into problemPaths (its baseline likewise); none when there is
// nothing to repair.
std::optional<WorkingCopy> repairProblemPathShadowing(const WorkingCopy& copy);
// The first layout problem, or none: "problem-paths-empty-shadowing-solution-flows",
// "problem-flow-missing-stem-head:<flow id>" or "legacy-topology-no-edges:<flow id>".
std::optional<QString> diagnoseEditTopology(const EditSpectrum& editSpectrum);

// The only segment no edge points to (edges between segments of the flow); none for zero or several.
std::optional<Uuid> findStemHeadSegment(const SolutionFlow& flow);

// The key of the node's question that node-level question flows belong to, when exactly one fits.
std::optional<QString> legacyFlowProblemKey(const std::vector<SolutionFlow>& flows, const ServerNode& node);
// Each question keeps one flow (the one with most segments), filed under its stable id; the given
// list itself when nothing changes.
std::vector<SolutionFlow> reconcileProblemFlows(const std::vector<SolutionFlow>& flows,
                                                const std::vector<ServerNode>& nodes);
std::vector<SolutionFlow> reconcileProblemFlows(const std::vector<SolutionFlow>& flows,
                                                const NodeList& nodes);

// The flows a spectrum keeps: problemPaths, else solutionFlows, else none.
std::vector<SolutionFlow> flowsOf(const Spectrum& spectrum);

}  // namespace vorlen::spectrum
