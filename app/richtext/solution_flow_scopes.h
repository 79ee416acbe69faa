#pragma once
// The flows of a list by their scope, for callers that look up many scopes of one list (the checks of
// every card of a tree): the answers of findSolutionFlowForScope, each found at once.
#include <QHash>
#include <vector>

#include "records.h"

namespace vorlen::richtext {

class SolutionFlowScopes {
 public:
  // Refers to the flows: the list must outlive the index and stay as it is.
  explicit SolutionFlowScopes(const std::vector<SolutionFlow>& flows);

  // The first flow with this scope kind whose trimmed scope id equals the given one, trimmed.
  const SolutionFlow* find(SolutionFlowScopeKind kind, const QString& scopeRefId) const;
  // A question's flow as node_sessions::resolveProblemSolutionFlow chooses it: with a mapping, over the
  // ref id's aliases, a later match winning only with strictly more segments.
  const SolutionFlow* findQuestionFlow(const OrderedMap<Uuid>& problemIdMapping, const QString& refId) const;

  const std::vector<SolutionFlow>& flows() const { return *flows_; }

 private:
  const std::vector<SolutionFlow>* flows_;
  QHash<QString, size_t> problem_, section_;
};

}  // namespace vorlen::richtext
