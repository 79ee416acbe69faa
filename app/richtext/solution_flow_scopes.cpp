/*
 * Indexes a list of flows in one pass, into one hash table per scope kind with trimmed ids as
 * keys. Lookups read positions from these tables and turn them into pointers into the caller's
 * list.
 */
#include "richtext/solution_flow_scopes.h"

#include "spectrum_ops.h"

namespace vorlen::richtext {

SolutionFlowScopes::SolutionFlowScopes(const std::vector<SolutionFlow>& flows) : flows_(&flows) {
  for (size_t i = 0; i < flows.size(); ++i) {
    // Every kind but section lands in problem_; find has to choose by the same rule.
    QHash<QString, size_t>& scope =
        flows[i].scopeKind == SolutionFlowScopeKind::section ? section_ : problem_;
    // The first of a scope stands, as a scan from the front finds it.
    const QString key = flows[i].scopeRefId.trimmed();
    if (!scope.contains(key)) scope.insert(key, i);
  }
}

const SolutionFlow* SolutionFlowScopes::find(SolutionFlowScopeKind kind, const QString& scopeRefId) const {
  const QHash<QString, size_t>& scope = kind == SolutionFlowScopeKind::section ? section_ : problem_;
  const auto found = scope.constFind(scopeRefId.trimmed());
  return found == scope.constEnd() ? nullptr : &(*flows_)[*found];
}

const SolutionFlow* SolutionFlowScopes::findQuestionFlow(const OrderedMap<Uuid>& problemIdMapping,
                                                         const QString& refId) const {
  if (problemIdMapping.empty()) return find(SolutionFlowScopeKind::problem, refId);
  const SolutionFlow* chosen = nullptr;
  for (const QString& alias : problemRefAliases(problemIdMapping, refId)) {
    const SolutionFlow* found = find(SolutionFlowScopeKind::problem, alias);
    // A tie keeps the earlier alias: with 2, 3 and 3 segments the second one is chosen. Aliases
    // without a flow are passed over.
    if (found && (!chosen || found->segments.size() > chosen->segments.size())) chosen = found;
  }
  return chosen;
}

}  // namespace vorlen::richtext
