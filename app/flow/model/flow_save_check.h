#pragma once
// The one gate before a node's flows are stored. Each flow is checked as handed in and in its normalised
// form: stray clue references (a clue used in a segment's text or conditions that the segment does not
// introduce) block the save; the warnings of the normalised form need the author's confirmation; the
// normalised flows are what is stored. Nothing here throws.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "clue_references.h"
#include "flow_issue.h"
#include "id_index.h"
#include "records.h"

namespace vorlen::flow {

// What the save checks know of the node being saved.
struct FlowCheckContext {
  // The node's direct children, those in pending drafts included. Without it (a caller without a
  // document), match claim targets are not checked against the children.
  std::optional<IdSet> childNodeIds;
};

struct SolutionFlowCheck {
  SolutionFlowIssueReport report;
  std::vector<StrayPropositionReference> strayReferences;
  // When present, the blocking messages.
  std::optional<std::vector<QString>> precomputedMessages;

  // The stray references of the flow as given and the warnings of its view form.
  static SolutionFlowCheck of(const SolutionFlow& flow, const std::optional<IdSet>& allowedTargetIds,
                              bool acceptNodeToken = false);
  // The blocking messages: the precomputed ones, else those of the stray references in order.
  std::vector<QString> messages() const;
};

struct CheckedFlow {
  // Normalised, links synchronised, without cards of clues the ledger lacks.
  SolutionFlow flow;
  // The normalised form's warnings; the blocking messages of both forms, each once.
  SolutionFlowCheck check;
};
CheckedFlow checkFlowForSave(const SolutionFlow& flow, const FlowCheckContext& context);

struct FlowIssueGroup {
  // The title of the flow's scope.
  QString label;
  std::vector<QString> messages;
  bool operator==(const FlowIssueGroup&) const = default;
};

struct FlowSaveCheckResult {
  // One per flow given, in order.
  std::vector<SolutionFlow> normalizedFlows;
  // Each text once, in order of first appearance over all flows.
  std::vector<QString> blockingMessages;
  std::vector<QString> warningMessages;
  // One per flow that has blocking messages, in flow order.
  std::vector<FlowIssueGroup> blockingGroups;

  bool blocks() const { return !blockingMessages.empty(); }
  bool needsConfirmation() const { return !warningMessages.empty(); }
};

// The group title of a flow as handed in; nothing (or no function) titles it with its scope id.
using FlowLabelFor = std::function<std::optional<QString>(const SolutionFlow&)>;

FlowSaveCheckResult checkFlowsForSave(const FlowCheckContext& context, const std::vector<SolutionFlow>& flows,
                                      const FlowLabelFor& labelFor = {});

}  // namespace vorlen::flow
