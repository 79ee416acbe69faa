#pragma once
// The two list operations of a node edit session's draft scope. Editors and the save service hold on to
// the scope's lists, so both operations change the lists in place and never swap them for new ones.
#include <concepts>
#include <ranges>

namespace vorlen::values {

// A draft scope: its pending child link records and its pending solution-flow drafts.
template <typename Scope>
concept DraftScopeLists = requires(Scope& scope) {
  scope.pendingChildLinkRecords.clear();
  scope.pendingSolutionFlowDrafts.clear();
};

// The scope's solution-flow drafts become the given flows, in their order. Handing in the drafts list
// itself keeps it as it is (clearing first would lose every draft).
template <DraftScopeLists Scope, std::ranges::input_range Flows>
void replaceListContents(Scope& scope, const Flows& flows) {
  auto& drafts = scope.pendingSolutionFlowDrafts;
  if (static_cast<const void*>(&flows) == static_cast<const void*>(&drafts)) return;
  drafts.clear();
  for (const auto& flow : flows) drafts.push_back(flow);
}

// Empties both lists, after the session's draft was committed or applied.
template <DraftScopeLists Scope>
void resetEditBuffers(Scope& scope) {
  scope.pendingChildLinkRecords.clear();
  scope.pendingSolutionFlowDrafts.clear();
}

}  // namespace vorlen::values
